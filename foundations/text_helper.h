// String and number helpers used all over the plug-in.
#pragma once

#include "mfc/cstring.h"

// Stateless string operations; one global instance.
class Text_Helper {
 public:
  // The plug-in's own integer reading: every digit counts at its place from the end, other characters keep
  // their place but add nothing ("1a2" is 102); a leading minus makes it negative; empty is 0.
  int Parse_Int(const CString& text) const;
  int Parse_Int_Cstr(const char* text) const;
};

extern Text_Helper G_Text_Helper;
