// The stamp library manager and its small dialogs, run by the scripted user.
#include "signs/stamp_dialogs.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/bplot_cfg.h"
#include "core/folders.h"
#include "core/neighbour_services.h"
#include "signs/dlg_stamp_lib.h"
#include "signs/sign_dates.h"
#include "signs/stamp_library.h"
#include "support/host_session.h"
#include "support/script.h"
#include "support/temp_folder.h"
#include "win/clock.h"
#include "win/script_input.h"
#include "win/transcript.h"
#include "win/unicode.h"
#include "win/vfs.h"
#include "win/win_files.h"

namespace {

const wchar_t* kLibrary = L"C:\\Stamp.kvlib2";
const wchar_t* kPicture = L"C:\\seal.png";
const wchar_t* kWidth_Message = L"印章尺寸有误，应在 10 - 200 mm之间 !";
const wchar_t* kCode_Message = L"授权码超出范围 !\n\n授权码范围: 0 - 999999\n\n输入 0 表示无需授权";

// Matches a message box by its caption and the beginning of its text, so a longer message that
// starts with the given text also counts. The search covers the whole transcript since it was last
// cleared.
bool Told(const std::wstring& text) {
  return win::Transcript_Text().find(L"[消息框 Kovrin] " + text) != std::wstring::npos;
}

// A picture of that size, half of it transparent.
void Write_Png(const wchar_t* path, int width, int height) {
  // A new cairo image surface starts fully transparent, so filling only the left half leaves the
  // right half clear.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgba(cr, 1, 0, 0, 1);
  cairo_rectangle(cr, 0, 0, width / 2.0, height);
  cairo_fill(cr);
  cairo_destroy(cr);
  ASSERT_EQ(cairo_surface_write_to_png(s, win::To_Host_Path(path).c_str()), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(s);
}

// Makes a stamp twice as wide as it is high, so a width of 40 is listed as 40 x 20. It reads the
// picture that SetUp writes, so it can be called only after that.
KV_Stamp* Stamp(const wchar_t* name, double width, int valid_until = 20991231) {
  auto* s = new KV_Stamp();
  s->Name = name;
  s->Width = width;
  s->Height = width / 2;
  s->Valid_Until = valid_until;
  const std::string png = test_support::Read_File(win::To_Host_Path(kPicture));
  s->Picture.assign(png.begin(), png.end());
  return s;
}

// What the list shows when the dialog closes.
class Probing_Lib : public Dlg_Stamp_Lib {
 public:
  using Dlg_Stamp_Lib::Dlg_Stamp_Lib;
  // Both tables are indexed by row, then column. The tests read the row number in column 0, the
  // name in 2, the date in 5 and the size in 6.
  std::vector<std::vector<std::wstring>> rows;
  std::vector<std::vector<bool>> marked;

 protected:
  // Copies the texts and marks of the list. It starts from empty tables because an OK that fails
  // leaves the dialog open, and the Cancel that follows takes the list a second time; the last one
  // counts.
  void Take() {
    rows.clear();
    marked.clear();
    for (int row = 0; row < List.GetItemCount(); ++row) {
      rows.emplace_back();
      marked.emplace_back();
      for (int column = 0; column < 9; ++column) {
        rows.back().push_back(List.GetItemText(row, column).Str());
        marked.back().push_back(List.Is_Marked(row, column));
      }
    }
  }
  void OnOK() override {
    // The list is read before the base class acts, since a successful OK closes the window and the
    // list with it.
    Take();
    Dlg_Stamp_Lib::OnOK();
  }
  void OnCancel() override {
    Take();
    Dlg_Stamp_Lib::OnCancel();
  }
};

class Stamp_Dialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    Init_Paths();
    // The manager works on the library file named in the settings, so this line decides which file
    // the tests load and save.
    G_BPlot_Cfg.Stamp_Library_Path = kLibrary;
    G_Stamp_Library.Clear();
    Write_Png(kPicture, 400, 200);
  }
  // Releases the clock that the date test fixes, so that later tests do not run at that moment.
  void TearDown() override { win::Free_Clock(); }
  // Runs the manager over the library file with the script; the script must be used up without fault.
  Probing_Lib& Run(const std::wstring& script) {
    test_support::Script(script);
    // The new dialog replaces the one of the previous call, so a reference returned earlier is no
    // longer valid after a second Run. A test that runs twice reads the first result before the
    // second call, or goes through the dialog member.
    dialog = std::make_unique<Probing_Lib>();
    dialog->DoModal();
    EXPECT_FALSE(win::Script_Failed()) << win::Wide_To_Utf8(win::Script_Failure());
    // Actions left over mean that the dialog closed too early, which Script_Failed alone would not
    // show.
    EXPECT_TRUE(win::Script_At_End()) << "the dialog closed before the script's last action";
    return *dialog;
  }
  // Save sorts the stamps by name. With sorted set to false the bytes go straight to the file and
  // keep the order given, which is the only way here to get an unsorted library.
  void Save_Library(std::vector<KV_Stamp*> stamps, bool sorted = true) {
    Stamp_Library library;
    for (KV_Stamp* s : stamps) library.Stamps.Add(s);
    if (sorted) {
      ASSERT_TRUE(library.Save(kLibrary));
    } else {
      test_support::Write_File(win::To_Host_Path(kLibrary), library.Write_To());
    }
  }

  test_support::Host_Session host;
  std::unique_ptr<Probing_Lib> dialog;
};

// The picture is 400 x 200, so a width of 50 gives a height of 25, and the later width of 80 gives
// 40. The last two clicks close the size dialog and then the manager. The blanks around the name
// are dropped.
TEST_F(Stamp_Dialogs, ANewStampTakesItsHeightFromThePictureAndKeepsItsProportionsWhenResized) {
  Probing_Lib& lib = Run(std::wstring(L"@click 897\n@file ") + kPicture +
                         L"\n@set 914 \" A seal \"\n@set 916 50\n@click 1\n"
                         L"@expect 1164 0 6 \"50 x 25\"\n"
                         L"@pick 1164 0 6\n@set 916 80\n@click 1\n@click 1\n");
  ASSERT_EQ(lib.rows.size(), 1u);
  EXPECT_EQ(lib.rows[0][2], L"A seal");
  EXPECT_EQ(lib.rows[0][6], L" 80 x 40 ");
  ASSERT_EQ(G_Stamp_Library.Stamps.GetSize(), 1);
  const KV_Stamp& s = *G_Stamp_Library.Stamps[0];
  EXPECT_EQ(s.Width, 80);
  EXPECT_EQ(s.Height, 40);
  // The stamp holds the picture file byte for byte, not a picture encoded anew.
  EXPECT_EQ(s.Picture_Size(), static_cast<int>(test_support::Read_File(win::To_Host_Path(kPicture)).size()));
  // No seal picture is left loose in the data folder.
  EXPECT_FALSE(test_support::File_Exists(win::To_Host_Path((G_Data_Folder + L"\\temp.zip2").Str())));
}

// Tries each limit from outside: codes -1 and 1000000, widths 9.9 and 200.1. The form stays open
// after each refusal, so one script can correct the fields in turn until width 200 is accepted.
// Code 0 is then listed as not set.
TEST_F(Stamp_Dialogs, TheFormRefusesBlankNamesCodesAndWidthsOutOfRange) {
  Run(std::wstring(L"@click 897\n@file ") + kPicture +
      L"\n@set 914 \"   \"\n@click 1\n@answer ok\n@set 914 x\n"
      L"@set 915 -1\n@click 1\n@answer ok\n@set 915 1000000\n@click 1\n@answer ok\n@set 915 0\n"
      L"@set 916 9.9\n@click 1\n@answer ok\n@set 916 200.1\n@click 1\n@answer ok\n@set 916 200\n@click 1\n"
      L"@expect 1164 0 4 未设置\n@click 2\n");
  EXPECT_TRUE(Told(L"印章名不能为空 !"));
  EXPECT_TRUE(Told(kCode_Message));
  const std::wstring said = win::Transcript_Text();
  // The second search starts one character after the first hit, so it succeeds only if the message
  // was shown twice.
  EXPECT_NE(said.find(kCode_Message, said.find(kCode_Message) + 1), std::wstring::npos) << "both codes refused";
  EXPECT_NE(said.find(kWidth_Message, said.find(kWidth_Message) + 1), std::wstring::npos) << "both widths refused";

  KV_Stamp stamp;
  stamp.Width = 62;
  stamp.Height = 28;
  for (const wchar_t* width : {L"9.9", L"200.1", L"10"}) {
    win::Transcript_Clear();
    const bool fits = std::wstring(width) == L"10";
    // A refused width leaves the size dialog open, so the script has to answer the message and
    // then cancel. An accepted width closes it with the first click.
    test_support::Script(std::wstring(L"@set 916 ") + width + L"\n@click 1\n" +
                         (fits ? L"" : L"@answer ok\n@click 2\n"));
    Dlg_StampSize size(stamp);
    EXPECT_EQ(size.DoModal(), fits ? IDOK : IDCANCEL) << win::Wide_To_Utf8(width);
    EXPECT_EQ(Told(kWidth_Message), !fits) << win::Wide_To_Utf8(width);
  }
  EXPECT_EQ(stamp.Width, 10);
  // The height follows the stamp's own proportions: 28 x 10 / 62 is about 4.52.
  EXPECT_DOUBLE_EQ(stamp.Height, 28.0 * 10 / 62);
}

TEST_F(Stamp_Dialogs, AnExpiredDateIsMarkedRedUntilItIsMovedToToday) {
  win::Fix_Clock(1797000000);  // 2026-12-11 local, far from midnight in any zone that matters here
  const int today = Today_Date();
  // Dates are whole numbers in the form yyyymmdd, such as 20261211. Going back a day needs
  // Date_After, because subtracting 1 from the number would give day 0 on the first of a month.
  const int yesterday = Date_After(today, -1);
  Save_Library({Stamp(L"old", 62, yesterday)});
  wchar_t today_text[16];
  // Takes the number apart: 20261211 / 10000 is 2026, 20261211 / 100 % 100 is 12, and 20261211 %
  // 100 is 11.
  std::swprintf(today_text, 16, L"%04d-%02d-%02d", today / 10000, today / 100 % 100, today % 100);
  Probing_Lib& lib = Run(std::wstring(L"@expect 1164 0 5 \"") + Stamp_Date_Text(yesterday, today).Str() +
                         L"\"\n@pick 1164 0 5\n@set 1004 " + today_text + L"\n@click 1\n@click 2\n");
  ASSERT_EQ(lib.rows.size(), 1u);
  // The listed date has no leading zeros, unlike the text typed into the date field, and has a
  // blank on both sides.
  EXPECT_EQ(Stamp_Date_Text(yesterday, today), CString(L" ") + std::to_wstring(yesterday / 10000).c_str() + L"." +
                                                   std::to_wstring(yesterday / 100 % 100).c_str() + L"." +
                                                   std::to_wstring(yesterday % 100).c_str() + L" (过期) ");
  EXPECT_EQ(lib.rows[0][5], Stamp_Date_Text(today, today).Str());
  EXPECT_EQ(lib.rows[0][5].find(L"过期"), std::wstring::npos);
  EXPECT_FALSE(lib.marked[0][5]);

  // The first run ended with Cancel, so its new date was never written. This run loads the file
  // again and has to find the old date, marked.
  Run(L"@click 2\n");
  EXPECT_TRUE(dialog->marked[0][5]) << "cancelled: the file keeps yesterday";
}

TEST_F(Stamp_Dialogs, CancelAfterDeletesLeavesTheFileAndTheGlobalLibrary) {
  Save_Library({Stamp(L"a", 30), Stamp(L"b", 40), Stamp(L"c", 50)});
  ASSERT_TRUE(G_Stamp_Library.Load(kLibrary, false));
  const std::string before = test_support::Read_File(win::To_Host_Path(kLibrary));
  // Rows are counted anew after each delete: taking row 1 out of a, b, c leaves a, c, and taking
  // row 0 out then leaves c. The stamp that remains is numbered 1.
  Probing_Lib& lib = Run(L"@pick 1164 1 3\n@pick 1164 0 3\n@expect 1164 0 2 c\n@click 2\n");
  ASSERT_EQ(lib.rows.size(), 1u);
  EXPECT_EQ(lib.rows[0][0], L" 1");
  EXPECT_EQ(test_support::Read_File(win::To_Host_Path(kLibrary)), before);
  EXPECT_EQ(G_Stamp_Library.Stamps.GetSize(), 3);
}

TEST_F(Stamp_Dialogs, OkThatCannotWriteTheLibraryReportsAndStaysOpenWithItsChanges) {
  Save_Library({Stamp(L"a", 30), Stamp(L"b", 40)});
  ASSERT_TRUE(G_Stamp_Library.Load(kLibrary, false));
  const std::string before = test_support::Read_File(win::To_Host_Path(kLibrary));
  // The read-only attribute makes the save fail while the file can still be loaded.
  ASSERT_TRUE(SetFileAttributesW(kLibrary, FILE_ATTRIBUTE_READONLY));
  Probing_Lib& lib = Run(L"@pick 1164 0 3\n@click 1\n@answer ok\n@expect 1164 0 2 b\n@click 2\n");
  EXPECT_NE(win::Transcript_Text().find(L"写入操作有误"), std::wstring::npos);
  EXPECT_EQ(lib.GetSafeHwnd(), nullptr);
  EXPECT_EQ(lib.rows.size(), 1u) << "the working copy is kept until Cancel";
  EXPECT_EQ(test_support::Read_File(win::To_Host_Path(kLibrary)), before);
  // The global library changes only after the file has been written, so it still holds both stamps
  // here.
  EXPECT_EQ(G_Stamp_Library.Stamps.GetSize(), 2);

  ASSERT_TRUE(SetFileAttributesW(kLibrary, FILE_ATTRIBUTE_NORMAL));
  // The first dialog's delete was dropped with Cancel, so the new dialog shows both stamps again
  // and the delete has to be repeated.
  Run(L"@pick 1164 0 3\n@click 1\n");
  EXPECT_EQ(G_Stamp_Library.Stamps.GetSize(), 1);
  EXPECT_EQ(G_Stamp_Library.Stamps[0]->Name, CString(L"b"));
}

TEST_F(Stamp_Dialogs, AFailedLibraryWriteAndCancelLeaveTheSettingsAsTheyWere) {
  G_BPlot_Cfg.Stamp_Random_Rotation = 0;
  G_BPlot_Cfg.Stamps_Behind = 0;
  // Puts the starting values in the settings file, so that the Load at the end has something to
  // compare with.
  ASSERT_TRUE(G_BPlot_Cfg.Save(false));
  Save_Library({Stamp(L"a", 30)});
  {
    Stamp_Library other;
    other.Stamps.Add(Stamp(L"z", 50));
    ASSERT_TRUE(other.Save(L"C:\\other.kvlib2"));
  }
  ASSERT_TRUE(SetFileAttributesW(L"C:\\other.kvlib2", FILE_ATTRIBUTE_READONLY));
  // Another library file and both options, then an OK that cannot write that file, then Cancel.
  Run(L"@lclick 120 325\n@file C:\\other.kvlib2\n@set 929 1\n@set 930 1\n@click 1\n@answer ok\n@click 2\n");
  EXPECT_NE(win::Transcript_Text().find(L"other.kvlib2 > 写入操作有误"), std::wstring::npos);
  EXPECT_EQ(G_BPlot_Cfg.Stamp_Library_Path, CString(kLibrary));
  EXPECT_EQ(G_BPlot_Cfg.Stamp_Random_Rotation, 0);
  // The path in memory is overwritten first, so the value compared after Load must come from the
  // file.
  G_BPlot_Cfg.Stamp_Library_Path = L"";
  G_BPlot_Cfg.Load();
  EXPECT_EQ(G_BPlot_Cfg.Stamp_Library_Path, CString(kLibrary));
  EXPECT_EQ(G_BPlot_Cfg.Stamp_Random_Rotation, 0);
  EXPECT_EQ(G_BPlot_Cfg.Stamps_Behind, 0);
}

TEST_F(Stamp_Dialogs, AfterAnExportEveryRowOpensItsOwnStamp) {
  // The file holds b before a. The export sorts the list, so the rows change places and each must
  // still open its own stamp: row 0 then shows width 30 and row 1 width 40.
  Save_Library({Stamp(L"b", 40), Stamp(L"a", 30)}, false);
  Probing_Lib& lib =
      Run(L"@expect 1164 0 2 b\n@click 896\n@file C:\\out.kvlib2\n"
          L"@expect 1164 0 2 a\n@pick 1164 0 6\n@expect 916 30\n@click 2\n"
          L"@pick 1164 1 6\n@expect 916 40\n@click 2\n"
          L"@pick 1164 1 1\n@click 1\n@click 2\n");
  EXPECT_EQ(lib.rows[0][2], L"a");
  EXPECT_EQ(lib.rows[1][2], L"b");
  Stamp_Library exported;
  ASSERT_TRUE(exported.Load(L"C:\\out.kvlib2", false));
  ASSERT_EQ(exported.Stamps.GetSize(), 2);
  EXPECT_EQ(exported.Stamps[0]->Name, CString(L"a"));
  EXPECT_FALSE(test_support::File_Exists(win::To_Host_Path((G_Data_Folder + L"\\temp.zip2").Str())));
}

TEST_F(Stamp_Dialogs, ImportMergesAndThePathLabelSwitchesToAnotherLibrary) {
  Save_Library({Stamp(L"a", 30), Stamp(L"b", 40)});
  {
    Stamp_Library other;
    other.Stamps.Add(Stamp(L"b", 99));
    other.Stamps.Add(Stamp(L"z", 50));
    ASSERT_TRUE(other.Save(L"C:\\other.kvlib2"));
  }
  // The label lies at dialog units (71, 214): pixels (106, 321).
  Probing_Lib& lib =
      Run(L"@click 895\n@file C:\\other.kvlib2\n@answer yes\n@answer ok\n"
          L"@expect 1164 1 6 \"40 x 20\"\n@expect 1164 2 2 z\n"
          L"@lclick 120 325\n@file C:\\other.kvlib2\n@expect 877 C:\\other.kvlib2\n@click 1\n");
  EXPECT_TRUE(Told(L"以下印章的名称与印章库中已有的印章相同，未导入：\n\nb")) << "the stamp held stays, and is named";
  ASSERT_EQ(lib.rows.size(), 2u);
  EXPECT_EQ(G_BPlot_Cfg.Stamp_Library_Path, CString(L"C:\\other.kvlib2"));
  ASSERT_EQ(G_Stamp_Library.Stamps.GetSize(), 2);
  // This b is the one of the other library, whose width is 99; the imported list was not carried
  // over to it.
  EXPECT_EQ(G_Stamp_Library.Stamps[0]->Width, 99);
}

TEST_F(Stamp_Dialogs, ANameAnotherStampHoldsIsRefusedForANewStampAndForARename) {
  Save_Library({Stamp(L"a", 30), Stamp(L"b", 40)});
  // The form stays open after the refusal and takes another name, while the refused rename ends
  // and leaves b in its row. Renaming b to b is accepted without a message, since the name is held
  // only by the stamp itself.
  Probing_Lib& lib = Run(std::wstring(L"@click 897\n@file ") + kPicture +
                         L"\n@set 914 a\n@set 916 50\n@click 1\n@answer ok\n@set 914 c\n@click 1\n"
                         L"@pick 1164 1 2\n@set 202 a\n@click 1\n@answer ok\n@expect 1164 1 2 b\n"
                         L"@pick 1164 1 2\n@set 202 b\n@click 1\n@click 1\n");
  const std::wstring said = win::Transcript_Text();
  const std::wstring refusal = std::wstring(L"[消息框 Kovrin] ") + kHeld_Stamp_Name_Message;
  const std::size_t first = said.find(refusal);
  ASSERT_NE(first, std::wstring::npos) << "the new stamp's name";
  EXPECT_NE(said.find(refusal, first + 1), std::wstring::npos) << "the rename";
  ASSERT_EQ(lib.rows.size(), 3u);
  // Every stamp of the list reaches the file and comes back from it.
  Stamp_Library back;
  // Loading keeps only the first of two records with one name, so a duplicate let through by the
  // dialog would be missing here.
  ASSERT_TRUE(back.Load(kLibrary, false));
  std::vector<std::wstring> names;
  for (const KV_Stamp* s : back.Stamps) names.push_back(s->Name.Str());
  EXPECT_EQ(names, (std::vector<std::wstring>{L"a", L"b", L"c"}));
  EXPECT_EQ(G_Stamp_Library.Stamps.GetSize(), 3);
}

TEST_F(Stamp_Dialogs, TheOptionChecksAreSavedInTheSettingsFile) {
  G_BPlot_Cfg.Stamp_Random_Rotation = 0;
  G_BPlot_Cfg.Stamps_Behind = 0;
  Run(L"@set 929 1\n@set 930 1\n@click 1\n");
  // Both options are put back to 0 in memory, so the 1 expected below can come only from the file.
  G_BPlot_Cfg.Stamp_Random_Rotation = 0;
  G_BPlot_Cfg.Stamps_Behind = 0;
  G_BPlot_Cfg.Load();
  EXPECT_EQ(G_BPlot_Cfg.Stamp_Random_Rotation, 1);
  EXPECT_EQ(G_BPlot_Cfg.Stamps_Behind, 1);
  EXPECT_EQ(G_BPlot_Cfg.Stamp_Library_Path, CString(kLibrary));
}

}  // namespace
