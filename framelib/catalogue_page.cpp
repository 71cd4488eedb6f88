/*
 * Edits the look of the catalogue table straight in G_TK_Library and redraws a scaled preview from
 * the same data. A picked text fills Catalogue_Style, while adding or removing a column changes
 * Column_Kinds and Column_Widths, two lists matched by index. Handlers change the library first
 * and then call Refresh_Preview, which only invalidates; OnPaint does the drawing. The border tick
 * is the exception: it stays in the check box until the manager's Take_Pages copies it to the
 * library. Drawing picks run between Hide_Manager and Show_Manager so that the user can reach the
 * drawing.
 */
#include "framelib/catalogue_page.h"

#include <algorithm>
#include <cmath>

#include "core/file_utils.h"
#include "foundations/colour_list_box.h"
#include "foundations/drawing_helper.h"
#include "foundations/option_picker.h"
#include "framelib/frame_definition.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_symtab.h"
#include "win/message_box.h"

namespace {

constexpr int kPickText = 200;
constexpr int kAddColumn = 897;
constexpr int kRemoveColumn = 224;
constexpr int kColourText = 229;
constexpr int kSwatch = 399;
constexpr int kStyleLine = 230;
constexpr int kPreview = 215;
constexpr int kBorders = 898;
constexpr int kNote = 881;
constexpr int kKinds = 9;

// The index in this table is the column kind that the library stores in Column_Kinds, so a change
// of order would give existing columns other headings.
const wchar_t* const kKind_Names[kKinds] = {L"序号",  L"图号",  L"版次", L"图名", L"日期",
                                            L"信息1", L"信息2", L"图幅", L"比例"};

void Information(CWnd& owner, const wchar_t* text) {
  MessageBoxW(owner.GetSafeHwnd(), text, L"Kovrin", MB_OK | MB_ICONINFORMATION);
}

// Turns a drawing colour index into a screen colour; the parts start at zero, so they are defined
// even if the helper leaves them untouched.
COLORREF Rgb_Of(int colour) {
  int r = 0, g = 0, b = 0;
  G_Drawing_Helper.Colour_Rgb(colour, r, g, b);
  return RGB(r, g, b);
}

// Takes the style group from a text, its style and its layer.
void Take_Text(const GcDbText& text, TK_Catalogue_Style& style) {
  style.Text_Height = text.height();
  style.Text_Width_Factor = text.widthFactor();
  style.Layer_Name = text.layer();
  style.Text_Colour = text.colorIndex();
  // Style and layer are opened separately, and when one can't be opened or one of its names can't
  // be read, the style keeps the values it had for those fields.
  GcDbTextStyleTableRecord* record = nullptr;
  if (gcdbOpenObject(record, text.textStyle(), GcDb::kForRead) == Gcad::eOk) {
    const GCHAR* name = nullptr;
    if (record->getName(name) == Gcad::eOk && name != nullptr) style.Style_Name = name;
    const GCHAR* file = nullptr;
    if (record->fileName(file) == Gcad::eOk && file != nullptr) style.Font_File = file;
    const GCHAR* big = nullptr;
    if (record->bigFontFileName(big) == Gcad::eOk && big != nullptr) style.Big_Font_File = big;
    style.Style_Text_Size = record->textSize();
    style.Style_Width_Factor = record->xScale();
    style.Style_Is_Shape_File = record->isShapeFile() ? 1 : 0;
    // An opened record has to be closed again, or later attempts to open it for writing would
    // fail.
    record->close();
  }
  GcDbLayerTableRecord* layer = nullptr;
  if (gcdbOpenObject(layer, text.layerId(), GcDb::kForRead) == Gcad::eOk) {
    style.Layer_Colour = layer->colorIndex();
    CString linetype;
    if (G_Drawing_Helper.Linetype_Name(linetype, layer->linetypeObjectId())) style.Layer_Linetype = linetype;
    style.Layer_Lineweight = static_cast<int>(layer->lineWeight());
    layer->close();
  }
}

}  // namespace

// A kind outside 0 to 8 gives an empty text instead of reading past the table; OnPaint relies on
// this when it passes -1 for a width without a kind.
const wchar_t* Column_Kind_Name(int kind) { return kind >= 0 && kind < kKinds ? kKind_Names[kind] : L""; }

CString Catalogue_Style_Line(const TK_Catalogue_Style& style) {
  CString line;
  const double h = style.Text_Height;
  // Both limits are exclusive and the integer form cuts off the decimals: 350.7 shows as 350, 100
  // as 100.0, 10 as 10.00 and 3.5 as 3.50.
  if (h > 100)
    line.Format(L"字型：%s     字高：%d     图层：%s", style.Style_Name.GetString(), static_cast<int>(h),
                style.Layer_Name.GetString());
  else if (h > 10)
    line.Format(L"字型：%s     字高：%.1f     图层：%s", style.Style_Name.GetString(), h, style.Layer_Name.GetString());
  else
    line.Format(L"字型：%s     字高：%.2f     图层：%s", style.Style_Name.GetString(), h, style.Layer_Name.GetString());
  return line;
}

// Goes through the selected entities until one yields a text. An entity that can't be opened, or
// an MTEXT whose first piece is no TEXT, is passed over, and false comes back if none was usable.
bool Pick_Catalogue_Text(TK_Catalogue_Style& style) {
  GcDbObjectIdArray ids;
  if (!G_Drawing_Helper.Select_Typed(L"\n选择字符：", L"Text,MText", ids, false, true)) return false;
  for (const GcDbObjectId id : ids) {
    GcDbEntity* entity = nullptr;
    if (gcdbOpenObject(entity, id, GcDb::kForRead) != Gcad::eOk) continue;
    bool used = false;
    if (const auto* text = GcDbText::cast(entity)) {
      Take_Text(*text, style);
      used = true;
    } else if (const auto* mtext = GcDbMText::cast(entity)) {
      // An MTEXT has no single style to read, so it is exploded into plain TEXT pieces. These are
      // new objects outside the drawing that belong to the caller, so they are read first and
      // given to Delete_All afterwards.
      GcDbVoidPtrArray pieces;
      if (mtext->explode(pieces) == Gcad::eOk && !pieces.empty()) {
        if (const auto* first = GcDbText::cast(static_cast<GcDbEntity*>(pieces.front()))) {
          Take_Text(*first, style);
          used = true;
        }
      }
      G_Drawing_Helper.Delete_All(pieces);
    }
    // Closed before the return, so the entity does not stay open on either path.
    entity->close();
    if (used) return true;
  }
  return false;
}

BEGIN_MESSAGE_MAP(Dlg_TK_Define2, Library_Page)
ON_BN_CLICKED(kPickText, &Dlg_TK_Define2::On_Pick_Text)
ON_BN_CLICKED(kAddColumn, &Dlg_TK_Define2::On_Add_Column)
ON_BN_CLICKED(kRemoveColumn, &Dlg_TK_Define2::On_Remove_Column)
ON_BN_CLICKED(kBorders, &Dlg_TK_Define2::On_Border_Lines)
ON_WM_PAINT()
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

void Dlg_TK_Define2::DoDataExchange(CDataExchange* dx) {
  Library_Page::DoDataExchange(dx);
  DDX_Check(dx, kBorders, Border_Lines);
  DDX_Text(dx, kColourText, Colour_Text);
  DDX_Text(dx, kStyleLine, Style_Text);
}

BOOL Dlg_TK_Define2::OnInitDialog() {
  Library_Page::OnInitDialog();
  struct Look {
    int id;
    WORD hover, normal;
  };
  const Look looks[3] = {{kPickText, 212, 210}, {kAddColumn, 634, 633}, {kRemoveColumn, 632, 631}};
  for (int i = 0; i < 3; ++i) {
    Buttons[i].SubclassDlgItem(static_cast<UINT>(looks[i].id), this);
    Buttons[i].Set_Icons(looks[i].hover, looks[i].normal, 32);
    (void)Buttons[i].Set_Cursor(709);
    Buttons[i].Set_Hover_Text_Colour(RGB(255, 0, 0), 0);
  }
  // The library value goes into the member first, because UpdateData(FALSE) ticks the box from the
  // member and OnPaint then reads the box.
  Border_Lines = G_TK_Library.Border_Lines;
  UpdateData(FALSE);
  Show_Style_Text();
  Refresh_Preview();
  return TRUE;
}

// Shows either the colour label or the swatch. Index 256 means ByLayer and 0 ByBlock, neither of
// which has a colour of its own, so they appear as words; for example, index 1 hides the label and
// shows a filled swatch.
void Dlg_TK_Define2::Show_Style_Text() {
  const TK_Catalogue_Style& style = G_TK_Library.Catalogue_Style;
  const bool named = style.Text_Colour == 256 || style.Text_Colour == 0;
  Colour_Text = style.Text_Colour == 0 ? L"ByBlock" : L"ByLayer";
  if (CWnd* label = GetDlgItem(kColourText)) label->ShowWindow(named ? SW_SHOW : SW_HIDE);
  if (CWnd* swatch = GetDlgItem(kSwatch)) swatch->ShowWindow(named ? SW_HIDE : SW_SHOW);
  Style_Text = Catalogue_Style_Line(style);
  // The two texts are set one by one because UpdateData(FALSE) would also write Border_Lines to
  // the check box and undo a tick the user has just changed.
  SetDlgItemText(kColourText, Colour_Text);
  SetDlgItemText(kStyleLine, Style_Text);
  const CRect swatch = Control_Rect(kSwatch);
  InvalidateRect(&swatch, FALSE);
}

// Call this after a change to the columns or the style: it also disables the remove button once no
// column is left.
void Dlg_TK_Define2::Refresh_Preview() {
  if (CWnd* remove = GetDlgItem(kRemoveColumn)) remove->EnableWindow(G_TK_Library.Column_Kinds.empty() ? FALSE : TRUE);
  const CRect preview = Control_Rect(kPreview);
  InvalidateRect(&preview, FALSE);
}

// Gives a control's place in client coordinates, as painting and invalidating need them;
// GetWindowRect alone answers in screen coordinates. A control that doesn't exist gives an empty
// rectangle.
CRect Dlg_TK_Define2::Control_Rect(int id) {
  CRect rect;
  if (CWnd* control = GetDlgItem(id)) {
    control->GetWindowRect(&rect);
    ScreenToClient(&rect);
  }
  return rect;
}

void Dlg_TK_Define2::On_Pick_Text() {
  Hide_Manager();
  const bool taken = Pick_Catalogue_Text(G_TK_Library.Catalogue_Style);
  // Comes before the test of the result so that the manager also returns after a cancelled pick.
  Show_Manager();
  if (!taken) return;
  Show_Style_Text();
  Refresh_Preview();
}

void Dlg_TK_Define2::On_Add_Column() {
  TK_Library& library = G_TK_Library;
  // Only kinds not yet in the table are offered, so a kind can't be added twice here. The picker's
  // index counts within this list: with columns 0 and 3 present the candidates are 1, 2, 4, 5, 6,
  // 7 and 8, and item 2 stands for kind 4.
  std::vector<int> candidates;
  for (int kind = 0; kind < kKinds; ++kind)
    if (std::find(library.Column_Kinds.begin(), library.Column_Kinds.end(), kind) == library.Column_Kinds.end())
      candidates.push_back(kind);
  if (candidates.empty()) {
    Information(*this, L"所有信息均已加入目录列表 !");
    return;
  }
  Dlg_Options picker(this);
  picker.Title = L"选择要添加的列";
  picker.Width = 150;
  for (const int kind : candidates) picker.Items.Add(Column_Kind_Name(kind));
  picker.Current = 0;
  if (picker.DoModal() != IDOK || picker.Current < 0 || picker.Current >= static_cast<int>(candidates.size())) return;
  const int kind = candidates[static_cast<std::size_t>(picker.Current)];
  Hide_Manager();
  GcDbExtents cell;
  // The base is the origin because only the size of the picked cell matters. Pick_Range refuses
  // sides up to 1e-5, so width and row height are positive here.
  const bool picked = Dlg_TK_Set::Pick_Range(cell, GcGePoint3d(0, 0, 0));
  Show_Manager();
  if (!picked) return;
  // Kind and width are appended together, and only after a successful pick, to keep the two lists
  // in step.
  library.Column_Kinds.push_back(kind);
  library.Column_Widths.push_back(cell.maxPoint().x - cell.minPoint().x);
  // The last column added decides the row height of the whole table.
  library.Row_Height = cell.maxPoint().y - cell.minPoint().y;
  Refresh_Preview();
}

void Dlg_TK_Define2::On_Remove_Column() {
  TK_Library& library = G_TK_Library;
  if (library.Column_Kinds.empty()) {
    Information(*this, L"列表为空，无列可删除 !");
    return;
  }
  Dlg_Options picker(this);
  picker.Title = L"选择要删除的列";
  picker.Width = 150;
  // Items are listed in column order, duplicates included, so the picked index can be used
  // directly as the column index.
  for (const int kind : library.Column_Kinds) picker.Items.Add(Column_Kind_Name(kind));
  picker.Current = 0;
  if (picker.DoModal() != IDOK) return;
  const int at = picker.Current;
  if (at < 0 || at >= static_cast<int>(library.Column_Kinds.size())) return;
  library.Column_Kinds.erase(library.Column_Kinds.begin() + at);
  // The width list is tested on its own because it may be shorter than the kinds. Row_Height stays
  // as it is, even when the last column goes.
  if (at < static_cast<int>(library.Column_Widths.size()))
    library.Column_Widths.erase(library.Column_Widths.begin() + at);
  Refresh_Preview();
}

// Nothing is stored here; OnPaint reads the check box itself.
void Dlg_TK_Define2::On_Border_Lines() { Refresh_Preview(); }

// Without columns there is no table to judge, so the page passes. Otherwise row height and text
// height must be positive, and a ratio from 1 to 5 passes without a question: 8 to 3.5 is about
// 2.3 and passes, while 30 to 3.5 is about 8.6 and asks the user.
bool Dlg_TK_Define2::Check_Settings() {
  const TK_Library& library = G_TK_Library;
  if (library.Column_Kinds.empty()) return true;
  const double row = library.Row_Height, text = library.Catalogue_Style.Text_Height;
  if (row <= 0) {
    Information(*this, L"点取的目录行高小于等于 0 ，有误 !");
    return false;
  }
  if (text <= 0) {
    Information(*this, L"选择的字符高度小于等于 0 ，有误 !");
    return false;
  }
  const double ratio = row / text;
  CString question;
  if (ratio < 1)
    question.Format(L"目录行高 %.1f 小于字符高度 %.1f\n\n是否确认 ？", row, text);
  else if (ratio > 5)
    question.Format(L"目录行高 %.1f ，字符高度 %.1f\n\n两者相差过大，是否确认 ？", row, text);
  else
    return true;
  return MessageBoxW(GetSafeHwnd(), question, L"Kovrin", MB_YESNO) != IDNO;
}

void Dlg_TK_Define2::OnPaint() {
  CPaintDC dc(this);
  const TK_Library& library = G_TK_Library;
  const TK_Catalogue_Style& style = library.Catalogue_Style;
  if (style.Text_Colour >= 1 && style.Text_Colour <= 255) {
    const CRect swatch = Control_Rect(kSwatch);
    dc.FillSolidRect(&swatch, Rgb_Of(style.Text_Colour));
  }
  const CRect frame = Control_Rect(kPreview);
  dc.FillSolidRect(&frame, RGB(0, 0, 0));
  CRect area = frame;
  area.DeflateRect(10, 10);
  double total = 0;
  for (const double w : library.Column_Widths) total += w;
  // One scale for both directions keeps the proportions. With 400 by 60 pixels inside the margin,
  // a row height of 8 and widths adding up to 200, the candidates are 7.5 and 2, so the scale is 2
  // and the row is 16 pixels high, starting 22 below the top. The lower limits avoid a division by
  // zero for an empty table.
  const double d = std::min(area.Height() / std::max(library.Row_Height, 1e-5), area.Width() / std::max(total, 1e-5));
  const double row_height = d * library.Row_Height;
  const double top = area.top + (area.Height() - row_height) / 2;
  double left = area.left + (area.Width() - d * total) / 2;
  // Read from the control, not from Border_Lines, so the preview follows a tick at once.
  const bool borders = IsDlgButtonChecked(kBorders) != 0;
  // ByLayer takes the colour of the text's layer; ByBlock and other values outside 1 to 255 fall
  // back to index 7.
  const int text_colour = style.Text_Colour >= 1 && style.Text_Colour <= 255 ? style.Text_Colour
                          : style.Text_Colour == 256                         ? style.Layer_Colour
                                                                             : 7;
  // Low rows get proportionally larger text to stay legible. A row of 16 pixels gives 4, then 5.3,
  // and ends at 8; a row of 40 keeps 10.
  double size = row_height / 4;
  if (size < 8) size = row_height / 3;
  if (size < 6) size = row_height / 2;
  dc.SetBkMode(TRANSPARENT);
  for (std::size_t i = 0; i < library.Column_Widths.size(); ++i) {
    const double width = d * library.Column_Widths[i];
    // Without borders the cells are still outlined in dark grey, so the column widths remain
    // visible on the black ground.
    const BYTE grey = borders ? 255 : 91;
    G_Paint_Helper.Draw_Rect_Outline(&dc, left, left + width, top, top + row_height, 1, grey, grey, grey);
    dc.SetTextColor(Rgb_Of(text_colour));
    const int kind = i < library.Column_Kinds.size() ? library.Column_Kinds[i] : -1;
    const CPoint centre(static_cast<int>(left + width / 2), static_cast<int>(top + row_height / 2));
    (void)G_Paint_Helper.Draw_Point_Text(&dc, centre, static_cast<int>(size * 10), Column_Kind_Name(kind));
    // The position stays a floating-point value, so rounding to pixels doesn't add up across the
    // columns.
    left += width;
  }
}

HBRUSH Dlg_TK_Define2::OnCtlColor(CDC* dc, CWnd* window, UINT kind) {
  HBRUSH brush = Library_Page::OnCtlColor(dc, window, kind);
  // Id 0 stands for no window and matches none of the tests below.
  const int id = window != nullptr ? window->GetDlgCtrlID() : 0;
  if (id == 882 || id == 883) dc->SetTextColor(RGB(255, 0, 0));
  if (id == kNote) dc->SetTextColor(RGB(0, 0, 200));
  return brush;
}
