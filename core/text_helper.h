// String and number helpers used all over the plug-in.
#pragma once

#include <vector>

#include "mfc/cstring.h"

class GcDbExtents;

// Stateless string operations; one global instance.
class Text_Helper {
 public:
  // The plug-in's own integer reading: every digit counts at its place from the end, other characters keep
  // their place but add nothing ("1a2" is 102); a leading minus makes it negative; empty is 0.
  int Parse_Int(const CString& text) const;
  int Parse_Int_Cstr(const char* text) const;
  // Takes the run of digits off the end: "A-012" gives 12 and "A-"; no final digit gives -1 and the text.
  int Split_Trailing_Number(const CString& text, CString& before) const;
  // A blank is U+0020 only; tabs stay.
  void Remove_Blanks(CString& text) const;
  void Trim_Left_Blanks(CString& text) const;
  void Trim_Right_Blanks(CString& text) const;
  void Trim_Blanks(CString& text) const;
};

extern Text_Helper G_Text_Helper;

// The first position of text in the list, compared without case; -1 when absent.
int Find_In_Strings(const std::vector<CString>& list, const CString& text);
// Keeps the last of each group of equal strings (without case), in their order: A b a C B gives a C B.
void Remove_Duplicate_Strings(std::vector<CString>& list);

// The value's digits with "0" in front up to width digits, after any minus sign: 7, 3 gives 007 and -1, 3
// gives -001. Wide, since callers add row numbers to a start that may be near the largest int.
CString Format_Zero_Padded(long long value, int width);

// Scale values for display: at most two decimals, and decimals worth less than a hundredth of the value
// dropped (2.999 gives 3, 3.3333333 gives 3.33).
void Round_For_Display(double& value);
// Decimals the value shows, 0 to 6.
int Decimal_Count(double value);
void Format_Number(double value, CString& text);

// One and two ESC characters, sent before a command string to cancel the running command.
CString Esc_String();
CString Esc_Esc_String();

// Makes text usable as a file name: drops < > \ | * ? : and double quotes, turns / into the division
// slash U+2215, drops control characters, and line breaks too when line_breaks is set.
void Clean_File_Name(CString& text, bool line_breaks);

// Width and height both above 1e-5.
bool Is_Extent_Valid(const GcDbExtents& extents);
