// The catalogue table: the text style, the title lines wrapped by the width of their text, the texts row by row
// and the grid lines.
#include "dialogs/catalogue_table.h"

#include <algorithm>
#include <memory>

#include "core/file_utils.h"
#include "core/text_helper.h"
#include "dialogs/plot_job2.h"
#include "foundations/drawing_helper.h"
#include "frames/frame_filters.h"
#include "frames/paper_model.h"
#include "frames/tk_definitions.h"
#include "gcad/db/gcdb_entities.h"
#include "mfc/afx_window.h"
#include "win/message_box.h"

namespace {

constexpr int kTitle_Kind = 3;
constexpr int kMiddle_Left = 6;
constexpr int kMiddle_Centre = 7;
constexpr int kBy_Layer = 256;
const wchar_t* const kLine_Token = L"[++}";
const wchar_t* const kGrid_Layer = L"Defpoints";
// The colour a new "Defpoints" gets: an index colour, since its lines are drawn by layer.
constexpr int kGrid_Layer_Colour = 1;

GcDbObjectId Catalogue_Text_Style() {
  const TK_Catalogue_Style& s = G_TK_Library.Catalogue_Style;
  return G_Drawing_Helper.Find_Or_Add_Text_Style(s.Style_Name, s.Font_File, s.Big_Font_File, s.Style_Text_Size,
                                                 s.Style_Width_Factor, s.Style_Is_Shape_File != 0);
}

// Width of the text as a catalogue text entity shows it.
double Text_Width(const CString& text, GcDbObjectId style) {
  const TK_Catalogue_Style& s = G_TK_Library.Catalogue_Style;
  std::unique_ptr<GcDbText> entity(
      G_Drawing_Helper.Make_Text(0, 0, 0, 0, text, s.Text_Height, s.Text_Width_Factor, kMiddle_Left, 0, style));
  GcDbExtents box;
  if (entity == nullptr || entity->getGeomExtents(box) != Gcad::eOk) return 0;
  return box.maxPoint().x - box.minPoint().x;
}

// The title's parts between its line tokens (one at the very start parts nothing), each trimmed; empty parts
// make no line.
std::vector<CString> Title_Parts(CString title) {
  std::vector<CString> parts;
  title.Trim();
  if (title.IsEmpty()) return parts;
  const int token_length = static_cast<int>(wcslen(kLine_Token));
  int start = 0;
  for (int at = title.Find(kLine_Token, 1); at > 0; at = title.Find(kLine_Token, at + token_length)) {
    CString part = title.Mid(start, at - start);
    part.Trim();
    if (!part.IsEmpty()) parts.push_back(part);
    start = at + token_length;
  }
  CString last = title.Mid(start);
  last.Trim();
  if (!last.IsEmpty()) parts.push_back(last);
  return parts;
}

// Parts joined greedily into lines no wider than the column less a third of a row; a part wider than the
// column alone still makes its own line.
std::vector<CString> Title_Lines(const CString& title, double column_width, GcDbObjectId style) {
  const double margin = G_TK_Library.Row_Height / 3;
  std::vector<CString> lines;
  for (const CString& part : Title_Parts(title)) {
    if (!lines.empty()) {
      const CString joined = lines.back() + L" " + part;
      if (Text_Width(joined, style) + margin <= column_width) {
        lines.back() = joined;
        continue;
      }
    }
    lines.push_back(part);
  }
  return lines;
}

// The width of the title column, or a negative one when the table has none.
double Title_Column_Width() {
  const std::vector<int> kinds = Catalogue_Kinds();
  const std::vector<double> widths = Catalogue_Widths();
  const auto at = std::find(kinds.begin(), kinds.end(), kTitle_Kind);
  return at == kinds.end() ? -1 : widths[static_cast<std::size_t>(at - kinds.begin())];
}

// Rows a frame takes: its title's lines, at least one.
int Frame_Rows(const Plot_Drawing2& frame, double title_width, GcDbObjectId style) {
  if (title_width < 0) return 1;
  return std::max<int>(1, static_cast<int>(Title_Lines(frame.Texts[2], title_width, style).size()));
}

// The cell of a column other than the title's; kinds 1 to 6 are the title-block texts A to F.
CString Cell_Text(const Plot_Drawing2& frame, int kind, int index) {
  if (kind == 0)
    return Format_Zero_Padded(static_cast<long long>(G_TK_Library.Numbering_Setting.Start_Number) + index,
                              G_TK_Library.Numbering_Setting.Number_Digits);
  if (kind >= 1 && kind <= 6) return frame.Texts[static_cast<std::size_t>(kind - 1)];
  if (kind == 7) {
    CString paper = frame.Paper_Name;
    Apply_Long_Paper_Naming(paper);
    paper.Replace(L"\u2215", L"/");
    return paper;
  }
  if (kind == 8) return Scale_Text(frame.Scale);
  return CString();
}

}  // namespace

std::vector<double> Catalogue_Widths() {
  std::vector<double> widths = G_TK_Library.Column_Widths;
  widths.resize(std::min(widths.size(), G_TK_Library.Column_Kinds.size()));
  return widths;
}

std::vector<int> Catalogue_Kinds() {
  std::vector<int> kinds = G_TK_Library.Column_Kinds;
  kinds.resize(std::min(kinds.size(), G_TK_Library.Column_Widths.size()));
  return kinds;
}

bool Catalogue_Columns_Missing(CWnd* owner) {
  if (!G_TK_Library.Column_Kinds.empty()) return false;
  MessageBoxW(owner != nullptr ? owner->GetSafeHwnd() : Main_Window_Handle(),
              L"目录内容设置为空 !\n\n请先在 <图框信息录入> 中填写 <目录生成配置> !", L"Kovrin打印",
              MB_OK | MB_ICONQUESTION);
  return true;
}

int Count_Catalogue_Rows(const Plot_Job2& job) {
  const GcDbObjectId style = Catalogue_Text_Style();
  const double title_width = Title_Column_Width();
  int rows = 0;
  for (const auto& frame : job.Frames) rows += Frame_Rows(*frame, title_width, style);
  return rows;
}

void Draw_Catalogue(const Plot_Job2& job, const GcGePoint3d& top_left) {
  const TK_Catalogue_Style& s = G_TK_Library.Catalogue_Style;
  const GcDbObjectId style = Catalogue_Text_Style();
  int existed = 0;
  const GcDbObjectId text_layer = G_Drawing_Helper.Find_Or_Add_Layer(s.Layer_Name, existed);
  if (existed == 0 && !text_layer.isNull()) {
    G_Drawing_Helper.Set_Layer_Colour(text_layer, s.Layer_Colour);
    G_Drawing_Helper.Set_Layer_Lineweight(text_layer, static_cast<GcDb::LineWeight>(s.Layer_Lineweight));
    G_Drawing_Helper.Set_Layer_Linetype(text_layer, s.Layer_Linetype);
  }
  // An existing "Defpoints" is the user's: it keeps its colour.
  const GcDbObjectId grid_layer = G_Drawing_Helper.Find_Or_Add_Layer(kGrid_Layer, existed);
  if (existed == 0 && !grid_layer.isNull()) G_Drawing_Helper.Set_Layer_Colour(grid_layer, kGrid_Layer_Colour);

  const std::vector<double> widths = Catalogue_Widths();
  const std::vector<int> kinds = Catalogue_Kinds();
  const double h = G_TK_Library.Row_Height;
  const double title_width = Title_Column_Width();
  const auto add = [&](double x, double y, const CString& text, int justification) {
    (void)G_Drawing_Helper.Add_Text(x, y, text, s.Text_Height, s.Text_Width_Factor, justification, 0, s.Text_Colour,
                                    text_layer, style);
  };
  int row = 1;
  for (std::size_t i = 0; i < job.Frames.size(); ++i) {
    const Plot_Drawing2& frame = *job.Frames[i];
    double x = top_left.x;
    for (std::size_t c = 0; c < kinds.size(); ++c) {
      if (kinds[c] == kTitle_Kind) {
        const std::vector<CString> lines = Title_Lines(frame.Texts[2], widths[c], style);
        for (std::size_t k = 0; k < lines.size(); ++k)
          add(x + h / 3, top_left.y - (row + static_cast<double>(k) - 0.5) * h, lines[k], kMiddle_Left);
      } else {
        const CString text = Cell_Text(frame, kinds[c], static_cast<int>(i));
        if (!text.IsEmpty()) add(x + widths[c] / 2, top_left.y - (row - 0.5) * h, text, kMiddle_Centre);
      }
      x += widths[c];
    }
    row += Frame_Rows(frame, title_width, style);
  }

  if (G_TK_Library.Border_Lines == 0) return;
  const int n = row - 1;
  double total = 0;
  for (double w : widths) total += w;
  for (int j = 0; j <= n; ++j)
    (void)G_Drawing_Helper.Add_Line(top_left.x, top_left.y - j * h, top_left.x + total, top_left.y - j * h, kBy_Layer,
                                    grid_layer, GcDbObjectId());
  double x = top_left.x;
  for (std::size_t c = 0; c <= widths.size(); ++c) {
    (void)G_Drawing_Helper.Add_Line(x, top_left.y, x, top_left.y - n * h, kBy_Layer, grid_layer, GcDbObjectId());
    if (c < widths.size()) x += widths[c];
  }
}
