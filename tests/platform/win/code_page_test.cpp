/*
 * Checks conversion between wide text and code pages, both through the win helpers and through the
 * Windows calls. Explicit pages come first, then the system page, which is changed and put back.
 */
#include "win/code_page.h"

#include <gtest/gtest.h>

TEST(CodePage, ChineseRoundTripsThroughGbk) {
  const std::string gbk = "\xC5\xFA\xB4\xF2\xD3\xA1";  // 批打印
  EXPECT_EQ(win::Ansi_To_Wide(gbk, 936), L"批打印");
  EXPECT_EQ(win::Wide_To_Ansi(L"批打印", 936), gbk);
  EXPECT_EQ(win::Wide_To_Ansi(L"K-批打印", CP_UTF8), "K-\xE6\x89\xB9\xE6\x89\x93\xE5\x8D\xB0");
}

TEST(CodePage, MissingCharactersBecomeOneDefaultCharacterEach) {
  EXPECT_EQ(win::Wide_To_Ansi(L"a批b印c", 1252), "a?b?c");
  char out[16] = {};
  BOOL used = FALSE;
  // A length of -1 includes the terminator: a, one default character and the zero make 3. In page
  // 936 the Chinese character takes two bytes, so the count is 4.
  EXPECT_EQ(WideCharToMultiByte(1252, 0, L"a批", -1, out, 16, nullptr, &used), 3);
  EXPECT_TRUE(used) << "the caller learns a character was missing";
  EXPECT_EQ(WideCharToMultiByte(936, 0, L"a批", -1, out, 16, nullptr, &used), 4);
  EXPECT_FALSE(used);
  // A broken GBK sequence costs its byte, not the rest of the text.
  EXPECT_EQ(win::Ansi_To_Wide("\xC5"
                              "A\xB4\xF2",
                              936)
                .back(),
            L'打');
}

TEST(CodePage, AnsiFollowsTheSystemCodePage) {
  win::Set_Ansi_Code_Page(1252);
  EXPECT_EQ(GetACP(), 1252u);
  EXPECT_EQ(win::Ansi_To_Wide("caf\xE9"), L"café");
  // The setting outlives the test, so it must not stay at 1252.
  win::Set_Ansi_Code_Page(936);
  wchar_t out[8] = {};
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "\xC5\xFA", -1, out, 8), 2);
  EXPECT_STREQ(out, L"批");
}
