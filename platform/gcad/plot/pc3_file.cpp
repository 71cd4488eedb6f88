/*
 * Turns the bytes of a text plotter configuration into a Plotter_Configuration, and sections back
 * into bytes. Parsing keeps the whole section list in `ini` and copies selected values into typed
 * fields, which Driver() and File_Port() consult later. Writing takes only the section list, so a
 * change made to a typed field does not reach the disk unless `ini` is changed too.
 */
#include "gcad/plot/pc3_file.h"

#include "gcad/plot/device_registry.h"
#include "gcad/plot/whole_file.h"
#include "win/code_page.h"
#include "win/unicode.h"

namespace gcad_plot {

namespace {

constexpr long long kWhiteAsWritten = 4294967295LL;  // the PDF section writes white as all bits set

// A missing section and a missing key both give an empty string, so callers can pass a failed Find
// straight in.
std::wstring Value(const Ini_Section* s, std::wstring_view key) {
  const std::wstring* v = s ? s->Find(key) : nullptr;
  return v ? *v : std::wstring();
}

// The driver section is the one named "...Devmode" other than the base device mode.
const Ini_Section* Driver_Section(const Ini_Text& ini) {
  for (const Ini_Section& s : ini.sections) {
    const std::wstring name = win::To_Lower(s.name);
    // The length test rules out a section called just "Devmode", which has seven letters; the
    // first match wins.
    if (name != L"basedevmode" && name.size() > 7 && name.ends_with(L"devmode")) return &s;
  }
  return nullptr;
}

}  // namespace

bool Plotter_Configuration::File_Port() const { return win::Equal_No_Case(port, L"FILE:"); }

const Driver_Entry* Plotter_Configuration::Driver() const {
  if (const Driver_Entry* d = Find_Driver_For_Inner(inner_driver)) return d;
  return Find_Driver_For_Extension(extension);
}

Status Parse_Pc3(std::string_view bytes, Plotter_Configuration& out) {
  // Clears values from an earlier parse; after a failure further down, `out` may be partly filled.
  out = Plotter_Configuration();
  Status s = Parse_Ini(win::Ansi_To_Wide(bytes), out.ini);
  if (!s.ok()) return s;
  const Ini_Section* version = out.ini.Find(L"PC3Version");
  if (!version || !version->Find(L"version") || !version->Find(L"version")->starts_with(L"PC3Version"))
    return Status(Plot_Error::Bad_File, L"not a plotter configuration: no [PC3Version]");
  if (Value(version, L"isNonBinary") != L"1")
    return Status(Plot_Error::Bad_File, L"a binary plotter configuration is not read by this host");
  const Ini_Section* detail = out.ini.Find(L"printerDetailData");
  if (!detail) return Status(Plot_Error::Bad_File, L"the plotter configuration has no [printerDetailData]");
  out.plot_name = Value(detail, L"printer_plot_name");
  out.inner_driver = Value(detail, L"printer_driverinner");
  out.port = Value(detail, L"printer_port");
  out.extension = Value(detail, L"printer_DefaultExtName");
  out.paper_file = Value(detail, L"printer_pmpfile");
  out.to_file = Value(detail, L"bPrinter2File") == L"1";
  out.text_as_geometry = Value(detail, L"printer_gditextout") == L"0";
  long long number = 0;
  // A value outside 1 to 10000 leaves dpi at 0, the same as an absent one.
  if (Parse_Int(Value(out.ini.Find(L"baseDevmode"), L"dmPrintQuality"), number) && number > 0 && number <= 10000)
    out.dpi = static_cast<int>(number);
  const std::wstring back = Value(Driver_Section(out.ini), L"dev_backcolor");
  if (!back.empty()) {
    if (!Parse_Int(back, number) || number < 0 || number > kWhiteAsWritten)
      return Status(Plot_Error::Bad_File, L"dev_backcolor is not a colour: " + back);
    // Colour numbers are red + 256 green + 65536 blue.
    const auto n = static_cast<std::uint32_t>(number);
    // Red and blue swap places: 255 (red) becomes 0xFF0000. Anything from 0xFFFFFF up to the
    // all-bits value is white.
    out.background = number >= 0xFFFFFF ? 0xFFFFFF : (n & 0xFF) << 16 | (n & 0xFF00) | (n >> 16 & 0xFF);
  }
  return Status::Ok();
}

Status Read_Pc3_File(const std::string& linux_path, Plotter_Configuration& out) {
  std::string bytes;
  Status s = Read_Whole_File(linux_path, bytes);
  if (!s.ok()) return s;
  s = Parse_Pc3(bytes, out);
  // Parse messages do not say which file they concern, so the path goes in front and the code is
  // kept.
  if (!s.ok()) return Status(s.code(), win::Utf8_To_Wide(linux_path) + L": " + s.message());
  return s;
}

Status Write_Pc3_File(const std::string& linux_path, const Ini_Text& ini) {
  return Write_Whole_File(linux_path, win::Wide_To_Ansi(Ini_To_Text(ini)));
}

}  // namespace gcad_plot
