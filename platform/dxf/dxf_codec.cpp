// The DXF codec: the database's file codec (a file mapped and read whole, or written whole under a temporary name),
// registered when the library loads, and the host's open and save of a drawing.
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "dxf/drawing_files.h"
#include "dxf/dxf_mapped_file.h"
#include "dxf/dxf_pairs.h"
#include "dxf/dxf_reader.h"
#include "dxf/dxf_writer.h"
#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_dictionary.h"
#include "gcad/db/gcdb_object.h"
#include "gcad/db/gcdb_symtab.h"
#include "win/code_page.h"
#include "win/transcript.h"
#include "win/vfs.h"

namespace gcdxf {
namespace {

// A path that begins with '/' is taken as a host path already and is only turned into UTF-8 bytes;
// every other path, an empty one included, goes through win::To_Host_Path.
std::string Host_Path(const std::wstring& path) {
  if (!path.empty() && path.front() == L'/') return win::Wide_To_Ansi(path, CP_UTF8);
  return win::To_Host_Path(path);
}

// What an R12 file cannot hold of the drawing: layouts beyond the two a host makes for any drawing, and named
// objects beyond the three it makes. Empty when nothing is left out.
std::wstring Left_Out_Of_R12(const GcDbDatabase* db) {
  auto* mdb = const_cast<GcDbDatabase*>(db);
  std::wstring layouts, named;
  int nLayouts = 0, nNamed = 0;
  for (const auto& id : gcdbLayoutManager()->Layouts_In_Tab_Order(mdb)) {
    auto* l = GcDbLayout::cast(Object_Of(id));
    std::wstring name;
    if (l == nullptr || l->getLayoutName(name) != Gcad::eOk) continue;
    auto* btr = GcDbBlockTableRecord::cast(Object_Of(l->getBlockTableRecordId()));
    const std::wstring block = btr ? btr->Name() : std::wstring();
    // Name and block must both match: a layout called Layout1 that sits on another block than
    // *Paper_Space still counts as left out.
    if ((name == L"Model" && block == L"*Model_Space") || (name == L"Layout1" && block == L"*Paper_Space")) continue;
    layouts += (nLayouts++ ? L", " : L"") + name;
  }
  if (auto* nod = GcDbDictionary::cast(Object_Of(db->namedObjectsDictionaryId())))
    for (const auto& [name, id] : nod->Entries())
      if (name != L"ACAD_GROUP" && name != L"ACAD_LAYOUT" && name != L"ACAD_PLOTSETTINGS")
        named += (nNamed++ ? L", " : L"") + name;
  if (nLayouts == 0 && nNamed == 0) return {};
  // Two layouts and one entry give "2 layouts (Plan, Detail) and 1 named object (NAME)"; " and "
  // appears only when both kinds are present.
  std::wstring out;
  if (nLayouts > 0) out += std::to_wstring(nLayouts) + (nLayouts == 1 ? L" layout (" : L" layouts (") + layouts + L")";
  if (nNamed > 0)
    out += (out.empty() ? L"" : L" and ") + std::to_wstring(nNamed) +
           (nNamed == 1 ? L" named object (" : L" named objects (") + named + L")";
  return out;
}

class Codec : public GcDbFileCodec {
 public:
  // Two passes over the same mapped bytes: a first Pair_Reader goes only as far as the first group
  // 0, to turn away text that is no drawing, then Reader starts again from the beginning.
  Gcad::ErrorStatus Read(GcDbDatabase* db, const std::wstring& path, std::wstring& error) override {
    Mapped_File file(Host_Path(path));
    if (!file.ok) {
      error = path + L": cannot open the file";
      return Gcad::eFileNotFound;
    }
    // A file of zero bytes maps with ok set and empty data, so it needs its own answer here.
    const std::string_view data = file.data;
    if (data.empty()) {
      error = path + L": line 1: the file is empty, not a drawing";
      return Gcad::eDwgNotRecoverable;
    }
    // The first record tells a drawing from other text; a damaged pair before it is the error to give.
    Pair_Reader head(data, path);
    Pair_View p;
    bool drawing = false, any = false;
    // Pairs with other codes ahead of the first group 0, such as 999 comments, are passed over;
    // the first record name alone decides, and one that is not listed ends in the "not a drawing"
    // error.
    while (head.Next(p))
      if (p.code == 0) {
        any = true;
        drawing = p.text == "SECTION" || p.text == "LINE" || p.text == "TEXT" || p.text == "INSERT" || p.text == "EOF";
        break;
      }
    if (!head.Error().empty()) {
      error = head.Error();
      return Gcad::eDxfReadAborted;
    }
    if (!drawing || !any) {
      error = path + L": line 1: not a drawing (no DXF section found)";
      return Gcad::eDwgNotRecoverable;
    }
    db->Set_Read_Binary(head.Binary());
    Reader reader(db, path);
    // The callback holds a reference to file, which is declared before reader and so outlives it.
    // Pages given back stay mapped, so a view into earlier bytes remains readable.
    reader.on_progress = [&file](std::size_t done) { file.Release_Before(done); };
    if (!reader.Run(data, error)) return Gcad::eDxfReadAborted;
    return Gcad::eOk;
  }

  // The drawing goes to "<path>.tmp~" in the target's own folder and is then renamed over the
  // target, so a failure on the way leaves an existing file as it was. The unnamed bool is
  // ignored.
  Gcad::ErrorStatus Write(const GcDbDatabase* db, const std::wstring& path, int release, bool,
                          std::wstring& error) override {
    Writer w(db, release);
    const std::string host = Host_Path(path);
    const std::string temp = host + ".tmp~";
    // This has to be asked first: a POSIX rename replaces a file even while another program has it
    // open.
    if (win::Is_Held(host)) {
      error = path + L": the file is open in another program";
      return Gcad::eFileAccessErr;
    }
    std::FILE* f = win::Take_Fault(win::Fault::Open) ? nullptr : std::fopen(temp.c_str(), "wb");
    if (f == nullptr) {
      error = path + L": cannot create the file";
      return Gcad::eFileAccessErr;
    }
    bool written = !win::Take_Fault(win::Fault::Write);
    // Once a piece falls short, written stays false and the remaining pieces are skipped.
    w.Text([&](std::string_view piece) {
      written = written && std::fwrite(piece.data(), 1, piece.size(), f) == piece.size();
    });
    // Buffered bytes may reach the disk only at the close, so a full disk can show up here first;
    // the result counts as much as that of fwrite.
    const bool closed = std::fclose(f) == 0;
    // The order of the tests matters: the rename is tried only after every byte was written and
    // the file closed.
    if (!written || !closed || win::Take_Fault(win::Fault::Rename) || std::rename(temp.c_str(), host.c_str()) != 0) {
      std::remove(temp.c_str());
      error = path + L": cannot write the file";
      return Gcad::eFileAccessErr;
    }
    // The save has succeeded by now; what R12 leaves out goes to the transcript and does not
    // change the result.
    if (release < 1012)
      if (const std::wstring lost = Left_Out_Of_R12(db); !lost.empty())
        win::Transcript_Event(path + L": saved as " + gcdbAcadVerOf(release) +
                              L", which holds no layouts or named objects; left out: " + lost);
    return Gcad::eOk;
  }
};

// Defined ahead of g_auto_register, since objects of one source file are constructed in the order
// they are defined.
Codec g_codec;

struct Auto_Register {
  Auto_Register() { gcdbSetFileCodec(&g_codec); }
} g_auto_register;

}  // namespace
}  // namespace gcdxf

namespace gcad_host {

void Register_Dxf_Codec() { gcdbSetFileCodec(&gcdxf::g_codec); }

std::shared_ptr<GcDbDatabase> Open_Drawing(const std::wstring& path, std::wstring& error) {
  Register_Dxf_Codec();
  auto db = std::make_shared<GcDbDatabase>(false, true);
  if (db->readDwgFile(path.c_str()) != Gcad::eOk) {
    error = db->Last_Error().empty() ? path + L": cannot be read" : db->Last_Error();
    return nullptr;
  }
  return db;
}

bool Save_Drawing(GcDbDatabase* db, const std::wstring& path, std::wstring& error) {
  Register_Dxf_Codec();
  if (db->saveAs(path.c_str(), gcdbDwgVersionOf(db->Dxf_Release())) != Gcad::eOk) {
    error = db->Last_Error();
    return false;
  }
  return true;
}

}  // namespace gcad_host
