// Kept folder listings: a name resolved from a kept listing follows every change to the folder, made by
// another program or by the stand-in itself.
#include "win/folder_cache.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "support/temp_folder.h"
#include "win/unicode.h"
#include "win/vfs.h"
#include "win/win_files.h"

using test_support::Temp_Folder;

namespace {

// A listing is kept only once its folder has been still for a moment (a change within the same tick of the
// file system's clock could otherwise go unseen); the test waits that moment out so the kept one is used.
void Let_Settle() { std::this_thread::sleep_for(std::chrono::milliseconds(120)); }

class Folder_Cache : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::Use_As_Prefix(prefix_);
    std::filesystem::create_directories(folder_);
    test_support::Write_File(folder_ + "/Plot.PC3", "x");
  }
  Temp_Folder prefix_;
  const std::string folder_ = prefix_.path() + "/drive_c/Plotters";
};

TEST_F(Folder_Cache, NamesFollowChangesMadeOutsideAndThroughTheStandIn) {
  const std::string in = folder_ + "/";
  struct Case {
    const char* what;
    std::function<void()> change;
    const wchar_t* asked;
    std::string found;
  };
  const Case cases[] = {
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
  };
  for (const Case& c : cases) {
    Let_Settle();
    // Asked before the change, so the answer comes from kept listings afterwards.
    (void)win::To_Host_Path(c.asked);
    (void)win::To_Host_Path(L"C:\\plotters\\plot.pc3");
    c.change();
    EXPECT_EQ(win::To_Host_Path(c.asked), c.found) << c.what;
  }
}

TEST_F(Folder_Cache, AStampShowsAChangeOfContentOfTheSameSize) {
  const std::string file = folder_ + "/Plot.PC3";
  Let_Settle();
  const win::File_Stamp before = win::Stamp_Of(file);
  EXPECT_TRUE(win::Unchanged(before, win::Stamp_Of(file)));
  test_support::Write_File(file, "y");
  EXPECT_FALSE(win::Unchanged(before, win::Stamp_Of(file)));
  // Changed moments ago: not trusted even against itself, so a second change in the same tick is not missed.
  const win::File_Stamp fresh = win::Stamp_Of(file);
  EXPECT_FALSE(win::Unchanged(fresh, fresh));
  EXPECT_FALSE(win::Unchanged(win::Stamp_Of(folder_ + "/absent"), win::Stamp_Of(folder_ + "/absent")));
}

}  // namespace
