/*
 * Edits the command aliases in a list with one edit box that is moved over the clicked cell. A
 * click loads the row's alias into the editor; losing the focus or pressing OK sends it through
 * Commit_Editor, which stores it in Row_Aliases or refuses it. G_BPlot_Cfg stays untouched until
 * OnOK, which rewrites its alias lists, rebuilds the menu and registers the commands again, so
 * cancelling drops all edits. List.Edit_Row is -1 while no cell is being edited.
 */
#include "plugin/dlg_shortcut.h"

#include <iterator>

#include "core/bplot_cfg.h"
#include "mfc/extension_module.h"
#include "plugin/command_table.h"
#include "plugin/menu.h"
#include "win/message_box.h"

namespace {

constexpr int kTemplate = 253;
constexpr int kHandCursor = 709;
constexpr int kList = 1164;
constexpr int kEditor = 202;
constexpr int kClear = 224;

// One list row; command 0 makes it a separator that can't be edited.
struct Alias_Row {
  const wchar_t* label;
  int command;
};

// Commands 9 to 12 (this dialog, help, About, the uninstall note) take no alias.
constexpr Alias_Row kRows[] = {
    {L"  单张打印到文件", 1},
    {L"  批打到文件(通用型)", 2},
    {L"  批打到文件(图框型)", 4},
    {L"  批打到纸张(新版)", 5},
    {L"  批打到纸张(旧版)", 16},
    {L"", 0},
    {L"  打印设置", 14},
    {L"  图框信息库管理", 3},
    {L"  签名库管理", 6},
    {L"  印章库管理", 13},
    {L"", 0},
    {L"  签名插入", 7},
    {L"  签名授权", 8},
    {L"  生成外框", 17},
    {L"  插入图框", 22},
    {L"  刷字符内容", 15},
    {L"  刷图块属性", 19},
    {L"  字体文件检查", 20},
    {L"  字体文件导出", 21},
    {L"  真彩色-->索引色", 18},
};

// Posted to itself when the editor lost the focus with a text that cannot be an alias.
constexpr UINT kRefuse_Alias = WM_APP + 1;

// The editor holds at most kMax_Alias_Length characters, as typing into it does.
CString Alias_Of(const CString& text) {
  return text.GetLength() > kMax_Alias_Length ? text.Left(kMax_Alias_Length) : text;
}

}  // namespace

BEGIN_MESSAGE_MAP(Dlg_ShortCut, CDialog)
ON_NOTIFY(NM_CLICK, kList, &Dlg_ShortCut::On_List_Click)
ON_EN_KILLFOCUS(kEditor, &Dlg_ShortCut::On_Alias_Killfocus)
ON_BN_CLICKED(kClear, &Dlg_ShortCut::On_Clear_All)
ON_MESSAGE(kRefuse_Alias, &Dlg_ShortCut::On_Refuse_Alias)
END_MESSAGE_MAP()

Dlg_ShortCut::Dlg_ShortCut(CWnd* parent) : CDialog(kTemplate, parent) {}

Dlg_ShortCut::~Dlg_ShortCut() = default;

void Dlg_ShortCut::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, kEditor, Alias_Editor);
  DDX_Control(dx, kList, List);
  DDX_Text(dx, kEditor, Editor_Text);
}

BOOL Dlg_ShortCut::OnInitDialog() {
  CDialog::OnInitDialog();
  Icon.Apply(*this);

  struct Button_Look {
    Pic_Button& button;
    int id;
    WORD hover;
    WORD normal;
  };
  for (const Button_Look& look :
       {Button_Look{OK_Button, IDOK, 295, 296}, Button_Look{Cancel_Button, IDCANCEL, 298, 297},
        Button_Look{Clear_Button, kClear, 632, 631}}) {
    look.button.SubclassDlgItem(look.id, this);
    look.button.Set_Icons(look.hover, look.normal, 32);
    look.button.Set_Cursor(kHandCursor);
    look.button.Set_Hover_Text_Colour(255, 0);
  }

  Tool_Tip.Create(this);
  Tool_Tip.SetDelayTime(1000);
  Tool_Tip.SetTipTextColor(RGB(0, 64, 64));
  Tool_Tip.Activate(TRUE);
  Tool_Tip.AddTool(&List, L"点击列表对应项输入或修改快捷命令");

  List.SetExtendedStyle(List.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  CRect client;
  List.GetClientRect(&client);
  // Integer division: a client width of 500 gives 166, so the columns take 332 and 166 and 2
  // pixels stay free.
  const int third = client.Width() / 3;
  List.InsertColumn(0, L"    功  能", LVCFMT_CENTER, 2 * third);
  List.InsertColumn(1, L"对应快捷命令", LVCFMT_CENTER, third);

  // Only the alias column reacts to the mouse; the separator rows are grey and never hot.
  List.Outline_Mode = 1;
  List.Hover_Columns = {1};
  // Rows 5 and 10 are the blank entries of kRows, counted from 0. A row added or removed above
  // them must be matched in both lists.
  List.No_Hover_Rows = {5, 10};
  List.Grey_Back_Rows = {5, 10};

  // The limit holds for typing only; a longer text set by the program still gets in, which is why
  // Alias_Of cuts it again.
  Alias_Editor.SetLimitText(kMax_Alias_Length);
  Row_Commands.clear();
  Row_Aliases.clear();
  Row_Count = static_cast<int>(std::size(kRows));
  for (int row = 0; row < Row_Count; ++row) {
    List.InsertItem(row, kRows[row].label);
    Row_Commands.push_back(kRows[row].command);
    Row_Aliases.push_back(kRows[row].command > 0 ? Get_Command_Alias(kRows[row].command) : CString());
  }
  Show_Aliases();
  return TRUE;
}

void Dlg_ShortCut::Show_Aliases() {
  for (int row = 0; row < Row_Count; ++row) List.SetItemText(row, 1, Row_Aliases[static_cast<std::size_t>(row)]);
  UpdateData(FALSE);
}

bool Dlg_ShortCut::Hit_Sub_Item(CRect& cell, int row, int column, CPoint point) {
  return List_Cell_Under(List, *this, row, column, point, cell);
}

void Dlg_ShortCut::On_List_Click(NMHDR* header, LRESULT* result) {
  *result = 0;
  const auto* click = reinterpret_cast<const NMITEMACTIVATE*>(header);
  const int row = click->iItem;
  // One cell at a time: while Edit_Row names a row, further clicks are ignored. A click on no item
  // arrives as row -1.
  if (List.Edit_Row >= 0 || row < 0 || row >= Row_Count) return;
  if (Row_Commands[static_cast<std::size_t>(row)] == 0 || click->iSubItem != 1) return;
  Edited_Row = row;
  Editor_Text = Row_Aliases[static_cast<std::size_t>(row)];
  UpdateData(FALSE);
  // Where the click was, as the cursor stood when the list reported it.
  CPoint point = click->ptAction;
  // ptAction is relative to the list, while Hit_Sub_Item expects a screen point.
  List.ClientToScreen(&point);
  CRect cell;
  // Leaving here does no harm although Edited_Row has changed: the editor is still hidden, and
  // callers of Commit_Editor first check that it is visible.
  if (!Hit_Sub_Item(cell, row, 1, point)) return;
  Alias_Editor.MoveWindow(&cell);
  Alias_Editor.ShowWindow(SW_SHOW);
  List.Edit_Row = row;
  Alias_Editor.SetFocus();
  Alias_Editor.SetSel(0, 10);
  Alias_Editor.SendMessage(EM_SCROLLCARET);
}

void Dlg_ShortCut::On_Alias_Killfocus() {
  // A hidden editor has nothing to store, so a focus notice that arrives after Close_Editor is
  // ignored.
  if (!Alias_Editor.IsWindowVisible()) return;
  // No message box while the focus is on its way to another control: the refusal comes after.
  if (!Commit_Editor() && !Refusal_Posted) Refusal_Posted = PostMessage(kRefuse_Alias) != FALSE;
}

LRESULT Dlg_ShortCut::On_Refuse_Alias(WPARAM, LPARAM) {
  // Cleared first, so the next loss of focus can post again. The text is then tried once more,
  // since the editor may have been closed or its text corrected before this message arrived.
  Refusal_Posted = false;
  if (Alias_Editor.IsWindowVisible() && !Commit_Editor()) Refuse_Alias();
  return 0;
}

bool Dlg_ShortCut::Commit_Editor() {
  UpdateData(TRUE);
  if (Edited_Row >= 0 && Edited_Row < Row_Count && Row_Commands[static_cast<std::size_t>(Edited_Row)] > 0) {
    const CString alias = Alias_Of(Editor_Text);
    // An empty fault text means the alias is acceptable. Returning here leaves the row with its
    // former alias.
    if (!Alias_Name_Fault(alias).IsEmpty()) return false;
    Row_Aliases[static_cast<std::size_t>(Edited_Row)] = alias;
    List.SetItemText(Edited_Row, 1, alias);
  }
  Close_Editor();
  return true;
}

void Dlg_ShortCut::Close_Editor() {
  Alias_Editor.ShowWindow(SW_HIDE);
  List.Edit_Row = -1;
}

void Dlg_ShortCut::Refuse_Alias() {
  // Editor_Text is what the failed Commit_Editor has just read, so this is called only straight
  // after one.
  const CString alias = Alias_Of(Editor_Text);
  CString text;
  text.Format(
      L"快捷命令 < %s > %s，无法使用 !\n\n快捷命令中不能有空格、控制字符和 [ ] ; 这几个字符，\n"
      L"也不能有当前代码页无法保存的字符。",
      alias.GetString(), Alias_Name_Fault(alias).GetString());
  MessageBoxW(m_hWnd, text, L"快捷命令设置", MB_OK | MB_ICONINFORMATION);
  // The message box took the focus, so it is given back, with the whole text selected for
  // retyping.
  Alias_Editor.SetFocus();
  Alias_Editor.SetSel(0, -1);
}

void Dlg_ShortCut::On_Clear_All() {
  if (MessageBoxW(m_hWnd, L"确实要删除全部快捷命令吗 ?", L"快捷命令设置", MB_YESNO) != IDYES) return;
  // The cell being edited goes with the rest.
  if (Alias_Editor.IsWindowVisible()) Close_Editor();
  // Only the dialog's copy is emptied; the configuration keeps its aliases until OK.
  for (auto& alias : Row_Aliases) alias.Empty();
  Show_Aliases();
}

void Dlg_ShortCut::OnOK() {
  // Enter pressed in the editor confirms what it shows, as leaving the cell would; a text that cannot be an
  // alias keeps the dialog open on it.
  if (Alias_Editor.IsWindowVisible() && !Commit_Editor()) {
    // If moving the focus to the OK button already posted a refusal, that message will show it;
    // showing it here as well would tell the user twice.
    if (!Refusal_Posted) Refuse_Alias();
    return;
  }
  G_BPlot_Cfg.Alias_Numbers.clear();
  G_BPlot_Cfg.Alias_Names.clear();
  for (int row = 0; row < Row_Count; ++row) {
    const std::size_t r = static_cast<std::size_t>(row);
    // Only rows with an alias are written, keeping the two lists parallel. With aliases on rows 2
    // and 6 alone, Alias_Numbers becomes {4, 14}.
    if (Row_Commands[r] <= 0 || Row_Aliases[r].IsEmpty()) continue;
    G_BPlot_Cfg.Alias_Numbers.push_back(Row_Commands[r]);
    G_BPlot_Cfg.Alias_Names.push_back(Row_Aliases[r]);
  }
  Build_Menu(true);
  (void)G_BPlot_Cfg.Save(true);
  // Reads the alias lists filled above, so it must come after them.
  Register_Commands();
  CDialog::OnOK();
}

BOOL Dlg_ShortCut::PreTranslateMessage(MSG* message) {
  // The tooltip control learns of mouse movement over the list only through messages relayed
  // before they are dispatched.
  Tool_Tip.RelayEvent(message);
  return CDialog::PreTranslateMessage(message);
}
