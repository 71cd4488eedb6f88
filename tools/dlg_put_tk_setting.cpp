/*
 * Runs the dialog that sets how drawing frames are inserted and manages the template files of one
 * folder. Settings are loaded from G_BPlot_Cfg when the dialog opens, live in members while it is
 * up, and go back when it closes, by whichever button. List row i stands for Templates[i], and the
 * click handlers rely on that, so additions and deletions change both together. File operations
 * come first and the list follows only when they succeed. A change of selection invalidates the
 * preview area, which OnPaint then draws from the selected template.
 */
#include "tools/dlg_put_tk_setting.h"

#include <algorithm>

#include "core/bplot_cfg.h"
#include "core/file_utils.h"
#include "core/text_helper.h"
#include "foundations/dlg_str.h"
#include "foundations/drawing_helper.h"
#include "foundations/modal_furniture.h"
#include "foundations/pos_picker.h"

namespace {

constexpr int kTemplate = 832;
constexpr int kPreview = 215;
constexpr int kAdd = 897;
constexpr int kPosition = 200;
constexpr int kModulus = 978;
constexpr int kMode_Centre = 928, kMode_Fit = 930;
constexpr int kList = 1164;
constexpr int kFolder_Label = 877;
constexpr int kHand_Cursor = 709;
const wchar_t* const kFixed_Steps[] = {L"  不缩放", L" 任意缩放", L"   1 %", L"   5 %",
                                       L"  10 %",   L"  15 %",    L"  20 %", L"  25 %"};
// Entry k belongs to combo item 2 + k, since items 0 and 1 of kFixed_Steps hold no percentage. The
// two arrays must be changed together.
constexpr int kStep_Percent[] = {1, 5, 10, 15, 20, 25};

CString Number_Text(int index) {
  CString text;
  text.Format(L"%2d", index + 1);
  return text;
}

// Cuts the four characters of ".dwg": "A3.dwg" shows as "A3". The lower bound of 0 covers names
// shorter than that.
CString Shown_Name(const Single_TK& tk) { return tk.File_Name.Left(std::max(0, tk.File_Name.GetLength() - 4)); }

}  // namespace

// Index 8 means a typed percentage and is resolved here. With typed 10 it becomes 4, the fixed "10
// %" item; with typed 30 a ninth item is appended and it stays 8; with typed 0 it falls back to 1.
// Other indexes are kept, and a negative one becomes 1.
void Fill_Modulus_Combo(CComboBox& combo, int& index, int typed) {
  combo.ResetContent();
  for (const wchar_t* step : kFixed_Steps) combo.AddString(step);
  int matching = 1;
  if (typed > 0) {
    const int* hit = std::find(std::begin(kStep_Percent), std::end(kStep_Percent), typed);
    if (hit != std::end(kStep_Percent)) {
      matching = 2 + static_cast<int>(hit - std::begin(kStep_Percent));
    } else {
      CString ninth;
      ninth.Format(L"  %d %%", typed);
      combo.AddString(ninth);
      matching = 8;
    }
  }
  if (index < 0) index = 1;
  if (index == 8) index = matching;
}

// Turns combo text into an index and, for a free percentage, a typed value. "5 %" gives 5 and
// index 3; "30" gives index 8 with typed 30; "250" also gives index 8, with typed cut to 100. A
// number of zero or less means index 1.
bool Parse_Modulus_Text(const CString& text, int& index, int& typed) {
  CString digits = text;
  digits.Remove(L'%');
  digits.Remove(L' ');
  int n = G_Text_Helper.Parse_Int(digits);
  if (n < 0) n = 0;
  const int m = std::min(n, 100);
  int c = 8;
  if (n == 0) c = 1;
  for (int k = 0; k < 6; ++k)
    if (n == kStep_Percent[k]) c = 2 + k;
  const bool no_scaling = text.Find(L"不缩放") >= 0;
  // The no-scaling wording is decided last and overrides whatever number was parsed from the text.
  if (no_scaling) c = 0;
  if ((c == index && c < 8) || (c == 8 && m == typed) || (no_scaling && index == 0)) return false;
  index = c;
  if (c == 8) typed = m;
  return true;
}

BEGIN_MESSAGE_MAP(Dlg_Put_TK_Setting, CGcUiDialog)
ON_BN_CLICKED(kAdd, &Dlg_Put_TK_Setting::On_Add_Frame)
ON_BN_CLICKED(kPosition, &Dlg_Put_TK_Setting::On_Text_Position)
ON_BN_CLICKED(928, &Dlg_Put_TK_Setting::On_Mode)
ON_BN_CLICKED(929, &Dlg_Put_TK_Setting::On_Mode)
ON_BN_CLICKED(930, &Dlg_Put_TK_Setting::On_Mode)
ON_CBN_SELCHANGE(kModulus, &Dlg_Put_TK_Setting::On_Modulus_Change)
ON_CBN_KILLFOCUS(kModulus, &Dlg_Put_TK_Setting::On_Modulus_Kill_Focus)
ON_NOTIFY(NM_CLICK, kList, &Dlg_Put_TK_Setting::On_List_Click)
ON_NOTIFY(NM_DBLCLK, kList, &Dlg_Put_TK_Setting::On_List_Double_Click)
ON_NOTIFY(LVN_ITEMCHANGED, kList, &Dlg_Put_TK_Setting::On_List_Item_Changed)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

Dlg_Put_TK_Setting::Dlg_Put_TK_Setting(CWnd* parent) : CGcUiDialog(kTemplate, parent) {}
Dlg_Put_TK_Setting::~Dlg_Put_TK_Setting() = default;

void Dlg_Put_TK_Setting::DoDataExchange(CDataExchange* dx) {
  CGcUiDialog::DoDataExchange(dx);
  DDX_Control(dx, kList, List);
  DDX_Text(dx, kFolder_Label, Folder);
  // DDX_Radio counts from the first button of the group, so Mode is 0 to 2 for controls 928 to
  // 930.
  DDX_Radio(dx, kMode_Centre, Mode);
  DDX_CBIndex(dx, kModulus, Modulus_Index);
  DDX_Control(dx, kModulus, Modulus_Combo);
}

BOOL Dlg_Put_TK_Setting::OnInitDialog() {
  // The members are filled before the base call, because the base OnInitDialog transfers them to
  // the controls.
  Folder = G_BPlot_Cfg.Template_Folder;
  // A stored value outside the three radio buttons is pulled back into range before it reaches
  // DDX_Radio.
  Mode = std::clamp(G_BPlot_Cfg.Insert_Mode, 0, 2);
  Modulus_Index = G_BPlot_Cfg.Modulus_Choice;
  Typed_Percentage = G_BPlot_Cfg.Custom_Modulus;
  Text_Position = G_BPlot_Cfg.Scale_Text_Position;
  CGcUiDialog::OnInitDialog();
  Icon.Apply(*this);
  Centre_On_Cursor(*this);
  struct Button_Look {
    Pic_Button& button;
    int id;
    WORD hover, normal;
  };
  for (const Button_Look& look : {Button_Look{Close_Button, IDOK, 711, 710}, Button_Look{Add_Button, kAdd, 634, 633},
                                  Button_Look{Position_Button, kPosition, 212, 210}}) {
    look.button.SubclassDlgItem(static_cast<UINT>(look.id), this);
    look.button.Set_Icons(look.hover, look.normal, 32);
    (void)look.button.Set_Cursor(kHand_Cursor);
    look.button.Set_Hover_Text_Colour(RGB(255, 0, 0), 0);
  }
  List.SetExtendedStyle(List.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  CRect client;
  List.GetClientRect(&client);
  // The columns take 2 + 6 + 2 + 2 = 12 of the 12.5 units, which leaves half a unit free. At a
  // client width of 500 a unit is 40, the columns are 80, 240, 80 and 80, and 20 remain.
  const double unit = client.Width() / 12.5;
  List.InsertColumn(0, L"序 号", LVCFMT_CENTER, static_cast<int>(2 * unit));
  List.InsertColumn(1, L" 图    框 ", LVCFMT_CENTER, static_cast<int>(6 * unit));
  List.InsertColumn(2, L"删 除", LVCFMT_CENTER, static_cast<int>(2 * unit));
  List.InsertColumn(3, L"重定义", LVCFMT_CENTER, static_cast<int>(2 * unit));
  Tips.Create(this);
  Tips.SetDelayTime(1000);
  Tips.SetTipTextColor(RGB(0, 64, 64));
  Tips.Activate(TRUE);
  Tips.AddTool(&List, L"双击空白处录入新图框");
  Fill_Modulus_Combo(Modulus_Combo, Modulus_Index, Typed_Percentage);
  // The first transfer ran while the combo was still empty, so the selection is set again now that
  // it has items. Without this, the UpdateData(TRUE) in Fill_List would read back -1 as the
  // modulus index.
  UpdateData(FALSE);
  Fill_List();
  SetDlgItemText(kPosition, Position_Name(Text_Position));
  return TRUE;
}

// The template must already be in Templates at this index. New rows go in at the same position,
// which keeps row numbers and template indexes equal.
void Dlg_Put_TK_Setting::Add_Row(int index) {
  const Single_TK& tk = *Templates[static_cast<std::size_t>(index)];
  const int row = List.InsertItem(index, Number_Text(index));
  List.SetItemText(row, 1, Shown_Name(tk));
  List.SetItemText(row, 2, L"DEL");
  List.SetItemText(row, 3, L"REDEFINE");
}

void Dlg_Put_TK_Setting::Fill_List() {
  // Reads the controls first, so Folder is whatever the label shows. A caller that changes Folder
  // has to push it to the label before calling.
  if (!UpdateData(TRUE)) return;
  List_Frame_Templates(Folder, Templates);
  List.DeleteAllItems();
  List.Hover_Columns = {1, 2, 3};
  for (int i = 0; i < static_cast<int>(Templates.size()); ++i) Add_Row(i);
  // Selecting the first row also raises the item-changed notification, which gets the preview
  // painted.
  if (!Templates.empty()) List.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void Dlg_Put_TK_Setting::Store_And_Close() {
  // If the transfer fails, nothing is stored and the dialog stays open.
  if (!UpdateData(TRUE)) return;
  G_BPlot_Cfg.Template_Folder = Folder;
  G_BPlot_Cfg.Insert_Mode = Mode;
  G_BPlot_Cfg.Modulus_Choice = Modulus_Index;
  G_BPlot_Cfg.Custom_Modulus = Typed_Percentage;
  G_BPlot_Cfg.Scale_Text_Position = Text_Position;
  Templates.clear();
  EndDialog(IDOK);
}

void Dlg_Put_TK_Setting::OnOK() { Store_And_Close(); }

// Closing by Esc or the close box stores the settings too.
void Dlg_Put_TK_Setting::OnCancel() { Store_And_Close(); }

void Dlg_Put_TK_Setting::On_Mode() { (void)UpdateData(TRUE); }

BOOL Dlg_Put_TK_Setting::PreTranslateMessage(MSG* msg) {
  // The tooltip control learns of mouse movement only through messages relayed to it, before they
  // are dispatched.
  Tips.RelayEvent(msg);
  return CGcUiDialog::PreTranslateMessage(msg);
}

void Dlg_Put_TK_Setting::OnMouseMove(UINT flags, CPoint point) {
  bool over = false;
  if (CWnd* label = GetDlgItem(kFolder_Label)) {
    CRect r;
    label->GetWindowRect(&r);
    ScreenToClient(&r);
    over = r.PtInRect(point) != FALSE;
    // The label is repainted only when the pointer enters or leaves it. The repaint leads to
    // OnCtlColor, which picks font and colour from Over_Folder.
    if (over != Over_Folder) {
      Over_Folder = over;
      label->Invalidate();
    }
  }
  CGcUiDialog::OnMouseMove(flags, point);
}

HBRUSH Dlg_Put_TK_Setting::OnCtlColor(CDC* dc, CWnd* window, UINT kind) {
  HBRUSH brush = CGcUiDialog::OnCtlColor(dc, window, kind);
  if (window == nullptr || window->GetDlgCtrlID() != kFolder_Label) return brush;
  if (Over_Folder) {
    // The bold font is made on first use from the label's own font. It is a member because the
    // label draws with it after this handler has returned.
    if (Bold_Label_Font.GetSafeHandle() == nullptr) {
      LOGFONTW f{};
      if (CFont* font = window->GetFont()) font->GetLogFont(&f);
      f.lfWeight = FW_BOLD;
      Bold_Label_Font.CreateFontIndirect(&f);
    }
    dc->SelectObject(&Bold_Label_Font);
    dc->SetTextColor(RGB(0, 0, 255));
  } else {
    dc->SetTextColor(RGB(0, 0, 200));
  }
  return brush;
}

void Dlg_Put_TK_Setting::On_Modulus_Change() {
  // While the guard is down, On_Modulus_Kill_Focus does nothing, so a loss of focus during this
  // handler cannot refill the combo.
  Kill_Focus_Guard = false;
  const int before = Modulus_Index;
  if (UpdateData(TRUE) && Modulus_Index != before && Modulus_Index >= 0) {
    CString text;
    Modulus_Combo.GetLBText(Modulus_Index, text);
    const int chosen = Modulus_Index;
    // UpdateData has already overwritten the index, so the old one is put back for
    // Parse_Modulus_Text to compare with. Going from item 3 to item 4, "10 %" parses to 4 and
    // differs from 3, so the change is taken.
    Modulus_Index = before;
    // Choosing the ninth item parses to the percentage already held, which counts as no change;
    // the chosen index is then set directly.
    if (!Parse_Modulus_Text(text, Modulus_Index, Typed_Percentage)) Modulus_Index = chosen;
    UpdateData(FALSE);
  }
  Kill_Focus_Guard = true;
}

void Dlg_Put_TK_Setting::On_Modulus_Kill_Focus() {
  if (!Kill_Focus_Guard) return;
  CString text;
  Modulus_Combo.GetWindowText(text);
  (void)Parse_Modulus_Text(text, Modulus_Index, Typed_Percentage);
  Tips.Create(this);
  Tips.SetDelayTime(1000);
  Tips.SetTipTextColor(RGB(0, 64, 64));
  Tips.Activate(TRUE);
  Tips.AddTool(&List, L"双击空白处录入新图框");
  // The refill makes the ninth item match the percentage just typed: after "30" the list ends in
  // "30 %" and index 8 selects it. The selection is lost with the old items, so the transfer below
  // sets it again.
  Fill_Modulus_Combo(Modulus_Combo, Modulus_Index, Typed_Percentage);
  UpdateData(FALSE);
}

void Dlg_Put_TK_Setting::On_Text_Position() {
  Dlg_Pos_Select picker(this);
  picker.Title = L"选择文字位置";
  picker.Current = Text_Position;
  // Leaving the picker any other way keeps the old position. The new one reaches the configuration
  // when this dialog closes.
  if (picker.DoModal() != IDOK) return;
  Text_Position = picker.Current;
  SetDlgItemText(kPosition, Position_Name(Text_Position));
}

// The selection has to run between the two editor calls, which hand the screen to the drawing and
// take it back. The result is kept in a variable so that the second call happens after a cancelled
// pick too.
bool Dlg_Put_TK_Setting::Pick_Objects(const wchar_t* prompt, GcDbObjectIdArray& ids) {
  BeginEditorCommand();
  const bool picked = G_Drawing_Helper.Select(prompt, ids, false, false);
  CompleteEditorCommand();
  return picked;
}

// Windows file names ignore case, so the comparison does too. Rename passes its own row to leave
// it out; a new frame passes -1, which matches no row.
bool Dlg_Put_TK_Setting::Name_Taken(const CString& file_name, int except_row) const {
  for (int i = 0; i < static_cast<int>(Templates.size()); ++i)
    if (i != except_row && Templates[static_cast<std::size_t>(i)]->File_Name.CompareNoCase(file_name) == 0) return true;
  return false;
}

void Dlg_Put_TK_Setting::On_Add_Frame() {
  GcDbObjectIdArray ids;
  if (!Pick_Objects(L"\n选择图框：", ids)) return;
  Dlg_Str name(this);
  name.Mode = 7;
  if (name.DoModal() != IDOK) return;
  const CString file_name = name.Text + L".dwg";
  if (Name_Taken(file_name, -1)) {
    MessageBoxW(m_hWnd, L"图框重名 !", L"图框重名报错", MB_OK | MB_ICONINFORMATION);
    return;
  }
  auto tk = std::make_unique<Single_TK>();
  tk->File_Name = file_name;
  tk->Path = Folder + L"\\" + file_name;
  // The file is written before the entry is stored, so a failed write leaves neither a template
  // nor a row behind.
  if (!G_Drawing_Helper.Write_Dwg(ids, tk->Path, kFrame_Base_Prefix, false)) {
    CString text;
    text.Format(L"文件\n\n%s\n\n无法重新生成 !", tk->Path.GetString());
    MessageBoxW(m_hWnd, text, L"文件报错", MB_OK | MB_ICONINFORMATION);
    return;
  }
  // The new template goes to the end, whatever its name; Add_Row reads it from there, so this must
  // come first.
  Templates.push_back(std::move(tk));
  const int row = static_cast<int>(Templates.size()) - 1;
  Add_Row(row);
  List.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void Dlg_Put_TK_Setting::Rename(int row) {
  (void)UpdateData(TRUE);
  Single_TK& tk = *Templates[static_cast<std::size_t>(row)];
  Dlg_Str name(this);
  name.Mode = 6;
  name.Text = Shown_Name(tk);
  if (name.DoModal() != IDOK) return;
  const CString file_name = name.Text + L".dwg";
  // A name that differs only in case counts as unchanged and leaves the file alone.
  if (file_name.CompareNoCase(tk.File_Name) == 0) return;
  if (Name_Taken(file_name, row)) {
    MessageBoxW(m_hWnd, L"图框重名 !", L"图框重名报错", MB_OK | MB_ICONINFORMATION);
    return;
  }
  const CString path = Folder + L"\\" + file_name;
  // The file is renamed first. The entry and the row change only on success, so they keep naming a
  // file that exists.
  if (!Rename_File(tk.Path, path)) {
    CString text;
    text.Format(L"文件\n\n%s\n\n无法修改文件名 !", tk.Path.GetString());
    MessageBoxW(m_hWnd, text, L"文件改名报错", MB_OK | MB_ICONINFORMATION);
    return;
  }
  tk.File_Name = file_name;
  tk.Path = path;
  List.SetItemText(row, 1, Shown_Name(tk));
}

void Dlg_Put_TK_Setting::Delete(int row) {
  (void)UpdateData(TRUE);
  // A copy, because the entry that owns the path is erased further down.
  const CString path = Templates[static_cast<std::size_t>(row)]->Path;
  if (!Delete_One_File(path)) {
    CString text;
    text.Format(L"文件\n\n%s\n\n无法删除 !", path.GetString());
    MessageBoxW(m_hWnd, text, L"文件删除报错", MB_OK | MB_ICONINFORMATION);
    return;
  }
  List.DeleteItem(row);
  Templates.erase(Templates.begin() + row);
  // Rows after the deleted one have moved up by one and need new numbers. With the second of four
  // rows gone, the remaining rows 1 and 2 become " 2" and " 3".
  for (int i = row; i < static_cast<int>(Templates.size()); ++i) List.SetItemText(i, 0, Number_Text(i));
  List.Invalidate();
}

void Dlg_Put_TK_Setting::Redefine(int row) {
  (void)UpdateData(TRUE);
  GcDbObjectIdArray ids;
  if (!Pick_Objects(L"\n选择用来重新定义图框的图形：", ids)) return;
  const CString path = Templates[static_cast<std::size_t>(row)]->Path;
  if (!G_Drawing_Helper.Write_Dwg(ids, path, kFrame_Base_Prefix, false)) {
    CString text;
    text.Format(L"文件\n\n%s\n\n无法重新生成 !", path.GetString());
    MessageBoxW(m_hWnd, text, L"文件报错", MB_OK | MB_ICONINFORMATION);
    return;
  }
  // Path, name and row stay the same; only the drawing behind them changed, so a repaint is enough
  // to show it in the preview.
  Invalidate();
}

void Dlg_Put_TK_Setting::On_List_Click(NMHDR* header, LRESULT* result) {
  *result = 0;
  const auto* click = reinterpret_cast<const NMITEMACTIVATE*>(header);
  const int row = click->iItem;
  // A click below the last row reports item -1 and is ignored here.
  if (row < 0 || row >= static_cast<int>(Templates.size())) return;
  switch (click->iSubItem) {
    case 1:
      Rename(row);
      break;
    case 2:
      Delete(row);
      break;
    case 3:
      Redefine(row);
      break;
    default:
      break;
  }
}

void Dlg_Put_TK_Setting::On_List_Double_Click(NMHDR* header, LRESULT* result) {
  *result = 0;
  const auto* click = reinterpret_cast<const NMITEMACTIVATE*>(header);
  if (click->iItem < 0 && List.GetSelectedCount() == 0) On_Add_Frame();
}

void Dlg_Put_TK_Setting::On_List_Item_Changed(NMHDR*, LRESULT* result) {
  *result = 0;
  if (CWnd* preview = GetDlgItem(kPreview)) {
    CRect r;
    preview->GetWindowRect(&r);
    ScreenToClient(&r);
    // No background erase is asked for, since OnPaint fills the whole rectangle itself; that
    // avoids flicker.
    InvalidateRect(&r, FALSE);
  }
}

void Dlg_Put_TK_Setting::OnLButtonDown(UINT flags, CPoint point) {
  CWnd* label = GetDlgItem(kFolder_Label);
  if (label != nullptr) {
    CRect r;
    label->GetWindowRect(&r);
    ScreenToClient(&r);
    if (r.PtInRect(point)) {
      G_Last_Folder = Folder;
      CString chosen;
      if (Choose_Folder(m_hWnd, L"请选择图框文件所在文件夹...", chosen)) {
        Folder = chosen;
        // The label must get the new folder before Fill_List, whose UpdateData(TRUE) would
        // otherwise read the old one back into Folder.
        UpdateData(FALSE);
        Fill_List();
      }
      return;
    }
  }
  CGcUiDialog::OnLButtonDown(flags, point);
}

void Dlg_Put_TK_Setting::OnPaint() {
  // Created ahead of the early returns: it is the CPaintDC that validates the window, and without
  // it WM_PAINT would keep coming.
  CPaintDC dc(this);
  CWnd* preview = GetDlgItem(kPreview);
  if (preview == nullptr) return;
  CRect r;
  preview->GetWindowRect(&r);
  ScreenToClient(&r);
  // Filled before the template is read, so with no selection or an unreadable file a plain black
  // box remains.
  dc.FillSolidRect(&r, RGB(0, 0, 0));
  const int row = List.GetNextItem(-1, LVNI_SELECTED);
  if (row < 0 || row >= static_cast<int>(Templates.size())) return;
  std::vector<Frame_Segment> segments;
  if (!Collect_Template_Segments(Templates[static_cast<std::size_t>(row)]->Path, segments) || segments.empty()) return;
  r.DeflateRect(5, 5);
  double x0 = segments[0].Start.x, x1 = x0, y0 = segments[0].Start.y, y1 = y0;
  for (const Frame_Segment& s : segments)
    for (const GcGePoint2d& p : {s.Start, s.End}) {
      x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
  const double W = x1 - x0, H = y1 - y0;
  // The smaller ratio fits the drawing both ways. A drawing of 400 by 200 in a rectangle of 200 by
  // 150 gives min(0.5, 0.75) = 0.5. An extent of zero, as with a single horizontal line, uses 1.0
  // instead of dividing by zero.
  const double k = std::min(W > 0 ? r.Width() / W : 1.0, H > 0 ? r.Height() / H : 1.0);
  const double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
  const double mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
  CPen pen(PS_SOLID, 1, RGB(255, 255, 255));
  CPen* old = dc.SelectObject(&pen);
  for (const Frame_Segment& s : segments) {
    // The drawing's centre lands on the rectangle's centre. The y term is subtracted because
    // drawing y grows upwards and window y downwards.
    dc.MoveTo(static_cast<int>(cx + (s.Start.x - mx) * k), static_cast<int>(cy - (s.Start.y - my) * k));
    dc.LineTo(static_cast<int>(cx + (s.End.x - mx) * k), static_cast<int>(cy - (s.End.y - my) * k));
  }
  // The pen must be out of the device context before its destructor deletes it.
  dc.SelectObject(old);
}
