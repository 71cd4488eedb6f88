// The drawing's summary for gcadhost --info: records per type per section and per layout, blocks, named objects.
#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "dxf/drawing_files.h"
#include "dxf/dxf_record_names.h"
#include "dxf/dxf_writer.h"
#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_dictionary.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_object.h"
#include "gcad/db/gcdb_symtab.h"

namespace gcdxf {
namespace {

// Counts names into maps. Records of a kind come in runs, and a drawing holds few kinds: the counts of the last
// few names are kept at hand.
class Run_Counter {
 public:
  void Add(std::map<std::wstring, int>& counts, const std::wstring& name) {
    for (std::size_t i = 0; i < kept_; ++i) {
      Seen& s = seen_[i];
      if (s.map == &counts && *s.name == name) {
        ++*s.count;
        if (i > 0) std::swap(seen_[0], s);
        return;
      }
    }
    const auto it = counts.try_emplace(name, 0).first;
    if (kept_ < kKept) ++kept_;
    std::move_backward(seen_, seen_ + kept_ - 1, seen_ + kept_);
    seen_[0] = {&counts, &it->first, &it->second};
    ++it->second;
  }

 private:
  struct Seen {
    const std::map<std::wstring, int>* map;
    const std::wstring* name;  // the map's key
    int* count;
  };
  static constexpr std::size_t kKept = 8;
  Seen seen_[kKept] = {};
  std::size_t kept_ = 0;
};

}  // namespace
}  // namespace gcdxf

namespace gcad_host {

Section_Counts Count_Sections(const GcDbDatabase* db) {
  Section_Counts c;
  gcdxf::Writer w(db, db->Dxf_Release());
  w.Names_Only();
  gcdxf::Run_Counter count;
  w.Walk([&](const std::wstring& sec, const std::wstring& name, const GcDbGroups&) {
    // The walk names its sections by these very strings: the address answers before the letters.
    auto is = [&](const std::wstring& section) { return &sec == &section || sec == section; };
    if (is(gcdxf::kEntitiesSection))
      count.Add(c.entities, name);
    else if (is(gcdxf::kBlocksSection))
      count.Add(c.blocks, name);
  });
  return c;
}

std::wstring Format_Counts(const std::map<std::wstring, int>& counts) {
  std::vector<std::pair<std::wstring, int>> v(counts.begin(), counts.end());
  std::stable_sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  std::wstring out;
  for (const auto& [name, n] : v) out += (out.empty() ? L"" : L", ") + name + L" " + std::to_wstring(n);
  return out.empty() ? L"(none)" : out;
}

std::wstring Drawing_Info(const GcDbDatabase* db) {
  std::wstring out;
  out += L"Version: " + gcdbAcadVerOf(db->Dxf_Release()) + (db->Read_Binary() ? L" (binary)" : L"") + L", code page " +
         db->Code_Page() + L"\n";
  const Section_Counts c = Count_Sections(db);
  out += L"ENTITIES section: " + Format_Counts(c.entities) + L"\n";
  out += L"BLOCKS section: " + Format_Counts(c.blocks) + L"\n";
  auto* lm = gcdbLayoutManager();
  auto* mdb = const_cast<GcDbDatabase*>(db);
  out += L"Layouts:";
  gcdxf::Record_Names names;
  for (const auto& id : lm->Layouts_In_Tab_Order(mdb)) {
    auto* l = GcDbLayout::cast(gcdxf::Object_Of(id));
    std::wstring name;
    (void)l->getLayoutName(name);
    auto* btr = GcDbBlockTableRecord::cast(gcdxf::Object_Of(l->getBlockTableRecordId()));
    std::map<std::wstring, int> per;
    gcdxf::Run_Counter count;
    // A layout's own viewport is its view, not something drawn on it: named apart from the counts.
    bool own_viewport = false;
    const GcRxClass* plain = nullptr;  // the last class met that is no viewport: entities come in runs of a class
    if (btr != nullptr)
      for (const auto& eid : btr->Entity_List()) {
        const GcDbObject* object = gcdxf::Object_Of(eid);
        if (object == nullptr || eid.isErased()) continue;
        if (const GcRxClass* cls = object->isA(); cls != plain) {
          if (auto* vp = GcDbViewport::cast(object); vp == nullptr) {
            plain = cls;
          } else if (vp->number() == 1 && !own_viewport) {
            own_viewport = true;
            continue;
          }
        }
        count.Add(per, names.Of(object));
      }
    out += L"\n  " + name + L" [tab " + std::to_wstring(l->getTabOrder()) + L"] " +
           (btr ? btr->Name() : std::wstring(L"?")) + L": " + Format_Counts(per) +
           (own_viewport ? L"; own viewport" : L"");
  }
  out += L"\nBlocks:";
  if (auto* t = GcDbSymbolTable::cast(gcdxf::Object_Of(db->blockTableId())))
    for (const auto& id : t->Records())
      if (auto* b = GcDbBlockTableRecord::cast(gcdxf::Object_Of(id)); b && !b->isLayout() && b->Name()[0] != L'*')
        out += L" " + b->Name() + L";";
  out += L"\nNamed objects:";
  if (auto* nod = GcDbDictionary::cast(gcdxf::Object_Of(db->namedObjectsDictionaryId())))
    for (const auto& [name, id] : nod->Entries()) out += L" " + name + L";";
  out += L"\n";
  return out;
}

}  // namespace gcad_host
