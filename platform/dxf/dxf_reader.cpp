// The reader's course through a file: its encoding, its sections in order, the cut or unclosed file, and the
// steps once all is read.
#include "dxf/dxf_reader.h"

#include <string>

#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_object.h"
#include "win/transcript.h"

namespace gcdxf {

bool Reader::Run(std::string_view data, std::wstring& error) {
  large_ = data.size() >= g_split_from.load();
  Find_Encoding(data);
  Unit_Stream stream(data, file_, utf8_, code_page_, on_progress);
  in_ = &stream;
  Advance();
  bool first = true, closed = false;
  while (u_ != nullptr) {
    const bool wasFirst = first;
    first = false;
    if (!u_->headed) {
      Advance();
      continue;
    }
    if (u_->name == "EOF") {
      closed = true;
      break;
    }
    if (u_->name == "SECTION") {
      if (u_->count == 0 && u_->next_line == 0) {
        Advance();
        return Cut_Short(error, L"a SECTION");
      }
      if (u_->count == 0 || Groups()[0].code != 2) return Fail(error, u_->next_line, L"SECTION without a name");
      const std::wstring name = Groups()[0].text;
      if (name == L"HEADER")
        Read_Header();
      else if (name == L"CLASSES")
        Read_Classes();
      else if (name == L"TABLES")
        Read_Tables();
      else if (name == L"BLOCKS")
        Read_Blocks();
      else if (name == L"ENTITIES")
        Read_Entities(GcDbObjectId());
      else if (name == L"OBJECTS")
        Read_Objects();
      else if (name == L"THUMBNAILIMAGE")
        Read_Thumbnail();
      else
        Skip_Section();
      // A section stops at its ENDSEC; the end of the pairs before it is a cut file. A SECTION or an EOF where
      // its records were expected ends it too, so the next section is read as itself.
      if (u_ == nullptr) return Cut_Short(error, L"the " + name + L" section");
      if (At("ENDSEC"))
        Advance();
      else
        Missing_Endsec(name);
      continue;
    }
    // A file of entities only, with no SECTION around them, is read as ENTITIES.
    if (wasFirst) {
      Read_Entities(GcDbObjectId(), nullptr, true);
      continue;
    }
    Advance();
  }
  // Everything the file holds is read to the end or to its first damaged pair.
  while (u_ != nullptr && stream.Error().empty()) Advance();
  in_ = nullptr;
  if (!stream.Error().empty()) {
    error = stream.Error();
    return false;
  }
  // Some writers leave EOF out after the last section: the drawing is whole, the user is told.
  if (!closed)
    win::Transcript_Event(file_ + L": no EOF at the end of the file; the sections before it were read whole");
  else if (stream.After_Eof() > 0)
    win::Transcript_Event(Where(stream.Eof_At()) + L"the drawing ends at EOF; " + std::to_wstring(stream.After_Eof()) +
                          L" bytes after it were not read");
  Finish();
  return true;
}

bool Reader::Fail(std::wstring& error, std::size_t line, const std::wstring& what) {
  error = Where(line) + what;
  return false;
}

bool Reader::Cut_Short(std::wstring& error, const std::wstring& what) {
  if (!in_->Error().empty()) {
    error = in_->Error();
    return false;
  }
  return Fail(error, in_->End(), L"the file ends inside " + what + L" (file cut short)");
}

void Reader::Missing_Endsec(const std::wstring& name) {
  std::wstring where = L"at EOF";
  if (At("SECTION")) {
    const GcDbGroup* g = Groups();
    where = u_->count > 0 && g[0].code == 2 ? L"where the " + g[0].text + L" section starts" : L"at the next SECTION";
  }
  win::Transcript_Event(Where(u_->line) + L"the " + name + L" section has no ENDSEC; it ends " + where);
}

std::wstring Reader::Where(std::size_t line) const {
  return file_ + (binary_ ? L": offset " : L": line ") + std::to_wstring(line) + L": ";
}

void Reader::Find_Encoding(std::string_view data) {
  Pair_Reader scan(data, file_);
  Pair_View p;
  int last = -1;
  for (std::size_t i = 0; i < 4000 && scan.Next(p); ++i) {
    if (last == 1) {
      acadver_ = Decode_Text(std::string(p.text), false, 1252);
      has_acadver_ = true;
      release_ = gcdbReleaseOfAcadVer(acadver_);
    }
    if (last == 2) code_page_name_ = std::wstring(p.text.begin(), p.text.end());
    if (last == 3 && p.code == 5) seeded_ = Reserve(p.text, data.size());
    last = -1;
    if (p.code == 9 && p.text == "$ACADVER") last = 1;
    if (p.code == 9 && p.text == "$DWGCODEPAGE") last = 2;
    if (p.code == 9 && p.text == "$HANDSEED") last = 3;
  }
  // A damaged version is no reason to save the drawing as R12 (which holds no layouts or objects): it is taken
  // as the newest release, read with its code page as any release before R2007.
  // Without a handle seed (R12 files often have none) the size of the file tells how many objects may come: the
  // shortest records (points, vertices, lines) take about 40 bytes. Room not used costs no memory, while too
  // little grows the tables by copying them whole.
  if (!seeded_) db_->Reserve_Objects(data.size() / 40);
  if (has_acadver_ && release_ == 0) release_ = gcdbNewestDxfRelease();
  utf8_ = release_ >= 1021 && !has_bad_acadver();
  code_page_ = Code_Page_Of(code_page_name_);
}

void Reader::Skip_Section() {
  Advance();
  while (!At_End_Of_Section()) Advance();
}

void Reader::Finish() {
  if (repeated_ > 0)
    win::Transcript_Event(Where(first_repeat_) + std::to_wstring(repeated_) +
                          (repeated_ == 1 ? L" object repeats" : L" objects repeat") +
                          L" a handle already in use and " + (repeated_ == 1 ? L"was" : L"were") + L" given a new one");
  if (unreadable_ > 0)
    win::Transcript_Event(Where(first_unreadable_) + std::to_wstring(unreadable_) +
                          (unreadable_ == 1 ? L" object has a handle that cannot be read and was given a new one"
                                            : L" objects have a handle that cannot be read and were given a new one"));
  if (has_bad_acadver())
    win::Transcript_Event(file_ + L": $ACADVER \"" + acadver_ + L"\" names no release; the drawing is taken as " +
                          gcdbAcadVerOf(release_));
  db_->Give_Read_Handles();
  Follow_Rehandled();
  db_->Set_Dxf_Release(release_ ? release_ : 1009);
  db_->Set_Code_Page(code_page_name_.empty() ? L"ANSI_1252" : code_page_name_);
  Report_Spaces(db_->Complete_Structure());
  Name_Layouts();
  for (GcDbStub* s : db_->Objects_In_Order())
    if (s->object) s->object->Mark_Loaded();
}

}  // namespace gcdxf
