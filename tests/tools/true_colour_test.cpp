// True colours to index colours: the colour codes taken out of multiline texts.
#include "tools/true_colour.h"

#include <gtest/gtest.h>

#include <string>

#include "win/unicode.h"

namespace {

TEST(Strip_Colour_Codes, RemovesTrueColourCodesAndKeepsIndexCodes) {
  struct Case {
    const wchar_t* before;
    const wchar_t* after;
    bool removed;
  };
  const Case cases[] = {
      {L"{\\c255;A}{\\C1;B}\\c65280;C", L"{A}{\\C1;B}C", true},
      {L"\\C3;plain", L"\\C3;plain", false},
      {L"A\\c12;B\\c34", L"AB\\c34", true},  // a code without ";" ends the stripping
      {L"\\c99", L"\\c99", false},
      {L"", L"", false},
  };
  for (const Case& c : cases) {
    CString text = c.before;
    EXPECT_EQ(Strip_Colour_Codes(text), c.removed) << win::Wide_To_Utf8(c.before);
    EXPECT_EQ(std::wstring(text.GetString()), c.after) << win::Wide_To_Utf8(c.before);
  }
}

}  // namespace
