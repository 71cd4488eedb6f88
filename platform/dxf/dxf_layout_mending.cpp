// Layouts and spaces once a file is read: layouts named anew where their names were lost or repeat, and one line
// telling what was done so that every entity is in a space a layout shows.
#include <string>
#include <utility>
#include <vector>

#include "dxf/dxf_reader.h"
#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_dictionary.h"
#include "gcad/db/gcdb_groups_rb.h"
#include "gcad/db/gcdb_object.h"
#include "win/transcript.h"

namespace gcdxf {

using gcad_host::Object_Of;

// Goes through the layouts in dictionary order: the first holder of a name keeps it, and a later
// one with the same name, or one whose name is blank, gets a new one. Names are compared without
// regard to case.
void Reader::Name_Layouts() {
  auto* dict = GcDbDictionary::cast(Object_Of(db_->layoutDictionaryId()));
  if (dict == nullptr) return;
  std::vector<std::pair<GcDbLayout*, std::wstring>> layouts;  // with their dictionary keys
  for (const auto& [key, id] : dict->Entries())
    if (auto* l = GcDbLayout::cast(Object_Of(id))) layouts.emplace_back(l, key);
  // A name is taken when another layout bears it or is filed under it. Layout names are asked for
  // afresh on each call, so those given earlier in the loop count too.
  auto taken = [&](const std::wstring& name, const GcDbLayout* except) {
    for (const auto& [l, key] : layouts) {
      std::wstring n;
      (void)l->getLayoutName(n);
      if (l != except && (gcdbCompareNoCase(n, name) == 0 || gcdbCompareNoCase(key, name) == 0)) return true;
    }
    return false;
  };
  int next = 1;
  for (std::size_t i = 0; i < layouts.size(); ++i) {
    auto& [layout, key] = layouts[i];
    std::wstring name;
    (void)layout->getLayoutName(name);
    bool repeated = false;
    // Looking only at earlier layouts is what lets the first holder keep its name; these have
    // their final names by now.
    for (std::size_t j = 0; j < i && !repeated; ++j) {
      std::wstring other;
      (void)layouts[j].first->getLayoutName(other);
      repeated = gcdbCompareNoCase(other, name) == 0;
    }
    if (name.find_first_not_of(L" \t") != std::wstring::npos && !repeated) continue;
    // The dictionary's key for it, when that is free, else a new one.
    std::wstring fresh = key;
    // A repeated name never falls back on the key. The search then tries Layout1, Layout2 and so
    // on, with next carrying on from one layout to the following one, and with this layout's own
    // name and key counted as taken.
    if (repeated || fresh.find_first_not_of(L" \t") == std::wstring::npos || taken(fresh, layout)) {
      do fresh = L"Layout" + std::to_wstring(next++);
      while (taken(fresh, nullptr));
    }
    layout->Set_Open(0, true);
    (void)layout->setLayoutName(fresh.c_str());
    layout->Set_Open(0, false);
    // Only a blank, unrepeated name gets this far without being repeated, so the entry is renamed
    // just when its key is that same blank name. In the other cases the entry keeps its key.
    if (gcdbCompareNoCase(key, name) == 0 && !repeated) {
      dict->Set_Open(0, true);
      (void)dict->setName(key.c_str(), fresh.c_str());
      dict->Set_Open(0, false);
      // key refers into layouts, so later calls of taken see the new key.
      key = fresh;
    }
    win::Transcript_Event(file_ + L": a layout " +
                          (repeated ? L"named again \"" + name + L"\"" : std::wstring(L"without a name")) + L" (tab " +
                          std::to_wstring(layout->getTabOrder()) + L") is named \"" + fresh + L"\"");
  }
}

// Eight names give the first six, then " and 2 more".
std::wstring Reader::Listed(const std::vector<std::wstring>& names) {
  constexpr std::size_t kShown = 6;
  std::wstring out;
  for (std::size_t i = 0; i < names.size() && i < kShown; ++i) out += (i ? L", " : L"") + names[i];
  if (names.size() > kShown) out += L" and " + std::to_wstring(names.size() - kShown) + L" more";
  return out;
}

void Reader::Report_Spaces(GcDbDatabase::Layout_Mending mended) {
  // An R12 file holds no layouts, so making these two is the normal course and not worth a line.
  if (release_ < 1012)
    std::erase_if(mended.made,
                  [](const std::wstring& m) { return m == L"Model (*Model_Space)" || m == L"Layout1 (*Paper_Space)"; });
  std::vector<std::wstring> parts;
  // Index 0 counts entities put in model space, index 1 those put in paper space.
  if (const std::size_t n = foreign_owner_[0] + foreign_owner_[1]; n > 0)
    parts.push_back(std::to_wstring(n) + (n == 1 ? L" entity names" : L" entities name") +
                    L" an owner that is no block record of the drawing and " + (n == 1 ? L"was" : L"were") +
                    L" put in " +
                    (foreign_owner_[1] == 0   ? L"model space"
                     : foreign_owner_[0] == 0 ? L"paper space"
                                              : L"model and paper space"));
  if (!made_records_.empty()) parts.push_back(L"block records made: " + Listed(made_records_));
  if (mended.dictionary) parts.push_back(L"the root's ACAD_LAYOUT entry named no dictionary and was set again");
  if (!mended.bound.empty()) parts.push_back(L"layouts given back their space: " + Listed(mended.bound));
  if (!mended.made.empty()) parts.push_back(L"layouts made: " + Listed(mended.made));
  // A drawing that needed no mending leaves no line in the transcript.
  if (parts.empty()) return;
  std::wstring line = file_ + L": ";
  for (std::size_t i = 0; i < parts.size(); ++i) line += (i ? L"; " : L"") + parts[i];
  win::Transcript_Event(line);
}

}  // namespace gcdxf
