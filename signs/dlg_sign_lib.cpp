#include "core/bplot_cfg.h"
#include "core/file_utils.h"
#include "core/module_instance.h"
#include "core/neighbour_services.h"
#include "foundations/dlg_str.h"
#include "foundations/drawing_helper.h"
#include "foundations/ucs_context.h"
#include "gcad/ads/gcads.h"
#include "signs/dlg_psd.h"
#include "signs/sign_entities.h"
#include "signs/sign_library_dialogs.h"
#include "win/message_box.h"

namespace {

constexpr int kList = 1164;
constexpr int kFillGroup = 229;
constexpr int kHatched = 873, kSolid = 874;
constexpr int kPathLabel = 877;
constexpr int kNew = 897, kExport = 896, kImport = 895;
constexpr int kHandCursor = 709;
enum Column { kNumber, kView, kName, kDelete, kCode, kState };

CString Row_Number(int row) {
  CString text;
  text.Format(L"%3d", row + 1);
  return text;
}

}  // namespace

void Manage_Sign_Library() {
  G_Ucs_Context.Reset();
  Plugin_Resource_Scope resources;
  Dlg_Sign_Lib dialog(gdsw_gcadMainWnd());
  if (dialog.DoModal() != IDOK) return;
  ++G_Sign_Check_Generation;
  G_Drawing_Helper.Regen();
}

BEGIN_MESSAGE_MAP(Dlg_Sign_Lib, CGcUiDialog)
ON_BN_CLICKED(kNew, &Dlg_Sign_Lib::On_New_Signature)
ON_BN_CLICKED(kImport, &Dlg_Sign_Lib::On_Import)
ON_BN_CLICKED(kExport, &Dlg_Sign_Lib::On_Export)
ON_NOTIFY(NM_CLICK, kList, &Dlg_Sign_Lib::On_List_Click)
ON_NOTIFY(NM_DBLCLK, kList, &Dlg_Sign_Lib::On_List_Double_Click)
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

Dlg_Sign_Lib::Dlg_Sign_Lib(CWnd* parent) : CGcUiDialog(kTemplate, parent) {}
Dlg_Sign_Lib::~Dlg_Sign_Lib() = default;

void Dlg_Sign_Lib::DoDataExchange(CDataExchange* dx) {
  CGcUiDialog::DoDataExchange(dx);
  DDX_Control(dx, kList, List);
  DDX_Radio(dx, kHatched, Fill);
  DDX_Text(dx, kPathLabel, Path);
}

BOOL Dlg_Sign_Lib::OnInitDialog() {
  CGcUiDialog::OnInitDialog();
  Icon.Apply(*this);
  Centre_On_Cursor(*this);
  struct Button_Look {
    int id;
    WORD hover, normal;
  };
  const Button_Look looks[5] = {
      {IDOK, 295, 296}, {IDCANCEL, 298, 297}, {kExport, 212, 210}, {kImport, 212, 210}, {kNew, 212, 210}};
  for (int i = 0; i < 5; ++i) {
    Buttons[i].SubclassDlgItem(static_cast<UINT>(looks[i].id), this);
    Buttons[i].Set_Icons(looks[i].hover, looks[i].normal, 32);
    (void)Buttons[i].Set_Cursor(kHandCursor);
    Buttons[i].Set_Hover_Text_Colour(RGB(255, 0, 0), 0);
  }
  Tips.Create(this);
  Tips.SetDelayTime(1000);
  Tips.SetTipTextColor(RGB(0, 64, 64));
  Tips.Activate(TRUE);
  Tips.AddTool(&List, L"双击空白处录入新签名");
  for (int id : {kFillGroup, kHatched, kSolid})
    if (CWnd* control = GetDlgItem(id)) control->ShowWindow(SW_HIDE);
  List.SetExtendedStyle(List.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  int column = 0;
  for (const wchar_t* header : {L"序 号", L" 预 览 ", L" 姓 名 ", L" 删 除 ", L" 授 权 码 ", L" 状 态 "})
    List.InsertColumn(column++, header, LVCFMT_CENTER, 60);
  Fill = G_BPlot_Cfg.Sign_Fill == 1 ? 1 : 0;
  Path = G_BPlot_Cfg.Sign_Library_Path;
  UpdateData(FALSE);
  (void)Working.Load(Path, false);
  Fill_List();
  return TRUE;
}

KV_Sign* Dlg_Sign_Lib::Record_At(int row) const {
  return row >= 0 && row < Working.Records.GetSize() ? Working.Records[row] : nullptr;
}

void Dlg_Sign_Lib::Show_Code(int row) {
  List.SetItemText(row, kCode, Record_At(row)->Code != 0 ? L"******" : L"未设置");
}

void Dlg_Sign_Lib::Show_Enabled(int row) {
  const bool enabled = Record_At(row)->Enabled != 0;
  List.SetItemText(row, kState, enabled ? L"√ 可用" : L"X  禁用");
  if (enabled)
    List.Unmark_Cell(row, kState);
  else
    List.Mark_Cell(row, kState);
}

void Dlg_Sign_Lib::Fill_List() {
  List.DeleteAllItems();
  List.Mark_Rows.clear();
  List.Mark_Columns.clear();
  List.Hover_Columns = {kView, kName, kDelete, kCode, kState};
  for (int row = 0; row < Working.Records.GetSize(); ++row) {
    List.InsertItem(row, Row_Number(row));
    List.SetItemText(row, kView, L"EYE");
    List.SetItemText(row, kName, Working.Records[row]->Name);
    List.SetItemText(row, kDelete, L"DEL");
    Show_Code(row);
    Show_Enabled(row);
  }
  Auto_Size_Columns(List, this);
}

void Dlg_Sign_Lib::On_List_Click(NMHDR* header, LRESULT* result) {
  *result = 0;
  const auto* click = reinterpret_cast<const NMITEMACTIVATE*>(header);
  if (Record_At(click->iItem) == nullptr) return;
  switch (click->iSubItem) {
    case kView:
      On_View(click->iItem);
      break;
    case kName:
      On_Rename(click->iItem);
      break;
    case kDelete:
      On_Delete(click->iItem);
      break;
    case kCode:
      On_Change_Code(click->iItem);
      break;
    case kState:
      On_Toggle_Enabled(click->iItem);
      break;
    default:
      break;
  }
}

void Dlg_Sign_Lib::On_View(int row) {
  Dlg_SignView view(*Record_At(row), this);
  view.DoModal();
}

void Dlg_Sign_Lib::On_Rename(int row) {
  KV_Sign& record = *Record_At(row);
  Dlg_Str name(this);
  name.Mode = 4;
  name.Text = record.Name;
  if (name.DoModal() != IDOK || name.Text.IsEmpty()) return;
  record.Name = name.Text;
  List.SetItemText(row, kName, record.Name);
  Auto_Size_Column(List, kName, this);
}

void Dlg_Sign_Lib::On_Delete(int row) {
  List.DeleteItem(row);
  List.Remove_Row_Marks(row);
  Working.Records.RemoveAt(row);
  for (int i = row; i < List.GetItemCount(); ++i) List.SetItemText(i, kNumber, Row_Number(i));
  List.Invalidate();
}

void Dlg_Sign_Lib::On_Change_Code(int row) {
  Dlg_Psd code(*Record_At(row), this);
  if (code.DoModal() != IDOK) return;
  Show_Code(row);
  Auto_Size_Column(List, kCode, this);
}

void Dlg_Sign_Lib::On_Toggle_Enabled(int row) {
  KV_Sign& record = *Record_At(row);
  record.Enabled = record.Enabled != 0 ? 0 : 1;
  Show_Enabled(row);
}

void Dlg_Sign_Lib::On_List_Double_Click(NMHDR* header, LRESULT* result) {
  *result = 0;
  const auto* click = reinterpret_cast<const NMITEMACTIVATE*>(header);
  if (click->iItem < 0 && click->iSubItem <= 0 && List.GetSelectedCount() == 0) On_New_Signature();
}

void Dlg_Sign_Lib::On_New_Signature() {
  BeginEditorCommand();
  const bool added = Working.Add_New();
  CompleteEditorCommand();
  if (!added) return;
  Fill_List();
  const int last = List.GetItemCount() - 1;
  for (int row = 0; row < last; ++row) List.SetItemState(row, 0, LVIS_SELECTED);
  List.SetItemState(last, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void Dlg_Sign_Lib::On_Import() {
  CString path;
  if (!Choose_Open_File(L"请选择签名库文件...", L"kvlib1", path)) return;
  std::vector<CString> dropped;
  (void)Working.Load(path, true, &dropped);
  Fill_List();
  if (dropped.empty()) return;
  // Staff numbers come from day and time, so people of two libraries can share one: the held record stays, and
  // the user learns whose signatures were left out.
  CString text = L"以下签名的编号与签名库中已有的签名相同，未导入：\n";
  for (const CString& name : dropped) text += L"\n" + name;
  MessageBoxW(GetSafeHwnd(), text, L"Kovrin", MB_OK | MB_ICONINFORMATION);
}

void Dlg_Sign_Lib::On_Export() {
  (void)UpdateData(TRUE);
  CString path;
  if (!Choose_Save_File(L"保存签名库文件为...", L"签名库文件.kvlib1", L"kvlib1", path)) return;
  (void)Working.Save(path);
  // Saving sorted the copy by name: the rows follow it.
  Fill_List();
}

void Dlg_Sign_Lib::OnLButtonDown(UINT flags, CPoint point) {
  if (!Path_Label.Contains(*this, point)) return CGcUiDialog::OnLButtonDown(flags, point);
  CString chosen = Path;
  if (!Choose_File_In_Folder(L"请选择签名库文件...", L"kvlib1", chosen)) return;
  Path = chosen;
  UpdateData(FALSE);
  (void)Working.Load(Path, false);
  Fill_List();
}

void Dlg_Sign_Lib::OnMouseMove(UINT flags, CPoint point) {
  Path_Label.Track(*this, point);
  for (Pic_Button& button : Buttons) button.Check_Hover();
  CGcUiDialog::OnMouseMove(flags, point);
}

HBRUSH Dlg_Sign_Lib::OnCtlColor(CDC* dc, CWnd* window, UINT kind) {
  HBRUSH brush = CGcUiDialog::OnCtlColor(dc, window, kind);
  Path_Label.Colour(*this, dc, window);
  return brush;
}

BOOL Dlg_Sign_Lib::PreTranslateMessage(MSG* msg) {
  Tips.RelayEvent(msg);
  return CGcUiDialog::PreTranslateMessage(msg);
}

void Dlg_Sign_Lib::OnOK() {
  if (!UpdateData(TRUE)) return;
  // The library is written before the settings name it: a failed write keeps the dialog open with its copy, so
  // nothing the user did is lost and another file can be chosen.
  Working.Sort_By_Name();
  if (!Working.Save(Path)) {
    Fill_List();
    return;
  }
  G_BPlot_Cfg.Sign_Fill = Fill;
  G_BPlot_Cfg.Sign_Library_Path = Path;
  (void)G_BPlot_Cfg.Save(true);
  (void)G_Sign_Library.Load(Path, false);
  EndDialog(IDOK);
}
