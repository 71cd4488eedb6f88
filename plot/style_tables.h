// The plug-in's three plot-style tables, copied from their templates into the host's style folder, and the
// button that opens a table in the plot-style tool.
#pragma once

#include <vector>

#include "mfc/cstring.h"
#include "win/win_types.h"

class CComboBox;

// The page setup's list of plot-style tables of the current layout, taken under the document lock; set by
// the page setup, and the style combo box is not refilled while it is null.
extern std::vector<CString> (*G_Plot_Style_List)();

// Copies the missing tables into the last style folder walked and marks their editions 6.
void Ensure_Style_Tables();
// Copies template GCAD<number>.ccc of the plug-in folder to the target unless the target exists.
void Copy_Style_Template(const CString& target, int number);
// Opens the table in the plot-style tool, waits for it, then refills the combo box when the tool made
// more tables.
void Edit_Plot_Style(HWND owner, const CString& style_name, CComboBox& combo, int& position);
