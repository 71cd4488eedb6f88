/*
 * Runs the modal stamp library manager on a working copy, so edits reach the plug-in's settings
 * and shared library only through OK. Opening copies the settings into the members, loads Working
 * from Path and fills the list, in which row i stands for Working.Stamps[i]. A click on a cell is
 * dispatched by its column to an editor, after which that row is rewritten from its stamp.
 * Whatever reorders or adds stamps must be followed by Fill_List, or later clicks would edit the
 * wrong stamp. OK writes the library first, then the settings, then reloads the shared library
 * from the written file.
 */
#include "signs/dlg_stamp_lib.h"

#include <algorithm>
#include <vector>

#include "core/bplot_cfg.h"
#include "core/file_utils.h"
#include "core/module_instance.h"
#include "core/neighbour_services.h"
#include "foundations/dlg_str.h"
#include "foundations/option_picker.h"
#include "signs/dlg_psd.h"
#include "signs/sign_dates.h"
#include "signs/stamp_dialogs.h"
#include "win/message_box.h"

namespace {

constexpr int kList = 1164;
constexpr int kRandom_Check = 929;
constexpr int kBehind_Check = 930;
constexpr int kPath_Label = 877;
constexpr int kNew_Stamp = 897;
constexpr int kExport = 896;
constexpr int kImport = 895;

// The values serve as list column numbers, as indexes into kHeaders and as the iSubItem of a
// click, so a column added here needs its header at the same place and a case in On_List_Click.
enum Column { kNumber, kView, kName, kDelete, kCode, kDate, kSize, kType, kState, kColumns };

const wchar_t* const kHeaders[kColumns] = {L" 序号 ",         L" 预  览 ",         L"  印  章  名  ",     L" 删  除 ",
                                           L"  授  权  码  ", L" 印 章 有 效 期 ", L" 印 章 尺 寸 (mm) ", L"  类  型  ",
                                           L"  状  态  "};
// Indexed by a stamp's Type, 0 to 4; the type picker offers the same order, so its choice is
// stored unchanged.
const wchar_t* const kTypes[5] = {L"注册章", L"出图章", L"项目章", L"竣工章", L"不分类"};
const wchar_t* const kLibrary_Filter = L"kvlib2";

CString Row_Number(int row) {
  CString text;
  text.Format(L"%2d", row + 1);
  return text;
}

}  // namespace

// Dates are yyyymmdd numbers, which compare in calendar order: 20250307 splits into 2025, 3 and 7
// and shows as 2025.3.7. The last valid day itself does not count as expired.
CString Stamp_Date_Text(int valid_until, int today) {
  CString text;
  const int year = valid_until / 10000, month = valid_until / 100 % 100, day = valid_until % 100;
  if (valid_until < today)
    text.Format(L" %d.%d.%d (过期) ", year, month, day);
  else
    text.Format(L" %d.%d.%d ", year, month, day);
  return text;
}

// The code itself is not shown, only whether one is set; 0 stands for none.
CString Stamp_Code_Text(int code) { return code == 0 ? CString(L"未设置") : CString(L"******"); }

CString Stamp_Size_Text(const KV_Stamp& stamp) {
  CString text;
  text.Format(L" %.0f x %.0f ", stamp.Width, stamp.Height);
  return text;
}

// A type outside 0 to 4 gives an empty cell instead of indexing past kTypes.
CString Stamp_Type_Text(int type) {
  if (type < 0 || type > 4) return CString();
  return CString(L" ") + kTypes[type] + L" ";
}

void Show_Stamp_Library_Dialog() {
  Plugin_Resource_Scope resources;
  Dlg_Stamp_Lib dialog(gdsw_gcadMainWnd());
  dialog.DoModal();
}

BEGIN_MESSAGE_MAP(Dlg_Stamp_Lib, CDialog)
ON_NOTIFY(NM_CLICK, kList, &Dlg_Stamp_Lib::On_List_Click)
ON_NOTIFY(NM_DBLCLK, kList, &Dlg_Stamp_Lib::On_List_Double_Click)
ON_BN_CLICKED(kNew_Stamp, &Dlg_Stamp_Lib::On_New_Stamp)
ON_BN_CLICKED(kImport, &Dlg_Stamp_Lib::On_Import)
ON_BN_CLICKED(kExport, &Dlg_Stamp_Lib::On_Export)
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

Dlg_Stamp_Lib::Dlg_Stamp_Lib(CWnd* parent) : CDialog(kTemplate, parent) {}

void Dlg_Stamp_Lib::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, kList, List);
  DDX_Text(dx, kPath_Label, Path);
  DDX_Check(dx, kRandom_Check, Random_Rotation);
  DDX_Check(dx, kBehind_Check, Behind);
}

BOOL Dlg_Stamp_Lib::OnInitDialog() {
  // The members must be set before the base call, which runs DoDataExchange: that shows them in
  // the controls and attaches List to its window.
  Path = G_BPlot_Cfg.Stamp_Library_Path;
  Random_Rotation = G_BPlot_Cfg.Stamp_Random_Rotation;
  Behind = G_BPlot_Cfg.Stamps_Behind;
  CDialog::OnInitDialog();
  Furniture.Apply(*this);
  const int ids[3] = {kExport, kImport, kNew_Stamp};
  for (int i = 0; i < 3; ++i) {
    Buttons[i].SubclassDlgItem(static_cast<UINT>(ids[i]), this);
    Buttons[i].Set_Icons(212, 210, 32);
    (void)Buttons[i].Set_Cursor(709);
    Buttons[i].Set_Hover_Text_Colour(RGB(255, 0, 0), 0);
  }
  Tool_Tip.Create(this);
  Tool_Tip.SetDelayTime(1000);
  Tool_Tip.SetTipTextColor(RGB(0, 64, 64));
  Tool_Tip.Activate(TRUE);
  Tool_Tip.AddTool(&List, L"双击空白处录入新印章");
  // The hot cell is not framed.
  List.Outline_Mode = 2;
  List.SetExtendedStyle(List.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  for (int column = 0; column < kColumns; ++column) List.InsertColumn(column, kHeaders[column], LVCFMT_CENTER, 1);
  (void)Working.Load(Path, false);
  // Needed before Fill_List, because Show_Row compares each validity date with it.
  Today = Today_Date();
  Fill_List();
  return TRUE;
}

BOOL Dlg_Stamp_Lib::PreTranslateMessage(MSG* message) {
  // Messages can pass through here before OnInitDialog has created the tool tip.
  if (Tool_Tip.m_hWnd != nullptr) Tool_Tip.RelayEvent(message);
  return CDialog::PreTranslateMessage(message);
}

// Null for a row outside the copy, such as the -1 a click on empty list space reports.
KV_Stamp* Dlg_Stamp_Lib::Stamp_At(int row) const {
  if (row < 0 || row >= Working.Stamps.GetSize()) return nullptr;
  return Working.Stamps[row];
}

// Marks are held by row, so they are cleared along with the items and set anew by Show_Row. The
// number column is left out of the hover columns, as a click on it does nothing.
void Dlg_Stamp_Lib::Fill_List() {
  List.DeleteAllItems();
  List.Mark_Rows.clear();
  List.Mark_Columns.clear();
  List.Hover_Columns = {kView, kName, kDelete, kCode, kDate, kSize, kType, kState};
  for (int row = 0; row < Working.Stamps.GetSize(); ++row) {
    List.InsertItem(row, Row_Number(row));
    Show_Row(row);
  }
  Auto_Size_Columns(List, this);
}

void Dlg_Stamp_Lib::Show_Row(int row) {
  const KV_Stamp* stamp = Stamp_At(row);
  if (stamp == nullptr) return;
  List.SetItemText(row, kView, L"EYE");
  List.SetItemText(row, kName, stamp->Name);
  List.SetItemText(row, kDelete, L"DEL");
  List.SetItemText(row, kCode, Stamp_Code_Text(stamp->Code));
  List.SetItemText(row, kDate, Stamp_Date_Text(stamp->Valid_Until, Today));
  List.SetItemText(row, kSize, Stamp_Size_Text(*stamp));
  List.SetItemText(row, kType, Stamp_Type_Text(stamp->Type));
  List.SetItemText(row, kState, stamp->Enabled != 0 ? L"√ 可用" : L"X  禁用");
  // Both outcomes are applied, so a mark left from before an edit disappears once the date is
  // valid or the stamp enabled.
  if (stamp->Valid_Until < Today)
    List.Mark_Cell(row, kDate);
  else
    List.Unmark_Cell(row, kDate);
  if (stamp->Enabled != 0)
    List.Unmark_Cell(row, kState);
  else
    List.Mark_Cell(row, kState);
}

void Dlg_Stamp_Lib::On_List_Click(NMHDR* header, LRESULT* result) {
  *result = 0;
  const auto* click = reinterpret_cast<const NMITEMACTIVATE*>(header);
  const int row = click->iItem;
  KV_Stamp* stamp = Stamp_At(row);
  if (stamp == nullptr) return;
  switch (click->iSubItem) {
    case kView: {
      Dlg_StampView view(*stamp, this);
      view.DoModal();
      break;
    }
    case kName: {
      Dlg_Str editor(this);
      editor.Mode = 5;
      editor.Text = stamp->Name;
      if (editor.DoModal() != IDOK) break;
      const KV_Stamp* holder = Working.Find_By_Name(editor.Text);
      // Names stay unique within the library; finding the stamp itself means its name was
      // confirmed unchanged, which is allowed.
      if (holder != nullptr && holder != stamp) {
        MessageBoxW(GetSafeHwnd(), kHeld_Stamp_Name_Message, L"Kovrin", MB_OK | MB_ICONINFORMATION);
        break;
      }
      stamp->Name = editor.Text;
      Show_Row(row);
      Auto_Size_Column(List, kName, this);
      break;
    }
    case kDelete:
      Delete_Row(row);
      break;
    case kCode: {
      Dlg_Psd editor(*stamp, this);
      if (editor.DoModal() != IDOK) break;
      Show_Row(row);
      Auto_Size_Column(List, kCode, this);
      break;
    }
    case kDate: {
      Dlg_Date editor(*stamp, this);
      if (editor.DoModal() != IDOK) break;
      Show_Row(row);
      Auto_Size_Column(List, kDate, this);
      List.Invalidate();
      break;
    }
    case kSize: {
      Dlg_StampSize editor(*stamp, this);
      if (editor.DoModal() == IDOK) Show_Row(row);
      break;
    }
    case kType:
      Choose_Type(row);
      break;
    case kState:
      Toggle_State(row);
      break;
    default:
      break;
  }
}

// List item, marks and stamp go together to keep rows and stamps aligned. Later rows move up and
// are renumbered: deleting row 1 of four rewrites rows 1 and 2 as 2 and 3.
void Dlg_Stamp_Lib::Delete_Row(int row) {
  (void)UpdateData(TRUE);
  List.DeleteItem(row);
  List.Remove_Row_Marks(row);
  Working.Stamps.RemoveAt(row);
  for (int later = row; later < List.GetItemCount(); ++later) List.SetItemText(later, kNumber, Row_Number(later));
  List.Invalidate();
}

// The row must hold a stamp, which On_List_Click has checked; the same goes for Toggle_State.
void Dlg_Stamp_Lib::Choose_Type(int row) {
  KV_Stamp* stamp = Stamp_At(row);
  Dlg_Options picker(this);
  picker.Title = L"印章类型";
  picker.Width = 120;
  for (const wchar_t* item : kTypes) picker.Items.Add(item);
  // A stored type out of range, say 7, opens the picker at 4, but the stamp changes only when the
  // choice is confirmed.
  picker.Current = std::clamp(stamp->Type, 0, 4);
  if (picker.DoModal() != IDOK || picker.Current < 0 || picker.Current > 4) return;
  stamp->Type = picker.Current;
  Show_Row(row);
}

void Dlg_Stamp_Lib::Toggle_State(int row) {
  KV_Stamp* stamp = Stamp_At(row);
  stamp->Enabled = stamp->Enabled != 0 ? 0 : 1;
  Show_Row(row);
  List.Invalidate();
}

void Dlg_Stamp_Lib::On_List_Double_Click(NMHDR* header, LRESULT* result) {
  *result = 0;
  const auto* click = reinterpret_cast<const NMITEMACTIVATE*>(header);
  // Only a double click on empty space with no row selected adds a stamp.
  if (click->iItem < 0 && List.Selected_Row() < 0) On_New_Stamp();
}

void Dlg_Stamp_Lib::On_New_Stamp() {
  if (!Working.Add_New()) return;
  Fill_List();
  // The new stamp is taken to be the last row, which becomes the only one selected.
  const int last = List.GetItemCount() - 1;
  for (int row = 0; row < last; ++row) List.SetItemState(row, 0, LVIS_SELECTED);
  List.SetItemState(last, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

// Merges into the working copy and leaves Path alone, so OK writes the merged stamps to the
// current library file, not to the imported one.
void Dlg_Stamp_Lib::On_Import() {
  CString path;
  if (!Choose_Open_File(L"请选择印章库文件...", kLibrary_Filter, path)) return;
  std::vector<CString> dropped;
  (void)Working.Load(path, true, &dropped);
  Fill_List();
  if (dropped.empty()) return;
  // The stamp held keeps its name, which plot settings refer to; the user learns which stamps were left out.
  CString text = L"以下印章的名称与印章库中已有的印章相同，未导入：\n";
  for (const CString& name : dropped) text += L"\n" + name;
  MessageBoxW(GetSafeHwnd(), text, L"Kovrin", MB_OK | MB_ICONINFORMATION);
}

// Writes the working copy, pending edits included, to another file; Path and the settings stay as
// they are.
void Dlg_Stamp_Lib::On_Export() {
  if (!UpdateData(TRUE)) return;
  CString path;
  if (!Choose_Save_File(L"保存印章库文件为...", L"印章库文件.kvlib2", kLibrary_Filter, path)) return;
  // The copy is sorted by name whether or not the file could be written: the rows follow it.
  (void)Working.Save(path);
  Fill_List();
}

void Dlg_Stamp_Lib::OnMouseMove(UINT flags, CPoint point) {
  Path_Label.Track(*this, point, 2);
  CDialog::OnMouseMove(flags, point);
}

void Dlg_Stamp_Lib::OnLButtonDown(UINT flags, CPoint point) {
  CWnd* label = GetDlgItem(kPath_Label);
  CRect box;
  if (label != nullptr) {
    // The label's rectangle comes in screen coordinates, while the click point is in the dialog's
    // client coordinates.
    label->GetWindowRect(&box);
    ScreenToClient(&box);
  }
  if (label == nullptr || !box.PtInRect(point)) return CDialog::OnLButtonDown(flags, point);
  // A local copy, so cancelling the file choice leaves Path untouched.
  CString path = Path;
  if (!Choose_File_In_Folder(L"请选择印章库文件...", kLibrary_Filter, path)) return;
  Path = path;
  // The label has to follow Path, since the next UpdateData(TRUE) reads Path back from it. Setting
  // only this text also spares check box changes not yet read into the members, which
  // UpdateData(FALSE) would overwrite.
  SetDlgItemText(kPath_Label, Path);
  (void)Working.Load(Path, false);
  Fill_List();
}

HBRUSH Dlg_Stamp_Lib::OnCtlColor(CDC* dc, CWnd* control, UINT kind) {
  HBRUSH brush = CDialog::OnCtlColor(dc, control, kind);
  Path_Label.Colour(*this, dc, control, 2);
  return brush;
}

void Dlg_Stamp_Lib::OnOK() {
  if (!UpdateData(TRUE)) return;
  // The library is written before the settings name it: a library that could not be written keeps the dialog
  // and its working copy (the write error was shown), and the settings stay as they were until it is written.
  if (!Working.Save(Path)) {
    // Saving may have sorted the copy even though the write failed, so the rows are rebuilt to
    // match it.
    Fill_List();
    return;
  }
  G_BPlot_Cfg.Stamp_Library_Path = Path;
  G_BPlot_Cfg.Stamp_Random_Rotation = Random_Rotation;
  G_BPlot_Cfg.Stamps_Behind = Behind;
  (void)G_BPlot_Cfg.Save(true);
  (void)G_Stamp_Library.Load(Path, false);
  EndDialog(IDOK);
}
