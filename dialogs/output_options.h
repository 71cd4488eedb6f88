// The output options shared by the batch dialogs: format, folder, margin and plot style combos, the places of
// the checks beside the swatch, the path link and the swatch.
#pragma once

#include <vector>

#include "foundations/link_label.h"
#include "gcad/plot/output_type.h"
#include "mfc/afx_gdi.h"
#include "mfc/afx_geometry.h"
#include "mfc/cstring.h"

class CComboBox;
class CDC;
class CDialog;
class CWnd;
class DWG_PLOT_SETTING;

// "  PDF" to "  EPS", and "  DWG" when asked, in the order of the types' codes.
void Fill_Output_Type_Combo(CComboBox& combo, bool with_dwg);
// The output type of an index of that combo, and the index of a type.
gcad_plot::Output_Type Output_Type_At(int index);
int Output_Type_Index(gcad_plot::Output_Type type);

// Item 0 " 不等边留白", 1 " 不留白", then " + 01 mm", " - 01 mm" ... " - 10 mm", and an item for a margin
// outside those; index gets the selected item.
void Fill_Margin_Combo(CComboBox& combo, int& index, int margin, int unequal);
// Reads a margin text: "不等边留白" sets unequal; otherwise the signed whole millimetres, -100..100 (others
// ignored). True when unequal was chosen or the margin changed.
bool Read_Margin_Text(const CString& text, int& margin, int& unequal);
// The same from the combo's selected item or its typed text.
bool Read_Margin_Combo(CComboBox& combo, int& margin, int& unequal, bool from_selection);
// Reads the typed text and refills the combo to show the result.
bool Margin_Combo_Kill_Focus(CComboBox& combo, int& index, int& margin, int& unequal);
// The user changed the dialog's margin combo (index exchanged with it): item 0 runs the unequal-margin dialog over
// the settings, which take unequal margins whatever the answer; another new item is read into the settings and
// gives true.
bool Margin_Combo_Changed(CDialog& dialog, CComboBox& combo, int& index, DWG_PLOT_SETTING& settings);

// " --默认设置--" and the style files each with one leading blank; index gets the default style's position in
// the style list (the caller selects index + 1).
void Fill_Plot_Style_Combo(CComboBox& combo, int& index);
// Runs the default style dialog; on OK index gets the style of the new mode (previous when none matches),
// on Cancel the previous index.
void Choose_Default_Style(int& index, int previous);
// The user changed the dialog's style combo (index exchanged with it, the style's position + 1): item 0 runs the
// default style dialog and selects what it chooses.
void Plot_Style_Combo_Changed(CDialog& dialog, int& index);
// The style editor for the style selected in the combo; index follows the combo afterwards.
void Edit_Selected_Plot_Style(CDialog& dialog, CComboBox& combo, int& index);

// The background swatch (static 399): shown for PDF, DWF, JPG and PNG, painted in the settings' background
// colour and, while the mouse is over it, framed in the inverse colour with "底 色".
bool Swatch_Shown(gcad_plot::Output_Type output_type);
// Follows the mouse over the dialog; the swatch is repainted when the hover state changes.
void Track_Swatch_Hover(CWnd& dialog, CPoint point, gcad_plot::Output_Type output_type, bool& hover);
// A click on the swatch lets the user choose the colour, which goes into the settings; true when one was chosen
// (the swatch is repainted). Nothing is written to any file here.
bool Click_Swatch(CWnd& dialog, CPoint point, DWG_PLOT_SETTING& settings);
void Paint_Swatch(CWnd& dialog, CDC& dc, const DWG_PLOT_SETTING& settings, bool hover, const wchar_t* text = L"底 色");

// Item 1 of the storage path combo follows the output type (" 源文件路径\\PDF" to " 源文件路径\\DWG"); the folder mode
// stays selected.
void Set_Type_Folder_Item(CComboBox& combo, gcad_plot::Output_Type output_type, int folder_mode);

// A control's rectangle in its dialog's client coordinates; empty when the dialog has no such control.
CRect Control_Rect(const CWnd& dialog, int id);
void Move_Control(CWnd& dialog, int id, const CRect& place);
// Shows or hides, enables or disables a dialog's control; nothing when the dialog has no such control.
void Show_Control(CWnd& dialog, int id, bool show);
void Enable_Control(CWnd& dialog, int id, bool enable);

// The places of the swatch and the checks beside it, taken once when a dialog opens, before anything moved.
struct Check_Places {
  CRect Swatch, Merge, Signatures, Stamps, Below;
};
// The batch dialog to files: in one column, the merge check over the signature check. For PDF both are spaced
// evenly down to the top of below; for PLT and EPS (no swatch) the signature check takes the merge check's place.
void Place_Checks_In_Column(CWnd& dialog, gcad_plot::Output_Type output_type, const Check_Places& places, int merge_id,
                            int signature_id);
// The frame-type batch dialog: in one row after the swatch. For PDF the swatch is halved, the merge check follows
// 5 units after it and the signature check is centred between the merge and the stamp checks; for the other
// types all take their first places.
void Place_Checks_In_Row(CWnd& dialog, gcad_plot::Output_Type output_type, const Check_Places& places, int swatch_id,
                         int merge_id, int signature_id);

// The path label of folder mode 2, drawn as a link: blue, bold while the mouse is over it, and a click chooses the
// output folder.
class Path_Link {
 public:
  explicit Path_Link(int label_id) : Link(label_id) {}
  // Follows the mouse; the label is repainted when its hover state changes.
  void Track(CWnd& dialog, CPoint point, int folder_mode) { Link.Track(dialog, point, folder_mode == 2); }
  // Called from the dialog's WM_CTLCOLOR for every control: colours the label's text in folder mode 2.
  void Colour(CWnd& dialog, CDC* dc, CWnd* window, int folder_mode) {
    Link.Colour(dialog, dc, window, folder_mode == 2);
  }
  // A click on the label in folder mode 2 asks for the folder, starting at folder; true when one was chosen,
  // folder then holding it normalised.
  [[nodiscard]] bool Click(CWnd& dialog, CPoint point, int folder_mode, CString& folder);

 private:
  Link_Label Link;
};
