/*
 * Runs a modal dialog that edits its own plot record and hands it back to the caller on OK.
 * OnInitDialog scans the candidate blocks and layers, reads the record and copies its settings
 * into the dialog's fields, which UpdateData then moves to and from the controls. A change of mode
 * goes through Refresh_Controls, which reads the mode and shows the controls it needs, and then
 * Fill_Name_List, which rebuilds the list from the record. Block and layer choices go into Record
 * at once, while the other settings wait in the fields until OnOK has checked them.
 */
#include "dialogs/dlg_bplot.h"

#include <algorithm>

#include "core/module_instance.h"
#include "core/neighbour_services.h"
#include "dialogs/output_options.h"
#include "gcad/ads/gcads.h"
#include "gcad/ed/command_line.h"
#include "gcad/ed/prompts.h"
#include "mfc/extension_module.h"

namespace {

constexpr int kPicture = 215;
constexpr int kPrinterLabel = 860;
constexpr int kPaperLabel = 861;
constexpr int kNameList = 1164;
constexpr int kMarginLabel = 229;
constexpr int kMarginEdit = 265;
constexpr int kCopiesLabel = 230;
constexpr int kCopiesEdit = 264;
constexpr int kBlocksButton = 647;
constexpr int kLayersButton = 648;
constexpr int kSetupButton = 649;
constexpr int kPltCheck = 650;
constexpr int kRotateCheck = 640;
constexpr int kFirstModeRadio = 641;
constexpr int kDrawingSetRadio = 651;
constexpr int kGroups[] = {882, 883, 884, 885};
constexpr int kFirstOrderBitmap = 675;  // orders 1 to 9 follow on
constexpr int kIconSize = 32;
// A COLORREF keeps blue in the high byte, so this is red 128, green 0, blue 255: a violet.
constexpr COLORREF kChosen_Colour = 0xff0080;
constexpr COLORREF kGroup_Colour = 255;  // red

// The tick is for display alone. On_Name_List_Select finds the name by its row index and never
// reads it back from this text.
CString Chosen_Text(const CString& name) {
  CString text;
  text.Format(L"  √%s", name.GetString());
  return text;
}

CString Plain_Text(const CString& name) {
  CString text;
  text.Format(L"    %s", name.GetString());
  return text;
}

}  // namespace

// Picture 3 gives 675 - 1 + 3 = 677; 0 is clamped to 1 and gives 675, 12 is clamped to 9 and gives
// 683.
int Old_Order_Bitmap(int picture) { return kFirstOrderBitmap - 1 + std::clamp(picture, 1, 9); }

BEGIN_MESSAGE_MAP(Dlg_BPlot, CGcUiDialog)
ON_BN_CLICKED(kBlocksButton, &Dlg_BPlot::On_Pick_Blocks)
ON_BN_CLICKED(kLayersButton, &Dlg_BPlot::On_Pick_Layers)
ON_BN_CLICKED(kSetupButton, &Dlg_BPlot::On_Plot_Setup)
ON_BN_CLICKED(kPltCheck, &Dlg_BPlot::On_Plot_To_Plt)
ON_BN_CLICKED(641, &Dlg_BPlot::On_Mode_Blocks)
ON_BN_CLICKED(642, &Dlg_BPlot::On_Mode_Layer_Rectangles)
ON_BN_CLICKED(643, &Dlg_BPlot::On_Mode_Picked_Rectangles)
ON_BN_CLICKED(644, &Dlg_BPlot::On_Mode_Picked_Points)
ON_BN_CLICKED(kDrawingSetRadio, &Dlg_BPlot::On_Mode_Drawing_Set)
ON_LBN_SELCHANGE(kNameList, &Dlg_BPlot::On_Name_List_Select)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

Dlg_BPlot::Dlg_BPlot(CWnd* parent) : CGcUiDialog(kTemplate, parent) {}

Dlg_BPlot::~Dlg_BPlot() = default;

// Runs in both directions: UpdateData(TRUE) reads the controls into the fields, UpdateData(FALSE)
// writes the fields to the controls. A field changed in code shows on screen after the latter, and
// is overwritten if the former comes first.
void Dlg_BPlot::DoDataExchange(CDataExchange* dx) {
  CGcUiDialog::DoDataExchange(dx);
  DDX_Control(dx, kNameList, Name_List);
  DDX_Control(dx, kPicture, Picture);
  DDX_Check(dx, kRotateCheck, Auto_Rotate);
  // The five radios are not one tab group in the template order: 651 stands after the picks.
  if (dx->m_bSaveAndValidate) {
    // Modes 0 to 3 are controls 641 to 644 and mode 4 is 651. If no radio is checked, Frame_Mode
    // keeps its value.
    for (int mode = 0; mode < 5; ++mode) {
      const int id = mode < 4 ? kFirstModeRadio + mode : kDrawingSetRadio;
      if (IsDlgButtonChecked(id) == BST_CHECKED) Frame_Mode = mode;
    }
  } else {
    for (int mode = 0; mode < 5; ++mode)
      CheckDlgButton(mode < 4 ? kFirstModeRadio + mode : kDrawingSetRadio,
                     mode == Frame_Mode ? BST_CHECKED : BST_UNCHECKED);
  }
  // MFC breaks off the exchange at a number it can't parse, and the fields after it keep their old
  // values. The mode is read above the number edits, so it is current even then.
  DDX_Text(dx, kCopiesEdit, Copies);
  DDX_Check(dx, kPltCheck, Plot_To_Plt);
  DDX_Text(dx, kMarginEdit, Margin);
  DDX_Text(dx, kPaperLabel, Paper_Label);
  DDX_Text(dx, kPrinterLabel, Printer_Label);
}

BOOL Dlg_BPlot::OnInitDialog() {
  CGcUiDialog::OnInitDialog();
  Furniture.Apply(*this);
  // These buttons come from the dialog template, so each is subclassed before its icons, cursor
  // and hover colour are set.
  const std::pair<Pic_Button*, int> buttons[] = {
      {&Setup_Button, kSetupButton}, {&Blocks_Button, kBlocksButton}, {&Layers_Button, kLayersButton}};
  for (const auto& [button, id] : buttons) {
    button->SubclassDlgItem(id, this);
    button->Set_Icons(212, 210, kIconSize);
    (void)button->Set_Cursor(709);
    button->Set_Hover_Text_Colour(RGB(255, 0, 0), 0);
  }
  Name_List.Set_Item_Height(1.35);
  Mouse.Attach(this, kPicture, Order_Picture_Mouse::Strip::Bottom);

  Record.Scan_Blocks();
  Record.Scan_Layers();
  Record.Read(Frame_Mode);
  Auto_Rotate = Record.Auto_Rotate;
  Copies = Record.Copies;
  Order_Picture = Record.Plot_Order;
  Plot_To_Plt = Record.Plot_To_Plt;
  Margin = Record.Margin;
  Plt_Folder = Record.Plt_Folder;
  // Without candidate blocks mode 0 has nothing to offer, so its radio and button are disabled and
  // a stored mode 0 becomes 1. Other stored modes are kept.
  if (Record.Candidate_Blocks.empty()) {
    Enable_Control(*this, kFirstModeRadio, false);
    Enable_Control(*this, kBlocksButton, false);
    if (Frame_Mode == 0) Frame_Mode = 1;
  }
  // The fields have to reach the controls first, because Refresh_Controls begins by reading the
  // controls and would otherwise replace the record's values with the template's.
  UpdateData(FALSE);
  Refresh_Controls();
  Fill_Name_List();
  Show_Order_Picture();
  return TRUE;
}

void Dlg_BPlot::Refresh_Controls() {
  (void)UpdateData(TRUE);
  // Everything that depends on the mode is hidden first, and then the part the mode needs is
  // shown. Modes 2 and 3 need none of it.
  for (const int id : {kNameList, kBlocksButton, kLayersButton, kMarginLabel, kMarginEdit})
    Show_Control(*this, id, false);
  if (Frame_Mode == 0 || Frame_Mode == 1) {
    Show_Control(*this, kNameList, true);
    Show_Control(*this, Frame_Mode == 0 ? kBlocksButton : kLayersButton, true);
  } else if (Frame_Mode == 4) {
    Show_Control(*this, kMarginLabel, true);
    Show_Control(*this, kMarginEdit, true);
  }
  Enable_Control(*this, kCopiesLabel, Plot_To_Plt == 0);
  Enable_Control(*this, kCopiesEdit, Plot_To_Plt == 0);
  Enable_Control(*this, kRotateCheck, true);
  // Asked afresh on each refresh, since the page setup command may have changed the layout's
  // printer or paper.
  bool has_device = false, has_paper = false;
  CString device, paper;
  Check_Layout_Media(has_device, has_paper, device, paper);
  Printer_Label = L"打印机:  " + (has_device ? device : CString(L"未选择打印机"));
  Paper_Label = L"纸张:  " + (has_paper ? paper : CString(L"未选择纸张"));
  UpdateData(FALSE);
}

void Dlg_BPlot::Fill_Name_List() {
  Name_List.ResetContent();
  // The list is already cleared here, so modes 2 to 4 leave it empty.
  if (Frame_Mode != 0 && Frame_Mode != 1) return;
  const bool blocks = Frame_Mode == 0;
  // Any reordering of the candidates has to happen before the rows are added: row i must show
  // candidate i, because On_Name_List_Select uses the row as an index into the same vector.
  if (blocks)
    Record.Chosen_Blocks_First();
  else
    Record.Chosen_Layers_First();
  for (const CString& name : blocks ? Record.Candidate_Blocks : Record.Candidate_Layers) {
    const bool chosen = (blocks ? Record.Find_Block(name) : Record.Find_Layer(name)) >= 0;
    Name_List.Add_Item(chosen ? Chosen_Text(name) : Plain_Text(name), chosen ? kChosen_Colour : 0);
  }
}

// A click toggles the name: it is added to or removed from the chosen list, and its row is
// replaced in place. The row keeps its position until the list is next filled.
void Dlg_BPlot::On_Name_List_Select() {
  (void)UpdateData(TRUE);
  List_Index = Name_List.GetCurSel();
  const bool blocks = Frame_Mode == 0;
  const std::vector<CString>& names = blocks ? Record.Candidate_Blocks : Record.Candidate_Layers;
  if ((Frame_Mode != 0 && Frame_Mode != 1) || List_Index < 0 || List_Index >= static_cast<int>(names.size())) return;
  // A copy: the name outlives the changes of the chosen list below.
  const CString name = names[List_Index];
  Name_List.DeleteString(static_cast<UINT>(List_Index));
  const bool chosen = (blocks ? Record.Find_Block(name) : Record.Find_Layer(name)) >= 0;
  if (!chosen) {
    blocks ? Record.Add_Block(name) : Record.Add_Layer(name);
    Name_List.Insert_Item(List_Index, Chosen_Text(name), kChosen_Colour);
  } else {
    blocks ? Record.Remove_Block(name) : Record.Remove_Layer(name);
    Name_List.Insert_Item(List_Index, Plain_Text(name), 0);
  }
  // Deleting the row dropped the selection. SetCurSel sends no LBN_SELCHANGE, so this does not
  // toggle the name again.
  Name_List.SetCurSel(List_Index);
  UpdateData(FALSE);
}

void Dlg_BPlot::On_Pick_Blocks() {
  (void)UpdateData(TRUE);
  // Gives control to the drawing editor while the user picks. CompleteEditorCommand must follow on
  // every path to bring the dialog back, and the alert waits until after it.
  BeginEditorCommand();
  const bool picked = Record.Pick_Chosen_Blocks();
  CompleteEditorCommand();
  if (!picked) (void)gcedAlert(L"未选择到图块 !");
  Fill_Name_List();
}

void Dlg_BPlot::On_Pick_Layers() {
  (void)UpdateData(TRUE);
  BeginEditorCommand();
  const bool picked = Record.Pick_Chosen_Layers();
  CompleteEditorCommand();
  if (!picked) (void)gcedAlert(L"未选择到图层 !");
  Fill_Name_List();
}

void Dlg_BPlot::On_Plot_Setup() {
  (void)UpdateData(TRUE);
  BeginEditorCommand();
  (void)gcedCommandS(RTSTR, L"_PAGESETUP", RTNONE);
  CompleteEditorCommand();
  Refresh_Controls();
}

void Dlg_BPlot::Select_Edit(int edit) {
  if (CWnd* control = GetDlgItem(edit)) {
    control->SetFocus();
    // Selects the first ten characters, so that typing replaces a short number.
    control->SendMessage(EM_SETSEL, 0, 10);
  }
}

void Dlg_BPlot::On_Plot_To_Plt() {
  (void)UpdateData(TRUE);
  // The refresh comes first because it enables the copies edit, and a disabled control can't take
  // the focus.
  Refresh_Controls();
  if (Plot_To_Plt == 0) Select_Edit(kCopiesEdit);
}

// The order matters: Refresh_Controls reads the clicked radio into Frame_Mode, which
// Fill_Name_List then goes by.
void Dlg_BPlot::On_Mode() {
  Refresh_Controls();
  Fill_Name_List();
}

void Dlg_BPlot::On_Mode_Blocks() { On_Mode(); }
void Dlg_BPlot::On_Mode_Layer_Rectangles() { On_Mode(); }
void Dlg_BPlot::On_Mode_Picked_Rectangles() { On_Mode(); }
void Dlg_BPlot::On_Mode_Picked_Points() { On_Mode(); }

void Dlg_BPlot::On_Mode_Drawing_Set() {
  On_Mode();
  Select_Edit(kMarginEdit);
}

void Dlg_BPlot::Show_Order_Picture() {
  // The clamped value is kept, so a stored order of 0 shows picture 1 and is saved as 1 on OK.
  Order_Picture = std::clamp(Order_Picture, 1, 9);
  Picture.Set_Bitmap(Old_Order_Bitmap(Order_Picture));
}

void Dlg_BPlot::OnLButtonDown(UINT flags, CPoint point) {
  if (Mouse.Button_Down(point, Order_Picture)) Show_Order_Picture();
  CGcUiDialog::OnLButtonDown(flags, point);
}

void Dlg_BPlot::OnLButtonUp(UINT flags, CPoint point) {
  Mouse.Button_Up(point);
  CGcUiDialog::OnLButtonUp(flags, point);
}

void Dlg_BPlot::OnMouseMove(UINT flags, CPoint point) {
  if (Mouse.Move(point, Order_Picture)) Show_Order_Picture();
  CGcUiDialog::OnMouseMove(flags, point);
}

// Changes just the text colour of the four group boxes; the base class's brush, and with it the
// background, stays.
HBRUSH Dlg_BPlot::OnCtlColor(CDC* dc, CWnd* window, UINT kind) {
  HBRUSH brush = CGcUiDialog::OnCtlColor(dc, window, kind);
  if (window != nullptr &&
      std::find(std::begin(kGroups), std::end(kGroups), window->GetDlgCtrlID()) != std::end(kGroups))
    dc->SetTextColor(kGroup_Colour);
  return brush;
}

void Dlg_BPlot::OnOK() {
  // On a number that can't be parsed MFC has already told the user, and the dialog stays open.
  if (!UpdateData(TRUE)) return;
  if (Frame_Mode == 0 && Record.Chosen_Blocks.empty()) {
    (void)gcedAlert(L"未选择图块 !");
    return;
  }
  if (Frame_Mode == 1 && Record.Chosen_Layers.empty()) {
    (void)gcedAlert(L"未选择图层 !");
    return;
  }
  bool has_device = false, has_paper = false;
  CString device, paper;
  Check_Layout_Media(has_device, has_paper, device, paper);
  if (!has_paper) {
    (void)gcedAlert(L"未选择纸张，请点击<打印设置>按钮设置 !");
    return;
  }
  if (!has_device) {
    (void)gcedAlert(L"未选择打印机，请点击<打印设置>按钮设置 !");
    return;
  }
  if (Copies < 1 && Plot_To_Plt == 0) {
    (void)gcedAlert(L"打印份数不能小于 1 !");
    Select_Edit(kCopiesEdit);
    return;
  }
  Record.Auto_Rotate = Auto_Rotate;
  // The copies edit is disabled for PLT output, so whatever it still shows is ignored: 5 in the
  // edit is stored as 1.
  Record.Copies = Plot_To_Plt != 0 ? 1 : Copies;
  Record.Plot_Order = Order_Picture;
  Record.Plot_To_Plt = Plot_To_Plt;
  Record.Margin = Margin;
  Record.Plt_Folder = Plt_Folder;
  EndDialog(IDOK);
}

// Neither argument is read: the dialog starts from the record it loads itself. On cancel both are
// left untouched, and the choices made are dropped with the dialog.
bool Show_Old_Batch_Dialog(KPLOT_SETTING2& record, int& mode) {
  // Has to be in place before the dialog is created, so that its template and bitmaps are looked
  // up in the plug-in's module.
  Plugin_Resource_Scope resources;
  Dlg_BPlot dialog(gdsw_gcadMainWnd());
  if (dialog.DoModal() != IDOK) return false;
  record = dialog.Record;
  mode = dialog.Frame_Mode;
  return true;
}
