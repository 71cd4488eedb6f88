// The frame search: what the user picks or the spaces chosen, recognised space by space.
#include "frames/frame_search.h"

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <unordered_map>

#include "core/bplot_cfg.h"
#include "core/module_instance.h"
#include "foundations/drawing_helper.h"
#include "foundations/option_picker.h"
#include "foundations/progress_window.h"
#include "foundations/sorting.h"
#include "foundations/ucs_context.h"
#include "frames/frame_filters.h"
#include "frames/job_services.h"
#include "frames/point_tree.h"
#include "gcad/ads/gcads.h"
#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_dictionary.h"
#include "gcad/db/gcdb_symtab.h"
#include "gcad/ed/documents.h"
#include "gcad/ed/editor.h"
#include "gcad/ed/selection.h"
#include "mfc/afx_window.h"
#include "mfc/extension_module.h"

namespace {

// Number of frames gathered before a clean-up pass consumes the candidates inside them. A smaller
// value saves tests of such candidates but runs the pass more often.
constexpr std::size_t kBatch_Flush = 50;

// Deleting the frames also erases the markers of the previous search. The block caches are emptied
// only here, so they serve all spaces of one search.
void Empty_Job(Plot_Job& job) {
  Job_Largest_Width(job) = 0;
  Job_Largest_Height(job) = 0;
  Clear_Owned_List(Job_Frames(job));
  Job_Selected(job).clear();
  Job_Frame_Blocks(job).clear();
  Job_Non_Frame_Blocks(job).clear();
  Frames_Set_Aside().clear();
}

// One line naming the frames no paper and scale could plot, so the others are listed without them.
void Report_Set_Aside() {
  const std::vector<CString>& handles = Frames_Set_Aside();
  if (handles.empty()) return;
  CString names;
  for (const CString& handle : handles) names += (names.IsEmpty() ? L"" : L", ") + handle;
  gcutPrintf(L"\n已略过 %d 个尺寸无效或超出任何图纸和比例的图框（句柄 %s）。", static_cast<int>(handles.size()),
             names.GetString());
}

}  // namespace

// Search_Frames relies on the item order: 0 model, 1 all layouts, 2 both, and 3 the current
// layout, which is offered only in paper space. The preselected item is the space the user is in.
int Pick_Spaces() {
  const bool paper = G_Drawing_Helper.In_Paper_Space();
  Plugin_Resource_Scope resources;
  int chosen = -1;
  {
    Dlg_Options picker(gdsw_gcadMainWnd());
    picker.Title = L"自动遍历";
    picker.Extra_Columns = 0;
    picker.Width = 120;
    picker.Hot_Keys = L"";
    if (paper) {
      for (const wchar_t* item : {L"模型空间", L"所有布局", L"模型+布局", L"当前布局"}) picker.Items.Add(item);
      picker.Current = 3;
    } else {
      for (const wchar_t* item : {L"当前模型", L"所有布局", L"模型+布局"}) picker.Items.Add(item);
      picker.Current = 0;
    }
    if (picker.DoModal() == IDOK) chosen = picker.Current;
  }
  return chosen;
}

GcDbObjectId Model_Space_Id() {
  GcDbBlockTableRecord* record = G_Drawing_Helper.Model_Space(nullptr, false);
  if (record == nullptr) return GcDbObjectId();
  const GcDbObjectId id = record->objectId();
  record->close();
  return id;
}

// The entries are copied out so that the dictionary is closed before the layouts are opened. A
// layout that cannot be opened or has no space is skipped.
std::vector<GcDbObjectId> Layout_Spaces() {
  std::vector<std::pair<int, GcDbObjectId>> spaces;
  GcDbDictionary* dictionary = nullptr;
  if (gcdbOpenObject(dictionary, gcdbCurDwg()->layoutDictionaryId(), GcDb::kForRead) != Gcad::eOk) return {};
  const auto entries = dictionary->Entries();
  dictionary->close();
  for (const auto& entry : entries) {
    GcDbLayout* layout = nullptr;
    if (gcdbOpenObject(layout, entry.second, GcDb::kForRead) != Gcad::eOk) continue;
    const int tab = layout->getTabOrder();
    const GcDbObjectId space = layout->getBlockTableRecordId();
    layout->close();
    if (space.isNull()) continue;
    // Inserting before the first larger tab keeps the list sorted and equal tabs in arrival order:
    // 2, 0, 2, 1 becomes 0, 1, 2, 2.
    const auto at = std::find_if(spaces.begin(), spaces.end(), [tab](const auto& s) { return s.first > tab; });
    spaces.insert(at, {tab, space});
  }
  std::vector<GcDbObjectId> ids;
  for (const auto& s : spaces) ids.push_back(s.second);
  return ids;
}

int Select_Frame_Entities(const CString& prompt, const wchar_t* t1, const wchar_t* t2, const wchar_t* t3,
                          const wchar_t* t4, GcDbObjectIdArray& ids) {
  // prompts holds a pointer into this string, so it must live until gcedSSGet returns.
  CString text = prompt.Left(255);
  ids.clear();
  resbuf* filter = gcutBuildList(-4, L"<or", RTDXF0, t1, RTDXF0, t2, RTDXF0, t3, RTDXF0, t4, -4, L"or>", RTNONE);
  const wchar_t* prompts[2] = {text.GetString(), L""};
  gds_name selection = {0, 0};
  const int result = gcedSSGet(L"_:$", prompts, nullptr, filter, selection);
  gcutRelRb(filter);
  if (result == RTNORM) {
    G_Drawing_Helper.Ids_From_Selection(selection, ids);
    return ids.empty() ? 0 : 1;
  }
  // RTERROR also stands for an empty selection, which sends Search_Frames on to the space picker.
  // A cancel gives 0 and ends the search.
  return result == RTERROR ? 2 : 0;
}

// The candidates in a are tested for frames one by one; those in b serve only the loose-line
// stage. Frames are appended to the job, so calls for several spaces add up.
void Recognize_Frames(Plot_Job& job, const GcDbObjectIdArray& ids, GcDbObjectId space) {
  G_Drawing_Helper.Activate_Layout_Of(space);
  Switch_To_Paper_Space();
  G_Ucs_Context.Enter_View_Ucs(true);
  const GcDbObjectId layer = G_Drawing_Helper.Layer_Id(L"Temp_PlotLayer");
  // The marker layer must be visible and unlocked for markers to be seen and erased, and not
  // plottable so that they stay off the paper.
  for (Layer_State state : {Layer_State::Off, Layer_State::Frozen, Layer_State::Locked, Layer_State::Plottable})
    G_Drawing_Helper.Set_Layer_Flag(layer, state, false);

  Candidate_List a, b;
  Progress_Step();
  Classify_Entities(ids, a, b);
  Progress_Step();
  {
    // The sort works on plain pointers. The map holds the ownership meanwhile and hands each
    // candidate back once, in the new order.
    std::vector<Temp_Id*> raw;
    for (auto& c : a) raw.push_back(c.get());
    Sort_Temp_Ids(raw);
    std::unordered_map<const Temp_Id*, std::unique_ptr<Temp_Id>> owned;
    for (auto& c : a) owned[c.get()] = std::move(c);
    a.clear();
    for (Temp_Id* c : raw) a.push_back(std::move(owned[c]));
  }

  // batch holds the frames since the last clean-up, frames the ones already through it and those
  // found by block borders.
  Frame_List batch, frames;
  // Candidates inside the frames found stay in the list, consumed, until the loop ends.
  const Point_Tree corners = Candidate_Corners(a);
  for (std::size_t j = 0; j < a.size(); ++j) {
    Temp_Id& c = *a[j];
    if (c.Consumed) continue;
    // The clean-up comes first, so content is credited only to frames that stay. Candidate j has
    // passed its Consumed check already, so marking starts at j + 1 and j is still tested below.
    if (batch.size() >= kBatch_Flush) {
      Progress_Step();
      Remove_Small_And_Nested(batch);
      (void)Mark_Frame_Content(batch, a, j + 1, corners);
      for (auto& f : batch) frames.push_back(std::move(f));
      batch.clear();
    }
    // A polyline that gives no frame stays unconsumed, so its segments can still serve the
    // loose-line stage. A block is consumed whatever the result.
    if (c.Kind == 1) {
      if (Frames_From_Plines(c, batch, space, layer)) c.Consumed = true;
    } else if (c.Kind == 2) {
      // The all-blocks option wins when both are set; with neither, blocks give no frames.
      if (G_BPlot_Cfg.Frames_All_Blocks)
        Frames_From_Blocks(c, batch, space, layer);
      else if (G_BPlot_Cfg.Frames_Rect_Blocks)
        Frames_From_Block_Borders(c, frames, space, layer, Job_Frame_Blocks(job), Job_Non_Frame_Blocks(job));
      c.Consumed = true;
    }
  }
  // The loop is over and the corner tree no longer needed, so places in the list may change now.
  Compact_Candidates(a, 0);
  for (auto& f : batch) frames.push_back(std::move(f));
  batch.clear();

  if (G_BPlot_Cfg.Frames_Loose_Lines) {
    Progress_Step();
    // Nested frames go first, so that the loose lines are checked against the remaining frames
    // only.
    Remove_Small_And_Nested(frames);
    Progress_Step();
    for (auto& c : b) a.push_back(std::move(c));
    b.clear();
    Segment_List h, v;
    Collect_Loose_Lines(frames, a, h, v);
    Progress_Step();
    Rectangles_From_Lines(h, v, space, layer, frames);
  }
  Progress_Step();
  // Batches were cleaned separately, so only this pass compares frames of different batches and
  // the rectangles just made from lines. It must precede the removal of empty frames, because the
  // nested check sets Has_Content.
  Remove_Small_And_Nested(frames);
  if (G_BPlot_Cfg.Exclude_Empty_Rects) {
    Progress_Step();
    Remove_Empty_Frames(frames);
  }
  for (auto& f : frames) Job_Frames(job).push_back(std::move(f));
}

bool Search_Frames(Plot_Job& job) {
  // The job is emptied before the user is asked, so a cancelled search leaves no earlier frames.
  Empty_Job(job);
  GcDbObjectIdArray selection;
  const int picked = Select_Frame_Entities(L"\n选择打印范围：( 回车自动进行模型/布局遍历 )", L"LINE", L"LWPOLYLINE",
                                           L"POLYLINE", L"insert", selection);
  if (picked == 0) return false;
  // What was searched, space by space: each space's list is the one its search read, not copied again.
  std::vector<GcDbObjectIdArray> searched;
  if (picked == 1) {
    Open_Progress(L"计算图框............", 10, 1);
    Recognize_Frames(job, selection, GcDbObjectId());
    searched.push_back(std::move(selection));
    Close_Progress();
  } else {
    const int item = Pick_Spaces();
    if (item < 0) return false;
    Job_Start_Space(job) = G_Drawing_Helper.Current_Space_Id();
    const GcDbObjectId model = Model_Space_Id();
    std::vector<GcDbObjectId> spaces;
    if (item == 0) {
      spaces.push_back(model);
    } else if (item == 1 || item == 2) {
      spaces = Layout_Spaces();
      // The layout list includes the model space, which item 2 keeps and item 1 drops.
      if (item == 1) spaces.erase(std::remove(spaces.begin(), spaces.end(), model), spaces.end());
    } else {
      spaces.push_back(Job_Start_Space(job));
    }
    Open_Progress(L"计算图框............", 10, 1);
    for (const GcDbObjectId space : spaces) {
      // This reference holds for one pass only, as the next emplace_back may move the lists.
      GcDbObjectIdArray& entities = searched.emplace_back();
      G_Drawing_Helper.Collect_Block_Entities(entities, space, false);
      Recognize_Frames(job, entities, space);
    }
    Close_Progress();
    G_Drawing_Helper.Activate_Layout_Of(Job_Start_Space(job));
  }

  // Each frame's entity at its first place in the search list (the spaces' lists one after another). Only
  // the frames' entities are filed: the lists hold every entity of the spaces searched.
  // A bit per hashed entity rules out most of the others before the map is asked.
  std::unordered_map<const void*, int> position;
  std::bitset<4096> maybe;
  const auto bit = [](const void* stub) {
    // The shift keeps the top 64 - 52 = 12 bits, values 0 to 4095, to match the bitset's size;
    // change both together. A clear bit proves an id is no frame's, while a set bit may be chance,
    // so the map decides.
    return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(stub) * 0x9E3779B97F4A7C15ull) >> 52);
  };
  for (const auto& f : Job_Frames(job)) {
    // -1 means not met yet. Frames that share an entity share one entry.
    position.emplace(f->Entity.stub(), -1);
    maybe[bit(f->Entity.stub())] = true;
  }
  std::size_t k = 0;
  for (const GcDbObjectIdArray& list : searched)
    for (const GcDbObjectId& id : list) {
      if (maybe[bit(id.stub())]) {
        const auto at = position.find(id.stub());
        // Only the first meeting is stored. With lists of 3 and 5 entities, the second entity of
        // the second list gets 3 + 1 = 4.
        if (at != position.end() && at->second < 0) at->second = static_cast<int>(k);
      }
      ++k;
    }
  for (const auto& f : Job_Frames(job)) {
    // The loop above filed every frame's entity, so at() finds it; -1 remains when no list held
    // the entity.
    f->Selection_Index = position.at(f->Entity.stub());
    // Both sizes come from the one frame with the largest area, not from the widest and the
    // tallest: 841 by 594 (499554) stays ahead of 1189 by 420 (499380).
    if (f->Width * f->Height > static_cast<double>(Job_Largest_Width(job)) * Job_Largest_Height(job)) {
      Job_Largest_Width(job) = Whole_Units(f->Width);
      Job_Largest_Height(job) = Whole_Units(f->Height);
    }
  }
  Report_Set_Aside();
  if (!Job_Frames(job).empty()) return true;
  gcutPrintf(G_BPlot_Cfg.Exclude_Empty_Rects ? L"\n排除空白矩形后，未选择到满足要求的打印外框！！！"
                                             : L"\n未选择到满足要求的打印外框！！！");
  return false;
}
