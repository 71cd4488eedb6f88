/*
 * Builds, stores and reads selection sets. A mode string sends gcedSSGet to a scan of the whole
 * drawing, to one geometric query, or to a prompt loop that gathers picks until Enter. Queries go
 * through Picker, which finds candidates in the current space, drops those that cannot be picked
 * or fail the filter, and tests the 2D outlines of the rest in display coordinates. Results go
 * into g_sets under a two-word name, and the other gcedSS calls look the set up by that name until
 * gcedSSFree erases it. The pick-first selection is kept apart as a plain list of ids.
 */
#include "gcad/ed/selection.h"

#include <algorithm>
#include <cwctype>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_entity.h"
#include "gcad/db/gcdb_groups_rb.h"
#include "gcad/db/gcdb_symtab.h"
#include "gcad/ed/command_line.h"
#include "gcad/ed/documents.h"
#include "gcad/ed/prompts.h"
#include "gcad/ed/selection_filter.h"
#include "gcad/ed/selection_hits.h"
#include "win/format.h"
#include "win/script_input.h"
#include "win/transcript.h"

namespace gcad_host {
namespace {

// The second word of a set's name; an entity's name has 0 there and its slot in the first.
constexpr std::int64_t kSetTag = 0x5353;
constexpr const wchar_t* kDefaultPrompt = L"选择对象: ";

// Keyed by the first word of the set's name. An entry stays until gcedSSFree erases it.
std::map<std::int64_t, GcDbObjectIdArray> g_sets;
// Only counts up, so the name of a freed set stays unknown instead of reaching a newer set.
std::int64_t g_next_set = 1;
// A copy of the ids, not a set's name, so it outlives the set it was made from.
GcDbObjectIdArray g_pick_first;
// Only compared by address with the current drawing, never dereferenced.
const GcDbDatabase* g_pick_first_db = nullptr;

// Null for a null name, for an entity's name (second word 0) and for a freed set. The pointer
// leads into the map: adding other sets leaves it valid, erasing this one does not.
GcDbObjectIdArray* Set_Of(const std::int64_t* name) {
  if (name == nullptr || name[1] != kSetTag) return nullptr;
  auto it = g_sets.find(name[0]);
  return it == g_sets.end() ? nullptr : &it->second;
}

// Writes the name through out, so out must not be null. An empty list is allowed and still makes a
// set.
void New_Set(GcDbObjectIdArray ids, gds_name out) {
  out[0] = g_next_set++;
  out[1] = kSetTag;
  g_sets[out[0]] = std::move(ids);
}

// Keeps the order of first addition, which is the order gcedSSName indexes.
void Add_Unique(GcDbObjectIdArray& ids, GcDbObjectId id) {
  if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
}

// Only model and paper space records are returned; other block definitions are left out, so
// entities inside them are not selected on their own. The ids are copied so that the table can be
// closed before its records are opened.
GcDbObjectIdArray Spaces_Of(GcDbDatabase* db) {
  GcDbObjectIdArray spaces;
  GcDbBlockTable* table = nullptr;
  if (db == nullptr || db->getBlockTable(table, GcDb::kForRead) != Gcad::eOk) return spaces;
  const GcDbObjectIdArray records = table->Records();
  table->close();
  for (const auto& id : records) {
    GcDbBlockTableRecord* r = nullptr;
    if (gcdbOpenObject(r, id, GcDb::kForRead) != Gcad::eOk) continue;
    if (r->isModelSpace() || r->isPaperSpace()) spaces.push_back(id);
    r->close();
  }
  return spaces;
}

// What one gcedSSGet looks at: the current space seen through the current view, the filter, and which
// entities a user can see to pick (not invisible, layer neither off nor frozen; locked layers can be picked).
class Picker {
 public:
  // The filter is held by reference and must outlive the Picker. The view is read once here, so
  // all picks of one interactive selection use the same view.
  Picker(GcDbObjectId space, const Selection_Filter& filter)
      : space_(space), filter_(filter), view_(Current_Selection_View()) {}

  const Selection_View& View() const { return view_; }
  // The depth is dropped after the transform: hits are decided in the display plane alone.
  GcGePoint2d To_Display(const double ucs[3]) const {
    const GcGePoint3d d = view_.ucs_to_display * GcGePoint3d(ucs[0], ucs[1], ucs[2]);
    return {d.x, d.y};
  }

  // Entities in the box that pass the test, in drawing order.
  template <typename Test>
  GcDbObjectIdArray Find(const Display_Box& box, Test test) {
    // The display box is turned into a world box to narrow the candidates; the exact test on
    // outlines follows in Find_Among.
    return Find_Among(Candidates_In_Box(space_, view_.World_Box_Of(box)), test);
  }

  template <typename Test>
  GcDbObjectIdArray Find_Among(const GcDbObjectIdArray& candidates, Test test) {
    GcDbObjectIdArray found;
    for (const auto& id : candidates) {
      GcDbEntity* entity = nullptr;
      if (gcdbOpenObject(entity, id, GcDb::kForRead) != Gcad::eOk) continue;
      Outline outline;
      // The order matters: test may read the outline only after Outline_Of has filled it, and the
      // checks of visibility and filter come first to spare that work.
      if (Can_Pick(entity) && filter_.Admits(entity) && Outline_Of(entity, view_.world_to_display, outline) &&
          test(outline))
        found.push_back(id);
      entity->close();
    }
    return found;
  }

  // The entity drawn last under the pick box, as it is the one on top.
  GcDbObjectIdArray At_Point(const double ucs[3]) {
    const GcGePoint2d p = To_Display(ucs);
    const double h = view_.pick_half_size;
    // A pick at display (100, 50) with a half size of 5 gives the box from (95, 45) to (105, 55).
    const Display_Box box{p.x - h, p.y - h, p.x + h, p.y + h};
    GcDbObjectIdArray hits = Find(box, [&](const Outline& o) { return Meets_Box(o, box); });
    // Hits come in drawing order, so for A, B, C only C stays.
    if (hits.size() > 1) hits.erase(hits.begin(), hits.end() - 1);
    return hits;
  }

  // The crossing flag alone decides whether touching the box is enough; the order of the corners
  // does not.
  GcDbObjectIdArray In_Window(const double a[3], const double b[3], bool crossing) {
    const Display_Box box = Box_Of(To_Display(a), To_Display(b));
    return Find(box, [&](const Outline& o) { return Inside_Window(o, box) || (crossing && Meets_Box(o, box)); });
  }

  // Takes points already in display coordinates, unlike In_Window, which converts its corners
  // itself. Fewer than two points make no segment and find nothing.
  GcDbObjectIdArray Along_Fence(const std::vector<GcGePoint2d>& fence) {
    if (fence.size() < 2) return {};
    // Grown to hold every fence point: (0,0), (4,1), (2,7) give the box from (0,0) to (4,7).
    Display_Box box = Box_Of(fence[0], fence[1]);
    for (const auto& p : fence)
      box = {std::min(box.x1, p.x), std::min(box.y1, p.y), std::max(box.x2, p.x), std::max(box.y2, p.y)};
    const auto crosses = [&](const Outline& o) { return Crosses_Fence(o, fence); };
    if (!view_.plan) return Find(box, crosses);
    // In a plan view only the entities whose extents the fence meets can cross it.
    const GcGeMatrix3d back = view_.world_to_display.inverse();
    std::vector<GcGePoint2d> world;
    world.reserve(fence.size());
    for (const auto& p : fence) {
      // To_Display dropped the depth, so 0 stands in for it, and only the world x and y are used
      // for the candidate search.
      const GcGePoint3d w = back * GcGePoint3d(p.x, p.y, 0);
      world.emplace_back(w.x, w.y);
    }
    return Find_Among(Candidates_Along(space_, world), crosses);
  }

  // An entity the user points at by its handle: it must be one the user could click in the current space.
  bool By_Handle(const std::wstring& text, GcDbObjectIdArray& found, std::wstring& why) {
    std::uint64_t h = 0;
    GcDbDatabase* db = gcdbCurDwg();
    GcDbObjectId id;
    if (!gcdbParseHandle(text, h) || db == nullptr || db->getGcDbObjectId(id, false, GcDbHandle(h)) != Gcad::eOk ||
        id.isErased()) {
      why = L"no entity has the handle " + text;
      return false;
    }
    GcDbEntity* entity = nullptr;
    if (gcdbOpenObject(entity, id, GcDb::kForRead) != Gcad::eOk) {
      why = L"handle " + text + L" names no entity";
      return false;
    }
    // All three answers are taken before the close, since the entity must not be used after it.
    const bool here = entity->ownerId() == space_;
    const bool seen = Can_Pick(entity);
    const bool admitted = filter_.Admits(entity);
    entity->close();
    if (!here || !seen) {
      why = L"the entity " + text + (here ? L" cannot be seen to pick" : L" is not in the current space");
      return false;
    }
    // Being rejected by the filter is no error: the result is true with nothing added, and the
    // user sees zero found. False is kept for handles that could not be clicked at all.
    if (admitted) found.push_back(id);
    return true;
  }

  // Checks the filter only, not the space or the layer. It serves entities and sets given by name,
  // which are not picked on the screen. An id that does not open counts as not admitted.
  bool Admits(GcDbObjectId id) {
    GcDbEntity* entity = nullptr;
    if (gcdbOpenObject(entity, id, GcDb::kForRead) != Gcad::eOk) return false;
    const bool ok = filter_.Admits(entity);
    entity->close();
    return ok;
  }

 private:
  // Entities name their layer; each name as spelt is looked up in the layer table once per selection.
  bool Can_Pick(const GcDbEntity* entity) {
    if (entity->visibility() == GcDb::kInvisible) return false;
    const std::wstring_view name = entity->layer();
    auto it = layers_.find(name);
    if (it != layers_.end()) return it->second;
    // A layer whose record cannot be opened counts as shown, and that answer is cached too.
    bool shown = true;
    GcDbLayerTableRecord* record = nullptr;
    if (gcdbOpenObject(record, entity->layerId(), GcDb::kForRead) == Gcad::eOk) {
      shown = !record->isOff() && !record->isFrozen();
      record->close();
    }
    layers_.emplace(name, shown);
    return shown;
  }

  GcDbObjectId space_;
  const Selection_Filter& filter_;
  Selection_View view_;
  std::map<std::wstring, bool, std::less<>> layers_;
};

// The pointer is untyped, so the caller must pass three doubles. Null gives false and leaves out
// untouched.
bool Point_Of(const void* p, double out[3]) {
  if (p == nullptr) return false;
  const double* d = static_cast<const double*>(p);
  for (int i = 0; i < 3; ++i) out[i] = d[i];
  return true;
}

// Reports a selection action as the host does: how many it found, repeats, and after the first the total.
void Report(std::size_t found, std::size_t before, std::size_t after) {
  std::wstring text = win::Format(L"找到 %d 个", static_cast<int>(found));
  // With 3 entities before, 4 found and 5 after, 5 - 3 = 2 were new and 4 - 2 = 2 are repeats; the
  // total shown is 5.
  const std::size_t repeated = found - (after - before);
  if (repeated > 0) text += win::Format(L" (%d 个重复)", static_cast<int>(repeated));
  if (before > 0) text += win::Format(L"，总计 %d 个", static_cast<int>(after));
  win::Transcript_Write(text + L"\n");
}

// The selection the user makes at the command line. Nothing selected by Enter is the host's error result.
int Select_Interactively(Picker& picker, const std::wstring& prompt, bool single, gds_name ss) {
  // The last branch below takes whatever is not matched before it as a fence, so a verb added here
  // needs its own branch.
  static const std::vector<std::wstring> kVerbs = {L"point", L"handle", L"window", L"crossing", L"fence"};
  GcDbObjectIdArray picked;
  for (;;) {
    Prompt_Input input = Read_Prompt_Input(prompt, kVerbs);
    // Esc drops everything picked so far; no set is made and ss is not written.
    if (input.kind == Prompt_Input::Kind::Cancelled) return RTCAN;
    GcDbObjectIdArray hits;
    if (input.kind == Prompt_Input::Kind::Typed) {
      if (input.text.empty()) break;
      int type = 0;
      std::int64_t name[2] = {0, 0};
      double p[3];
      // Name tokens are tried before points. An entity's name gives one hit, a set's name a copy
      // of all its members, and the name of a freed set gives none.
      if (Parse_Name_Token(input.text, type, name)) {
        GcDbObjectId id;
        if (type == RTENAME && gcdbGetObjectId(id, name) == Gcad::eOk) hits.push_back(id);
        if (const GcDbObjectIdArray* set = type == RTPICKS ? Set_Of(name) : nullptr) hits = *set;
        hits.erase(std::remove_if(hits.begin(), hits.end(), [&](GcDbObjectId id) { return !picker.Admits(id); }),
                   hits.end());
      } else if (Parse_Typed_Point(input.text, p)) {
        hits = picker.At_Point(p);
      } else {
        win::Transcript_Write(L"*无效选择*\n");
        // A typed line that cannot be read only asks again, while a malformed script action ends
        // the selection with RTCAN.
        continue;
      }
    } else {
      const win::Script_Line& a = input.action;
      std::vector<double> n;
      if (a.verb == L"handle") {
        std::wstring why;
        if (a.args.size() != 1 || !picker.By_Handle(a.args[0], hits, why)) {
          // With a wrong number of arguments By_Handle was not called and why is empty, so the
          // count is checked again to choose the message.
          win::Script_Fail(L"script line " + std::to_wstring(a.number) + L": @" + a.text + L": " +
                           (a.args.size() != 1 ? std::wstring(L"@handle wants one handle") : why));
          return RTCAN;
        }
      } else if (a.verb == L"point") {
        if (!Action_Numbers(a, 2, 3, n, L"@point X Y [Z]")) return RTCAN;
        const double p[3] = {n[0], n[1], n.size() > 2 ? n[2] : 0.0};
        hits = picker.At_Point(p);
      } else if (a.verb == L"window" || a.verb == L"crossing") {
        if (!Action_Numbers(a, 4, 4, n, a.verb == L"window" ? L"@window X1 Y1 X2 Y2" : L"@crossing X1 Y1 X2 Y2"))
          return RTCAN;
        const double p1[3] = {n[0], n[1], 0}, p2[3] = {n[2], n[3], 0};
        hits = picker.In_Window(p1, p2, a.verb == L"crossing");
      } else {
        if (!Action_Numbers(a, 4, 1000, n, L"@fence X1 Y1 X2 Y2 [X Y]...") || n.size() % 2 != 0) {
          // Action_Numbers has already reported its own failures. Five numbers, say, pass its
          // range but leave an X without a Y, and only that case still needs a message.
          if (!win::Script_Failed())
            win::Script_Fail(L"script line " + std::to_wstring(a.number) + L": @fence wants X Y pairs");
          return RTCAN;
        }
        std::vector<GcGePoint2d> fence;
        for (std::size_t i = 0; i + 1 < n.size(); i += 2) {
          const double p[3] = {n[i], n[i + 1], 0};
          fence.push_back(picker.To_Display(p));
        }
        hits = picker.Along_Fence(fence);
      }
    }
    // Must be read before the hits are added, or Report would count every hit as a repeat.
    const std::size_t before = picked.size();
    for (const auto& id : hits) Add_Unique(picked, id);
    Report(hits.size(), before, picked.size());
    // A pick that hits nothing does not end a single selection; the prompt comes again.
    if (single && !hits.empty()) break;
  }
  if (picked.empty()) return RTERROR;
  New_Set(std::move(picked), ss);
  return RTNORM;
}

// Every entity of the drawing that passes the filter, spaces in block-table order: "X" reads the database,
// so layers off or frozen do not hide anything from it.
GcDbObjectIdArray Everything(GcDbDatabase* db, const Selection_Filter& filter) {
  GcDbObjectIdArray all;
  for (const auto& space : Spaces_Of(db)) {
    GcDbBlockTableRecord* record = nullptr;
    if (gcdbOpenObject(record, space, GcDb::kForRead) != Gcad::eOk) continue;
    // The ids are copied so that the space's record is closed before its entities are opened.
    const GcDbObjectIdArray ids = record->Entities();
    record->close();
    for (const auto& id : ids) {
      GcDbEntity* entity = nullptr;
      if (gcdbOpenObject(entity, id, GcDb::kForRead) != Gcad::eOk) continue;
      if (filter.Admits(entity)) all.push_back(id);
      entity->close();
    }
  }
  return all;
}

}  // namespace

std::size_t Open_Selection_Sets() { return g_sets.size(); }

}  // namespace gcad_host

int gcedSSGet(const GCHAR* mode, const void* pt1, const void* pt2, const resbuf* filter, gds_name ss) {
  using namespace gcad_host;
  Selection_Filter accepted;
  // ss is checked here because each successful path writes the new name through it.
  if (!accepted.Parse(filter) || ss == nullptr) return RTERROR;
  GcDbDatabase* db = gcdbCurDwg();
  if (db == nullptr) return RTERROR;
  // Modes are matched in capitals and without one leading underscore: "_:s:$" is read as ":S:$".
  std::wstring m = gcdbUpper(mode ? mode : L"");
  if (!m.empty() && m[0] == L'_') m.erase(0, 1);

  // Handled before a Picker is made, as neither the view nor the current space matters to it.
  if (m == L"X") {
    GcDbObjectIdArray all = Everything(db, accepted);
    if (all.empty()) return RTERROR;
    New_Set(std::move(all), ss);
    return RTNORM;
  }
  Picker picker(db->currentSpaceId(), accepted);
  GcDbObjectIdArray found;
  if (m == L"W" || m == L"C") {
    double a[3], b[3];
    if (!Point_Of(pt1, a) || !Point_Of(pt2, b)) return RTERROR;
    found = picker.In_Window(a, b, m == L"C");
  } else if (m == L"F") {
    std::vector<GcGePoint2d> fence;
    for (auto* rb = static_cast<const resbuf*>(pt1); rb != nullptr; rb = rb->rbnext) {
      // One node of another type fails the whole call. A null chain gives an empty fence, which
      // finds nothing and ends in RTERROR below.
      if (rb->restype != RTPOINT && rb->restype != RT3DPOINT) return RTERROR;
      const double z = rb->restype == RT3DPOINT ? rb->resval.rpoint[2] : 0.0;
      const double p[3] = {rb->resval.rpoint[0], rb->resval.rpoint[1], z};
      fence.push_back(picker.To_Display(p));
    }
    found = picker.Along_Fence(fence);
  } else {
    // Interactive: options after ":", "S" single, "$" prompts given.
    bool single = false, prompts = false;
    // Options are read in pairs: in ":S:$" the first round takes ":S" and skips to index 2, the
    // second takes ":$". An empty mode skips the loop; a letter without its colon is an unknown
    // mode.
    for (std::size_t i = 0; i < m.size(); ++i) {
      if (m[i] == L':' && i + 1 < m.size() && (m[i + 1] == L'S' || m[i + 1] == L'$')) {
        single = single || m[i + 1] == L'S';
        prompts = prompts || m[i + 1] == L'$';
        ++i;
      } else {
        return RTERROR;
      }
    }
    std::wstring prompt = kDefaultPrompt;
    if (prompts && pt1 != nullptr) {
      // Only the first prompt of the array is used. If it is null, the default prompt stays.
      const GCHAR* const* given = static_cast<const GCHAR* const*>(pt1);
      if (given[0] != nullptr) prompt = given[0];
    }
    return Select_Interactively(picker, prompt, single, ss);
  }
  // No set is made for an empty result, so the caller has nothing to free.
  if (found.empty()) return RTERROR;
  New_Set(std::move(found), ss);
  return RTNORM;
}

// Freeing the same name twice gives RTERROR the second time.
int gcedSSFree(const gds_name ss) {
  using namespace gcad_host;
  if (Set_Of(ss) == nullptr) return RTERROR;
  g_sets.erase(ss[0]);
  return RTNORM;
}

int gcedSSLength(const gds_name ss, Gc::Int32* length) {
  const GcDbObjectIdArray* set = gcad_host::Set_Of(ss);
  if (set == nullptr || length == nullptr) return RTERROR;
  *length = static_cast<Gc::Int32>(set->size());
  return RTNORM;
}

int gcedSSName(const gds_name ss, Gc::Int32 index, gds_name entity) {
  const GcDbObjectIdArray* set = gcad_host::Set_Of(ss);
  if (set == nullptr || index < 0 || static_cast<std::size_t>(index) >= set->size()) return RTERROR;
  // A local array is needed because gcdbGetAdsName takes a reference to an array, and the
  // parameter is only a pointer. It also leaves entity unchanged on failure.
  gds_name name;
  if (gcdbGetAdsName(name, (*set)[static_cast<std::size_t>(index)]) != Gcad::eOk) return RTERROR;
  entity[0] = name[0];
  entity[1] = name[1];
  return RTNORM;
}

int gcedSSAdd(const gds_name entity, const gds_name ss, gds_name result) {
  using namespace gcad_host;
  GcDbObjectId id;
  // A bad entity name is refused before a set is made or changed. Null passes and means no entity
  // to add.
  if (entity != nullptr && gcdbGetObjectId(id, entity) != Gcad::eOk) return RTERROR;
  if (ss == nullptr) {
    GcDbObjectIdArray ids;
    if (entity != nullptr) ids.push_back(id);
    New_Set(std::move(ids), result);
    return RTNORM;
  }
  GcDbObjectIdArray* set = Set_Of(ss);
  if (set == nullptr) return RTERROR;
  if (entity != nullptr) Add_Unique(*set, id);
  // The set is changed in place and result gets the same name, so the caller may pass ss as
  // result.
  result[0] = ss[0];
  result[1] = ss[1];
  return RTNORM;
}

int gcedSSDel(const gds_name entity, const gds_name ss) {
  GcDbObjectIdArray* set = gcad_host::Set_Of(ss);
  GcDbObjectId id;
  if (set == nullptr || gcdbGetObjectId(id, entity) != Gcad::eOk) return RTERROR;
  auto it = std::find(set->begin(), set->end(), id);
  if (it == set->end()) return RTERROR;
  // Later members move down by one: after B is removed from A, B, C, the index of C goes from 2 to
  // 1. A loop that deletes by index must allow for this.
  set->erase(it);
  return RTNORM;
}

// A bad entity or set name also gives RTERROR, so the result alone does not tell it from an entity
// that is not a member.
int gcedSSMemb(const gds_name entity, const gds_name ss) {
  const GcDbObjectIdArray* set = gcad_host::Set_Of(ss);
  GcDbObjectId id;
  if (set == nullptr || gcdbGetObjectId(id, entity) != Gcad::eOk) return RTERROR;
  return std::find(set->begin(), set->end(), id) != set->end() ? RTNORM : RTERROR;
}

int gcedSSGetFirst(resbuf** grips, resbuf** pickFirst) {
  using namespace gcad_host;
  if (grips != nullptr) *grips = nullptr;
  if (pickFirst == nullptr) return RTNORM;
  *pickFirst = nullptr;
  // The pick-first selection belongs to the drawing it was made in.
  if (g_pick_first_db != gcdbCurDwg()) g_pick_first.clear();
  // Erased entities are left out of the copy handed out, but the stored list keeps them.
  GcDbObjectIdArray live;
  for (const auto& id : g_pick_first)
    if (!id.isErased()) live.push_back(id);
  if (live.empty()) return RTNORM;
  resbuf* rb = gcutNewRb(RTPICKS);
  // Each call that gets here makes another set, which stays in g_sets until gcedSSFree is called
  // with the name in the node.
  New_Set(std::move(live), rb->resval.rlname);
  *pickFirst = rb;
  return RTNORM;
}

int gcedSSSetFirst(const gds_name pickFirst, const gds_name) {
  using namespace gcad_host;
  if (pickFirst == nullptr) {
    g_pick_first.clear();
    return RTNORM;
  }
  const GcDbObjectIdArray* set = Set_Of(pickFirst);
  if (set == nullptr) return RTERROR;
  g_pick_first = *set;
  // Remembered so that gcedSSGetFirst can drop the list once another drawing is current.
  g_pick_first_db = gcdbCurDwg();
  return RTNORM;
}

Gcad::ErrorStatus gcdbGetAdsName(gds_name& name, GcDbObjectId id) {
  if (id.isNull()) return Gcad::eNullObjectId;
  // The first word is the address of the id's stub, so a name means something only within this
  // process and must not be stored with a drawing.
  name[0] = static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(id.stub()));
  name[1] = 0;
  return Gcad::eOk;
}

Gcad::ErrorStatus gcdbGetObjectId(GcDbObjectId& id, const gds_name name) {
  // A second word other than 0 marks something else, such as a set with kSetTag, so a set's name
  // cannot pass for an entity's.
  if (name == nullptr || name[1] != 0 || name[0] == 0) return Gcad::eInvalidAdsName;
  // The word is turned back into an address as it stands, so it must come from gcdbGetAdsName.
  // Whether the entity can still be used shows only when it is opened.
  id = GcDbObjectId(reinterpret_cast<GcDbStub*>(static_cast<std::intptr_t>(name[0])));
  return Gcad::eOk;
}

namespace gcad_host {

void For_Each_Selected_Entity(GcDb::OpenMode mode, void (*action)(GcDbEntity& entity)) {
  gds_name ss = {0, 0};
  // On any result but RTNORM no set was made, so leaving here leaks nothing.
  if (gcedSSGet(nullptr, nullptr, nullptr, nullptr, ss) != RTNORM) return;
  Gc::Int32 length = 0;
  if (gcedSSLength(ss, &length) == RTNORM) {
    for (Gc::Int32 i = 0; i < length; ++i) {
      gds_name name = {0, 0};
      GcDbObjectId id;
      if (gcedSSName(ss, i, name) != RTNORM || gcdbGetObjectId(id, name) != Gcad::eOk) continue;
      GcDbEntity* entity = nullptr;
      if (gcdbOpenObject(entity, id, mode) != Gcad::eOk) continue;
      // The action must not close the entity; that is done right after it returns.
      action(*entity);
      entity->close();
    }
  }
  // Reached even if entities were skipped or the length failed, so the set does not stay in
  // g_sets.
  gcedSSFree(ss);
}

}  // namespace gcad_host
