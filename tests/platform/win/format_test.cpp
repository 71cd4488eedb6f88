/*
 * Checks a printf-style formatter and a string class against fixed results, comparing whole
 * strings so that padding and rounding count.
 */
#include "win/format.h"

#include <gtest/gtest.h>

#include "mfc/cstring.h"

TEST(WindowsFormat, FollowsTheWideRulesOfWindows) {
  struct Case {
    std::wstring got;
    std::wstring want;
  };
  // As in Windows wide formats, %s takes a wide string and %S a narrow one. The double 1.005 is
  // stored slightly below its decimal value, so %.2f gives 1.00.
  const Case cases[] = {
      {win::Format(L"%s%d", L"171530", 12), L"17153012"},
      {win::Format(L"[%S]", "narrow"), L"[narrow]"},
      {win::Format(L"%c%C", L'批', 'A'), L"批A"},
      {win::Format(L"%I64d|%-4d|%04d", 1234567890123LL, 7, 7), L"1234567890123|7   |0007"},
      {win::Format(L"%.2f %g %%", 1.005, 0.5), L"1.00 0.5 %"},
      {win::Format(L"%*d", 5, 42), L"   42"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(CStringBasics, EditsAndSearches) {
  CString s(L"KV_BatchPlot_12");
  EXPECT_EQ(s.Mid(13), L"12");
  EXPECT_EQ(s.Mid(13, 6), L"12");
  EXPECT_EQ(s.Mid(40, 2), L"");
  EXPECT_EQ(s.Left(2) + L"-" + s.Right(2), L"KV-12");
  EXPECT_EQ(s.Find(L"Plot"), 8);
  EXPECT_EQ(s.ReverseFind(L'_'), 12);
  EXPECT_EQ(s.CompareNoCase(L"kv_batchplot_12"), 0);
  CString t(L" a b ");
  EXPECT_EQ(t.Replace(L" ", L"*?*"), 3);
  EXPECT_EQ(t, L"*?*a*?*b*?*");
  // The direct write bypasses the string's length; ReleaseBuffer measures it anew up to the
  // terminator, here 5 instead of 15.
  wchar_t* buffer = s.GetBuffer(40);
  wcscpy(buffer, L"short");
  s.ReleaseBuffer();
  EXPECT_EQ(s.GetLength(), 5);
}
