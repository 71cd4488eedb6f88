/*
 * Checks how scripted input is parsed and how message boxes take their answers from it. Parsed
 * lines are loaded into shared state, where MessageBoxW looks for the next answer and records a
 * failure. That state outlives a test, so the tests that load a script reset it before and after.
 */
#include "win/script_input.h"

#include <gtest/gtest.h>

#include "win/message_box.h"
#include "win/transcript.h"

namespace {

// Uses EXPECT because ASSERT cannot be used in a function that returns a value; after a failed
// parse the caller still gets the lines filled so far.
std::vector<win::Script_Line> Parse(const std::wstring& text) {
  std::vector<win::Script_Line> lines;
  std::wstring error;
  EXPECT_TRUE(win::Parse_Script(text, lines, error)) << std::string(error.begin(), error.end());
  return lines;
}

TEST(ScriptInput, UnknownActionNamesItsLine) {
  std::vector<win::Script_Line> lines;
  std::wstring error;
  // Empty lines count too: LINE is 1, the blank 2, the answer 3 and the unknown action 4.
  EXPECT_FALSE(win::Parse_Script(L"LINE\n\n@answer yes\n@frobnicate 3\n", lines, error));
  EXPECT_EQ(error, L"script line 4: unknown action \"@frobnicate\"");
}

TEST(ScriptInput, MessageBoxTakesTheNextAnswer) {
  win::Script_Reset();
  win::Script_Load(Parse(L"@answer no\r\n@answer retry\n"));
  const HWND owner = reinterpret_cast<HWND>(0x1234);
  EXPECT_EQ(MessageBoxW(owner, L"继续?", L"Kovrin", MB_YESNO), IDNO);
  EXPECT_FALSE(win::Script_Failed());
  // Tests see which window owned the box.
  EXPECT_EQ(win::Last_Message_Box().owner, owner);
  EXPECT_EQ(win::Last_Message_Box().caption, L"Kovrin");
  EXPECT_EQ(win::Last_Message_Box().text, L"继续?");
  // A button the box does not have fails the script and gives the cancelling button.
  EXPECT_EQ(MessageBoxW(nullptr, L"继续?", L"Kovrin", MB_YESNO), IDNO);
  EXPECT_TRUE(win::Script_Failed());
  EXPECT_NE(win::Script_Failure().find(L"retry"), std::wstring::npos);
  EXPECT_NE(win::Transcript_Text().find(L"[消息框 Kovrin] 继续?"), std::wstring::npos);
  win::Script_Reset();
}

TEST(ScriptInput, UnansweredBoxIsAnErrorThatNamesIt) {
  win::Script_Reset();
  // The waiting line is command input and no @answer, so the box fails the script and returns its
  // only button.
  win::Script_Load(Parse(L"KV_BatchPlot_2\n"));
  EXPECT_EQ(MessageBoxW(nullptr, L"打印份数不能小于 1 !", L"Kovrin打印", MB_OK), IDOK);
  EXPECT_TRUE(win::Script_Failed());
  EXPECT_NE(win::Script_Failure().find(L"Kovrin打印"), std::wstring::npos);
  EXPECT_NE(win::Script_Failure().find(L"script line 1"), std::wstring::npos);
  win::Script_Reset();
}

}  // namespace
