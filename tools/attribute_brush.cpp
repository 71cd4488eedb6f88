// The attribute brush command and its dialog "图块属性刷新".
#include "tools/attribute_brush.h"

#include <algorithm>
#include <cwchar>
#include <memory>
#include <utility>

#include "core/module_instance.h"
#include "foundations/dlg_str.h"
#include "foundations/document_lock.h"
#include "foundations/drawing_helper.h"
#include "foundations/modal_furniture.h"
#include "frames/title_text_helpers.h"
#include "gcad/db/gcdb_entities.h"
#include "plot/command_guard.h"
#include "tools/font_catalogue.h"
#include "tools/tool_commands.h"

namespace {

constexpr int kTemplate = 833;
constexpr int kList = 1164;
constexpr int kPick = 965;
constexpr int kHand_Cursor = 709;

using Entry_Field = wchar_t (Attribute_Entry::*)[kAttribute_Slot];

// One bubble sort over a field, by UTF-16 code units; neighbours are exchanged when out of the direction.
void Bubble_Sort(Dlg_Prop_Revise& dialog, Entry_Field field, bool ascending) {
  // Each pass carries the entry that belongs last to the end, so the next pass can stop one
  // sooner. Equal neighbours are not exchanged, so a sort by value keeps the present order among
  // entries with the same value.
  const int n = static_cast<int>(dialog.Entries.size());
  for (int pass = 0; pass + 1 < n; ++pass)
    for (int i = 0; i + 1 < n - pass; ++i) {
      const int order = Compare_Utf16(CString(dialog.Entries[static_cast<std::size_t>(i)].*field),
                                      CString(dialog.Entries[static_cast<std::size_t>(i) + 1].*field));
      // Whole entries change places, so the refresh mark travels with its tag and value.
      if (ascending ? order > 0 : order < 0) dialog.Swap_Entries(i, i + 1);
    }
}

}  // namespace

// Copies at most kAttribute_Slot - 1 code units and ends the slot with a null in every case. A
// longer text loses its tail, and the shortened text is what is later shown and written to blocks.
void Put_Slot(wchar_t (&slot)[kAttribute_Slot], const CString& text) {
  const std::size_t n =
      std::min(static_cast<std::size_t>(text.GetLength()), static_cast<std::size_t>(kAttribute_Slot - 1));
  std::wmemcpy(slot, text.GetString(), n);
  slot[n] = L'\0';
}

// Fills entries with copies of the tags and values of the attributes that are visible and can be
// plotted. The list is emptied first, so a null reference or a block without such attributes
// leaves it empty, which the command uses as its test.
void Collect_Attributes(const GcDbBlockReference* reference, std::vector<Attribute_Entry>& entries) {
  entries.clear();
  if (reference == nullptr) return;
  // The caller owns the iterator, so it is held in a unique_ptr.
  std::unique_ptr<GcDbObjectIterator> it(reference->attributeIterator());
  for (it->start(); !it->done(); it->step()) {
    GcDbAttribute* attribute = nullptr;
    if (gcdbOpenObject(attribute, it->objectId(), GcDb::kForRead) != Gcad::eOk) continue;
    if (!attribute->isInvisible() && Is_Entity_Plottable(attribute)) {
      Attribute_Entry entry;
      Put_Slot(entry.Tag, attribute->tag());
      Put_Slot(entry.Value, attribute->isMTextAttribute() ? CString(attribute->Multiline_Contents().c_str())
                                                          : CString(attribute->textString()));
      entries.push_back(entry);
    }
    // Reached whether or not the attribute was taken: what was opened must be closed again.
    attribute->close();
  }
}

void Run_Attribute_Brush() {
  Command_Frame frame;
  // Hidden layers as they are now: a layer frozen or thawed since another command looked is judged right.
  G_Drawing_Helper.Snapshot_Hidden_Layers();
  GcDbObjectIdArray ids;
  if (!G_Drawing_Helper.Select_Typed(L"\n选择带属性图块（属性源）：", L"insert", ids, false, true)) return;
  Plugin_Resource_Scope resources;
  Dlg_Prop_Revise dialog(gdsw_gcadMainWnd());
  // The first selected block with usable attributes becomes the source and the rest are not looked
  // at. Blocks that cannot be opened or yield no entries are passed over, and the message below
  // appears when none is left.
  for (const GcDbObjectId& id : ids) {
    GcDbBlockReference* reference = nullptr;
    if (gcdbOpenObject(reference, id, GcDb::kForRead) != Gcad::eOk) continue;
    Collect_Attributes(reference, dialog.Entries);
    // Closed before the dialog opens. The entries are copies, and the user may pick this same
    // block as a target, which then has to be opened for writing.
    reference->close();
    if (!dialog.Entries.empty()) {
      (void)dialog.DoModal();
      return;
    }
  }
  gcutPrintf(L"\n未选择到带属性图块！！！");
}

// ---- the dialog

BEGIN_MESSAGE_MAP(Dlg_Prop_Revise, CGcUiDialog)
ON_BN_CLICKED(kPick, &Dlg_Prop_Revise::On_Pick_Blocks)
ON_NOTIFY(NM_CLICK, kList, &Dlg_Prop_Revise::On_List_Click)
ON_NOTIFY(LVN_COLUMNCLICK, kList, &Dlg_Prop_Revise::On_List_Column_Click)
END_MESSAGE_MAP()

Dlg_Prop_Revise::Dlg_Prop_Revise(CWnd* parent) : CGcUiDialog(kTemplate, parent) {}
Dlg_Prop_Revise::~Dlg_Prop_Revise() = default;

void Dlg_Prop_Revise::DoDataExchange(CDataExchange* dx) {
  CGcUiDialog::DoDataExchange(dx);
  DDX_Control(dx, kList, List);
}

BOOL Dlg_Prop_Revise::OnInitDialog() {
  // The base call runs DoDataExchange, which ties List to its control; the list cannot be used
  // before that.
  CGcUiDialog::OnInitDialog();
  Icon.Apply(*this);
  Centre_On_Cursor(*this);
  struct Button_Look {
    Pic_Button& button;
    int id;
    WORD hover;
    WORD normal;
  };
  for (const Button_Look& look :
       {Button_Look{Exit_Button, IDOK, 711, 710}, Button_Look{Pick_Button, kPick, 758, 757}}) {
    look.button.SubclassDlgItem(static_cast<UINT>(look.id), this);
    look.button.Set_Icons(look.hover, look.normal, 32);
    (void)look.button.Set_Cursor(kHand_Cursor);
    look.button.Set_Hover_Text_Colour(RGB(255, 0, 0), 0);
  }
  List.SetExtendedStyle(List.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  List.Outline_Mode = 2;
  // The click handlers go by these column numbers: 1 is the refresh mark, 2 the tag and 3 the
  // value.
  List.InsertColumn(0, L"序 号", LVCFMT_CENTER, 40);
  List.InsertColumn(1, L" 刷 新 ", LVCFMT_CENTER, 40);
  List.InsertColumn(2, L" 属 性 名 ", LVCFMT_CENTER, 80);
  List.InsertColumn(3, L" 属 性 值 ", LVCFMT_CENTER, 80);
  // Sorts before the list is filled, as rows follow the order of Entries. It also flips the
  // direction, so the first click on the tag header sorts the other way.
  Sort_By_Tag();
  Fill_List();
  Update_Pick_Button();
  return TRUE;
}

// Builds all rows anew so that row i shows Entries[i]. Clicks, edits and the grey rows rely on
// this match, so any change of order has to be followed by a call here.
void Dlg_Prop_Revise::Fill_List() {
  List.DeleteAllItems();
  // These are the two columns that react to a click on a row.
  List.Hover_Columns = {1, 3};
  for (int i = 0; i < static_cast<int>(Entries.size()); ++i) {
    CString number;
    number.Format(L"%2d", i + 1);
    List.InsertItem(i, number);
    Set_Row_Texts(i);
  }
  Update_Grey_Rows();
  Auto_Size_Columns(List, this);
}

void Dlg_Prop_Revise::Set_Row_Texts(int row) {
  const Attribute_Entry& entry = Entries[static_cast<std::size_t>(row)];
  List.SetItemText(row, 1, entry.Refresh ? L"√" : L"X");
  List.SetItemText(row, 2, entry.Tag);
  List.SetItemText(row, 3, entry.Value);
}

// Grey_Rows holds row numbers, not entries, so it is worked out afresh after a toggle or a sort.
// With rows 0 and 2 unticked out of three it becomes {0, 2}.
void Dlg_Prop_Revise::Update_Grey_Rows() {
  List.Grey_Rows.clear();
  for (int i = 0; i < static_cast<int>(Entries.size()); ++i)
    if (!Entries[static_cast<std::size_t>(i)].Refresh) List.Grey_Rows.push_back(i);
  List.Invalidate();
}

// With no entry ticked a pick would write nothing, so the button is then disabled.
void Dlg_Prop_Revise::Update_Pick_Button() {
  const bool any = std::any_of(Entries.begin(), Entries.end(), [](const Attribute_Entry& e) { return e.Refresh; });
  if (CWnd* button = GetDlgItem(kPick)) button->EnableWindow(any);
}

void Dlg_Prop_Revise::Toggle_Row(int row) {
  Attribute_Entry& entry = Entries[static_cast<std::size_t>(row)];
  entry.Refresh = !entry.Refresh;
  Update_Grey_Rows();
  Set_Row_Texts(row);
  CString number;
  number.Format(L"%2d", row + 1);
  List.SetItemText(row, 0, number);
  Update_Pick_Button();
}

// Changes the copy held by the dialog; the drawing stays as it is until blocks are picked. The
// list is not sorted again, so the row keeps its place even when sorted by value.
void Dlg_Prop_Revise::Edit_Value(int row) {
  Dlg_Str editor(nullptr);
  editor.Mode = 8;
  editor.Text = Entries[static_cast<std::size_t>(row)].Value;
  if (editor.DoModal() != IDOK) return;
  Put_Slot(Entries[static_cast<std::size_t>(row)].Value, editor.Text);
  // Shows the text from the slot, not from the editor, so a value cut to the slot's length appears
  // as it will be written.
  List.SetItemText(row, 3, Entries[static_cast<std::size_t>(row)].Value);
  Auto_Size_Column(List, 3, this);
}

void Dlg_Prop_Revise::Sort_By_Tag() {
  Bubble_Sort(*this, &Attribute_Entry::Tag, Tag_Ascending);
  // Flipped after the sort, so the flag holds the direction of the next one. Tags and values have
  // separate flags, and sorting by one leaves the other's direction alone.
  Tag_Ascending = !Tag_Ascending;
}

void Dlg_Prop_Revise::Sort_By_Value() {
  Bubble_Sort(*this, &Attribute_Entry::Value, Value_Ascending);
  Value_Ascending = !Value_Ascending;
}

void Dlg_Prop_Revise::Swap_Entries(int first, int second) {
  std::swap(Entries[static_cast<std::size_t>(first)], Entries[static_cast<std::size_t>(second)]);
}

void Dlg_Prop_Revise::On_List_Click(NMHDR* header, LRESULT* result) {
  *result = 0;
  const auto* click = reinterpret_cast<const NMITEMACTIVATE*>(header);
  const int row = click->iItem;
  // A click on the empty part of the list comes with row -1.
  if (row < 0 || row >= static_cast<int>(Entries.size())) return;
  if (click->iSubItem == 1)
    Toggle_Row(row);
  else if (click->iSubItem == 3)
    Edit_Value(row);
}

void Dlg_Prop_Revise::On_List_Column_Click(NMHDR* header, LRESULT* result) {
  *result = 0;
  const int column = reinterpret_cast<const NMLISTVIEW*>(header)->iSubItem;
  if (column == 1) {
    // All entries get the same mark, whatever was toggled row by row, and the next click on this
    // header sets the opposite.
    for (Attribute_Entry& entry : Entries) entry.Refresh = Next_Check_All;
    Next_Check_All = !Next_Check_All;
    Update_Pick_Button();
  } else if (column == 2) {
    Sort_By_Tag();
  } else if (column == 3) {
    Sort_By_Value();
  } else {
    // The number column sorts nothing, so the list need not be rebuilt.
    return;
  }
  Fill_List();
}

void Dlg_Prop_Revise::On_Pick_Blocks() {
  // Hands the input to the drawing while the modal dialog is up. CompleteEditorCommand must follow
  // on all paths, also when the selection is cancelled, which is why there is no early return.
  BeginEditorCommand();
  GcDbObjectIdArray ids;
  if (G_Drawing_Helper.Select_Typed(L"\n选择属性图块：", L"insert", ids, false, false)) {
    // The lock is held for as long as the drawing is written to and regenerated, and is released
    // before the dialog takes over again.
    Document_Lock lock;
    // Makes one call per ticked entry, over all the picked blocks. The dialog stays open, so the
    // same values can be brushed onto further blocks.
    for (const Attribute_Entry& entry : Entries)
      if (entry.Refresh) G_Drawing_Helper.Set_Attributes(ids, entry.Tag, entry.Value);
    G_Drawing_Helper.Regen();
  }
  CompleteEditorCommand();
}

// The exit button carries IDOK. Nothing is saved here, as On_Pick_Blocks has already written its
// changes; leaving by OK or Cancel just empties the entries.
void Dlg_Prop_Revise::OnOK() {
  Entries.clear();
  CGcUiDialog::OnOK();
}

void Dlg_Prop_Revise::OnCancel() {
  Entries.clear();
  CGcUiDialog::OnCancel();
}
