/*
 * Finds block references whose block name the frame library knows and turns them into the job's
 * numbered frames. Find_Frames gets candidate ids from a user's pick or from the chosen spaces and
 * hands them to Collect_Library_Frames, once for a pick and once per space otherwise. That routine
 * matches names, sets up and reads the frames, drops nested ones and appends the rest to the job.
 * Numbers are given at the end, across all spaces.
 */
#include "frames/library_search.h"

#include <algorithm>

#include "core/text_helper.h"
#include "foundations/drawing_helper.h"
#include "foundations/progress_window.h"
#include "foundations/ucs_context.h"
#include "frames/frame_search.h"
#include "frames/job_services.h"
#include "frames/library_frames.h"
#include "frames/tk_definitions.h"
#include "gcad/ads/gcads.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_symtab.h"
#include "gcad/ed/documents.h"
#include "gcad/ed/selection.h"
#include "mfc/afx_window.h"

namespace {

// Slack for comparing corners, so that rounding does not make a nested frame seem to stick out.
constexpr double kNested_Tolerance = 1e-5;

// The block name a frame definition would name: a dynamic block's own name for its anonymous copies.
CString Block_Name_Of(const GcDbBlockReference* reference) {
  GcDbBlockTableRecord* record = nullptr;
  if (gcdbOpenObject(record, reference->blockTableRecord(), GcDb::kForRead) != Gcad::eOk) return CString();
  const bool anonymous = record->isAnonymous();
  std::wstring name;
  (void)record->getName(name);
  record->close();
  // If the dynamic block's record cannot be opened, the anonymous name read above stands.
  if (anonymous && gcdbOpenObject(record, reference->Dynamic_Block_Record(), GcDb::kForRead) == Gcad::eOk) {
    (void)record->getName(name);
    record->close();
  }
  return CString(name.c_str());
}

// i lies within j.
bool Lies_Within(const Plot_Drawing2& i, const Plot_Drawing2& j) {
  // With j spanning x from 0 to 100, an i ending at 100.000005 still counts as within. Frames with
  // equal corners lie within each other both ways.
  return j.Min_Corner.x <= i.Min_Corner.x + kNested_Tolerance && j.Min_Corner.y <= i.Min_Corner.y + kNested_Tolerance &&
         j.Max_Corner.x >= i.Max_Corner.x - kNested_Tolerance && j.Max_Corner.y >= i.Max_Corner.y - kNested_Tolerance;
}

void Show_Empty_Library() {
  CWnd* main = gdsw_gcadMainWnd();
  MessageBoxW(main != nullptr ? main->GetSafeHwnd() : nullptr,
              L"图框信息库为空 !\n\n请先在 < 图框信息库管理 > 中进行图框信息录入 !", L"Kovrin",
              MB_OK | MB_ICONINFORMATION);
  GcApDocManager* documents = gcDocManagerPtr();
  GcApDocument* document = documents->curDocument();
  // Without a current document there is nothing to receive the command, so the message is all the
  // user gets.
  if (document == nullptr) return;
  (void)documents->sendStringToExecute(document, Esc_Esc_String(), true, false, false);
  (void)documents->sendStringToExecute(document, L"KV_BatchPlot_3\n", true, false, false);
}

}  // namespace

CString Frame_Block_Name(GcDbObjectId reference) {
  GcDbEntity* entity = nullptr;
  if (gcdbOpenObject(entity, reference, GcDb::kForRead) != Gcad::eOk) return CString();
  // The cast gives null for an entity of another type, which leads to an empty name; the entity is
  // closed either way.
  const auto* block_reference = GcDbBlockReference::cast(entity);
  const CString name = block_reference != nullptr ? Block_Name_Of(block_reference) : CString();
  entity->close();
  return name;
}

void Rebind_Library_Frames(Frame_List2& frames) {
  for (const auto& frame : frames) {
    const CString name = Frame_Block_Name(frame->Reference);
    // A frame left without a definition stays in the list, and its Read_Fields returns false from
    // then on.
    frame->Definition = name.IsEmpty() ? nullptr : G_TK_Library.Find(name);
  }
}

int Select_Frame_Blocks(const CString& prompt, const wchar_t* types, GcDbObjectIdArray& ids) {
  // The shortened copy is a named local because the prompt array holds a pointer into it during
  // the selection call.
  CString text = prompt.Left(255);
  ids.clear();
  resbuf* filter = gcutBuildList(RTDXF0, types, RTNONE);
  const wchar_t* prompts[2] = {text.GetString(), L""};
  gds_name selection = {0, 0};
  const int result = gcedSSGet(L"_:$", prompts, nullptr, filter, selection);
  gcutRelRb(filter);
  if (result == RTNORM) {
    G_Drawing_Helper.Ids_From_Selection(selection, ids);
    return ids.empty() ? 0 : 1;
  }
  // An empty selection is reported as RTERROR, which is how Enter without a pick becomes 2; a
  // cancel has another code and gives 0.
  return result == RTERROR ? 2 : 0;
}

void Collect_Library_Frames(Plot_Job2& job, GcDbObjectIdArray& ids, GcDbObjectId space) {
  // The layout is made active before the view system is entered, because the corners measured
  // below are relative to the view in force.
  G_Drawing_Helper.Activate_Layout_Of(space);
  Switch_To_Paper_Space();
  G_Ucs_Context.Enter_View_Ucs(true);

  Frame_List2 found;
  GcDbExtents all;
  for (const GcDbObjectId id : ids) {
    Progress_Step();
    GcDbEntity* entity = nullptr;
    if (gcdbOpenObject(entity, id, GcDb::kForRead) != Gcad::eOk) continue;
    if (const auto* reference = GcDbBlockReference::cast(entity)) {
      const CString name = Block_Name_Of(reference);
      TK_Customization* definition = name.IsEmpty() ? nullptr : G_TK_Library.Find(name);
      if (definition != nullptr) {
        auto frame = std::make_unique<Plot_Drawing2>();
        frame->Reference = id;
        frame->Space = space;
        frame->Definition = definition;
        found.push_back(std::move(frame));
        GcDbExtents extents;
        G_Ucs_Context.Entity_Extents_Ex(extents, entity, false, false);
        all.addExt(extents);
      }
    }
    // Closed before the next pass, where Set_Up opens the reference again for itself.
    entity->close();
  }
  ids.clear();
  if (found.empty()) return;

  // Brings all candidates into view before any texts are read, as selection by fence depends on
  // what the screen shows.
  if (!all.isEmpty()) Ensure_Visible(all);
  const GcDbObjectId layer = G_Drawing_Helper.Layer_Id(kMarker_Layer_Name);
  // Markers must be visible and editable, so off, frozen and locked are cleared; clearing
  // plottable keeps them out of the plots.
  for (Layer_State state : {Layer_State::Off, Layer_State::Frozen, Layer_State::Locked, Layer_State::Plottable})
    G_Drawing_Helper.Set_Layer_Flag(layer, state, false);
  // Every marker first, then every frame's fields: a marker appended between two reads would have the host index
  // the space again for each frame's fences, and no reader's fence takes a marker.
  std::vector<bool> set_up;
  // A frame whose reference cannot be opened keeps its corners at 0,0, so the size test below
  // removes it.
  for (const auto& frame : found) set_up.push_back(frame->Set_Up(layer, space));
  for (std::size_t k = 0; k < found.size(); ++k) {
    Progress_Step();
    if (set_up[k]) (void)found[k]->Read_Fields();
  }

  // Of two frames with the same corners the earlier is dropped, so a block inserted twice leaves the later one.
  for (const auto& i : found) {
    for (const auto& j : found) {
      if (i == j || !Lies_Within(*i, *j)) continue;
      // Collapsing the corners marks the frame as dropped without changing the vector during the
      // loops. For equal frames A and B, A collapses first, and B then no longer lies within it.
      i->Min_Corner = i->Max_Corner = GcGePoint2d(0, 0);
      break;
    }
  }
  // Also removes frames that never had a size. Destroying a dropped frame erases its marker from
  // the drawing.
  std::erase_if(found, [](const std::unique_ptr<Plot_Drawing2>& f) {
    return !(f->Max_Corner.x - f->Min_Corner.x > 0) || !(f->Max_Corner.y - f->Min_Corner.y > 0);
  });
  Frame_List2& frames = Job_Frames(job);
  // Appended, not assigned, so frames from spaces searched earlier stay in the job.
  for (auto& f : found) frames.push_back(std::move(f));
}

bool Find_Frames(Plot_Job2& job) {
  Frame_List2& frames = Job_Frames(job);
  // The old frames go before any prompt, so a cancelled search leaves the job empty.
  Clear_Owned_List(frames);
  if (G_TK_Library.Definitions.empty()) {
    Show_Empty_Library();
    return false;
  }
  GcDbObjectIdArray picked;
  const int result = Select_Frame_Blocks(L"\n选择打印范围：( 回车自动进行模型/布局遍历 )", L"insert", picked);
  if (result == 0) return false;
  if (result == 1) {
    Open_Progress(L"计算图框............", 10, 1);
    Collect_Library_Frames(job, picked, GcDbObjectId());
    Close_Progress();
  } else {
    const int item = Pick_Spaces();
    if (item < 0) return false;
    // Remembered before the search, which activates the layout of each space in turn; the user is
    // brought back to it at the end.
    const GcDbObjectId start = G_Drawing_Helper.Current_Space_Id();
    const GcDbObjectId model = Model_Space_Id();
    std::vector<GcDbObjectId> spaces;
    // Item 0 takes model space, 1 the layouts without it, 2 the whole Layout_Spaces list, and a
    // higher item the current space.
    if (item == 0) {
      spaces.push_back(model);
    } else if (item == 1 || item == 2) {
      spaces = Layout_Spaces();
      if (item == 1) std::erase(spaces, model);
    } else {
      spaces.push_back(start);
    }
    Open_Progress(L"计算图框............", 10, 1);
    for (const GcDbObjectId space : spaces) {
      GcDbObjectIdArray entities;
      G_Drawing_Helper.Collect_Block_Entities(entities, space, false);
      Collect_Library_Frames(job, entities, space);
    }
    Close_Progress();
    G_Drawing_Helper.Activate_Layout_Of(start);
  }
  // Numbered after nested frames are gone, so there are no gaps: 3 frames from one space and 2
  // from the next become 1 to 5.
  int number = 0;
  for (const auto& frame : frames) frame->Number = ++number;
  if (!frames.empty()) return true;
  gcutPrintf(L"\n未选择到图框！！！");
  return false;
}
