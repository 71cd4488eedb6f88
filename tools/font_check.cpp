/*
 * Lists the text styles of the current drawing, marks those whose font files the catalogue cannot
 * find, and lets the user pick replacements. Run_Font_Check drives it: the styles are read,
 * checked against a fresh catalogue and sorted, then handed to the dialog. The dialog edits only
 * the Text_Style objects in memory, so cancelling leaves the drawing untouched. After an OK,
 * Write_Changed_Styles compares the current values with the Old_ copies and writes back the styles
 * that differ. A regeneration follows only when something differed and the plain OK button was
 * used.
 */
#include "tools/font_check.h"

#include <algorithm>

#include "core/bplot_cfg.h"
#include "core/file_utils.h"
#include "core/module_instance.h"
#include "foundations/document_lock.h"
#include "foundations/modal_furniture.h"
#include "foundations/option_picker.h"
#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_symtab.h"
#include "gcad/ed/documents.h"
#include "plot/command_guard.h"
#include "tools/tool_commands.h"
#include "win/message_box.h"

// A column click flips the flag before sorting. The list opens sorted by name, so the first click
// on column 1 gives descending order, while the first click on column 2 or 3 gives ascending.
bool Font_Sort_Ascending[4] = {true, true, false, false};

namespace {

constexpr int kList = 1164;
constexpr int kRed_Label = 881;
constexpr int kReplace_Fonts = 974;
constexpr int kReplace_Big_Fonts = 975;
constexpr int kShow_All = 942;
constexpr int kOk_No_Regen = 3;
constexpr int kHand_Cursor = 709;
constexpr int kPicker_Column_Width = 120;

CString Lower(CString text) {
  text.MakeLower();
  return text;
}

// Column 2 shows the typeface of a TrueType style, else its file.
CString Standard_Key(const Text_Style& style) { return style.Typeface.IsEmpty() ? style.Font_File : style.Typeface; }

// Keys are lower-cased because Compare_Utf16 compares code units, where "Z" would come before "a".
CString Sort_Key(const Text_Style& style, int column) {
  switch (column) {
    case 1:
      return Lower(style.Name);
    case 2:
      return Lower(Standard_Key(style));
    default:
      return Lower(style.Big_Font_File);
  }
}

// Columns of the picker from its item count, as the host's pickers lay out long lists.
int Picker_Columns(int n) {
  // The result is the number of extra columns: 19 names give 0, 100 give 5, and 200 would give 10
  // but are capped at 7. At 400 names it is 10, at 900 it is 20.
  if (n <= 320) return std::min(n / 20, 7);
  if (n <= 550) return std::min(n / 40, 12);
  return n / 45;
}

// Returns a reference, so Choose_Replacement both reads the remembered font and stores the new one
// through it.
CString& Stored_Choice(Font_Kind kind) {
  return kind == Font_Kind::Standard ? G_BPlot_Cfg.Shx_Font : G_BPlot_Cfg.Big_Font;
}

// Case is ignored because Run_Font_Check lower-cases the current names while the Old_ copies keep
// the drawing's spelling. The last test catches a style that is given the file name it already
// had: only its typeface was cleared, yet it must be written.
bool Is_Changed(const Text_Style& style) {
  return style.Old_Font_File.CompareNoCase(style.Font_File) != 0 ||
         style.Old_Big_Font_File.CompareNoCase(style.Big_Font_File) != 0 ||
         (!style.Old_Typeface.IsEmpty() && style.Typeface.IsEmpty());
}

// A record that does not open is left as it was; the others are still written. False when none changed.
bool Write_Changed_Styles(const std::vector<std::unique_ptr<Text_Style>>& styles) {
  // Tested before the document is locked. The false result also stops the caller from asking for a
  // regeneration.
  if (std::none_of(styles.begin(), styles.end(), [](const auto& style) { return Is_Changed(*style); })) return false;
  Document_Lock lock;
  for (const auto& style : styles) {
    if (!Is_Changed(*style)) continue;
    const bool typeface_cleared = !style->Old_Typeface.IsEmpty() && style->Typeface.IsEmpty();
    GcDbObject* object = nullptr;
    if (gcdbOpenObject(object, style->Style_Id, GcDb::kForWrite) != Gcad::eOk) continue;
    if (auto* record = GcDbTextStyleTableRecord::cast(object)) {
      (void)record->setFileName(style->Font_File);
      (void)record->setBigFontFileName(style->Big_Font_File);
      // A style given an SHX file draws with it only once its TrueType face is gone.
      if (typeface_cleared) (void)record->setFont(L"", false, false, 0, 0);
    }
    // Outside the cast test, so an object that opened but is of another type is closed as well.
    object->close();
  }
  // True says that a change was due, even if a record could not be opened.
  return true;
}

}  // namespace

void Add_Font_Extension(CString& name) {
  if (name.IsEmpty()) return;
  // Three characters cannot hold a dot and a three-letter extension, so the suffix is added
  // without a test.
  if (name.GetLength() <= 3) {
    name += L".shx";
    return;
  }
  const CString end = name.Right(4);
  if (end.CompareNoCase(L".ttf") != 0 && end.CompareNoCase(L".shx") != 0) name += L".shx";
}

void Collect_Text_Styles(Style_Lists& lists) {
  // Old contents go first, so an early return leaves the lists empty.
  lists = Style_Lists();
  GcDbDatabase* db = gcdbCurDwg();
  if (db == nullptr) return;
  GcDbTextStyleTable* table = nullptr;
  if (db->getTextStyleTable(table, GcDb::kForRead) != Gcad::eOk) return;
  // The ids are copied out so that the table can be closed before the records are opened one by
  // one.
  const GcDbObjectIdArray ids = table->Records(false);
  table->close();
  for (const GcDbObjectId& id : ids) {
    GcDbTextStyleTableRecord* record = nullptr;
    if (gcdbOpenObject(record, id, GcDb::kForRead) != Gcad::eOk) continue;
    // The pointers start as null because the getters' status is ignored; a file name left null
    // becomes an empty string below.
    const GCHAR* name = nullptr;
    const GCHAR* file = nullptr;
    const GCHAR* big = nullptr;
    (void)record->getName(name);
    (void)record->fileName(file);
    (void)record->bigFontFileName(big);
    std::wstring face;
    bool bold = false, italic = false;
    int charset = 0, pitch = 0;
    (void)record->font(face, bold, italic, charset, pitch);
    record->close();
    // Skipped before anything is appended, so the five lists keep equal lengths and one index
    // serves them all.
    if (name == nullptr || *name == 0) continue;
    CString font_file = file ? file : L"";
    CString big_file = big ? big : L"";
    // The catalogue is searched by full file name, so a style that says "txt" must become
    // "txt.shx" before the check.
    Add_Font_Extension(font_file);
    Add_Font_Extension(big_file);
    lists.Names.emplace_back(name);
    lists.Font_Files.push_back(font_file);
    lists.Big_Font_Files.push_back(big_file);
    lists.Typefaces.emplace_back(face);
    lists.Ids.push_back(id);
  }
}

// ---- the dialog

BEGIN_MESSAGE_MAP(Dlg_Font, CGcUiDialog)
ON_BN_CLICKED(kOk_No_Regen, &Dlg_Font::On_OK_No_Regen)
ON_BN_CLICKED(kReplace_Fonts, &Dlg_Font::On_Replace_All_Fonts)
ON_BN_CLICKED(kReplace_Big_Fonts, &Dlg_Font::On_Replace_All_Big_Fonts)
ON_BN_CLICKED(kShow_All, &Dlg_Font::On_Show_All_Styles)
ON_NOTIFY(NM_CLICK, kList, &Dlg_Font::On_List_Click)
ON_NOTIFY(LVN_COLUMNCLICK, kList, &Dlg_Font::On_List_Column_Click)
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

Dlg_Font::Dlg_Font(CWnd* parent) : CGcUiDialog(835, parent) {}
Dlg_Font::~Dlg_Font() = default;

void Dlg_Font::DoDataExchange(CDataExchange* dx) {
  CGcUiDialog::DoDataExchange(dx);
  DDX_Control(dx, kList, List);
  DDX_Check(dx, kShow_All, Show_All);
}

// Row i of the list is element i of this result. The vector is built anew on each call, so a row
// number holds only until the next sort or change of the check box. The pointers stay owned by
// All_Styles.
std::vector<Text_Style*> Dlg_Font::Shown() const {
  if (!Show_All) return Missing_Styles;
  std::vector<Text_Style*> all;
  for (const auto& style : All_Styles) all.push_back(style.get());
  return all;
}

BOOL Dlg_Font::OnInitDialog() {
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
       {Button_Look{Ok_Button, IDOK, 295, 296}, Button_Look{Cancel_Button, IDCANCEL, 298, 297},
        Button_Look{Replace_Fonts_Button, kReplace_Fonts, 212, 210},
        Button_Look{Replace_Big_Fonts_Button, kReplace_Big_Fonts, 212, 210},
        Button_Look{Ok_No_Regen_Button, kOk_No_Regen, 295, 296}}) {
    look.button.SubclassDlgItem(static_cast<UINT>(look.id), this);
    look.button.Set_Icons(look.hover, look.normal, 32);
    (void)look.button.Set_Cursor(kHand_Cursor);
    look.button.Set_Hover_Text_Colour(RGB(255, 0, 0), 0);
  }

  List.SetExtendedStyle(List.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  List.Outline_Mode = 2;
  CRect client;
  List.GetClientRect(&client);
  // The columns take 0.8 + 2 + 2 + 2 = 6.8 sevenths of the width. With 700 pixels they are 80,
  // 200, 200 and 200, leaving 20 free.
  const double w = client.Width() / 7.0;
  List.InsertColumn(0, L"序号", LVCFMT_CENTER, static_cast<int>(0.8 * w));
  List.InsertColumn(1, L" 字体样式名称 ", LVCFMT_CENTER, static_cast<int>(2 * w));
  List.InsertColumn(2, L" 标准字体文件 ", LVCFMT_CENTER, static_cast<int>(2 * w));
  List.InsertColumn(3, L" 大字体文件 ", LVCFMT_CENTER, static_cast<int>(2 * w));

  // With nothing missing the short list would be empty, so all styles are shown and the box is
  // locked. This must come before UpdateData, which copies Show_All to the check box.
  if (Missing_Styles.empty()) {
    Show_All = 1;
    if (CWnd* check = GetDlgItem(kShow_All)) check->EnableWindow(FALSE);
  }
  UpdateData(FALSE);
  Fill_List();
  Update_Replace_Buttons();
  return TRUE;
}

// Rebuilds all rows from Shown. The marks are cleared too, since after a sort or a switch of lists
// a row number stands for another style.
void Dlg_Font::Fill_List() {
  List.DeleteAllItems();
  List.Mark_Rows.clear();
  List.Mark_Columns.clear();
  List.Hover_Columns = {2, 3};
  List.Group_Hover_Columns = {2, 3};
  const std::vector<Text_Style*> shown = Shown();
  for (int i = 0; i < static_cast<int>(shown.size()); ++i) {
    const Text_Style& style = *shown[static_cast<std::size_t>(i)];
    CString number;
    number.Format(L"%2d", i + 1);
    List.InsertItem(i, number);
    List.SetItemText(i, 1, style.Name);
    CString standard = Standard_Key(style);
    List.SetItemText(i, 2, standard.IsEmpty() ? CString(L"---") : standard);
    List.SetItemText(i, 3, style.Big_Font_File.IsEmpty() ? CString(L"---") : style.Big_Font_File);
    // Indexed by column. A style lacking only its big font is red in columns 0 and 3. Any_Missing
    // is not reset by a replacement, so the row number stays red afterwards.
    const bool red[] = {style.Any_Missing, false, style.Font_Missing, style.Big_Font_Missing};
    for (int column = 0; column < 4; ++column) {
      if (red[column])
        List.Mark_Cell(i, column);
      else
        List.Unmark_Cell(i, column);
    }
  }
}

// Looks at the shown styles only, so it must run again after the list is switched or a font is
// replaced.
void Dlg_Font::Update_Replace_Buttons() {
  bool standard = false, big = false;
  for (const Text_Style* style : Shown()) {
    standard = standard || style->Font_Missing;
    big = big || style->Big_Font_Missing;
  }
  if (CWnd* button = GetDlgItem(kReplace_Fonts)) button->EnableWindow(standard);
  if (CWnd* button = GetDlgItem(kReplace_Big_Fonts)) button->EnableWindow(big);
}

void Dlg_Font::On_Show_All_Styles() {
  Show_All = IsDlgButtonChecked(kShow_All) == BST_CHECKED ? 1 : 0;
  Fill_List();
  Update_Replace_Buttons();
}

void Dlg_Font::On_List_Column_Click(NMHDR* header, LRESULT* result) {
  *result = 0;
  const int column = reinterpret_cast<const NMLISTVIEW*>(header)->iSubItem;
  // Column 0 holds the row number, which Fill_List assigns afresh, so it is no sort key.
  if (column < 1 || column > 3) return;
  Font_Sort_Ascending[column] = !Font_Sort_Ascending[column];
  const bool ascending = Font_Sort_Ascending[column];
  // Stable: equal keys keep their order, as an exchange of strict neighbours does.
  const auto before = [column, ascending](const Text_Style* a, const Text_Style* b) {
    // Both directions use a strict comparison. Negating the ascending test would make equal keys
    // come before each other, which std::stable_sort does not allow.
    const int order = Compare_Utf16(Sort_Key(*a, column), Sort_Key(*b, column));
    return ascending ? order < 0 : order > 0;
  };
  // Only the list on view is reordered. Sorting All_Styles moves the owning pointers, not the
  // styles, so the raw pointers in Missing_Styles stay valid.
  if (Show_All) {
    std::stable_sort(All_Styles.begin(), All_Styles.end(),
                     [&before](const auto& a, const auto& b) { return before(a.get(), b.get()); });
  } else {
    std::stable_sort(Missing_Styles.begin(), Missing_Styles.end(), before);
  }
  Fill_List();
}

void Dlg_Font::On_List_Click(NMHDR* header, LRESULT* result) {
  *result = 0;
  const auto* click = reinterpret_cast<const NMITEMACTIVATE*>(header);
  const int row = click->iItem;
  // A click below the last row arrives with item -1.
  if (row < 0 || row >= static_cast<int>(Shown().size())) return;
  if (click->iSubItem != 2 && click->iSubItem != 3) return;
  std::vector<int> rows = List.Click_Rows();
  // An empty list would tell Choose_Replacement to replace every missing font, so the clicked row
  // stands in.
  if (rows.empty()) rows = {row};
  Choose_Replacement(click->iSubItem == 2 ? Font_Kind::Standard : Font_Kind::Big, rows);
}

void Dlg_Font::On_Replace_All_Fonts() { Choose_Replacement(Font_Kind::Standard, {}); }
void Dlg_Font::On_Replace_All_Big_Fonts() { Choose_Replacement(Font_Kind::Big, {}); }

void Dlg_Font::Choose_Replacement(Font_Kind kind, const std::vector<int>& rows) {
  const std::vector<Text_Style*> shown = Shown();
  for (int row : rows) List.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
  // TrueType fonts are not offered; a replacement is an SHX or big font file.
  const Font_List& fonts = kind == Font_Kind::Standard ? Catalogue.Shx_Fonts : Catalogue.Big_Fonts;
  Dlg_Options picker(nullptr);
  picker.Title = kind == Font_Kind::Standard ? L"选择标准字体文件" : L"选择大字体文件";
  // The picker empties its items when it closes: the names are kept here.
  std::vector<CString> names;
  for (const auto& font : fonts) {
    names.push_back(font->File_Name);
    picker.Items.Add(font->File_Name);
  }
  const int n = static_cast<int>(names.size());
  const int b = Picker_Columns(n);
  // For example, 100 names give 5 extra columns and a width of 120 * 6 = 720.
  picker.Extra_Columns = b;
  picker.Width = kPicker_Column_Width * (b + 1);
  const auto index_of = [&names, n](const CString& name) {
    for (int i = 0; i < n; ++i)
      if (names[static_cast<std::size_t>(i)].CompareNoCase(name) == 0) return i;
    return -1;
  };
  // The remembered font is preselected first. For a single row its own file takes precedence if it
  // is in the list; a missing file is not, so the remembered one stays.
  picker.Current = index_of(Stored_Choice(kind));
  if (rows.size() == 1 && rows[0] >= 0 && rows[0] < static_cast<int>(shown.size())) {
    const Text_Style& style = *shown[static_cast<std::size_t>(rows[0])];
    const CString& own = kind == Font_Kind::Standard ? style.Font_File : style.Big_Font_File;
    if (!own.IsEmpty() && index_of(own) >= 0) picker.Current = index_of(own);
  }
  // Cancelling or leaving nothing selected changes neither the styles nor the remembered font.
  if (picker.DoModal() != IDOK || picker.Current < 0 || picker.Current >= n) return;
  const CString chosen = names[static_cast<std::size_t>(picker.Current)];
  // Replacing all touches only styles whose file of this kind is missing, whereas rows given
  // explicitly are changed even if their font was found.
  if (rows.empty()) {
    for (int row = 0; row < static_cast<int>(shown.size()); ++row) {
      const Text_Style& style = *shown[static_cast<std::size_t>(row)];
      if (kind == Font_Kind::Standard ? style.Font_Missing : style.Big_Font_Missing) Set_Row_Font(kind, row, chosen);
    }
  } else {
    for (int row : rows)
      if (row >= 0 && row < static_cast<int>(shown.size())) Set_Row_Font(kind, row, chosen);
  }
  Stored_Choice(kind) = Lower(chosen);
  Update_Replace_Buttons();
}

// The row must be valid, which Choose_Replacement checks. Nothing is refilled or re-sorted here
// and the style stays in Missing_Styles, so the caller's remaining row numbers keep their meaning.
void Dlg_Font::Set_Row_Font(Font_Kind kind, int row, const CString& file_name) {
  Text_Style& style = *Shown()[static_cast<std::size_t>(row)];
  const CString name = Lower(file_name);
  if (kind == Font_Kind::Big) {
    style.Big_Font_File = name;
    style.Big_Font_Missing = false;
    List.SetItemText(row, 3, name);
    List.Unmark_Cell(row, 3);
  } else {
    style.Font_File = name;
    // A typeface left in place would still be shown in column 2, and its clearing is what tells
    // Write_Changed_Styles to remove the TrueType face from the record.
    style.Typeface.Empty();
    style.Font_Missing = false;
    List.SetItemText(row, 2, name);
    List.Unmark_Cell(row, 2);
  }
}

void Dlg_Font::OnOK() {
  Regen_Requested = true;
  CGcUiDialog::OnOK();
}

// Calls the base directly, not Dlg_Font::OnOK, so the dialog is accepted while Regen_Requested
// stays false.
void Dlg_Font::On_OK_No_Regen() { CGcUiDialog::OnOK(); }

void Dlg_Font::OnCancel() { CGcUiDialog::OnCancel(); }

HBRUSH Dlg_Font::OnCtlColor(CDC* dc, CWnd* control, UINT kind) {
  HBRUSH brush = CGcUiDialog::OnCtlColor(dc, control, kind);
  // Set after the base call, so nothing the base does to the text colour can undo it.
  if (control != nullptr && control->GetDlgCtrlID() == kRed_Label) dc->SetTextColor(RGB(255, 0, 0));
  return brush;
}

// ---- command 20

void Run_Font_Check() {
  Command_Frame frame;
  Style_Lists lists;
  Collect_Text_Styles(lists);
  Plugin_Resource_Scope resources;
  Dlg_Font dialog(gdsw_gcadMainWnd());
  // Must come before the loop, which looks up each font file in this catalogue.
  dialog.Catalogue.Refresh();
  for (std::size_t i = 0; i < lists.Names.size(); ++i) {
    auto style = std::make_unique<Text_Style>();
    style->Name = lists.Names[i];
    style->Style_Id = lists.Ids[i];
    style->Font_File = style->Old_Font_File = lists.Font_Files[i];
    style->Typeface = style->Old_Typeface = lists.Typefaces[i];
    style->Big_Font_File = style->Old_Big_Font_File = lists.Big_Font_Files[i];
    style->Font_Missing = !Find_Font_File(dialog.Catalogue, style->Font_File);
    style->Big_Font_Missing = !Find_Font_File(dialog.Catalogue, style->Big_Font_File);
    style->Any_Missing = style->Font_Missing || style->Big_Font_Missing;
    dialog.All_Styles.push_back(std::move(style));
  }
  // Sorted before Missing_Styles is filled, so that list takes over the same order.
  std::stable_sort(dialog.All_Styles.begin(), dialog.All_Styles.end(),
                   [](const auto& a, const auto& b) { return Compare_Utf16(Lower(a->Name), Lower(b->Name)) < 0; });
  for (const auto& style : dialog.All_Styles) {
    style->Font_File.MakeLower();
    style->Big_Font_File.MakeLower();
    if (style->Any_Missing) dialog.Missing_Styles.push_back(style.get());
  }
  if (dialog.Missing_Styles.empty() &&
      MessageBoxW(Main_Window_Handle(), L"无字体文件缺失 !\n\n是否继续查看所有的字体样式 ?", L"字体文件检查",
                  MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  if (dialog.DoModal() != IDOK) return;
  // The order of the tests matters: the styles are written first, whichever OK button was used,
  // and only then does the regeneration flag count.
  if (!Write_Changed_Styles(dialog.All_Styles) || !dialog.Regen_Requested) return;
  if (GcApDocument* document = gcDocManager->curDocument())
    (void)gcDocManager->sendStringToExecute(document, L"_REGEN\n", true, false, false);
}
