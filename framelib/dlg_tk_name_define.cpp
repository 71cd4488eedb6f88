/*
 * Lets the user rename the lengthened papers in a list with one edit box that is moved over the
 * clicked cell. The dialog works on Names, a copy of the library's names, and OnOK writes it back.
 * Row_Names links list rows to entries of Names, and Edited_Row tells which row the editor covers,
 * -1 for none. A click opens the editor, and losing the focus cleans and stores its text.
 */
#include "core/text_helper.h"
#include "framelib/naming_page.h"
#include "frames/tk_definitions.h"
#include "win/message_box.h"

namespace {

constexpr int kList = 1164;
constexpr int kEditor = 202;
constexpr int kReset = 224;
const wchar_t* const kIndent = L"   ";

}  // namespace

// Blanks are removed throughout the name, not just at its ends, before the characters are made fit
// for a file name.
CString Clean_Long_Paper_Name(const CString& typed) {
  CString name = typed;
  G_Text_Helper.Remove_Blanks(name);
  Clean_File_Name(name, true);
  return name;
}

BEGIN_MESSAGE_MAP(Dlg_TK_Name_Define, CDialog)
ON_NOTIFY(NM_CLICK, kList, &Dlg_TK_Name_Define::On_List_Click)
ON_EN_KILLFOCUS(kEditor, &Dlg_TK_Name_Define::On_Editor_Killfocus)
ON_BN_CLICKED(kReset, &Dlg_TK_Name_Define::On_Reset)
END_MESSAGE_MAP()

Dlg_TK_Name_Define::Dlg_TK_Name_Define(CWnd* parent) : CDialog(kTemplate, parent) {}

void Dlg_TK_Name_Define::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, kEditor, Editor);
  DDX_Control(dx, kList, List);
  DDX_Text(dx, kEditor, Editor_Text);
}

BOOL Dlg_TK_Name_Define::OnInitDialog() {
  CDialog::OnInitDialog();
  Icon.Apply(*this);
  struct Look {
    int id;
    WORD hover, normal;
  };
  const Look looks[3] = {{IDOK, 295, 296}, {IDCANCEL, 298, 297}, {kReset, 632, 631}};
  for (int i = 0; i < 3; ++i) {
    Buttons[i].SubclassDlgItem(static_cast<UINT>(looks[i].id), this);
    Buttons[i].Set_Icons(looks[i].hover, looks[i].normal, 32);
    (void)Buttons[i].Set_Cursor(709);
    Buttons[i].Set_Hover_Text_Colour(RGB(255, 0, 0), 0);
  }
  Tool_Tip.Create(this);
  Tool_Tip.SetDelayTime(1000);
  Tool_Tip.SetTipTextColor(RGB(0, 64, 64));
  Tool_Tip.Activate(TRUE);
  Tool_Tip.AddTool(&List, L"点击列表对应项输入或修改命名");

  List.SetExtendedStyle(List.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  CRect client;
  List.GetClientRect(&client);
  // Each column takes a little under half the list: 500 pixels give 217 twice and leave 66 free.
  const int width = static_cast<int>(client.Width() / 2.3);
  List.InsertColumn(0, L"  加长纸张", LVCFMT_LEFT, width);
  List.InsertColumn(1, L"  纸张命名", LVCFMT_LEFT, width);
  List.Outline_Mode = 1;
  List.Hover_Columns = {1};

  // A heading row before each paper's group: "A3+1∕2" shows as "+ 1∕2" under "A3加长".
  std::vector<CString> defaults;
  Set_Default_Long_Paper_Names(defaults);
  CString family;
  for (std::size_t i = 0; i < defaults.size(); ++i) {
    const CString& name = defaults[i];
    // A new heading starts whenever the first two characters change, so the defaults have to come
    // grouped by paper. Headings enter Row_Names as -1: with "A3+1∕2" as the first default, row 0
    // is the heading and row 1 stands for name 0.
    if (name.Left(2) != family) {
      family = name.Left(2);
      const int row = static_cast<int>(Row_Names.size());
      List.InsertItem(row, kIndent + family + L"加长");
      Row_Names.push_back(-1);
      List.Grey_Back_Rows.push_back(row);
      List.No_Hover_Rows.push_back(row);
    }
    const CString rest = name.Mid(2);
    List.InsertItem(static_cast<int>(Row_Names.size()), kIndent + rest.Left(1) + L" " + rest.Mid(1));
    Row_Names.push_back(static_cast<int>(i));
  }
  Names = G_TK_Library.Long_Paper_Names;
  // The rows were built from the defaults, so the names need the same count; missing ones become
  // empty and surplus ones are cut, which keeps the indices in Row_Names valid.
  Names.resize(defaults.size());
  Show_Names();
  return TRUE;
}

void Dlg_TK_Name_Define::Show_Names() {
  for (std::size_t row = 0; row < Row_Names.size(); ++row) {
    const int name = Row_Names[row];
    if (name >= 0) List.SetItemText(static_cast<int>(row), 1, kIndent + Names[static_cast<std::size_t>(name)]);
  }
}

void Dlg_TK_Name_Define::On_List_Click(NMHDR* header, LRESULT* result) {
  *result = 0;
  const auto* click = reinterpret_cast<const NMITEMACTIVATE*>(header);
  const int row = click->iItem;
  // Ignores clicks while a cell is being edited, outside the rows, or in a column other than the
  // name column.
  if (Edited_Row >= 0 || row < 0 || row >= static_cast<int>(Row_Names.size()) || click->iSubItem != 1) return;
  const int name = Row_Names[static_cast<std::size_t>(row)];
  if (name < 0) return;
  Editor_Text = Names[static_cast<std::size_t>(name)];
  UpdateData(FALSE);
  CPoint point = click->ptAction;
  List.ClientToScreen(&point);
  CRect cell;
  // Without a cell rectangle the editor stays hidden and Edited_Row stays -1, so the next click
  // can try again.
  if (!List_Cell_Under(List, *this, row, 1, point, cell)) return;
  Editor.MoveWindow(&cell);
  Editor.ShowWindow(SW_SHOW);
  Edited_Row = row;
  List.Edit_Row = row;
  Editor.SetFocus();
  Editor.SetSel(0, 10);
}

void Dlg_TK_Name_Define::On_Editor_Killfocus() {
  // OnOK also calls this when no cell is open; the hidden editor then has nothing to store.
  if (!Editor.IsWindowVisible()) return;
  UpdateData(TRUE);
  if (Edited_Row >= 0 && Edited_Row < static_cast<int>(Row_Names.size())) {
    const int name = Row_Names[static_cast<std::size_t>(Edited_Row)];
    if (name >= 0) {
      // The list shows the cleaned name, which may differ from what was typed.
      Names[static_cast<std::size_t>(name)] = Clean_Long_Paper_Name(Editor_Text);
      List.SetItemText(Edited_Row, 1, kIndent + Names[static_cast<std::size_t>(name)]);
    }
  }
  Editor.ShowWindow(SW_HIDE);
  Edited_Row = -1;
  List.Edit_Row = -1;
}

void Dlg_TK_Name_Define::On_Reset() {
  if (MessageBoxW(m_hWnd, L"确实要重置吗 ?", L"加长图框命名", MB_YESNO) != IDYES) return;
  // The open cell is closed without storing its text, as the defaults replace the whole list
  // anyway.
  if (Editor.IsWindowVisible()) {
    Editor.ShowWindow(SW_HIDE);
    Edited_Row = -1;
    List.Edit_Row = -1;
  }
  Set_Default_Long_Paper_Names(Names);
  Show_Names();
}

void Dlg_TK_Name_Define::OnOK() {
  // Enter in the editor keeps what it shows, as leaving the cell would.
  On_Editor_Killfocus();
  // Until this line the changes live in the dialog's own copy, so Cancel needs no undo.
  G_TK_Library.Long_Paper_Names = Names;
  CDialog::OnOK();
}

BOOL Dlg_TK_Name_Define::PreTranslateMessage(MSG* message) {
  // Messages can arrive before OnInitDialog has created the tip window.
  if (Tool_Tip.m_hWnd != nullptr) Tool_Tip.RelayEvent(message);
  return CDialog::PreTranslateMessage(message);
}
