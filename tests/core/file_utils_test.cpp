/*
 * Exercises the file helpers against a simulated Windows file system, with message boxes and file
 * dialogs answered from a script and their text collected in a transcript. Tests put files in
 * place and read them back through host paths, so the helpers under test are not used to check
 * themselves. Fail_Next arms a fault for a coming file operation, and must be called just before
 * the step that should fail. Scripted answers likewise have to be loaded before the call that
 * opens the box or dialog.
 */
#include "core/file_utils.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "mfc/afx_window.h"
#include "support/host_session.h"
#include "support/script.h"
#include "win/clock.h"
#include "win/message_box.h"
#include "win/script_input.h"
#include "win/transcript.h"
#include "win/vfs.h"
#include "win/win_files.h"

namespace {

using test_support::Read_File;
using test_support::Write_File;

using test_support::Script;

// Maps a simulated Windows path to the real one, which the test_support functions and
// std::filesystem need.
std::string Host(const CString& path) { return win::To_Host_Path(path.Str()); }

class File_Utils : public ::testing::Test {
 protected:
  test_support::Host_Session host;
  const CString folder = L"C:\\work";
  void SetUp() override { ASSERT_TRUE(CreateDirectoryW(folder, nullptr)); }
};

// A slash that is the whole path stays, and of two final slashes one is left, so a single call
// does not strip them all.
TEST(Paths, NormaliseRemovesOneFinalSlash) {
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"D:\\out\\", L"D:\\out"}, {L"\\", L"\\"}, {L"D:\\out", L"D:\\out"}, {L"D:\\out\\\\", L"D:\\out\\"}};
  for (const auto& [in, out] : cases) {
    CString path = in;
    Normalise_Path(path);
    EXPECT_EQ(path, CString(out)) << in;
  }
}

// The name is the prefix, then year, month, day, hour, minute and second with two digits each: 25
// 03 07 09 05 01. The clock is fixed for this and must be freed again for later tests.
TEST(Paths, TimeStampNameIsTwelveDigits) {
  win::Fix_Clock(win::Local_Time(2025, 3, 7, 9, 5, 1));
  EXPECT_EQ(Make_Time_Stamp_Name(L"A"), L"A250307090501");
  win::Free_Clock();
}

TEST_F(File_Utils, TextWriterReplacesTheFileWholeAndAgainInTheSameSecond) {
  const CString path = folder + L"\\a.cfg";
  for (const char* content : {"first\n", "second\n", "third\n"}) {
    Text_Writer writer;
    writer.Open(path);
    writer.Stream().Put_Bytes(content);
    EXPECT_TRUE(writer.Close_And_Check(true)) << content;
  }
  // The stream was given \n and the file holds \r\n; the earlier contents are gone, not appended
  // to.
  EXPECT_EQ(Read_File(Host(path)), "third\r\n");
  EXPECT_TRUE(win::Transcript_Text().empty());
}

TEST_F(File_Utils, AFailedWriteKeepsTheOldFileAndSaysSo) {
  const CString path = folder + L"\\a.cfg";
  Write_File(Host(path), "old\r\n");
  for (const win::Fault fault : {win::Fault::Open, win::Fault::Write, win::Fault::Rename}) {
    win::Transcript_Clear();
    Script(L"@answer ok\n");
    Text_Writer writer;
    writer.Open(path);
    writer.Stream().Put_Bytes(std::string(100000, 'x'));
    // Armed after Open and Put_Bytes, so even the Open fault is met inside Close_And_Check. Until
    // that call the old file has not been touched.
    win::Fail_Next(fault);
    EXPECT_FALSE(writer.Close_And_Check(true));
    EXPECT_EQ(Read_File(Host(path)), "old\r\n");
    EXPECT_NE(win::Transcript_Text().find(L"[消息框 Kovrin] 文件 < C:\\work\\a.cfg > 写入操作有误!"),
              std::wstring::npos);
    EXPECT_EQ(win::Last_Message_Box().owner, gdsw_gcadMainWnd()->m_hWnd);
    EXPECT_FALSE(win::Script_Failed());
    // The new content goes to a neighbouring .kvnew file that is renamed over the old one; a
    // failure must not leave it behind.
    EXPECT_FALSE(test_support::File_Exists(Host(path + L".kvnew")));
  }
  // Without report the failure is only returned.
  win::Transcript_Clear();
  // A read-only target makes the write fail without an armed fault.
  ASSERT_TRUE(SetFileAttributesW(path, FILE_ATTRIBUTE_READONLY));
  Text_Writer writer;
  writer.Open(path);
  EXPECT_FALSE(writer.Close_And_Check(false));
  EXPECT_TRUE(win::Transcript_Text().empty());
}

TEST_F(File_Utils, DeletesListsAndRenames) {
  std::filesystem::create_directories(Host(folder) + "/sub/deeper");
  for (const char* f : {"/x.txt", "/w.txt", "/sub/X.TXT", "/sub/deeper/x.txt", "/sub/y.txt"})
    Write_File(Host(folder) + f, "1");
  // Get_Path_Kind gives 2 for a folder, 1 for a file and 0 where nothing exists.
  EXPECT_EQ(Get_Path_Kind(folder), 2);
  EXPECT_EQ(Get_Path_Kind(folder + L"\\sub\\y.txt"), 1);
  EXPECT_EQ(Get_Path_Kind(folder + L"\\none"), 0);

  std::vector<CString> flat;
  List_Files_Recursive(folder, flat, false);
  std::vector<CString> deep;
  List_Files_Recursive(folder, deep, true);
  // The folder itself holds x.txt and w.txt; the recursive list adds the three files below sub.
  EXPECT_EQ(flat.size(), 2u);
  EXPECT_EQ(deep.size(), 5u);

  // With false the folder's own x.txt is spared while the folders below it are searched. Names
  // match without regard to case, so X.TXT in sub goes too.
  Delete_Matching_Files(folder, L"X.txt", false);
  EXPECT_EQ(Get_Path_Kind(folder + L"\\x.txt"), 1);
  EXPECT_EQ(Get_Path_Kind(folder + L"\\sub\\x.txt"), 0);
  EXPECT_EQ(Get_Path_Kind(folder + L"\\sub\\deeper\\x.txt"), 0);
  EXPECT_EQ(Get_Path_Kind(folder + L"\\sub\\y.txt"), 1);

  // A read-only file is deleted all the same.
  ASSERT_TRUE(SetFileAttributesW(folder + L"\\x.txt", FILE_ATTRIBUTE_READONLY));
  EXPECT_TRUE(Delete_One_File(folder + L"\\x.txt"));
  // Works on the folder's own files and does not descend, so sub\y.txt survives.
  Delete_Files_In_Folder(folder);
  EXPECT_EQ(Get_Path_Kind(folder + L"\\w.txt"), 0);
  EXPECT_EQ(Get_Path_Kind(folder + L"\\sub\\y.txt"), 1);

  EXPECT_TRUE(Rename_File(folder + L"\\sub\\y.txt", folder + L"\\z.txt"));
  win::Fail_Next(win::Fault::Rename);
  EXPECT_FALSE(Rename_File(folder + L"\\z.txt", folder + L"\\v.txt"));
  EXPECT_EQ(Get_Path_Kind(folder + L"\\z.txt"), 1);
}

TEST_F(File_Utils, ZoneMarkIsDeletedAndNeverListed) {
  const CString file = folder + L"\\plan.pdf";
  Write_File(Host(file), "%PDF");
  // The mark is an alternate stream, named by a colon after the file name. Listing must show
  // plan.pdf once and not the stream as a second file.
  Write_File(Host(file + L":Zone.Identifier"), "[ZoneTransfer]\r\nZoneId=3\r\n");
  std::vector<CString> files;
  List_Files_Recursive(folder, files, false);
  EXPECT_EQ(files, std::vector<CString>{file});
  EXPECT_TRUE(Delete_Zone_Identifier(file));
  // The second call finds no mark left and returns false; the file itself stays.
  EXPECT_FALSE(Delete_Zone_Identifier(file));
  EXPECT_EQ(Get_Path_Kind(file), 1);
}

TEST_F(File_Utils, MissingFileMessageNamesTheFile) {
  Script(L"@answer ok\n");
  // The result tells whether the path exists, and the flag asks for the message box. A folder
  // counts as existing, as the last check shows.
  EXPECT_FALSE(Report_Missing_File(folder + L"\\BPHelp.pdf", true));
  EXPECT_NE(win::Transcript_Text().find(L"[消息框 文件缺失报错] 文件 < C:\\work\\BPHelp.pdf > 缺失!"),
            std::wstring::npos);
  EXPECT_EQ(win::Last_Message_Box().owner, gdsw_gcadMainWnd()->m_hWnd);
  EXPECT_FALSE(Report_Missing_File(folder + L"\\BPHelp.pdf", false));
  EXPECT_TRUE(Report_Missing_File(folder, false));
}

TEST_F(File_Utils, FileDialogsRememberTheFolderChosen) {
  G_Last_File_Folder.Empty();
  // The lines are used up in order: the open dialog, a cancelled save, a second save, then the
  // folder dialog.
  Script(L"@file C:\\exports\\lib.tk\n@file cancel\n@file /tmp/other.tk\n@folder C:\\out\\\n");
  CString chosen;
  ASSERT_TRUE(Choose_Open_File(L"读取", L"tk", chosen));
  EXPECT_EQ(chosen, L"C:\\exports\\lib.tk");
  EXPECT_EQ(G_Last_File_Folder, L"C:\\exports\\");
  // Cancelling returns false and leaves both the caller's path and the remembered folder as they
  // were.
  EXPECT_FALSE(Choose_Save_File(L"保存", L"图框信息配置文件.tk", L"tk", chosen));
  EXPECT_EQ(chosen, L"C:\\exports\\lib.tk");
  ASSERT_TRUE(Choose_Save_File(L"保存", L"图框信息配置文件.tk", L"tk", chosen));
  // A host path outside the simulated drive C comes back under drive Z.
  EXPECT_EQ(chosen, L"Z:\\tmp\\other.tk");
  EXPECT_EQ(G_Last_File_Folder, L"Z:\\tmp\\");
  EXPECT_NE(win::Transcript_Text().find(L"[文件对话框 保存] C:\\exports\\图框信息配置文件.tk"), std::wstring::npos);
  ASSERT_TRUE(Choose_Folder(nullptr, L"选择", chosen));
  // Choose_Folder drops the final slash, while G_Last_File_Folder keeps one so that a file name
  // can be added directly.
  EXPECT_EQ(chosen, L"C:\\out");
  EXPECT_EQ(G_Last_Folder, L"C:\\out");
  EXPECT_FALSE(win::Script_Failed()) << win::Script_Failure();
}

}  // namespace

namespace {

TEST_F(File_Utils, ADamagedFileIsKeptByteForByteOnceAndNeverWrittenOverUnkept) {
  const CString path = folder + L"\\damaged.cfg";
  Write_File(Host(path), "20260808\nbroken\r\n\x01");
  Keep_Damaged_File(path);
  // The copy keeps the bare \n and the control byte, so it cannot go through the line-end
  // conversion of Text_Writer.
  EXPECT_EQ(Read_File(Host(path + L".bad")), "20260808\nbroken\r\n\x01");
  EXPECT_NE(win::Transcript_Text().find(L"文件 < C:\\work\\damaged.cfg > 已损坏，未能完整读取，原文件已保留为 < "
                                        L"C:\\work\\damaged.cfg.bad >。"),
            std::wstring::npos)
      << win::Transcript_Text();
  // The same damage again: the copy is there already, and nothing more is said.
  win::Transcript_Clear();
  Keep_Damaged_File(path);
  EXPECT_TRUE(win::Transcript_Text().empty());

  // A copy that cannot be made leaves the older copy, says so, and the damaged file is not written over.
  Write_File(Host(path), "newer damage");
  win::Fail_Next(win::Fault::Write);
  Keep_Damaged_File(path);
  EXPECT_EQ(Read_File(Host(path + L".bad")), "20260808\nbroken\r\n\x01");
  EXPECT_NE(win::Transcript_Text().find(L"无法保留为 < C:\\work\\damaged.cfg.bad >"), std::wstring::npos);
  EXPECT_FALSE(test_support::File_Exists(Host(path + L".bad.kvnew")));
  Text_Writer writer;
  writer.Open(path);
  writer.Stream().Put_Bytes("settings\n");
  // No fault is armed for this write. It is refused because the last attempt to keep the damaged
  // content failed, and writing would destroy the sole copy.
  EXPECT_FALSE(writer.Close_And_Check(false));
  EXPECT_EQ(Read_File(Host(path)), "newer damage");
}

}  // namespace
