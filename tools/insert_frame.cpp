/*
 * Puts a drawing frame, taken from a template file or from entities picked in the drawing, into
 * the current space as loose entities. A run fills G_Insert_Frame with the chosen source, has it
 * analysed into outline, drawing area and corners, and then repeats one of three ways of placing
 * until the user stops. Each round leaves its placement in G_Frame_Turn, G_Frame_Move and
 * G_Frame_Scale, which Insert_Frame_Block and the scale text read, so they must be set before it
 * is called. Attribute syncs follow once placing has ended.
 */
#include "tools/insert_frame.h"

#include <algorithm>
#include <memory>
#include <numbers>

#include "core/bplot_cfg.h"
#include "core/file_utils.h"
#include "core/input_monitor_state.h"
#include "core/neighbour_services.h"
#include "core/window_watcher_state.h"
#include "foundations/drawing_helper.h"
#include "foundations/option_picker.h"
#include "foundations/ucs_context.h"
#include "gcad/ads/gcads.h"
#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_symtab.h"
#include "gcad/ed/command_line.h"
#include "gcad/ed/documents.h"
#include "plot/command_guard.h"
#include "tools/dlg_put_tk_setting.h"
#include "tools/frame_fitting.h"
#include "tools/frame_placing.h"
#include "tools/frame_templates.h"
#include "tools/tool_commands.h"

bool G_Insert_Frame_Skip = false;

namespace {

const wchar_t* const kStyle_Name = L"Kovrin";
const wchar_t* const kFit_Prompt = L"\n选择套图框的图形：( 按Tab键-->改变图框方向 )";

void Send_To_Current_Document(const CString& text) {
  GcApDocManager* manager = gcDocManagerPtr();
  if (manager->curDocument() != nullptr)
    (void)manager->sendStringToExecute(manager->curDocument(), text.GetString(), true, false, false);
}

// The picker of templates; false when the user ended the command there.
bool Choose_Frame() {
  for (;;) {
    Template_List templates;
    // Read again on each pass, so the list reflects whatever changed in the configuration or the
    // folder while the settings dialog was open.
    List_Frame_Templates(G_BPlot_Cfg.Template_Folder, templates);
    Dlg_Options picker;
    picker.Title = L"选 择 图 框";
    picker.Width = 200;
    picker.Items.Add(L"图  框  设  置");
    picker.Items.Add(L"当前图中选图框");
    // Drops the four characters of the extension: "A1.dwg" has 6, so Left(2) shows "A1". The max
    // keeps the count from going negative for a shorter name.
    for (const auto& tk : templates) picker.Items.Add(tk->File_Name.Left(std::max(0, tk->File_Name.GetLength() - 4)));
    if (picker.DoModal() != IDOK || picker.Current < 0) return false;
    if (picker.Current == 0) {
      templates.clear();
      Dlg_Put_TK_Setting settings;
      (void)settings.DoModal();
      continue;
    }
    if (picker.Current == 1) {
      templates.clear();
      return G_Drawing_Helper.Select(L"\n选择图框：", G_Insert_Frame.Picked_Ids, false, false);
    }
    // Rows 0 and 1 are the fixed entries added above, so row 2 is templates[0]. New fixed entries
    // must shift this offset.
    const std::size_t k = static_cast<std::size_t>(picker.Current - 2);
    if (k >= templates.size()) return false;
    G_Insert_Frame.Template_Path = templates[k]->Path;
    return true;
  }
}

bool Has_Control_Character(const CString& name) {
  for (int i = 0; i < name.GetLength(); ++i)
    if (name[i] < 0x20 || name[i] == 0x7F) return true;
  return false;
}

// Characters that end or change an answer typed at the command line.
bool Ends_Typed_Answer(const CString& name) { return name.FindOneOf(L" ;") >= 0; }

void Place_Frames() {
  switch (G_BPlot_Cfg.Insert_Mode) {
    case 0:
      Insert_Frame_By_Centre();
      break;
    case 1:
      Insert_Frame_By_Corner();
      break;
    default:
      Insert_Frame_Around_Objects();
      break;
  }
}

// Repeats placing until a drag is ended. The centre way passes mode 0 and the corner way mode 2;
// the scale drag that follows uses the next number, 1 or 3. With Modulus_Choice 0 there is no
// scale drag, and Insert_Frame_Block applies no scale either.
void Insert_By_Drag(int mode) {
  for (;;) {
    GcGePoint2d position, scale_point;
    if (!Drag_Frame_Position(G_Insert_Frame.Outline, G_Insert_Frame.Corners, position, mode)) return;
    if (G_BPlot_Cfg.Modulus_Choice != 0 &&
        !Drag_Frame_Scale(G_Insert_Frame.Outline, G_Insert_Frame.Corners, position, scale_point, mode + 1))
      return;
    Insert_Frame_Block();
  }
}

GcDbObjectId Block_Id_Of(const CString& name) {
  GcDbBlockTable* table = nullptr;
  GcDbObjectId id;
  if (gcdbOpenObject(table, gcdbCurDwg()->blockTableId(), GcDb::kForRead) != Gcad::eOk) return id;
  // Reset on failure, so that callers can rely on isNull whatever getAt left in the id.
  if (table->getAt(name.GetString(), id) != Gcad::eOk) id = GcDbObjectId();
  table->close();
  return id;
}

// The text's place by the scale-text position: point, justification (Make_Text's codes) and rotation.
struct Text_Place {
  double x, y;
  int justification;
  double rotation;
};

// Offsets are measured from the origin for a w by h box centred there, with the gap g outside it.
// Codes 0, 1, 2 serve left, centre and right above the box, 3, 4, 5 the same below. The side texts
// are turned by 90 degrees, which makes "above" point left: hence code 1 on the left side and 4 on
// the right, both growing away from the frame. False for other positions means no text.
bool Scale_Text_Place(int position, double w, double h, double g, Text_Place& place) {
  switch (position) {
    case 1:
      place = {-w / 2, -h / 2 - g, 3, 0};
      return true;
    case 2:
      place = {-w / 2, h / 2 + g, 0, 0};
      return true;
    case 3:
      place = {w / 2, -h / 2 - g, 5, 0};
      return true;
    case 4:
      place = {w / 2, h / 2 + g, 2, 0};
      return true;
    case 5:
      place = {0, h / 2 + g, 1, 0};
      return true;
    case 6:
      place = {0, -h / 2 - g, 4, 0};
      return true;
    case 7:
      place = {-w / 2 - g, 0, 1, 90};
      return true;
    case 8:
      place = {w / 2 + g, 0, 4, 90};
      return true;
    default:
      return false;
  }
}

void Add_Scale_Text() {
  Text_Place place{};
  double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  G_Drawing_Helper.Bounds_Of_Points2d(G_Insert_Frame.Outline, x0, x1, y0, y1);
  double w = x1 - x0, h = y1 - y0;
  // The text itself is not turned with the frame; a quarter turn only exchanges the sides it is
  // placed against.
  if (G_Frame_Turn == 1 || G_Frame_Turn == 2) std::swap(w, h);
  // Sized by the shorter side: an outline of 420 x 297 gives a height of 11.88 and a gap of 2.97,
  // before G_Frame_Scale enlarges both.
  const double t = std::min(w, h) / 25, g = t / 4;
  if (!Scale_Text_Place(G_BPlot_Cfg.Scale_Text_Position, w, h, g, place)) return;
  const GcDbObjectId style = Ensure_Frame_Text_Style();
  const bool scaled = G_BPlot_Cfg.Modulus_Choice != 0;
  CString text = L"100%";  // a text entity reads "%%" as the start of a control code
  if (scaled) {
    const double s = G_Frame_Scale.scale();
    text = Format_Scale_Text(s, Decade_Of(s));
  }
  GcDbText* entity =
      G_Drawing_Helper.Make_Text(0, 0, place.x, place.y, text, t, 0, place.justification, place.rotation, style);
  // Same order as for the pieces in Insert_Frame_Block, so the text keeps its place beside them.
  if (G_Ucs_Context.Active) (void)entity->transformBy(G_Ucs_Context.Ucs_To_World);
  (void)entity->transformBy(G_Frame_Move);
  if (scaled) (void)entity->transformBy(G_Frame_Scale);
  // The entity belongs to this function until it is appended, so a failed append has to delete it.
  if (G_Drawing_Helper.Append_Entity(entity, kKeep_Colour, true).isNull()) delete entity;
}

}  // namespace

void Run_Insert_Frame() {
  if (G_Insert_Frame_Skip) {
    G_Insert_Frame_Skip = false;
    return;
  }
  Command_Frame frame;
  // Must come before the picker, which fills either Picked_Ids or Template_Path.
  // Insert_Block_From_File looks at Picked_Ids first, so ids left from an earlier run would win
  // over a newly chosen template.
  G_Insert_Frame.Clear();
  G_Ucs_Context.Enter_View_Ucs(false);
  G_Drawing_Helper.Snapshot_Hidden_Layers();
  if (!Choose_Frame()) return;
  if (!Analyse_Frame_Template()) {
    gcutPrintf(L"\n未能获得图框的线框信息，退出 !");
    G_Insert_Frame.Clear();
    return;
  }
  Place_Frames();
  Sync_Frame_Attributes(G_Insert_Frame.Attribute_Blocks);
  // The queued start goes with the flag set below: that start finds the flag, clears it and
  // returns. The early returns above do neither.
  CString self = L"KV_BatchPlot_22\n";
  self += L'\x03';
  self += L'\x03';
  Send_To_Current_Document(self);
  G_Insert_Frame_Skip = true;
}

void Sync_Frame_Attributes(const std::vector<CString>& blocks) {
  for (const CString& name : blocks) {
    // Tested before the other cases, because a line break inside a name would end the typed line
    // early.
    if (Has_Control_Character(name)) {
      CString shown = name;
      for (int i = 0; i < shown.GetLength(); ++i)
        if (shown[i] < 0x20 || shown[i] == 0x7F) shown.SetAt(i, L'?');
      gcutPrintf(L"\n图块名含控制字符，未同步其属性：%s", shown.GetString());
    } else if (Ends_Typed_Answer(name)) {
      // Typed arguments keep the name one answer, so nothing of it can run as a command.
      (void)gcedCommandS(RTSTR, L"_ATTSYNC", RTSTR, L"Name", RTSTR, name.GetString(), RTNONE);
    } else {
      // For a block named FRAME1 this queues "_ATTSYNC Name FRAME1" and a line break, the spaces
      // separating the answers.
      CString line;
      line.Format(L"_ATTSYNC Name %s\n", name.GetString());
      Send_To_Current_Document(line);
    }
  }
}

void Insert_Frame_By_Centre() { Insert_By_Drag(0); }

void Insert_Frame_By_Corner() { Insert_By_Drag(2); }

// Fits the frame's drawing area around each selection: the centre of the area is moved to the
// centre of the selection's box, then the frame is scaled about that point.
void Insert_Frame_Around_Objects() {
  double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  const std::vector<GcGePoint2d>& area = G_Insert_Frame.Drawing_Area;
  if (!area.empty()) G_Drawing_Helper.Bounds_Of_Points2d(area, x0, x1, y0, y1);
  const double W = x1 - x0, H = y1 - y0;
  // W and H are divisors below, so an empty or flat area must stop here.
  if (area.empty() || W <= 0.00001 || H <= 0.00001) {
    gcutPrintf(L"\n未能获得图框的绘图区域，退出 !");
    return;
  }
  const GcGePoint2d C0((x0 + x1) / 2, (y0 + y1) / 2);
  // Both flags are on only while a selection is being asked for, and off during the insertion and
  // after the loop.
  auto flags = [](bool on) {
    G_Frame_Placing = on;
    G_Outline_Preview_On = on;
  };
  G_Frame_Outline = G_Insert_Frame.Outline;
  flags(true);
  GcDbObjectIdArray ids;
  while (G_Drawing_Helper.Select(kFit_Prompt, ids, false, false)) {
    flags(false);
    // Read after the selection, since the prompt lets Tab change the direction while it runs.
    const int turn = G_Frame_Turn;
    GcGePoint2d C = Turn_Point(C0, turn);
    const double a = turn == 0 ? W : H, b = turn == 0 ? H : W;
    GcDbExtents extents;
    G_Ucs_Context.Ids_Extents(extents, ids);
    const GcGePoint3d lo = extents.minPoint(), hi = extents.maxPoint();
    GcGePoint2d T((lo.x + hi.x) / 2, (lo.y + hi.y) / 2);
    // The larger ratio makes both directions fit. An area of 400 x 250 around objects of 8000 x
    // 6000 gives max(20, 24) = 24, and the margin below makes it 24.24 before snapping.
    double f = std::max((hi.x - lo.x) / a, (hi.y - lo.y) / b);
    // The area repeats its first point, so a rectangle has 5 points; more than 6 means at least
    // six corners, where the bounding box alone says too little about the fit.
    if (area.size() > 6 && G_BPlot_Cfg.Modulus_Choice != 0) {
      GcDbObjectIdArray copy = ids;
      Sample_Selection_Outline(f, copy, C, T);
    }
    double scale = f * 1.01;
    (void)Snap_Scale_To_Modulus(scale);
    Point_To_Wcs_2d(T);
    Point_To_Wcs_2d(C);
    // Both points are in world coordinates by now, as the move is applied after the UCS transform.
    // Scaling about T comes after the move and so leaves the matched centres together.
    G_Frame_Move = GcGeMatrix3d::translation(GcGeVector3d(T.x - C.x, T.y - C.y, 0));
    G_Frame_Scale = GcGeMatrix3d::scaling(scale, Point3d_Of(T));
    Insert_Frame_Block();
    ids.clear();
    flags(true);
  }
  flags(false);
}

GcDbObjectId Insert_Block_From_File() {
  GcDbDatabase* current = gcdbCurDwg();
  if (!G_Insert_Frame.Picked_Ids.empty()) {
    GcDbExtents extents;
    G_Ucs_Context.Ids_Extents(extents, G_Insert_Frame.Picked_Ids);
    // The centre of the picked box becomes the block's origin, which the turn and placement work
    // from. It is found in the UCS, flattened to z 0, then taken to world coordinates.
    GcGePoint3d base = G_Ucs_Context.Box_Centre(extents);
    base.z = 0;
    G_Ucs_Context.To_Wcs(base);
    GcDbDatabase* written = nullptr;
    if (current->wblock(written, G_Insert_Frame.Picked_Ids, base) != Gcad::eOk || written == nullptr) return {};
    std::unique_ptr<GcDbDatabase> side(written);
    GcDbObjectId id;
    if (current->insert(id, Make_Time_Stamp_Name(L"BK").GetString(), side.get()) != Gcad::eOk) return {};
    return id;
  }
  if (G_Insert_Frame.Template_Path.IsEmpty()) return {};
  // Built without a default drawing, as readDwgFile needs an empty database to fill.
  GcDbDatabase source(false, true);
  if (source.readDwgFile(G_Insert_Frame.Template_Path.GetString()) != Gcad::eOk) return {};
  const GcDbObjectId base = Find_Frame_Base_Block(&source);
  if (base.isNull()) return {};
  CString name;
  GcDbBlockTableRecord* record = nullptr;
  if (gcdbOpenObject(record, base, GcDb::kForRead) == Gcad::eOk) {
    name = record->Name().c_str();
    record->close();
  }
  GcDbDatabase* written = nullptr;
  if (source.wblock(written, base) == Gcad::eOk && written != nullptr) {
    std::unique_ptr<GcDbDatabase> side(written);
    GcDbObjectId inserted;
    (void)current->insert(inserted, name.GetString(), side.get());
  }
  // The lookup by name decides, not the results above: a block already in the drawing under this
  // name still serves when wblock or insert fails.
  const GcDbObjectId id = Block_Id_Of(name);
  if (id.isNull()) gcutPrintf(L"\n当前文件中无法插入图块 !");
  return id;
}

void Insert_Frame_Block() {
  const GcDbObjectId block = Insert_Block_From_File();
  if (block.isNull()) return;
  GcDbVoidPtrArray pieces;
  {
    // The reference is never added to the drawing; explode hands over new entities, which the loop
    // below must append or delete.
    GcDbBlockReference reference(GcGePoint3d::kOrigin, block);
    (void)reference.explode(pieces);
  }
  GcDbBlockTableRecord* space = G_Drawing_Helper.Current_Space(nullptr, true);
  const bool scaled = G_BPlot_Cfg.Modulus_Choice != 0;
  const int turn = G_Frame_Turn;
  for (void* piece : pieces) {
    auto* entity = static_cast<GcDbEntity*>(piece);
    // The turn comes first, while the piece is still in frame coordinates around the origin: turn
    // 1 takes (10, 0) to (0, 10), turn 2 to (0, -10).
    if (turn == 1 || turn == 2)
      (void)entity->transformBy(
          GcGeMatrix3d::rotation(turn == 1 ? std::numbers::pi / 2 : -std::numbers::pi / 2, GcGeVector3d::kZAxis));
    if (G_Ucs_Context.Active) (void)entity->transformBy(G_Ucs_Context.Ucs_To_World);
    (void)entity->transformBy(G_Frame_Move);
    if (scaled) (void)entity->transformBy(G_Frame_Scale);
    GcDbObjectId id;
    // An appended piece belongs to the database and is only closed; one that was refused, or had
    // no space to go to, is deleted.
    if (space == nullptr || space->appendGcDbEntity(id, entity) != Gcad::eOk)
      delete entity;
    else
      entity->close();
  }
  if (space != nullptr) space->close();
  if (G_BPlot_Cfg.Scale_Text_Position != 0) Add_Scale_Text();
}

GcDbObjectId Ensure_Frame_Text_Style() {
  return G_Drawing_Helper.Find_Or_Add_Text_Style(kStyle_Name, L"Kovrin_EN.shx", L"Kovrin_HZ.shx", 0, 0.8, false);
}
