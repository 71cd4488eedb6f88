/*
 * Holds the fixed table of plot drivers and finds entries in it by name, extension, configuration
 * driver name or output type. The lookups walk the table in order and return the first match. The
 * table is static and constant, so the returned pointers stay valid while the program runs.
 */
#include "gcad/plot/device_registry.h"

#include "win/unicode.h"

namespace gcad_plot {

const std::vector<Driver_Entry>& Drivers() {
  // A new format is one driver file and one line here.
  static const std::vector<Driver_Entry> drivers = {
      {L"pdf", L"pdf", Output_Type::Pdf, L"DWG to PDF 1.0", 72, &Make_Pdf_Device},
      {L"dwf", L"dwf", Output_Type::Dwf, L"dwf 6.0", 72, &Make_Dwf_Device},
      {L"jpg", L"jpg", Output_Type::Jpg, L"Icad Raster JEPG.1.0", 200, &Make_Jpg_Device},
      {L"png", L"png", Output_Type::Png, L"Icad Raster PNG.1.0", 200, &Make_Png_Device},
      {L"plt", L"plt", Output_Type::Plt, L"HPGL-2 1.0", 300, &Make_Plt_Device},
      {L"eps", L"eps", Output_Type::Eps, L"eps 1.0", 300, &Make_Eps_Device},
      {L"record", L"", Output_Type::Pdf, L"", 72, &Make_Recording_Device},
  };
  return drivers;
}

namespace {

template <typename Field>
const Driver_Entry* Find_By(std::wstring_view wanted, Field field) {
  // An empty text would otherwise match the recording driver, whose extension and inner driver are
  // empty.
  if (wanted.empty()) return nullptr;
  for (const Driver_Entry& d : Drivers())
    if (win::Equal_No_Case(d.*field, wanted)) return &d;
  return nullptr;
}

}  // namespace

const Driver_Entry* Find_Driver(std::wstring_view name) { return Find_By(name, &Driver_Entry::name); }

const Driver_Entry* Find_Driver_For_Extension(std::wstring_view extension_or_path) {
  // A separator after the last dot means the file name has no extension: "a.b/plan" gives null,
  // "out/plan.PDF" looks up "PDF", and a bare "pdf" is used as it is.
  const std::size_t dot = extension_or_path.find_last_of(L".\\/");
  if (dot != std::wstring_view::npos) {
    if (extension_or_path[dot] != L'.') return nullptr;
    extension_or_path.remove_prefix(dot + 1);
  }
  return Find_By(extension_or_path, &Driver_Entry::extension);
}

const Driver_Entry* Find_Driver_For_Inner(std::wstring_view inner_driver) {
  return Find_By(inner_driver, &Driver_Entry::inner_driver);
}

const Driver_Entry* Find_Driver_For_Type(Output_Type type) {
  // The recording driver is also listed as Pdf; its empty extension keeps it out whatever the
  // table's order.
  for (const Driver_Entry& d : Drivers())
    if (d.type == type && !d.extension.empty()) return &d;
  return nullptr;
}

}  // namespace gcad_plot
