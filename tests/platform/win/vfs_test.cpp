/*
 * Checks how Windows paths map to host paths and how the file calls built on that mapping behave.
 * Drive C is the folder drive_c under a temporary prefix chosen in SetUp, and drive Z is the
 * host's root. Many tests change files on one side, through the Windows calls or straight on the
 * host, and look at the result from the other. Injected faults are armed first and used up by the
 * next operation of their kind, so the order of calls matters there.
 */
#include "win/vfs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "support/temp_folder.h"
#include "win/folder_cache.h"
#include "win/session.h"
#include "win/unicode.h"
#include "win/win_files.h"

using test_support::Temp_Folder;

namespace {

class Vfs : public ::testing::Test {
 protected:
  void SetUp() override { test_support::Use_As_Prefix(prefix_); }
  Temp_Folder prefix_;
};

// A full path is written with an upper-case drive and one "\\" between parts, "." and ".." folded away; one
// written so already comes back as it is, one part short of it in the full form.
TEST_F(Vfs, AFullPathHasOneFormWhetherOrNotItWasWrittenInIt) {
  struct Case {
    const wchar_t* asked;
    const wchar_t* full;
  };
  // Dots fold only when they are a whole part, so ".b", "..c" and "b." stay. A separator at the
  // end is kept but not doubled: "C:\a\\" becomes "C:\a\", while "C:" alone gains one.
  const Case cases[] = {
      {L"C:\\", L"C:\\"},
      {L"C:", L"C:\\"},
      {L"Z:\\tmp\\PDF\\A-01.kvold.pdf", L"Z:\\tmp\\PDF\\A-01.kvold.pdf"},
      {L"C:\\Plotters\\", L"C:\\Plotters\\"},
      {L"z:\\tmp\\a.pdf", L"Z:\\tmp\\a.pdf"},
      {L"C:\\a\\\\b", L"C:\\a\\b"},
      {L"C:\\a\\\\", L"C:\\a\\"},
      {L"C:\\a/b", L"C:\\a\\b"},
      {L"C:\\a\\.\\b", L"C:\\a\\b"},
      {L"C:\\a\\..\\b", L"C:\\b"},
      {L"C:\\a\\..", L"C:\\"},
      {L"C:\\a\\.b\\..c", L"C:\\a\\.b\\..c"},
      {L"C:\\a\\b.", L"C:\\a\\b."},
  };
  for (const Case& c : cases) EXPECT_EQ(win::Full_Windows_Path(c.asked), c.full) << win::Wide_To_Utf8(c.asked);
}

TEST_F(Vfs, DrivesMapToPrefixAndRoot) {
  const std::string c = prefix_.path() + "/drive_c";
  struct Case {
    const wchar_t* windows;
    std::string linux_path;
  };
  // None of the files has to exist. In the third case "//" shrinks to one separator, "." vanishes
  // and "b/.." cancels out, which leaves users/gcad/a.txt.
  const Case cases[] = {
      {L"C:\\", c},
      {L"C:\\users\\gcad\\a.txt", c + "/users/gcad/a.txt"},
      {L"c:/users//gcad/./b/../a.txt", c + "/users/gcad/a.txt"},
      {L"Z:\\tmp\\plan.dxf", "/tmp/plan.dxf"},
      {L"Z:\\", "/"},
  };
  for (const auto& k : cases) EXPECT_EQ(win::To_Host_Path(k.windows), k.linux_path) << win::Wide_To_Utf8(k.windows);
  // A path below drive_c could be written through Z: as well, so the C: form has to be preferred;
  // a path outside it gets Z:.
  EXPECT_EQ(win::To_Windows_Path(c + "/users/gcad"), L"C:\\users\\gcad");
  EXPECT_EQ(win::To_Windows_Path("/home/me/plan.dxf"), L"Z:\\home\\me\\plan.dxf");
}

TEST_F(Vfs, ExistingNamesResolveWithoutCase) {
  std::filesystem::create_directories(prefix_.path() + "/drive_c/Program Files/GstarCAD");
  test_support::Write_File(prefix_.path() + "/drive_c/Program Files/GstarCAD/Plot.PC3", "x");
  // Each part is matched against the names on disk, folders as well as the file, and the result
  // carries the stored case.
  EXPECT_EQ(win::To_Host_Path(L"C:\\PROGRAM FILES\\gstarcad\\plot.pc3"),
            prefix_.path() + "/drive_c/Program Files/GstarCAD/Plot.PC3");
  // A name that does not exist yet keeps the case it was written in.
  EXPECT_EQ(win::To_Host_Path(L"C:\\program files\\New.txt"), prefix_.path() + "/drive_c/Program Files/New.txt");
}

TEST_F(Vfs, ListingGivesDotsFirstThenNamesWithoutCase) {
  std::filesystem::create_directories(prefix_.path() + "/drive_c/data/sub");
  for (const char* name : {"b.txt", "A.txt", "c.dat"})
    test_support::Write_File(prefix_ / ("drive_c/data/" + std::string(name)), "");
  WIN32_FIND_DATAW found;
  // "*.*" also matches names without a dot, which is why "sub" is in the list.
  HANDLE h = FindFirstFileW(L"C:\\data\\*.*", &found);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // FindFirstFileW already delivers the first entry; starting with FindNextFileW would lose ".".
  std::vector<std::wstring> names{found.cFileName};
  while (FindNextFileW(h, &found)) names.push_back(found.cFileName);
  FindClose(h);
  EXPECT_EQ(names, (std::vector<std::wstring>{L".", L"..", L"A.txt", L"b.txt", L"c.dat", L"sub"}));

  h = FindFirstFileW(L"C:\\data\\*.TXT", &found);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // Starts at 1 for the entry the first call found; A.txt and b.txt make 2.
  int count = 1;
  while (FindNextFileW(h, &found)) ++count;
  FindClose(h);
  EXPECT_EQ(count, 2);
  // No match gives INVALID_HANDLE_VALUE, not null, and leaves no handle to close.
  EXPECT_EQ(FindFirstFileW(L"C:\\data\\*.pdf", &found), INVALID_HANDLE_VALUE);
}

TEST_F(Vfs, TextModeWritesCrLfAndReadsItBack) {
  FILE* f = _wfopen(L"C:\\t.txt", L"w");
  ASSERT_NE(f, nullptr);
  std::fputs("one\ntwo\n", f);
  // Closing flushes the text, so the host file is complete when it is read next.
  std::fclose(f);
  EXPECT_EQ(test_support::Read_File(prefix_ / "drive_c/t.txt"), "one\r\ntwo\r\n");
  f = _wfopen(L"C:\\t.txt", L"rt");
  char line[32];
  ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
  EXPECT_STREQ(line, "one\n");
  std::fclose(f);
  // Binary mode shows the stored bytes, with the carriage return that "rt" took out above.
  f = _wfopen(L"C:\\t.txt", L"rb");
  ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
  EXPECT_STREQ(line, "one\r\n");
  std::fclose(f);
}

TEST_F(Vfs, InjectedFaultsFailTheNextOperationOnly) {
  win::Fail_Next(win::Fault::Open);
  // This failed open uses up the fault, so the same call succeeds right after.
  EXPECT_EQ(_wfopen(L"C:\\x.txt", L"w"), nullptr);
  FILE* f = _wfopen(L"C:\\x.txt", L"w");
  ASSERT_NE(f, nullptr);
  win::Fail_Next(win::Fault::Write);
  // The short text may wait in the stream's buffer, so the failed write is looked for in the
  // result of fclose, which flushes it.
  std::fputs("data\n", f);
  EXPECT_NE(std::fclose(f), 0);
  win::Fail_Next(win::Fault::Rename);
  // The failed move must leave x.txt in place, or the second move would have nothing to rename.
  EXPECT_FALSE(MoveFileExW(L"C:\\x.txt", L"C:\\y.txt", MOVEFILE_REPLACE_EXISTING));
  EXPECT_TRUE(MoveFileExW(L"C:\\x.txt", L"C:\\y.txt", MOVEFILE_REPLACE_EXISTING));
}

TEST_F(Vfs, ReadOnlyFilesRefuseDeleteAndOverwrite) {
  test_support::Write_File(prefix_ / "drive_c/ro.txt", "keep");
  ASSERT_TRUE(SetFileAttributesW(L"C:\\ro.txt", FILE_ATTRIBUTE_READONLY));
  EXPECT_TRUE(GetFileAttributesW(L"C:\\ro.txt") & FILE_ATTRIBUTE_READONLY);
  test_support::Write_File(prefix_ / "drive_c/src.txt", "new");
  // FALSE allows an existing target to be overwritten, so only the read-only attribute can refuse
  // the copy. The text read below shows that the target was not emptied before the refusal.
  EXPECT_FALSE(CopyFileW(L"C:\\src.txt", L"C:\\ro.txt", FALSE));
  EXPECT_FALSE(DeleteFileW(L"C:\\ro.txt"));
  EXPECT_EQ(test_support::Read_File(prefix_ / "drive_c/ro.txt"), "keep");
  ASSERT_TRUE(SetFileAttributesW(L"C:\\ro.txt", FILE_ATTRIBUTE_NORMAL));
  EXPECT_TRUE(CopyFileW(L"C:\\src.txt", L"C:\\ro.txt", FALSE));
  EXPECT_EQ(test_support::Read_File(prefix_ / "drive_c/ro.txt"), "new");
}

// Nothing there to delete: the call fails as the removal would, and the folder counts as unchanged.
TEST_F(Vfs, DeletingWhatIsNotThereFailsAndChangesNothing) {
  test_support::Write_File(prefix_ / "drive_c/file.txt", "x");
  struct Case {
    const wchar_t* path;
    DWORD error;
  };
  // A missing file and a missing folder give the same error; only a regular file standing where a
  // folder should be gives ERROR_PATH_NOT_FOUND.
  const Case cases[] = {
      {L"C:\\missing.txt", ERROR_FILE_NOT_FOUND},
      {L"C:\\no folder\\missing.txt", ERROR_FILE_NOT_FOUND},
      {L"C:\\file.txt\\missing.txt", ERROR_PATH_NOT_FOUND},
  };
  for (const Case& c : cases) {
    const std::uint64_t changes = win::Change_Count();
    // Clears the error of the case before; the first two expect the same code, so a leftover one
    // would pass unnoticed.
    SetLastError(0);
    EXPECT_FALSE(DeleteFileW(c.path)) << win::Wide_To_Utf8(c.path);
    EXPECT_EQ(GetLastError(), c.error) << win::Wide_To_Utf8(c.path);
    EXPECT_EQ(win::Change_Count(), changes) << win::Wide_To_Utf8(c.path);
  }
  // A link whose target is gone is still there to delete.
  std::filesystem::create_symlink(prefix_ / "drive_c/gone.txt", prefix_ / "drive_c/link.txt");
  // The link itself has to be looked at: a check that followed it would find no target and report
  // nothing to delete.
  EXPECT_TRUE(DeleteFileW(L"C:\\link.txt"));
  EXPECT_FALSE(std::filesystem::is_symlink(prefix_ / "drive_c/link.txt"));
}

// A path asked before, changed outside since: the attributes are the entry's as it is now, also where a stamp
// scope holds the path's stamp from before the change.
TEST_F(Vfs, AttributesFollowOutsideChangesOfAPathAskedBefore) {
  const std::string file = prefix_.path() + "/drive_c/sheet.pdf";
  struct Case {
    const char* what;
    std::function<void()> change;
    DWORD attributes;
  };
  // The changes build on each other and must run in this order: the file is created, loses its
  // write permission, is deleted, and a folder then takes its name.
  const Case cases[] = {
      {"created", [&] { test_support::Write_File(file, "x"); }, FILE_ATTRIBUTE_ARCHIVE},
      {"made read-only",
       [&] {
         std::filesystem::permissions(file, std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
       },
       FILE_ATTRIBUTE_READONLY},
      {"deleted", [&] { std::filesystem::remove(file); }, INVALID_FILE_ATTRIBUTES},
      {"made a folder", [&] { std::filesystem::create_directory(file); }, FILE_ATTRIBUTE_DIRECTORY},
  };
  for (const bool scoped : {false, true}) {
    // The round before ends with a folder of this name, which would stop the first change from
    // writing its file.
    std::filesystem::remove_all(file);
    for (const Case& c : cases) {
      // The optional opens the scope only in the second round and closes it at the end of each
      // case, so every case starts with a fresh one.
      std::optional<win::Stamp_Scope> scope;
      if (scoped) scope.emplace();
      (void)GetFileAttributesW(L"C:\\sheet.pdf");
      (void)win::Stamp_Of(file);
      // Attributes and stamp were asked just before, so an answer remembered from then is now
      // wrong: after "deleted" it would still say read-only.
      c.change();
      EXPECT_EQ(GetFileAttributesW(L"C:\\sheet.pdf"), c.attributes) << c.what << (scoped ? ", in a scope" : "");
    }
  }
}

}  // namespace

// The prefix's folders are made whole when missing, from the first missing one when partly there, and a file in
// the way of a folder to be made is a failure.
TEST(Make_Host_Folders, MakesWhatIsMissingAtAnyDepth) {
  // Make_Host_Folders takes host paths, so no prefix is set up here.
  Temp_Folder root;
  const std::string r = root.path();
  std::filesystem::create_directories(r + "/partly/there");
  { std::ofstream(r + "/a_file") << "x"; }
  struct Case {
    std::string path;
    bool made;  // and so a folder there
  };
  // The order matters for the last case, which adds one folder to the path made by the first. A
  // folder that is already there counts as made, with or without a slash at the end.
  const Case cases[] = {
      {r + "/fresh/one/two", true}, {r + "/partly/there/and/more", true}, {r + "/partly/there", true},
      {r + "/partly/there/", true}, {r + "/a_file/below", false},         {r + "/fresh/one/two/three", true},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(win::Make_Host_Folders(k.path), k.made) << k.path;
    // Looks at the disk as well, so a result of true without a folder, or false with one, fails.
    EXPECT_EQ(std::filesystem::is_directory(k.path), k.made) << k.path;
  }
}
