// Kept folder listings: a name resolved from a kept listing follows every change to the folder, made by
// another program or by the stand-in itself.
#include "win/folder_cache.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include "support/settled_files.h"
#include "support/temp_folder.h"
#include "win/clock.h"
#include "win/unicode.h"
#include "win/vfs.h"
#include "win/win_files.h"

using test_support::Temp_Folder;

namespace {

// A change, and the name asked before and after it with what it must resolve to afterwards.
struct Change_Case {
  const char* what;
  std::function<void()> change;
  const wchar_t* asked;
  std::string found;
};

class Folder_Cache : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::Use_As_Prefix(prefix_);
    std::filesystem::create_directories(folder_);
    test_support::Write_File(folder_ + "/Plot.PC3", "x");
  }
  void TearDown() override { win::Free_Clock(); }
  // A listing is kept only once its folder has been still for a moment (a change within the same tick of the
  // file system's clock could otherwise go unseen); the test lets that moment pass so the kept one is used.
  void Let_Settle() const { test_support::Let_Settle(prefix_.path()); }
  Temp_Folder prefix_;
  const std::string folder_ = prefix_.path() + "/drive_c/Plotters";
};

TEST_F(Folder_Cache, NamesFollowChangesMadeOutsideAndThroughTheStandIn) {
  const std::string in = folder_ + "/";
  const Change_Case cases[] = {
      {"created outside", [&] { test_support::Write_File(in + "NEW.pc3", ""); }, L"C:\\plotters\\new.PC3",
       in + "NEW.pc3"},
      {"created through the stand-in",
       [&] { CloseHandle(CreateFileW(L"C:\\Plotters\\Made.pc3", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr)); },
       L"C:\\PLOTTERS\\MADE.PC3", in + "Made.pc3"},
      {"renamed outside", [&] { std::filesystem::rename(in + "Plot.PC3", in + "Moved.pc3"); },
       L"C:\\plotters\\plot.pc3", in + "plot.pc3"},
      {"renamed back through the stand-in",
       [&] { (void)MoveFileW(L"C:\\Plotters\\Moved.pc3", L"C:\\Plotters\\Plot.PC3"); }, L"C:\\plotters\\plot.pc3",
       in + "Plot.PC3"},
      {"deleted outside", [&] { std::filesystem::remove(in + "NEW.pc3"); }, L"C:\\plotters\\new.PC3", in + "new.PC3"},
      {"deleted through the stand-in", [&] { (void)DeleteFileW(L"C:\\Plotters\\Made.pc3"); }, L"C:\\PLOTTERS\\MADE.PC3",
       in + "MADE.PC3"},
      {"created outside, named beyond ASCII", [&] { test_support::Write_File(in + "\xc3\x84rger.pc3", ""); },
       L"C:\\plotters\\\u00e4RGER.pc3", in + "\xc3\x84rger.pc3"},
      {"a folder made outside", [&] { std::filesystem::create_directory(in + "Sub"); }, L"C:\\plotters\\SUB\\a.pc3",
       in + "Sub/a.pc3"},
      // Asked through folders written as they are: the missing name rests on its own folder's listing.
      {"created outside, the folders asked as they are written",
       [&] { test_support::Write_File(in + "FRESH.pc3", ""); }, L"C:\\Plotters\\fresh.pc3", in + "FRESH.pc3"},
      {"a folder made outside in another case, the path asked as written",
       [&] { std::filesystem::create_directory(in + "DEEP"); }, L"C:\\Plotters\\Deep\\a.pc3", in + "DEEP/a.pc3"},
  };
  for (const Change_Case& c : cases) {
    Let_Settle();
    // Asked before the change, so the answer comes from kept listings afterwards.
    (void)win::To_Host_Path(c.asked);
    (void)win::To_Host_Path(L"C:\\plotters\\plot.pc3");
    c.change();
    EXPECT_EQ(win::To_Host_Path(c.asked), c.found) << c.what;
  }
}

void Create(const wchar_t* path) {
  CloseHandle(CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
}

// The folder changed by the stand-in just now, as a batch's output folder is at every sheet: its listing is the
// one followed through the stand-in's own changes.
TEST_F(Folder_Cache, NamesFollowChangesWhileTheStandInKeepsChangingTheFolder) {
  const std::string in = folder_ + "/";
  test_support::Write_File(in + "Twin.pc3", "");
  test_support::Write_File(in + "TWIN.pc3", "");
  const Change_Case cases[] = {
      {"created", [] { Create(L"C:\\Plotters\\Made.pc3"); }, L"C:\\PLOTTERS\\MADE.PC3", in + "Made.pc3"},
      {"written through _wfopen",
       [] {
         if (FILE* f = _wfopen(L"C:\\Plotters\\Text.pc3", L"w")) std::fclose(f);
       },
       L"C:\\plotters\\TEXT.pc3", in + "Text.pc3"},
      {"renamed", [] { (void)MoveFileExW(L"C:\\Plotters\\Made.pc3", L"C:\\Plotters\\Moved.pc3", 0); },
       L"C:\\plotters\\made.pc3", in + "made.pc3"},
      {"renamed, the new name", [] { (void)MoveFileExW(L"C:\\Plotters\\Moved.pc3", L"C:\\Plotters\\Again.pc3", 0); },
       L"C:\\plotters\\AGAIN.PC3", in + "Again.pc3"},
      {"copied", [] { (void)CopyFileW(L"C:\\Plotters\\Again.pc3", L"C:\\Plotters\\Copy.pc3", FALSE); },
       L"C:\\plotters\\copy.PC3", in + "Copy.pc3"},
      {"deleted", [] { (void)DeleteFileW(L"C:\\Plotters\\Copy.pc3"); }, L"C:\\plotters\\copy.PC3", in + "copy.PC3"},
      {"a folder made", [] { (void)CreateDirectoryW(L"C:\\Plotters\\Sub", nullptr); }, L"C:\\plotters\\SUB\\a.pc3",
       in + "Sub/a.pc3"},
      {"a folder removed", [] { (void)RemoveDirectoryW(L"C:\\Plotters\\Sub"); }, L"C:\\plotters\\SUB", in + "SUB"},
      {"one of two names differing in case deleted", [&] { std::filesystem::remove(in + "TWIN.pc3"); },
       L"C:\\plotters\\twin.PC3", in + "Twin.pc3"},
      // A tick of the kernel's clock later, and before the folder counts as settled: a time of its own.
      {"created outside a tick later",
       [&] {
         test_support::Write_File(in + "Outside.pc3", "");
         test_support::Stamp_A_Tick_Later(folder_);
       },
       L"C:\\plotters\\OUTSIDE.pc3", in + "Outside.pc3"},
      {"deleted outside a tick later",
       [&] {
         std::filesystem::remove(in + "Outside.pc3");
         test_support::Stamp_A_Tick_Later(folder_);
       },
       L"C:\\plotters\\OUTSIDE.pc3", in + "OUTSIDE.pc3"},
      {"created outside a tick later, the folders asked as they are written",
       [&] {
         test_support::Write_File(in + "Later.pc3", "");
         test_support::Stamp_A_Tick_Later(folder_);
       },
       L"C:\\Plotters\\LATER.PC3", in + "Later.pc3"},
  };
  for (const Change_Case& c : cases) {
    Create(L"C:\\Plotters\\Busy.pc3");
    (void)win::To_Host_Path(c.asked);
    (void)win::To_Host_Path(L"C:\\plotters\\plot.pc3");
    c.change();
    EXPECT_EQ(win::To_Host_Path(c.asked), c.found) << c.what;
    EXPECT_EQ(win::To_Host_Path(L"C:\\plotters\\busy.PC3"), in + "Busy.pc3") << c.what;
  }
  // The twin deleted through the stand-in leaves the other one to be found.
  test_support::Write_File(in + "TWIN.pc3", "");
  Let_Settle();
  (void)win::To_Host_Path(L"C:\\plotters\\twin.PC3");
  (void)DeleteFileW(L"C:\\Plotters\\Twin.pc3");
  EXPECT_EQ(win::To_Host_Path(L"C:\\plotters\\twin.PC3"), in + "TWIN.pc3");
}

// Each sheet of a batch asks for names not there yet, plots under a passing name and renames it: the folder is
// not read again for every sheet. The clock is set back so that the folder, changed at every sheet, never
// settles in between, however the machine stalls (settled, it would be read once more).
TEST_F(Folder_Cache, ASheetWrittenIntoAFolderDoesNotReadItAgain) {
  constexpr int kSheets = 100;
  win::Move_Clock(-std::chrono::hours(1));
  const std::uint64_t before = win::Folder_Reads();
  for (int n = 0; n < kSheets; ++n) {
    const std::wstring sheet = L"C:\\Plotters\\Sheet " + std::to_wstring(n);
    (void)DeleteFileW((sheet + L".kvpart.pdf").c_str());
    Create((sheet + L".kvpart.pdf").c_str());
    (void)GetFileAttributesW((sheet + L".pdf").c_str());
    (void)MoveFileExW((sheet + L".kvpart.pdf").c_str(), (sheet + L".pdf").c_str(), MOVEFILE_REPLACE_EXISTING);
    EXPECT_NE(GetFileAttributesW((sheet + L".PDF").c_str()), INVALID_FILE_ATTRIBUTES) << n;
  }
  EXPECT_LT(win::Folder_Reads() - before, kSheets / 4u);
  EXPECT_EQ(win::To_Host_Path(L"C:\\plotters\\SHEET 7.PDF"), folder_ + "/Sheet 7.pdf");
}

// One change of several entries (a rename within a folder, a move between two): each kept listing follows it,
// and one that another program changed just before is read again, whichever of the entries is in it.
TEST_F(Folder_Cache, AChangeOfSeveralEntriesIsFollowedInEachFolder) {
  const std::string in = folder_ + "/", other = prefix_.path() + "/drive_c/Other/";
  std::filesystem::create_directories(other);
  // A file another program makes in the folder a tick before the move (none where empty), the move through the
  // stand-in (none where null), and a name asked before and after.
  struct Case {
    const char* what;
    const char* made_outside;
    const wchar_t* from;
    const wchar_t* to;
    const wchar_t* asked;
    std::string found;
  };
  const Case cases[] = {
      {"renamed within the folder", "", L"C:\\Plotters\\Plot.PC3", L"C:\\Plotters\\Renamed.pc3",
       L"C:\\plotters\\RENAMED.PC3", in + "Renamed.pc3"},
      {"renamed within the folder, the old name", "", nullptr, nullptr, L"C:\\plotters\\plot.pc3", in + "plot.pc3"},
      {"moved to another folder", "", L"C:\\Plotters\\Renamed.pc3", L"C:\\Other\\Moved.pc3", L"C:\\other\\MOVED.PC3",
       other + "Moved.pc3"},
      {"moved to another folder, the old one", "", nullptr, nullptr, L"C:\\plotters\\renamed.PC3", in + "renamed.PC3"},
      {"created outside a tick before a rename within the folder", "Outside.pc3", L"C:\\Plotters\\Busy.pc3",
       L"C:\\Plotters\\Idle.pc3", L"C:\\plotters\\OUTSIDE.pc3", in + "Outside.pc3"},
      {"created outside a tick before a move from the folder", "Late.pc3", L"C:\\Plotters\\Idle.pc3",
       L"C:\\Other\\Idle.pc3", L"C:\\plotters\\LATE.pc3", in + "Late.pc3"},
  };
  Create(L"C:\\Plotters\\Busy.pc3");
  for (const Case& c : cases) {
    (void)win::To_Host_Path(c.asked);
    (void)win::To_Host_Path(L"C:\\plotters\\busy.PC3");
    (void)win::To_Host_Path(L"C:\\other\\any.pc3");
    if (*c.made_outside != 0) {
      test_support::Write_File(in + c.made_outside, "");
      test_support::Stamp_A_Tick_Later(folder_);
    }
    if (c.from != nullptr) {
      EXPECT_TRUE(MoveFileExW(c.from, c.to, 0)) << c.what;
    }
    EXPECT_EQ(win::To_Host_Path(c.asked), c.found) << c.what;
  }
  EXPECT_EQ(win::To_Host_Path(L"C:\\OTHER\\idle.PC3"), other + "Idle.pc3");
}

TEST_F(Folder_Cache, AStampShowsAChangeOfContentOfTheSameSize) {
  const std::string file = folder_ + "/Plot.PC3";
  Let_Settle();
  const win::File_Stamp before = win::Stamp_Of(file);
  EXPECT_TRUE(win::Unchanged(before, win::Stamp_Of(file)));
  test_support::Write_File(file, "y");
  EXPECT_FALSE(win::Unchanged(before, win::Stamp_Of(file)));
  // Changed moments ago: not trusted even against itself, so a second change in the same tick is not missed.
  // The clock set back keeps the change that recent however slow the machine.
  win::Move_Clock(-std::chrono::hours(1));
  const win::File_Stamp fresh = win::Stamp_Of(file);
  EXPECT_FALSE(win::Unchanged(fresh, fresh));
  EXPECT_FALSE(win::Unchanged(win::Stamp_Of(folder_ + "/absent"), win::Stamp_Of(folder_ + "/absent")));
}

}  // namespace
