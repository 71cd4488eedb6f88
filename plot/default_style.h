// The plot-style table a sheet takes by default: the active settings' own, then the default-style mode's
// candidates among the page setup's style tables.
#pragma once

#include <vector>

#include "mfc/cstring.h"

class Page_Setup;

// The candidates in the order the default-style mode gives them: mode 0 the page setup's style, the last
// used, the fixed; 1 last, page setup, fixed; any other fixed, page setup, last.
std::vector<CString> Default_Style_Candidates(int mode, const CString& setup_style, const CString& last_style,
                                              const CString& fixed_style);
// Index of the first style equal (without case) to the first candidate, else the second, ...; -1 for none.
int Find_Style_Index(const std::vector<CString>& styles, const std::vector<CString>& candidates);
// The active settings' style first, then the mode's candidates; 0 when none is listed.
int Find_Default_Style(const Page_Setup& setup);
