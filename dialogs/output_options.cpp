/*
 * Fills, reads and places the output controls of a plot dialog and carries their values into
 * DWG_PLOT_SETTING. The functions work on the dialog, combo and index the caller passes in, so the
 * caller's index member must be the one its data exchange binds to that combo. Margins travel from
 * combo text through Read_Margin_Text to the setting, and the combo is refilled from the setting
 * when focus leaves it. Plot styles sit one place further down in their combo than in the style
 * list, because item 0 opens the default-style dialog. The swatch functions share one test for
 * whether the output type has a background colour.
 */
#include "dialogs/output_options.h"

#include <algorithm>
#include <iterator>

#include "core/bplot_cfg.h"
#include "core/file_utils.h"
#include "core/module_instance.h"
#include "core/plot_setting.h"
#include "core/text_helper.h"
#include "dialogs/dlg_plot_style_default.h"
#include "dialogs/dlg_unequal_edge.h"
#include "foundations/document_lock.h"
#include "gcad/ed/documents.h"
#include "mfc/afx_controls.h"
#include "mfc/commdlg.h"
#include "plot/default_style.h"
#include "plot/output_types.h"
#include "plot/page_setup.h"
#include "plot/style_tables.h"

using gcad_plot::Output_Type;

namespace {

constexpr const wchar_t* kUnequalWord = L"不等边留白";
constexpr int kMarginLimit = 100;
constexpr int kSwatch = 399;

CRect Swatch_Rect(CWnd& dialog) { return Control_Rect(dialog, kSwatch); }

bool Inside(const CRect& rect, CPoint point) {
  return point.x > rect.left && point.x <= rect.right && point.y > rect.top && point.y < rect.bottom;
}

}  // namespace

void Fill_Output_Type_Combo(CComboBox& combo, bool with_dwg) {
  combo.ResetContent();
  // The item position is the numeric value of the type, so the loop stops at the first type
  // without names, or at Dwg when it is not wanted, instead of skipping it; a gap would shift the
  // items after it.
  for (int index = 0;; ++index) {
    const Output_Type_Names* names = Find_Output_Type(Output_Type_At(index));
    if (names == nullptr || (names->Type == Output_Type::Dwg && !with_dwg)) break;
    combo.AddString(CString(L"  ") + names->Folder);
  }
}

Output_Type Output_Type_At(int index) { return static_cast<Output_Type>(index); }

int Output_Type_Index(Output_Type type) { return static_cast<int>(type); }

// Items 0 and 1 are unequal and no margin; after them +k stands at 2k and -k at 2k + 1, so +3 is
// item 6 and -3 is item 7. This holds only while the combo does not sort its items.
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
  // A margin outside -10 to 10 gets an item of its own at the end: 15 adds " + 15 mm" as item 22
  // and selects it.
  if (index < 0) {
    text.Format(margin > 0 ? L" + %d mm" : L" - %d mm", margin > 0 ? margin : -margin);
    index = combo.AddString(text);
  }
  // Unequal margins win over the single value, which is still kept in margin.
  if (unequal != 0) index = 0;
  combo.SetCurSel(index);
}

// Reduces free text to a whole number: full-width minus and stop become plain ones, the part from
// the point on is cut, and only digits and minus signs stay. " + 10 mm" gives 10 and "－3.7" gives
// -3. The return value reports a new margin or the unequal choice, while unequal is cleared for
// other text even if the margin is then refused.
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
  // Values beyond 100 either way and the value already set leave margin as it is.
  if (value < -kMarginLimit || value > kMarginLimit || value == margin) return false;
  margin = value;
  return true;
}

bool Read_Margin_Combo(CComboBox& combo, int& margin, int& unequal, bool from_selection) {
  CString text;
  const int selected = combo.GetCurSel();
  // While a selection change is being handled the edit part may still show the former text, so the
  // chosen item is read from the list; on leaving the combo the typed text counts.
  if (from_selection && selected >= 0)
    combo.GetLBText(selected, text);
  else
    combo.GetWindowText(text);
  return Read_Margin_Text(text, margin, unequal);
}

bool Margin_Combo_Kill_Focus(CComboBox& combo, int& index, int& margin, int& unequal) {
  const bool changed = Read_Margin_Combo(combo, margin, unequal, false);
  // Refilling replaces whatever was typed with the accepted margin: after "250" is refused the
  // combo shows the former margin again.
  Fill_Margin_Combo(combo, index, margin, unequal);
  return changed;
}

bool Margin_Combo_Changed(CDialog& dialog, CComboBox& combo, int& index, DWG_PLOT_SETTING& settings) {
  // The exchange on the next line overwrites index when it is bound to the combo, so the old
  // selection has to be saved first.
  const int previous = index;
  dialog.UpdateData(TRUE);
  if (index == 0) {
    Plugin_Resource_Scope resources;
    Dlg_Unequal_Edge edges(&dialog);
    edges.Mode = settings.Unequal_Margin_Mode;
    std::copy(std::begin(settings.Landscape_Margins), std::end(settings.Landscape_Margins), edges.Margins);
    std::copy(std::begin(settings.Portrait_Margins), std::end(settings.Portrait_Margins), edges.Margins + 4);
    const bool ok = edges.DoModal() == IDOK;
    // Set on Cancel too, because the combo already shows the unequal item; only the mode and the
    // eight values depend on OK. In edges.Margins the first four are landscape and the last four
    // portrait.
    settings.Unequal_Margins = 1;
    if (ok) {
      settings.Unequal_Margin_Mode = edges.Mode;
      std::copy(edges.Margins, edges.Margins + 4, settings.Landscape_Margins);
      std::copy(edges.Margins + 4, edges.Margins + 8, settings.Portrait_Margins);
    }
    return false;
  }
  // Choosing the same item again is no change. Item 0 is handled above, so choosing it again
  // reopens the dialog for editing.
  if (index == previous) return false;
  (void)Read_Margin_Combo(combo, settings.Margin, settings.Unequal_Margins, true);
  return true;
}

void Fill_Plot_Style_Combo(CComboBox& combo, int& index) {
  combo.ResetContent();
  bool none = false;
  {
    // This block ends the lock and the page setup before the message box below waits for the user.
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

// Works with positions in the style list, not in the combo. The previous position is kept both on
// Cancel and when none of the candidates is in the list, so index always gets a value.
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

void Plot_Style_Combo_Changed(CDialog& dialog, int& index) {
  const int previous = index;
  dialog.UpdateData(TRUE);
  if (index != 0) return;
  // Converts from combo item to style position and back. With item 3 selected before, previous is
  // position 2; a style found at position 4 becomes item 5, and Cancel returns to item 3. A
  // previous index of -1 also survives the round trip.
  int position = previous - 1;
  Choose_Default_Style(position, previous - 1);
  index = position + 1;
  dialog.UpdateData(FALSE);
}

void Edit_Selected_Plot_Style(CDialog& dialog, CComboBox& combo, int& index) {
  dialog.UpdateData(TRUE);
  CString name;
  // With nothing selected the name stays empty, as asking the list for an item out of range must
  // be avoided. The leading blank that Fill_Plot_Style_Combo puts before each name is taken off
  // before the name is used.
  if (index >= 0 && index < combo.GetCount()) combo.GetLBText(index, name);
  G_Text_Helper.Trim_Left_Blanks(name);
  int position = index - 1;
  Edit_Plot_Style(dialog.m_hWnd, name, combo, position);
  index = position + 1;
  dialog.UpdateData(FALSE);
}

bool Swatch_Shown(Output_Type output_type) {
  return output_type == Output_Type::Pdf || output_type == Output_Type::Dwf || gcad_plot::Is_Raster(output_type);
}

void Track_Swatch_Hover(CWnd& dialog, CPoint point, Output_Type output_type, bool& hover) {
  const bool now = Swatch_Shown(output_type) && Inside(Swatch_Rect(dialog), point);
  // Mouse moves arrive constantly, so the swatch is redrawn only when the pointer enters or leaves
  // it.
  if (now == hover) return;
  hover = now;
  dialog.InvalidateRect(Swatch_Rect(dialog));
}

bool Click_Swatch(CWnd& dialog, CPoint point, DWG_PLOT_SETTING& settings) {
  // False means the setting was not touched: no swatch for this type, a click elsewhere, or a
  // cancelled chooser.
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

// Plain, the swatch is just the background colour. Under the pointer it also gets a frame and the
// text in the inverse colour, so white is marked in black.
void Paint_Swatch(CWnd& dialog, CDC& dc, const DWG_PLOT_SETTING& settings, bool hover, const wchar_t* text) {
  if (!Swatch_Shown(settings.Output_Type)) return;
  const CRect swatch = Swatch_Rect(dialog);
  dc.FillSolidRect(&swatch, RGB(settings.Background_Red, settings.Background_Green, settings.Background_Blue));
  if (!hover) return;
  const COLORREF inverse =
      RGB(255 - settings.Background_Red, 255 - settings.Background_Green, 255 - settings.Background_Blue);
  CPen pen(PS_SOLID, 5, inverse);
  // The null brush lets Rectangle draw the frame without painting over the fill, and the old pen
  // goes back before this one is destroyed.
  CPen* old_pen = dc.SelectObject(&pen);
  (void)dc.SelectStockObject(NULL_BRUSH);
  dc.Rectangle(&swatch);
  dc.SelectObject(old_pen);
  LOGFONTW face{};
  // Starting from the dialog's own font keeps its face and character set; only size and weight are
  // replaced. A swatch 20 pixels high gives a height of 14 and a width of 7.
  if (CFont* current = dialog.GetFont()) current->GetLogFont(&face);
  face.lfHeight = static_cast<LONG>(swatch.Height() * 0.7);
  face.lfWidth = static_cast<LONG>(swatch.Height() * 0.35);
  face.lfWeight = FW_NORMAL;
  CFont font;
  font.CreateFontIndirect(&face);
  CFont* old_font = dc.SelectObject(&font);
  dc.SetTextColor(inverse);
  dc.SetBkMode(TRANSPARENT);
  CRect place = swatch;
  dc.DrawText(text, &place, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  dc.SelectObject(old_font);
}

// Item 1 names the type's folder, so it is replaced when the type changes. The combo must already
// hold its items, and deleting the selected one drops the selection, which is why it is set again.
void Set_Type_Folder_Item(CComboBox& combo, Output_Type output_type, int folder_mode) {
  combo.DeleteString(1);
  combo.InsertString(1, CString(L" 源文件路径\\") + Find_Output_Type(Nearest_Output_Type(output_type))->Folder);
  combo.SetCurSel(folder_mode);
}

CRect Control_Rect(const CWnd& dialog, int id) {
  CRect rect;
  if (CWnd* control = dialog.GetDlgItem(id)) {
    control->GetWindowRect(&rect);
    dialog.ScreenToClient(&rect);
  }
  return rect;
}

void Move_Control(CWnd& dialog, int id, const CRect& place) {
  if (CWnd* control = dialog.GetDlgItem(id)) control->MoveWindow(place.left, place.top, place.Width(), place.Height());
}

void Show_Control(CWnd& dialog, int id, bool show) {
  if (CWnd* control = dialog.GetDlgItem(id)) control->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void Enable_Control(CWnd& dialog, int id, bool enable) {
  if (CWnd* control = dialog.GetDlgItem(id)) control->EnableWindow(enable);
}

// Works from the original places passed in, not from where the controls are now, so switching
// types repeatedly does not make them drift.
void Place_Checks_In_Column(CWnd& dialog, Output_Type output_type, const Check_Places& places, int merge_id,
                            int signature_id) {
  const CRect& merge = places.Merge;
  const CRect& signatures = places.Signatures;
  if (output_type == Output_Type::Pdf) {
    // For Pdf both checks go below the merge check's original place with equal gaps. With that
    // place ending at 30, Below.top at 100 and both checks 10 high, the gap is (100 - 30 - 20) / 3
    // = 16, so they start at 46 and 72.
    const int gap = (places.Below.top - merge.bottom - merge.Height() - signatures.Height()) / 3;
    const int merge_top = merge.bottom + gap;
    Move_Control(dialog, merge_id, CRect(merge.left, merge_top, merge.right, merge_top + merge.Height()));
    const int signature_top = merge_top + merge.Height() + gap;
    Move_Control(dialog, signature_id,
                 CRect(signatures.left, signature_top, signatures.right, signature_top + signatures.Height()));
    return;
  }
  Move_Control(dialog, merge_id, merge);
  // For Plt and Eps the signature check takes the merge check's place but keeps its own size.
  const CRect& place = output_type == Output_Type::Plt || output_type == Output_Type::Eps ? merge : signatures;
  Move_Control(dialog, signature_id,
               CRect(place.left, place.top, place.left + signatures.Width(), place.top + signatures.Height()));
}

void Place_Checks_In_Row(CWnd& dialog, Output_Type output_type, const Check_Places& places, int swatch_id, int merge_id,
                         int signature_id) {
  if (output_type != Output_Type::Pdf) {
    Move_Control(dialog, swatch_id, places.Swatch);
    Move_Control(dialog, merge_id, places.Merge);
    Move_Control(dialog, signature_id, places.Signatures);
    return;
  }
  // For Pdf the swatch gives up half its width, the merge check follows 5 pixels after it, and the
  // signature check is centred in the room left before the stamps. The other types get their
  // original places back.
  CRect swatch = places.Swatch;
  swatch.right = swatch.left + places.Swatch.Width() / 2;
  Move_Control(dialog, swatch_id, swatch);
  CRect merge = places.Merge;
  merge.MoveToXY(swatch.right + 5, merge.top);
  Move_Control(dialog, merge_id, merge);
  CRect signatures = places.Signatures;
  const int gap = places.Stamps.left - merge.right;
  // Adding 1 rounds the half up for a positive remainder: a gap of 61 and a width of 40 leave 11
  // pixels before the check and 10 after it.
  signatures.MoveToXY(merge.right + (gap - signatures.Width() + 1) / 2, signatures.top);
  Move_Control(dialog, signature_id, signatures);
}

bool Path_Link::Click(CWnd& dialog, CPoint point, int folder_mode, CString& folder) {
  // The link answers only in folder mode 2; in the other modes a click on it does nothing.
  if (folder_mode != 2 || !Link.Contains(dialog, point)) return false;
  // The chooser works on a copy, so cancelling leaves the caller's folder unchanged.
  CString chosen = folder;
  if (!Choose_Folder(dialog.GetSafeHwnd(), L"请选择放置打印文件的目录：", chosen)) return false;
  Normalise_Path(chosen);
  folder = chosen;
  return true;
}
