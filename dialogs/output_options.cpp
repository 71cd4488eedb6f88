#include "dialogs/output_options.h"

#include "core/bplot_cfg.h"
#include "core/plot_setting.h"
#include "dialogs/dlg_plot_style_default.h"
#include "foundations/text_helper.h"
#include "gcad/ed/documents.h"
#include "mfc/afx_controls.h"
#include "mfc/commdlg.h"
#include "plot/default_style.h"
#include "plot/page_setup.h"
#include "foundations/document_lock.h"

namespace {

constexpr const wchar_t* kUnequalWord = L"不等边留白";
constexpr int kMarginLimit = 100;
constexpr int kSwatch = 399;

CRect Swatch_Rect(CWnd& dialog) {
  CRect rect;
  if (CWnd* control = dialog.GetDlgItem(kSwatch)) {
    control->GetWindowRect(&rect);
    dialog.ScreenToClient(&rect);
  }
  return rect;
}

bool Inside(const CRect& rect, CPoint point) {
  return point.x > rect.left && point.x <= rect.right && point.y > rect.top && point.y < rect.bottom;
}

}  // namespace

void Fill_Output_Type_Combo(CComboBox& combo, bool with_dwg) {
  combo.ResetContent();
  for (const wchar_t* name : {L"  PDF", L"  DWF", L"  JPG", L"  PNG", L"  PLT", L"  EPS"}) combo.AddString(name);
  if (with_dwg) combo.AddString(L"  DWG");
}

void Fill_Margin_Combo(CComboBox& combo, int& index, int margin, int unequal) {
  combo.ResetContent();
  index = -1;
  combo.AddString(L" 不等边留白");
  combo.AddString(L" 不留白");
  if (margin == 0) index = 1;
  CString text;
  for (int k = 1; k <= 10; ++k) {
    text.Format(k < 10 ? L" + 0%d mm" : L" + %d mm", k);
    combo.AddString(text);
    if (margin == k) index = 2 * k;
    text.Format(k < 10 ? L" - 0%d mm" : L" - %d mm", k);
    combo.AddString(text);
    if (margin == -k) index = 2 * k + 1;
  }
  if (index < 0) {
    text.Format(margin > 0 ? L" + %d mm" : L" - %d mm", margin > 0 ? margin : -margin);
    index = combo.AddString(text);
  }
  if (unequal != 0) index = 0;
  combo.SetCurSel(index);
}

bool Read_Margin_Text(const CString& text, int& margin, int& unequal) {
  if (text.Find(kUnequalWord) >= 0) {
    unequal = 1;
    return true;
  }
  unequal = 0;
  CString digits = text;
  digits.Replace(L"－", L"-");
  digits.Replace(L"。", L".");
  const int dot = digits.Find(L'.');
  if (dot >= 0) digits.Truncate(dot);
  CString kept;
  for (int i = 0; i < digits.GetLength(); ++i) {
    const wchar_t c = digits[i];
    if (c == L'-' || (c >= L'0' && c <= L'9')) kept += c;
  }
  // Text without a digit is no margin (" 不留白" is 0 by its meaning); the margin keeps its value.
  const bool has_digit = kept.FindOneOf(L"0123456789") >= 0;
  if (!has_digit && text.Find(L"不留白") < 0) return false;
  const int value = has_digit ? G_Text_Helper.Parse_Int(kept) : 0;
  if (value < -kMarginLimit || value > kMarginLimit || value == margin) return false;
  margin = value;
  return true;
}

bool Read_Margin_Combo(CComboBox& combo, int& margin, int& unequal, bool from_selection) {
  CString text;
  const int selected = combo.GetCurSel();
  if (from_selection && selected >= 0)
    combo.GetLBText(selected, text);
  else
    combo.GetWindowText(text);
  return Read_Margin_Text(text, margin, unequal);
}

bool Margin_Combo_Kill_Focus(CComboBox& combo, int& index, int& margin, int& unequal) {
  const bool changed = Read_Margin_Combo(combo, margin, unequal, false);
  Fill_Margin_Combo(combo, index, margin, unequal);
  return changed;
}

void Fill_Plot_Style_Combo(CComboBox& combo, int& index) {
  combo.ResetContent();
  bool none = false;
  {
    Document_Lock lock;
    Page_Setup setup;
    combo.AddString(L" --默认设置--");
    for (const CString& name : setup.Style_Tables()) combo.AddString(L" " + name);
    index = Find_Default_Style(setup);
    none = setup.Style_Tables().empty();
  }
  if (none) {
    CWnd* main = gdsw_gcadMainWnd();
    MessageBoxW(main ? main->GetSafeHwnd() : nullptr, L"CAD打印样式文件夹下无打印样式文件 !", L"错误提醒",
                MB_OK | MB_ICONINFORMATION);
  }
}

void Choose_Default_Style(int& index, int previous) {
  {
    Plugin_Resource_Scope resources;
    Dlg_PlotSheet_Default dialog;
    if (dialog.DoModal() != IDOK) {
      index = previous;
      return;
    }
  }
  Document_Lock lock;
  Page_Setup setup;
  const int found = Find_Style_Index(
      setup.Style_Tables(), Default_Style_Candidates(G_BPlot_Cfg.Default_Style_Mode, setup.Style_Table(),
                                                     G_BPlot_Cfg.Last_Plot_Style, G_BPlot_Cfg.Default_Style_Name));
  index = found >= 0 ? found : previous;
}

bool Swatch_Shown(int output_type) { return output_type >= 0 && output_type <= 3; }

void Track_Swatch_Hover(CWnd& dialog, CPoint point, int output_type, bool& hover) {
  const bool now = Swatch_Shown(output_type) && Inside(Swatch_Rect(dialog), point);
  if (now == hover) return;
  hover = now;
  dialog.InvalidateRect(Swatch_Rect(dialog));
}

bool Click_Swatch(CWnd& dialog, CPoint point, DWG_PLOT_SETTING& settings) {
  if (!Swatch_Shown(settings.Output_Type) || !Inside(Swatch_Rect(dialog), point)) return false;
  CColorDialog chooser(RGB(0, 0, 0), 0, &dialog);
  if (chooser.DoModal() != IDOK) return false;
  const COLORREF colour = chooser.GetColor();
  settings.Background_Red = GetRValue(colour);
  settings.Background_Green = GetGValue(colour);
  settings.Background_Blue = GetBValue(colour);
  dialog.InvalidateRect(Swatch_Rect(dialog));
  return true;
}

void Paint_Swatch(CWnd& dialog, CDC& dc, const DWG_PLOT_SETTING& settings, bool hover) {
  if (!Swatch_Shown(settings.Output_Type)) return;
  const CRect swatch = Swatch_Rect(dialog);
  dc.FillSolidRect(&swatch, RGB(settings.Background_Red, settings.Background_Green, settings.Background_Blue));
  if (!hover) return;
  const COLORREF inverse =
      RGB(255 - settings.Background_Red, 255 - settings.Background_Green, 255 - settings.Background_Blue);
  CPen pen(PS_SOLID, 5, inverse);
  CPen* old_pen = dc.SelectObject(&pen);
  (void)dc.SelectStockObject(NULL_BRUSH);
  dc.Rectangle(&swatch);
  dc.SelectObject(old_pen);
  LOGFONTW face{};
  if (CFont* current = dialog.GetFont()) current->GetLogFont(&face);
  face.lfHeight = static_cast<LONG>(swatch.Height() * 0.7);
  face.lfWidth = static_cast<LONG>(swatch.Height() * 0.35);
  face.lfWeight = FW_NORMAL;
  CFont font;
  font.CreateFontIndirect(&face);
  CFont* old_font = dc.SelectObject(&font);
  dc.SetTextColor(inverse);
  dc.SetBkMode(TRANSPARENT);
  CRect text = swatch;
  dc.DrawText(L"底 色", &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  dc.SelectObject(old_font);
}
