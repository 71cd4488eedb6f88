// Whether a frame definition has a range for every field its naming rule uses.
#pragma once

#include "frames/tk_definitions.h"
#include "mfc/cstring.h"

// The frame-list wording (list_wording) speaks of ranges not entered; the definition dialog's of ranges
// not picked. When several fields lack a range, message names the first in alphabetical order.
bool Check_Naming_Rule(const TK_Customization& definition, CString& message, bool list_wording);

// The letters A to F the rule reads as fields (doubled letters are literal), read as file names read them.
void Rule_Fields_Used(const CString& rule, bool used[6]);
