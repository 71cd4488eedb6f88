/*
 * Runs the prompt functions against scripted input and checks the status, the value and how much
 * of the script was used. A test loads a script, may set flags and keywords with gcedInitGet, and
 * then calls the prompt, which reads lines until one is acceptable. A refused line is thus
 * followed in the same script by a good one, and reaching the script's end shows that both were
 * read. The last test adds window-message watchers, which see keys pressed while a prompt waits.
 */
#include "gcad/ed/prompts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gcad/ed/command_line.h"
#include "gcad/ed/documents.h"
#include "support/host_session.h"
#include "support/script.h"
#include "win/keys.h"
#include "win/script_input.h"
#include "win/transcript.h"
#include "win/unicode.h"

namespace {

using test_support::Script;

// After a prompt answers RTKWORD, the keyword itself is fetched by this separate call.
std::wstring Input() {
  GCHAR buffer[64] = {};
  EXPECT_EQ(gcedGetInput(buffer, 64), RTNORM);
  return buffer;
}

TEST(Prompts, PointPromptsTakeTypedPointsActionsKeywordsAndEnter) {
  test_support::Host_Session host;
  struct Case {
    const wchar_t* script;
    int flags;
    int status;
    double x, y, z;
    const wchar_t* keyword;
  };
  const Case cases[] = {
      {L"1.5,-2\n", 0, RTNORM, 1.5, -2, 0, L""},
      {L"1,2,3\n", 0, RTNORM, 1, 2, 3, L""},
      {L"@point 4 5\n", 0, RTNORM, 4, 5, 0, L""},
      {L"@point 4 5 6\n", 0, RTNORM, 4, 5, 6, L""},
      {L"s\n", 0, RTKWORD, 0, 0, 0, L"Settings"},
      {L"\n", 0, RTNONE, 0, 0, 0, L""},
      {L"\n7,8\n", RSG_NONULL, RTNORM, 7, 8, 0, L""},      // Enter refused, asked again
      {L"1,2,3,4\nwhat\n9,9\n", 0, RTNORM, 9, 9, 0, L""},  // neither points nor keywords
      {L"@key Esc\n", 0, RTCAN, 0, 0, 0, L""},
      {L"anything\n", RSG_OTHER, RTKWORD, 0, 0, 0, L"anything"},
  };
  for (const auto& c : cases) {
    Script(c.script);
    // Set again for each case, because the flags and keywords serve just the next prompt. "s" is
    // enough for Settings, as S is its one capital.
    ASSERT_EQ(gcedInitGet(c.flags, L"Settings Window"), RTNORM);
    gds_point p{0, 0, 0};
    const gds_point base{0, 0, 0};
    EXPECT_EQ(gcedGetPoint(base, L"\n指定点: ", p), c.status) << win::Wide_To_Utf8(c.script);
    if (c.status == RTNORM) {
      EXPECT_EQ(p[0], c.x);
      EXPECT_EQ(p[1], c.y);
      EXPECT_EQ(p[2], c.z);
    }
    if (c.status == RTKWORD) {
      EXPECT_EQ(Input(), c.keyword);
    }
    EXPECT_TRUE(win::Script_At_End()) << win::Wide_To_Utf8(c.script);
    EXPECT_FALSE(win::Script_Failed()) << win::Wide_To_Utf8(win::Script_Failure());
  }
  // Keywords hold for one prompt only.
  Script(L"s\n1,1\n");
  gds_point p;
  EXPECT_EQ(gcedGetPoint(nullptr, L"点: ", p), RTNORM);
  EXPECT_EQ(p[0], 1);
  EXPECT_NE(win::Transcript_Text().find(L"需要点或选项关键字。"), std::wstring::npos);
}

TEST(Prompts, KeywordsByAbbreviationAndByGlobalName) {
  test_support::Host_Session host;
  struct Case {
    const wchar_t* typed;
    int status;
    const wchar_t* keyword;
  };
  // Local names in Chinese host style with their global names after "_".
  const Case cases[] = {
      {L"LT", RTNORM, L"Ltype"},
      {L"lty", RTNORM, L"Ltype"},
      {L"L\nltype", RTNORM, L"Ltype"},  // "LType" needs at least "LT"
      {L"x", RTNORM, L"Exit"},
      {L"exit", RTNORM, L"Exit"},
      {L"_Exit", RTNORM, L"Exit"},
      {L"yesplease\nLT", RTNORM, L"Ltype"},
      {L"", RTNONE, L""},
  };
  for (const auto& c : cases) {
    Script(std::wstring(c.typed) + L"\n");
    // The names before "_" are what the user types, their capitals being the shortest form
    // accepted; those after it are what the call returns. So "x" matches eXit and gives Exit,
    // while "L" is refused and the next line is read.
    ASSERT_EQ(gcedInitGet(0, L"LType eXit _ Ltype Exit"), RTNORM);
    GCHAR word[32] = {};
    EXPECT_EQ(gcedGetKword(L"选项: ", word, 32), c.status) << win::Wide_To_Utf8(c.typed);
    if (c.status == RTNORM) {
      EXPECT_EQ(std::wstring(word), c.keyword) << win::Wide_To_Utf8(c.typed);
    }
    EXPECT_TRUE(win::Script_At_End());
  }
  // A keyword without capitals must be typed whole.
  Script(L"ye\nyes\n");
  ASSERT_EQ(gcedInitGet(0, L"yes no"), RTNORM);
  GCHAR word[8];
  EXPECT_EQ(gcedGetKword(L"? ", word, 8), RTNORM);
  EXPECT_EQ(std::wstring(word), L"yes");
}

TEST(Prompts, DistancesCornersAndReals) {
  test_support::Host_Session host;
  const gds_point base{1, 1, 0};
  double d = 0;
  Script(L"2.5\n");
  EXPECT_EQ(gcedGetDist(base, L"距离: ", &d), RTNORM);
  EXPECT_EQ(d, 2.5);
  Script(L"@point 4 5\n");
  // From the base 1,1 to 4,5 is 3 across and 4 up, so the distance is 5.
  EXPECT_EQ(gcedGetDist(base, L"距离: ", &d), RTNORM);
  EXPECT_EQ(d, 5);
  Script(L"0,0\n@point 0 2 0\n");  // no base: two points
  EXPECT_EQ(gcedGetDist(nullptr, L"距离: ", &d), RTNORM);
  EXPECT_EQ(d, 2);
  Script(L"-1\n0\n3\n");
  // One call reads all three lines: -1 is refused by RSG_NONEG, 0 by RSG_NOZERO, and 3 is taken.
  ASSERT_EQ(gcedInitGet(RSG_NONEG | RSG_NOZERO, nullptr), RTNORM);
  EXPECT_EQ(gcedGetDist(base, L"距离: ", &d), RTNORM);
  EXPECT_EQ(d, 3);
  EXPECT_TRUE(win::Script_At_End());

  gds_point corner;
  Script(L"@point 10 20\n");
  EXPECT_EQ(gcedGetCorner(base, L"另一角点: ", corner), RTNORM);
  EXPECT_EQ(corner[1], 20);
  // A corner needs a base point, so a null one is an error.
  EXPECT_EQ(gcedGetCorner(nullptr, L"另一角点: ", corner), RTERROR);

  double r = 0;
  // The first call takes 1e3 as 1000; the second refuses abc and goes on to +2.25.
  Script(L"1e3\nabc\n+2.25\n");
  EXPECT_EQ(gcedGetReal(L"值: ", &r), RTNORM);
  EXPECT_EQ(r, 1000);
  EXPECT_EQ(gcedGetReal(L"值: ", &r), RTNORM);
  EXPECT_EQ(r, 2.25);
  int i = 0;
  // An integer prompt refuses 2.5 instead of rounding it, then takes -7.
  Script(L"2.5\n-7\n");
  EXPECT_EQ(gcedGetInt(L"整数: ", &i), RTNORM);
  EXPECT_EQ(i, -7);
}

std::vector<int> g_keys;
void Watch(const MSG* msg) {
  g_keys.push_back(static_cast<int>(msg->wParam));
  // A watcher that cancels what waits, as a key handler queues ESC to the document.
  if (msg->wParam == VK_TAB) (void)gcDocManagerPtr()->sendStringToExecute(gcDocManagerPtr()->curDocument(), L"\x1b");
}

TEST(Prompts, KeysAtAPromptReachTheWatchersWhileItWaits) {
  test_support::Host_Session host;
  ASSERT_TRUE(gcedRegisterWatchWinMsg(Watch));
  g_keys.clear();
  // The S key reaches the watcher and the first prompt still waits for 3,4. At the second prompt
  // the watcher answers Tab by queuing ESC, which cancels it with RTCAN.
  Script(L"@key S\n3,4\n@key Tab\n");
  gds_point p;
  EXPECT_EQ(gcedGetPoint(nullptr, L"点: ", p), RTNORM);
  EXPECT_EQ(p[1], 4);
  EXPECT_EQ(gcedGetPoint(nullptr, L"点: ", p), RTCAN);
  EXPECT_EQ(g_keys, (std::vector<int>{'S', VK_TAB}));
  // Taken off so that later tests' keys do not reach this watcher.
  EXPECT_TRUE(gcedRemoveWatchWinMsg(Watch));
  // A point action where no point is asked for is a script error naming the prompt.
  Script(L"@point 1 1\n");
  EXPECT_FALSE(gcad_host::Read_Prompt_Answer(L"名称: ").has_value());
  EXPECT_NE(win::Script_Failure().find(L"名称"), std::wstring::npos);
}

}  // namespace
