/*
 * Runs the ANSI folder chooser with scripted answers in place of a user. Browse returns an item
 * list, which SHGetPathFromIDListA turns into a path in the system code page; the caller then
 * frees the list.
 */
#include "win/file_dialogs.h"

#include <gtest/gtest.h>

#include <string>

#include "support/script.h"
#include "support/temp_folder.h"
#include "win/code_page.h"
#include "win/transcript.h"

namespace {

class Folder_Chooser_Ansi : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::Use_As_Prefix(prefix_);
    win::Transcript_Clear();
  }
  PIDLIST_ABSOLUTE Browse(char* name) {
    // The structure keeps only a pointer, so this string has to live until the dialog returns.
    const std::string title = win::Wide_To_Ansi(L"请选择安装目录：");
    BROWSEINFOA info;
    info.lpszTitle = title.c_str();
    info.pszDisplayName = name;
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_USENEWUI | BIF_VALIDATE;
    return SHBrowseForFolderA(&info);
  }
  test_support::Temp_Folder prefix_;
};

TEST_F(Folder_Chooser_Ansi, ChosenFolderComesBackInTheCodePage) {
  // The scripted answer ends in a backslash, which the returned path must not have.
  test_support::Script(L"@folder C:\\程序\\Kovrin\\\n");
  char name[MAX_PATH] = {};
  PIDLIST_ABSOLUTE list = Browse(name);
  ASSERT_NE(list, nullptr);
  char path[MAX_PATH] = {};
  ASSERT_TRUE(SHGetPathFromIDListA(list, path));
  CoTaskMemFree(list);
  EXPECT_EQ(std::string(path), win::Wide_To_Ansi(L"C:\\程序\\Kovrin"));
  EXPECT_EQ(std::string(name), "Kovrin");
  EXPECT_NE(win::Transcript_Text().find(L"[选择文件夹 请选择安装目录：]"), std::wstring::npos);
}

TEST_F(Folder_Chooser_Ansi, PathTooLongForTheBufferIsRefusedAndCancelGivesNothing) {
  // The path is 3+300 = 303 characters, more than the 260 of MAX_PATH. Choosing it still succeeds;
  // only the conversion to a path fails.
  test_support::Script(L"@folder C:\\" + std::wstring(300, L'd') + L"\n@folder cancel\n");
  char name[MAX_PATH] = {};
  PIDLIST_ABSOLUTE list = Browse(name);
  ASSERT_NE(list, nullptr);
  char path[MAX_PATH] = "untouched";
  EXPECT_FALSE(SHGetPathFromIDListA(list, path));
  EXPECT_EQ(std::string(path), "untouched");
  CoTaskMemFree(list);
  EXPECT_EQ(Browse(name), nullptr);
}

}  // namespace
