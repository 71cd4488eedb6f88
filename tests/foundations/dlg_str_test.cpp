// The one-line text editor: its caption per mode, what it refuses, and how each mode cleans the text.
#include "foundations/dlg_str.h"

#include <gtest/gtest.h>

#include "dialogs/dialog_script.h"
#include "support/host_session.h"

namespace {

using dialog_test::Ok_Probe;
using dialog_test::Script;
using dialog_test::Script_Error;
using dialog_test::Told;

// Window state is global to the test program, so it is reset on both sides of a test, and the
// transcript is emptied so that an earlier message cannot satisfy Told. The session member is
// built before SetUp runs and outlives TearDown.
class Str_Dialog : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::Reset();
    win::Transcript_Clear();
  }
  void TearDown() override { ui::Reset(); }
  test_support::Host_Session session;
};

TEST_F(Str_Dialog, CaptionFollowsTheModeAndTheUnifiedFlag) {
  struct Case {
    int mode, unified;
    const wchar_t* caption;
  };
  // Unified changes the caption for modes 2 and 3 alone: {1, 1} reads the same as {1, 0}. Modes 0
  // and 9 both fall back to the file name caption.
  const Case cases[] = {
      {1, 0, L"修改图号"},     {2, 0, L"修改版次"}, {2, 1, L"统一修改版次"}, {3, 0, L"修改日期"},
      {3, 1, L"统一修改日期"}, {4, 0, L"修改姓名"}, {5, 0, L"修改印章名"},   {6, 0, L"修改图框名"},
      {7, 0, L"图框名"},       {8, 0, L"属性值"},   {0, 0, L"修改文件名"},   {9, 1, L"修改文件名"},
      {1, 1, L"修改图号"},
  };
  for (const Case& c : cases) {
    Ok_Probe<Dlg_Str> d;
    d.Mode = c.mode;
    d.Unified = c.unified;
    d.Text = L"x";
    // The script is queued first because DoModal returns only once the dialog has closed. Button 1
    // is IDOK, and 202 is the edit that must already show Text.
    Script(L"@expect 202 x\n@click 1\n");
    EXPECT_EQ(d.DoModal(), IDOK) << c.mode;
    EXPECT_FALSE(win::Script_Failed()) << Script_Error();
    EXPECT_EQ(d.caption, CString(c.caption)) << c.mode << "/" << c.unified;
  }
}

// Blanks only are refused in every mode but the attribute value's, which takes them as an empty text.
TEST_F(Str_Dialog, BlanksAreRefusedExceptForAnAttributeValue) {
  for (int mode : {0, 1, 2, 3, 4, 5, 6, 7}) {
    win::Transcript_Clear();
    Ok_Probe<Dlg_Str> d;
    d.Mode = mode;
    d.Text = L"A";
    // The first OK meets three blanks and is refused, the message is answered, and the second OK
    // closes the dialog with " B " trimmed to "B".
    Script(L"@set 202 \"   \"\n@click 1\n@answer ok\n@set 202 \" B \"\n@click 1\n");
    EXPECT_EQ(d.DoModal(), IDOK) << mode;
    EXPECT_FALSE(win::Script_Failed()) << Script_Error();
    EXPECT_TRUE(Told(L"不能为空 !")) << mode;
    // Both presses of OK are recorded, the refused one included, and its entry names the edit,
    // 202.
    ASSERT_EQ(d.after_ok.size(), 2u) << mode;
    EXPECT_EQ(d.after_ok[0].control, 202) << mode;
    EXPECT_EQ(d.Text, CString(L"B")) << mode;
  }
  win::Transcript_Clear();
  Ok_Probe<Dlg_Str> d;
  d.Mode = 8;
  d.Text = L"A";
  Script(L"@set 202 \"   \"\n@click 1\n");
  EXPECT_EQ(d.DoModal(), IDOK);
  EXPECT_FALSE(win::Script_Failed()) << Script_Error();
  EXPECT_FALSE(Told(L"不能为空 !"));
  EXPECT_EQ(d.Text, CString());
}

TEST_F(Str_Dialog, FrameNamesLoseFileNameCharactersOtherModesAreOnlyTrimmed) {
  struct Case {
    int mode;
    const wchar_t* typed;
    const wchar_t* kept;
  };
  const Case cases[] = {
      {7, L" A<1>:B ", L"A1B"},
      {6, L"T<K>:1", L"TK1"},
      {1, L" A<1>:B ", L"A<1>:B"},
      {8, L"  a:b  ", L"a:b"},
  };
  for (const Case& c : cases) {
    Ok_Probe<Dlg_Str> d;
    d.Mode = c.mode;
    Script(L"@set 202 \"" + std::wstring(c.typed) + L"\"\n@click 1\n");
    EXPECT_EQ(d.DoModal(), IDOK) << c.mode;
    EXPECT_FALSE(win::Script_Failed()) << Script_Error();
    EXPECT_EQ(d.Text, CString(c.kept)) << c.mode;
  }
}

TEST_F(Str_Dialog, CancelKeepsTheCallersText) {
  Dlg_Str d;
  d.Mode = 2;
  d.Text = L"A";
  // Button 2 is IDCANCEL. The typed B is in the edit by then but must not reach Text.
  Script(L"@set 202 B\n@click 2\n");
  EXPECT_EQ(d.DoModal(), IDCANCEL);
  EXPECT_FALSE(win::Script_Failed()) << Script_Error();
  EXPECT_EQ(d.Text, CString(L"A"));
}

}  // namespace
