// The output options shared by the batch dialogs: format, margin and plot style combos.
#pragma once

#include <vector>

#include "mfc/cstring.h"

class CComboBox;
class Page_Setup;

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
// The candidates in the order the default-style mode gives them: mode 0 the page setup's style, the last
// used, the fixed; 1 last, page setup, fixed; any other fixed, page setup, last.
std::vector<CString> Default_Style_Candidates(int mode, const CString& setup_style, const CString& last_style,
                                              const CString& fixed_style);
// Index of the first style equal (without case) to the first candidate, else the second, ...; -1 for none.
int Find_Style_Index(const std::vector<CString>& styles, const std::vector<CString>& candidates);
// The active settings' style first, then the mode's candidates; 0 when none is listed.
int Find_Default_Style(const Page_Setup& setup);
// Runs the default style dialog; on OK index gets the style of the new mode (previous when none matches),
// on Cancel the previous index.
void Choose_Default_Style(int& index, int previous);
