// The sections the database keeps as they stand: the header's variables, the classes and the thumbnail.
#include <utility>

#include "dxf/dxf_reader.h"
#include "gcad/db/gcdb_database.h"

namespace gcdxf {

void Reader::Header_Groups(const GcDbGroup* g, std::size_t n) {
  std::size_t i = 0;
  while (i < n) {
    // Groups ahead of a unit's first 9 have no variable to go to and are dropped.
    if (g[i].code != 9) {
      ++i;
      continue;
    }
    const std::wstring& name = g[i++].text;
    GcDbGroups groups;
    while (i < n && g[i].code != 9) groups.push_back(g[i++]);
    db_->Set_Header_Var(name, std::move(groups));
  }
}

void Reader::Read_Header() {
  // Run has checked that the unit's first group is the section's name, so the count is at least 1
  // and the variables start after it.
  Header_Groups(Groups() + 1, u_->count - 1);
  Advance();
  while (!At_End_Of_Section()) {
    Header_Groups(Groups(), u_->count);
    Advance();
  }
}

void Reader::Read_Classes() {
  Advance();
  while (!At_End_Of_Section()) {
    // Records of another name are passed over and not kept.
    if (At("CLASS")) db_->Classes().push_back(Record_Copy());
    Advance();
  }
}

void Reader::Read_Thumbnail() {
  GcDbGroups& t = db_->Thumbnail();
  t.insert(t.end(), Groups() + 1, Groups() + u_->count);
  Advance();
  while (!At_End_Of_Section()) {
    // A unit's groups leave out the 0 that heads it, so that pair is rebuilt from the record's
    // name.
    GcDbGroup head;
    head.code = 0;
    Kind_Of(head.text);
    t.push_back(std::move(head));
    t.insert(t.end(), Groups(), Groups() + u_->count);
    Advance();
  }
}

}  // namespace gcdxf
