/*
 * Turns a block picked in the drawing into a frame definition and lets the user complete it.
 * Pick_Frame_Block measures the block and derives the paper; Dlg_TK_Set then adds the field and
 * stamp ranges, plot range, paper, naming rule and priority. Ranges are stored relative to
 * Base_Point, the centre of the block's box, and the base is added again for drawing. Each range
 * shown has a temporary rectangle in Slots, replaced by Show_Range and removed by
 * Erase_Temporaries. The dialog edits the caller's definition by reference, so changes other than
 * the priority chosen in the list are in it before OK.
 */
#include "framelib/frame_definition.h"

#include <algorithm>
#include <cmath>

#include "core/bplot_cfg.h"
#include "core/module_instance.h"
#include "core/text_helper.h"
#include "dialogs/dlg_new_paper.h"
#include "foundations/document_lock.h"
#include "foundations/drawing_helper.h"
#include "foundations/option_picker.h"
#include "foundations/paper_picker.h"
#include "foundations/ucs_context.h"
#include "framelib/dlg_tk_name.h"
#include "framelib/naming_rule_check.h"
#include "frames/frame_markers.h"
#include "frames/paper_model.h"
#include "gcad/ads/gcads.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_symtab.h"
#include "gcad/ed/prompts.h"
#include "plot/rubber_band_jigs.h"

namespace {

constexpr int kTemplate = 717;
constexpr int kPaperButton = 880;
constexpr int kPaperLabel = 861;
constexpr int kRuleButton = 891;
constexpr int kRuleLabel = 890;
constexpr int kPriorityCombo = 892;
constexpr int kPlotRangeButton = 899;
constexpr int kBlockLabel = 889;
constexpr int kDynamicNote = 870;
constexpr int kCopyButton = 959;
constexpr int kHandCursor = 709;
// Lengths up to this count as nothing, both for picks in drawing units and for sizes already
// divided by the plot scale.
constexpr double kSmallest = 1e-5;
// Also serves as a state: Update_Captions, OnOK and OnCtlColor compare labels with this text to
// tell whether a value is set.
const wchar_t* const kUndefined = L"未定义";

// The range buttons: field, slot of the temporary rectangle, caption before and after the pick.
struct Range_Button {
  int id;
  GcDbExtents TK_Customization::*field;
  int slot;
  const wchar_t* unset;
  const wchar_t* set;
};
// Slot 0 is left out because the block outline and the plot range share it. The ids have to lie
// within the ON_COMMAND_RANGE entries of the message map, and id 899 between them belongs to the
// plot-range button.
const Range_Button kRange_Buttons[] = {
    {882, &TK_Customization::Range_A, 1, L"点取图号(A)范围 □", L"点取图号(A)范围 ■"},
    {883, &TK_Customization::Range_B, 2, L"点取版次(B)范围 □", L"点取版次(B)范围 ■"},
    {884, &TK_Customization::Range_C, 3, L"点取图名(C)范围 □", L"点取图名(C)范围 ■"},
    {885, &TK_Customization::Range_D, 4, L"点取日期(D)范围 □", L"点取日期(D)范围 ■"},
    {886, &TK_Customization::Range_E, 5, L"点取信息1(E)范围 □", L"点取信息1(E)范围 ■"},
    {887, &TK_Customization::Range_F, 6, L"点取信息2(F)范围 □", L"点取信息2(F)范围 ■"},
    {897, &TK_Customization::Registration_Stamp_Range, 7, L"点取注册章放置范围 □", L"点取注册章放置范围 ■"},
    {898, &TK_Customization::Plotting_Stamp_Range, 8, L"点取出图章放置范围 □", L"点取出图章放置范围 ■"},
    {900, &TK_Customization::Project_Stamp_Range, 9, L"点取项目章放置范围 □", L"点取项目章放置范围 ■"},
    {901, &TK_Customization::Completion_Stamp_Range, 10, L"点取竣工章放置范围 □", L"点取竣工章放置范围 ■"},
};
const Range_Button* Find_Range_Button(UINT id) {
  for (const auto& b : kRange_Buttons)
    if (b.id == static_cast<int>(id)) return &b;
  return nullptr;
}

// The owner-drawn buttons besides OK and Cancel, with their icons (0: none).
struct Button_Look {
  int id;
  WORD hover, normal;
};
// The position matters: entries 1 to 6 are the buttons for fields A to F, which Update_Captions
// reaches as Buttons[1 + i].
const Button_Look kButton_Looks[14] = {
    {kPaperButton, 0, 0},
    {882, 0, 0},
    {883, 0, 0},
    {884, 0, 0},
    {885, 0, 0},
    {886, 0, 0},
    {887, 0, 0},
    {kPlotRangeButton, 212, 210},
    {kRuleButton, 212, 210},
    {897, 212, 210},
    {898, 212, 210},
    {900, 212, 210},
    {901, 212, 210},
    {kCopyButton, 741, 740},
};

HWND Main_Window() {
  CWnd* main = gdsw_gcadMainWnd();
  return main != nullptr ? main->GetSafeHwnd() : nullptr;
}

// Accepts opposite corners in either order and sets z to 0, so the box is never inverted.
GcDbExtents Box(double x1, double y1, double x2, double y2) {
  return GcDbExtents(GcGePoint3d(std::min(x1, x2), std::min(y1, y2), 0),
                     GcGePoint3d(std::max(x1, x2), std::max(y1, y2), 0));
}

// Negative for an inverted box, so callers that test for a minimum size refuse it too.
double Width(const GcDbExtents& e) { return e.maxPoint().x - e.minPoint().x; }
double Height(const GcDbExtents& e) { return e.maxPoint().y - e.minPoint().y; }

// Erased with the marker link off: the rectangle is no batch list's frame.
void Erase_Unlinked(GcDbObjectId id) {
  // The earlier state is saved and restored rather than simply switched on, so a caller that had
  // already turned the link off finds it off.
  const bool link = G_Marker_List_Link;
  G_Marker_List_Link = false;
  (void)G_Drawing_Helper.Erase_Entity(id);
  G_Marker_List_Link = link;
}

}  // namespace

// Both sides must lie within the paper limits; OnCtlColor uses this to choose between blue and red
// for the paper label.
bool Paper_Shows_Well(const MyPaper& paper) {
  return paper.Long_Side >= kSmallest_Paper && paper.Long_Side <= kLargest_Paper &&
         paper.Short_Side >= kSmallest_Paper && paper.Short_Side <= kLargest_Paper;
}

// Falls back to 100 when no positive scale is set, so callers can divide by the result.
double Definition_Plot_Scale() {
  const double s = G_BPlot_Cfg.Plot_Setting.Default_Scale;
  return s > 0 ? s : 100.0;
}

// Guesses a paper by moving the decimal point until the short side lies between 100 and 1000, then
// shrinks further if the long side is still too large. 5.94 by 8.41 becomes 841 by 594, and so
// does 8410 by 5940. Both sides must be positive, since a zero would never reach 100; the callers
// here refuse sides up to 1e-5 first.
MyPaper Paper_Of_Size(double w, double h) {
  double g = std::max(w, h), k = std::min(w, h);
  while (k < 100) {
    g *= 10;
    k *= 10;
  }
  while (k > 1000) {
    g /= 10;
    k /= 10;
  }
  while (g > kLargest_Paper) {
    g /= 10;
    k /= 10;
  }
  return MyPaper(static_cast<int>(g + 0.5), static_cast<int>(k + 0.5), false);
}

// The definition is filled before the size is checked, so after a refused size it already holds
// the new block's name, rotation, scale and extents. Don't take false to mean that it is
// unchanged.
bool Pick_Frame_Block(TK_Customization& definition) {
  GcDbObjectIdArray ids;
  if (!G_Drawing_Helper.Select_Typed(L"\n选择图框对应的图块：", L"insert", ids, false, true) || ids.empty()) {
    MessageBoxW(Main_Window(), L"未选择到图框对应的图块 !", L"Kovrin", MB_OK | MB_ICONQUESTION);
    return false;
  }
  GcDbEntity* entity = nullptr;
  if (gcdbOpenObject(entity, ids[0], GcDb::kForRead) != Gcad::eOk) return false;
  const GcDbBlockReference* reference = GcDbBlockReference::cast(entity);
  if (reference == nullptr) {
    entity->close();
    return false;
  }
  GcDbBlockTableRecord* record = nullptr;
  std::wstring name;
  if (gcdbOpenObject(record, reference->Dynamic_Block_Record(), GcDb::kForRead) == Gcad::eOk) {
    (void)record->getName(name);
    record->close();
  }
  // The reference's own name is the fallback when the record can't be opened or gives no name.
  if (name.empty()) name = reference->Block_Name();
  definition.Block_Name = name.c_str();
  definition.Dynamic = reference->Is_Dynamic() ? 1 : 0;
  definition.Rotation = reference->rotation();
  // A mirrored block has a negative scale, and only its amount matters for the size. Zero becomes
  // 1 because the size is divided by it below.
  const double x_scale = std::fabs(reference->Scale().x);
  definition.Scale = x_scale == 0 ? 1.0 : x_scale;
  GcDbExtents box;
  G_Ucs_Context.Entity_Extents_Ex(box, reference, false, false);
  // The reference is the same object as the entity, so it may be closed only after its last use.
  entity->close();

  const GcGePoint3d lo = box.minPoint(), hi = box.maxPoint();
  // The box is stored around its own centre. A box from 1000 to 85100 in x and 0 to 59400 in y has
  // the base 43050, 29700 and extents of ±42050 by ±29700.
  definition.Base_Point = GcGePoint3d((lo.x + hi.x) / 2, (lo.y + hi.y) / 2, 0);
  definition.Block_Extents = Box(lo.x - definition.Base_Point.x, lo.y - definition.Base_Point.y,
                                 hi.x - definition.Base_Point.x, hi.y - definition.Base_Point.y);
  const double s = Definition_Plot_Scale();
  // Dividing by plot scale and block scale gives the size on paper: 84100 by 59400 at 100 with a
  // block scale of 1 gives 841 by 594. With a block scale of 100 it gives 8.41 by 5.94, which
  // Paper_Of_Size brings to the same paper.
  const double w = (hi.x - lo.x) / s / definition.Scale, h = (hi.y - lo.y) / s / definition.Scale;
  // A reference with nothing to measure has an empty (inverted) box: no paper either.
  if (!(w > kSmallest) || !(h > kSmallest)) {
    MessageBoxW(Main_Window(), L"图框图块对应的范围无效 !", L"Kovrin", MB_OK | MB_ICONQUESTION);
    return false;
  }
  definition.Paper = Paper_Of_Size(w, h);
  Normalise_Paper(definition.Paper);
  return true;
}

// Offers five plain sizes at 0 to 4 and the same sizes with their lengthened forms at 5 to 9. A
// paper outside these classes gets its own entry at 10. The result tells the caller whether the
// paper changed and whether it counts as the user's choice.
Paper_Choice Choose_Definition_Paper(CWnd* parent, TK_Customization& definition) {
  Plugin_Resource_Scope resources;
  Dlg_Options_Paper picker(parent);
  picker.Title = L"选  择  纸  张";
  picker.Extra_Columns = 1;
  picker.Width = 270;
  for (const wchar_t* item :
       {L"A4", L"A3", L"A2", L"A1", L"A0", L"A4或A4加长", L"A3或A3加长", L"A2或A2加长", L"A1或A1加长", L"A0或A0加长"})
    picker.Items.Add(item);
  const CString name = definition.Paper.Get_Name();
  const wchar_t* const kClasses[] = {L"KV_A4", L"KV_A3", L"KV_A2", L"KV_A1", L"KV_A0"};
  picker.Current = -1;
  // A known class preselects the entry that includes the lengthened form: a name starting with
  // KV_A1 gives 8.
  for (int k = 0; k < 5; ++k)
    if (name.Left(5) == kClasses[k]) picker.Current = 5 + k;
  const bool own_entry = picker.Current < 0;
  if (own_entry) {
    picker.Items.Add(Format_Paper_Text(definition.Paper, false, false));
    picker.Current = 10;
  }
  // Taken before the items are reordered; an index equal to this count, one past the entries added
  // here, stands for typing a size.
  const int count = picker.Items.GetSize();
  int rows = 0;
  picker.Reorder_Items(rows);
  if (picker.DoModal() != IDOK) return Paper_Choice::Unchanged;
  // The picker answers in its reordered layout, so the index must be converted back before it is
  // compared with the numbers above.
  picker.To_Original_Index(rows);
  const int chosen = picker.Current;
  if (chosen >= 0 && chosen <= 9) {
    // The plot range decides the proportions when it is valid, otherwise the whole block does.
    const GcDbExtents& box = Is_Extent_Valid(definition.Plot_Range) ? definition.Plot_Range : definition.Block_Extents;
    int long_side = 0, short_side = 0;
    Paper_Of_Class(chosen, Width(box), Height(box), long_side, short_side);
    definition.Paper = MyPaper(long_side, short_side, false);
    Normalise_Paper(definition.Paper);
    return Paper_Choice::Changed;
  }
  if (own_entry && chosen == 10) return Paper_Choice::Kept_Custom;
  if (chosen != count) return Paper_Choice::Unchanged;
  Dlg_New_Paper size(parent);
  size.Side1 = definition.Paper.Long_Side;
  size.Side2 = definition.Paper.Short_Side;
  if (size.DoModal() != IDOK) return Paper_Choice::Custom_Cancelled;
  // The longer side goes first whichever way round the user typed them, and decimals are cut off.
  definition.Paper = MyPaper(static_cast<int>(std::max(size.Side1, size.Side2)),
                             static_cast<int>(std::min(size.Side1, size.Side2)), false);
  return Paper_Choice::Changed;
}

// True only after OK. After a cancel the definition may still be altered, since opening the dialog
// alone clears its ranges and its naming rule.
bool Edit_Frame_Definition(TK_Customization& definition) {
  Plugin_Resource_Scope resources;
  Dlg_TK_Set dialog(definition, gdsw_gcadMainWnd());
  const bool ok = dialog.DoModal() == IDOK;
  // Removes the rectangles before returning; the destructor repeats the call and then finds the
  // slots empty.
  dialog.Erase_Temporaries();
  return ok;
}

BEGIN_MESSAGE_MAP(Dlg_TK_Set, CGcUiDialog)
ON_COMMAND_RANGE(882, 887, &Dlg_TK_Set::On_Pick)
ON_COMMAND_RANGE(897, 898, &Dlg_TK_Set::On_Pick)
ON_COMMAND_RANGE(900, 901, &Dlg_TK_Set::On_Pick)
ON_BN_CLICKED(kPlotRangeButton, &Dlg_TK_Set::On_Plot_Range)
ON_BN_CLICKED(kPaperButton, &Dlg_TK_Set::On_Choose_Paper)
ON_BN_CLICKED(kRuleButton, &Dlg_TK_Set::On_Naming_Rule)
ON_BN_CLICKED(kCopyButton, &Dlg_TK_Set::On_Copy)
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

Dlg_TK_Set::Dlg_TK_Set(TK_Customization& definition, CWnd* parent)
    : CGcUiDialog(kTemplate, parent), Definition(definition) {
  Document_Lock lock;
  // The layer is made visible, thawed and unlocked so that rectangles can be drawn and erased on
  // it, and non-plotting so that they don't appear on a print.
  Layer = G_Drawing_Helper.Layer_Id(L"Temp_PlotLayer");
  for (Layer_State state : {Layer_State::Off, Layer_State::Frozen, Layer_State::Locked, Layer_State::Plottable})
    G_Drawing_Helper.Set_Layer_Flag(Layer, state, false);
  Block_Label = kUndefined;
  Paper_Label = kUndefined;
  Rule_Label = kUndefined;
}

Dlg_TK_Set::~Dlg_TK_Set() { Erase_Temporaries(); }

void Dlg_TK_Set::DoDataExchange(CDataExchange* dx) {
  CGcUiDialog::DoDataExchange(dx);
  DDX_Text(dx, kBlockLabel, Block_Label);
  DDX_Text(dx, kPaperLabel, Paper_Label);
  DDX_Text(dx, kRuleLabel, Rule_Label);
  DDX_CBIndex(dx, kPriorityCombo, Priority_Index);
}

BOOL Dlg_TK_Set::OnInitDialog() {
  if (CWnd* combo = GetDlgItem(kPriorityCombo)) {
    combo->SendMessage(CB_RESETCONTENT);
    for (const wchar_t* item : {L"  1", L"  2", L"  3", L"  4", L"  5", L"  6", L"  7", L"  8", L"  9"})
      combo->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  }
  // The list has nine entries, shown as 1 to 9 but stored as 0 to 8; values outside are moved to
  // the nearest end.
  Priority_Index = std::clamp(Definition.Priority, 0, 8);
  Block_Label = L"图框对应的图块：" + Definition.Block_Name;
  Paper_Label = Format_Paper_Text(Definition.Paper, true, false);
  // Ranges and rule start undefined each time the dialog opens. The members are set before the
  // base call, which copies them to the controls.
  for (const auto& b : kRange_Buttons) Definition.*(b.field) = Zero_Box();
  Definition.Naming_Rule.Empty();
  Rule_Label = kUndefined;
  CGcUiDialog::OnInitDialog();
  Furniture.Apply(*this);
  for (int i = 0; i < 14; ++i) {
    const Button_Look& look = kButton_Looks[i];
    // A button missing from the template is skipped and keeps a null window, which Update_Captions
    // tests for.
    if (GetDlgItem(look.id) == nullptr) continue;
    Buttons[i].SubclassDlgItem(static_cast<UINT>(look.id), this);
    if (look.hover != 0) Buttons[i].Set_Icons(look.hover, look.normal, 32);
    (void)Buttons[i].Set_Cursor(kHandCursor);
    Buttons[i].Set_Hover_Text_Colour(RGB(255, 0, 0), 0);
  }
  {
    // The lock covers only the drawing of the outline and ends with this block.
    Document_Lock lock;
    (void)Show_Range(0, Definition.Block_Extents, Definition.Base_Point);
  }
  CWnd* note = GetDlgItem(kDynamicNote);
  CWnd* block = GetDlgItem(kBlockLabel);
  if (Definition.Dynamic != 0) {
    if (note != nullptr) note->ShowWindow(SW_SHOW);
  } else if (note != nullptr && block != nullptr) {
    // Without the note the block label takes its height, halfway down to where the note stood.
    note->ShowWindow(SW_HIDE);
    CRect a, b;
    block->GetWindowRect(&a);
    note->GetWindowRect(&b);
    ScreenToClient(&a);
    ScreenToClient(&b);
    // With the label's top at 100 and the note's at 140, the label moves to 120.
    block->MoveWindow(a.left, (a.top + b.top) / 2, b.Width(), b.Height(), TRUE);
  }
  if (CWnd* copy = GetDlgItem(kCopyButton)) copy->EnableWindow(G_TK_Library.Definitions.empty() ? FALSE : TRUE);
  UpdateData(FALSE);
  Update_Captions();
  return TRUE;
}

// Asks for two corners and returns the box relative to base. With the base at 43050, 29700, picks
// at 80000, 1000 and 85000, 3000 give 36950 to 41950 in x and -28700 to -26700 in y. The range is
// written only on success, so a cancelled or too small pick keeps the former one.
bool Dlg_TK_Set::Pick_Range(GcDbExtents& range, const GcGePoint3d& base) {
  gds_point first{0, 0, 0};
  if (gcedGetPoint(nullptr, L"\n选择所在范围的第一点：", first) != RTNORM) return false;
  const GcGePoint3d a(first[0], first[1], first[2]);
  GcGePoint3d b = a;
  if (!Rec_TEMP::Run(a, b)) return false;
  const GcDbExtents box = Box(a.x, a.y, b.x, b.y);
  if (Width(box) <= kSmallest || Height(box) <= kSmallest) {
    MessageBoxW(Main_Window(), L"范围选取有误 !", L"图框定义", MB_OK | MB_ICONINFORMATION);
    return false;
  }
  range =
      Box(box.minPoint().x - base.x, box.minPoint().y - base.y, box.maxPoint().x - base.x, box.maxPoint().y - base.y);
  return true;
}

// Replaces the rectangle of one slot. The old one is erased first, so a range without width or
// height simply clears the slot and returns false.
bool Dlg_TK_Set::Show_Range(int slot, const GcDbExtents& range, const GcGePoint3d& base) {
  if (slot < 0 || slot >= kSlots) return false;
  if (!Slots[slot].isNull()) {
    Erase_Unlinked(Slots[slot]);
    Slots[slot] = GcDbObjectId();
  }
  if (Width(range) == 0 || Height(range) == 0) return false;
  // Without its class description the rectangle type isn't registered, and no object of it should
  // be created.
  if (Temp_PlotRec::desc() == nullptr) return false;
  auto* rectangle = new Temp_PlotRec();
  rectangle->Number = 0;
  rectangle->Min_Corner = GcGePoint2d(range.minPoint().x + base.x, range.minPoint().y + base.y);
  rectangle->Max_Corner = GcGePoint2d(range.maxPoint().x + base.x, range.maxPoint().y + base.y);
  rectangle->State = 0;
  rectangle->View_Aligned = G_Ucs_Context.Active;
  const GcDbObjectId id = G_Drawing_Helper.Append_Entity(rectangle, kKeep_Colour, true, Layer);
  if (id.isNull()) {
    // The drawing took no ownership when the append failed, so the rectangle is still ours to
    // delete.
    delete rectangle;
    return false;
  }
  Slots[slot] = id;
  G_Drawing_Helper.Regen();
  return true;
}

void Dlg_TK_Set::Erase_Temporaries() {
  bool any = false;
  for (GcDbObjectId& id : Slots) {
    if (id.isNull()) continue;
    Document_Lock lock;
    Erase_Unlinked(id);
    id = GcDbObjectId();
    any = true;
  }
  // One redraw after the loop is enough, and none is needed if nothing was erased.
  if (any) G_Drawing_Helper.Regen();
}

// Greys out labels that still read as undefined and frames the buttons of the fields the naming
// rule uses, so the user sees which ranges the rule calls for.
void Dlg_TK_Set::Update_Captions() {
  for (int id : {kBlockLabel, kPaperLabel, kRuleLabel})
    if (CWnd* label = GetDlgItem(id)) {
      CString text;
      label->GetWindowText(text);
      label->EnableWindow(text != kUndefined ? TRUE : FALSE);
    }
  bool used[6];
  Rule_Fields_Used(Definition.Naming_Rule, used);
  for (int i = 0; i < 6; ++i) {
    Pic_Button& button = Buttons[1 + i];
    if (button.m_hWnd == nullptr) continue;
    button.Set_Frame(used[i]);
    button.Invalidate();
  }
  UpdateData(FALSE);
}

void Dlg_TK_Set::On_Pick(UINT id) {
  const Range_Button* button = Find_Range_Button(id);
  // Reading the controls first keeps the chosen priority; the UpdateData(FALSE) further down would
  // otherwise put the old one back.
  if (button == nullptr || !UpdateData(TRUE)) return;
  BeginEditorCommand();
  const bool picked = Pick_Range(Definition.*(button->field), Definition.Base_Point);
  // Called before the result is tested so that the dialog also returns after a cancelled pick.
  CompleteEditorCommand();
  if (!picked) return;
  SetDlgItemText(button->id, button->set);
  Document_Lock lock;
  (void)Show_Range(button->slot, Definition.*(button->field), Definition.Base_Point);
  UpdateData(FALSE);
  Update_Captions();
}

// Picks the part of the frame to be plotted, shows it in slot 0 in place of the block outline and,
// unless the user has chosen a paper, derives a new paper from it.
void Dlg_TK_Set::On_Plot_Range() {
  if (!UpdateData(TRUE)) return;
  BeginEditorCommand();
  const bool picked = Pick_Range(Definition.Plot_Range, Definition.Base_Point);
  CompleteEditorCommand();
  if (!picked) return;
  const double s = Definition_Plot_Scale();
  const double w = Width(Definition.Plot_Range) / s, h = Height(Definition.Plot_Range) / s;
  // Tested again after scaling, because a pick just large enough in the drawing can be too small
  // on paper: 0.0005 at a scale of 100 is 0.000005. The range then goes back to unset.
  if (w <= kSmallest || h <= kSmallest) {
    Definition.Plot_Range = Zero_Box();
    MessageBoxW(GetSafeHwnd(), L"所选范围无效 !", L"Kovrin", MB_OK | MB_ICONQUESTION);
    return;
  }
  SetDlgItemText(kPlotRangeButton, L"调整图框打印范围 ■");
  Document_Lock lock;
  (void)Show_Range(0, Definition.Plot_Range, Definition.Base_Point);
  if (!Paper_Chosen) {
    Definition.Paper = Paper_Of_Size(w, h);
    Paper_Label = Format_Paper_Text(Definition.Paper, true, false);
  }
  UpdateData(FALSE);
  Update_Captions();
}

void Dlg_TK_Set::On_Choose_Paper() {
  // Paper_Chosen decides whether a later plot range may replace the paper. Keeping the listed own
  // size releases it for that, while opening the size dialog fixes the paper, even when that
  // dialog is cancelled.
  switch (Choose_Definition_Paper(this, Definition)) {
    case Paper_Choice::Unchanged:
      return;
    case Paper_Choice::Kept_Custom:
      Paper_Chosen = false;
      return;
    case Paper_Choice::Custom_Cancelled:
      Paper_Chosen = true;
      return;
    case Paper_Choice::Changed:
      break;
  }
  Paper_Chosen = true;
  Paper_Label = Format_Paper_Text(Definition.Paper, true, false);
  UpdateData(FALSE);
  // The label's colour depends on the paper too, so it is repainted even if its text stays the
  // same.
  if (CWnd* label = GetDlgItem(kPaperLabel)) label->Invalidate();
}

void Dlg_TK_Set::On_Naming_Rule() {
  if (!UpdateData(TRUE)) return;
  Plugin_Resource_Scope resources;
  Dlg_TK_Name dialog(this);
  dialog.Rule = Definition.Naming_Rule;
  // The dialog counts from 0 and the definition from 1, so 2 digits are index 1; the difference is
  // undone after OK.
  dialog.Digits_Index = Definition.Rule_Digits - 1;
  if (dialog.DoModal() != IDOK) return;
  Definition.Naming_Rule = dialog.Rule;
  Definition.Rule_Digits = dialog.Digits_Index + 1;
  Rule_Label = Definition.Naming_Rule;
  UpdateData(FALSE);
  Update_Captions();
}

void Dlg_TK_Set::On_Copy() {
  if (!UpdateData(TRUE)) return;
  const auto& definitions = G_TK_Library.Definitions;
  if (definitions.empty()) return;
  Plugin_Resource_Scope resources;
  Dlg_Options picker(this);
  picker.Title = L"选择图框复制信息";
  for (const auto& d : definitions) picker.Items.Add(d->Block_Name);
  const std::size_t n = definitions.size();
  // Ten names fit in a column: 15 definitions give one extra column and a width of 240, 35 give
  // three and 480.
  picker.Extra_Columns = n <= 10 ? 0 : n <= 20 ? 1 : n <= 30 ? 2 : 3;
  picker.Width = 120 * (picker.Extra_Columns + 1);
  if (picker.DoModal() != IDOK) return;
  if (picker.Current < 0 || picker.Current >= static_cast<int>(n)) return;
  const TK_Customization& q = *definitions[static_cast<std::size_t>(picker.Current)];
  Definition.Naming_Rule = q.Naming_Rule;
  Definition.Priority = q.Priority;
  // The ranges keep their place from the lower-right corner of the frame.
  const double dx = Definition.Block_Extents.maxPoint().x - q.Block_Extents.maxPoint().x;
  const double dy = Definition.Block_Extents.minPoint().y - q.Block_Extents.minPoint().y;
  for (const auto& b : kRange_Buttons) {
    const GcDbExtents& from = q.*(b.field);
    // An unset range stays the zero box rather than a point off the frame.
    Definition.*(b.field) = Width(from) == 0 && Height(from) == 0 ? Zero_Box()
                                                                  : Box(from.minPoint().x + dx, from.minPoint().y + dy,
                                                                        from.maxPoint().x + dx, from.maxPoint().y + dy);
  }
  Rule_Label = Definition.Naming_Rule.IsEmpty() ? CString(kUndefined) : Definition.Naming_Rule;
  Priority_Index = std::clamp(Definition.Priority, 0, 8);
  UpdateData(FALSE);
  Update_Captions();
  Document_Lock lock;
  for (const auto& b : kRange_Buttons) {
    // The caption follows whether a rectangle was really drawn, so an unset range in the source
    // also resets the button's mark.
    const bool drawn = Show_Range(b.slot, Definition.*(b.field), Definition.Base_Point);
    SetDlgItemText(b.id, drawn ? b.set : b.unset);
  }
}

void Dlg_TK_Set::OnOK() {
  if (!UpdateData(TRUE)) return;
  // The label stands in for the rule here: it keeps the undefined text until a rule has been
  // entered or copied.
  if (Rule_Label == kUndefined) {
    MessageBoxW(GetSafeHwnd(), L"文件命名规则未定义 !", L"Kovrin", MB_OK | MB_ICONQUESTION);
    return;
  }
  CString message;
  if (!Check_Naming_Rule(Definition, message, false)) {
    MessageBoxW(GetSafeHwnd(), message, L"Kovrin", MB_OK | MB_ICONQUESTION);
    return;
  }
  // The priority is taken from the list only now, after the checks, so a refused OK does not store
  // it.
  Definition.Priority = Priority_Index;
  EndDialog(IDOK);
}

HBRUSH Dlg_TK_Set::OnCtlColor(CDC* dc, CWnd* window, UINT kind) {
  HBRUSH brush = CGcUiDialog::OnCtlColor(dc, window, kind);
  const int id = window != nullptr ? window->GetDlgCtrlID() : 0;
  // The colours are set after the base call, so they take precedence over its own, and its brush
  // is returned unchanged.
  if (id == 894 || id == 895 || id == 896) dc->SetTextColor(RGB(255, 0, 0));
  if ((id == kBlockLabel && Block_Label != kUndefined) || (id == kRuleLabel && Rule_Label != kUndefined) ||
      id == kDynamicNote)
    dc->SetTextColor(RGB(0, 0, 200));
  if (id == kPaperLabel && Paper_Label != kUndefined)
    dc->SetTextColor(Paper_Shows_Well(Definition.Paper) ? RGB(0, 0, 200) : RGB(255, 0, 0));
  return brush;
}
