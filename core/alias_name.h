// The user's names for the numbered commands. Each alias is a host command name, one token of the settings
// file and the text between brackets of a menu-file line, so it holds nothing that would split or end one.
#pragma once

#include "mfc/cstring.h"

// The longest alias kept: the menu item "label--alias" stays below 200 characters and the command name
// below 256.
inline constexpr int kMax_Alias_Length = 64;

// Why name cannot be an alias, naming the first character that cannot stand in one (for instance
// 含有字符 "]"); empty when it can. Refused: "[", "]", ";", blanks of any kind, control characters, characters
// the ANSI code page of the settings file cannot hold, and names longer than kMax_Alias_Length. An empty
// name means no alias and passes.
CString Alias_Name_Fault(const CString& name);
