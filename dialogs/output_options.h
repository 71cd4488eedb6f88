// The output options shared by the batch dialogs: format, margin and plot style combos.
#pragma once

#include <vector>

#include "mfc/cstring.h"

class CComboBox;
class CDC;
class CWnd;
class DWG_PLOT_SETTING;
class CPoint;

// "  PDF" to "  EPS", and "  DWG" when asked: the combo index is the output type.
void Fill_Output_Type_Combo(CComboBox& combo, bool with_dwg);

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

// " --默认设置--" and the style files each with one leading blank; index gets the default style's position in
// the style list (the caller selects index + 1).
void Fill_Plot_Style_Combo(CComboBox& combo, int& index);
// Runs the default style dialog; on OK index gets the style of the new mode (previous when none matches),
// on Cancel the previous index.
void Choose_Default_Style(int& index, int previous);

// The background swatch (static 399): shown for PDF, DWF, JPG and PNG, painted in the settings' background
// colour and, while the mouse is over it, framed in the inverse colour with "底 色".
bool Swatch_Shown(int output_type);
// Follows the mouse over the dialog; the swatch is repainted when the hover state changes.
void Track_Swatch_Hover(CWnd& dialog, CPoint point, int output_type, bool& hover);
// A click on the swatch lets the user choose the colour, which goes into the settings; true when one was chosen
// (the swatch is repainted). Nothing is written to any file here.
bool Click_Swatch(CWnd& dialog, CPoint point, DWG_PLOT_SETTING& settings);
void Paint_Swatch(CWnd& dialog, CDC& dc, const DWG_PLOT_SETTING& settings, bool hover);
