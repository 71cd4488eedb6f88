// The signature library dialog driven as a user drives it, on a working copy of the library file.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/bplot_cfg.h"
#include "core/folders.h"
#include "core/neighbour_services.h"
#include "core/text_tokens.h"
#include "frames/frame_drawing.h"
#include "signs/sign_entities.h"
#include "signs/sign_libraries.h"
#include "signs/sign_library_dialogs.h"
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

const wchar_t* kPath = L"C:\\Sign.kvlib1";
// Spells out the path, so it has to change together with kPath.
const wchar_t* kWriteError = L"文件 < C:\\Sign.kvlib1 > 写入操作有误!";

// The text must follow the box's caption directly but may be just the start of the message. The
// whole transcript is searched, which is why SetUp clears it.
bool Told(const std::wstring& text) {
  return win::Transcript_Text().find(L"[消息框 Kovrin] " + text) != std::wstring::npos;
}

KV_Sign* Record(int staff, const wchar_t* name, int code = 0, int enabled = 1) {
  auto* r = new KV_Sign();
  r->Staff_Number = staff;
  r->Name = name;
  r->Code = code;
  r->Enabled = enabled;
  // A closed rectangle of 100 x 40 around the origin, with the first point repeated at the end.
  r->Outlines.Add(MyShape::From_Points(1, {{-50, -20, 0}, {50, -20, 0}, {50, 20, 0}, {-50, 20, 0}, {-50, -20, 0}}));
  return r;
}

// What a row of the list shows, and its red cells.
struct Row {
  // The six columns in order: row number, EYE, name, DEL, code state, enabled state.
  std::vector<std::wstring> cells;
  // Column indexes in rising order, as Keep collects them; equality compares them as a list, so
  // the order matters.
  std::vector<int> red;
  bool operator==(const Row&) const = default;
};

// Lets a failed comparison print readable rows. It has to stand in the namespace of Row for the
// test library to find it.
std::ostream& operator<<(std::ostream& out, const Row& row) {
  for (const std::wstring& cell : row.cells) out << win::Wide_To_Utf8(cell) << "|";
  for (int c : row.red) out << " red " << c;
  return out;
}

// The library dialog that keeps what its list showed when it closed, by either button.
class Probe : public Dlg_Sign_Lib {
 public:
  using Dlg_Sign_Lib::Dlg_Sign_Lib;
  std::vector<Row> rows;
  int selected = -1;

 protected:
  // Copies the list while it still exists. It starts from an empty copy because a refused OK
  // leaves the dialog open, and the next button calls it a second time.
  void Keep() {
    selected = List.Selected_Row();
    rows.clear();
    for (int r = 0; r < List.GetItemCount(); ++r) {
      Row row;
      for (int c = 0; c < 6; ++c) row.cells.push_back(List.GetItemText(r, c).Str());
      for (int c = 0; c < 6; ++c)
        if (List.Is_Marked(r, c)) row.red.push_back(c);
      rows.push_back(row);
    }
  }
  // Keep comes first: the base handler sorts the records for the save and may close the dialog, so
  // rows holds the order the user saw before OK.
  void OnOK() override {
    Keep();
    Dlg_Sign_Lib::OnOK();
  }
  void OnCancel() override {
    Keep();
    Dlg_Sign_Lib::OnCancel();
  }
};

// A PNG's pixels as 0xRRGGBB rows; empty when the file is no PNG.
std::vector<std::vector<std::uint32_t>> Pixels(const std::string& png) {
  std::vector<std::vector<std::uint32_t>> rows;
  cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
  if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS) {
    // Cairo asks for a flush before the pixel memory is read directly.
    cairo_surface_flush(image);
    const int stride = cairo_image_surface_get_stride(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    for (int y = 0; y < cairo_image_surface_get_height(image); ++y) {
      // Rows lie stride bytes apart, which may be more than four times the width, so each row is
      // found by its byte offset. The mask below drops the top byte, which is not colour.
      const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
      rows.emplace_back();
      for (int x = 0; x < cairo_image_surface_get_width(image); ++x) rows.back().push_back(row[x] & 0xFFFFFFu);
    }
  }
  // Cairo returns a surface object even when the read failed, and destroying it is allowed in both
  // cases.
  cairo_surface_destroy(image);
  return rows;
}

int Count(const std::vector<std::uint32_t>& row, bool (*match)(std::uint32_t)) {
  int n = 0;
  for (std::uint32_t c : row) n += match(c) ? 1 : 0;
  return n;
}
// An exact match, so pixels blended at the edge of a line or letter do not count as background.
bool Grey(std::uint32_t c) { return c == 0xC0C0C0u; }
bool Black(std::uint32_t c) { return c == 0; }
// A range and not one value, because the edges of drawn letters are blended: 0xE04040 counts,
// while 0xFF8080, half way to white, does not.
bool Red(std::uint32_t c) { return (c >> 16 & 0xFF) > 180 && (c >> 8 & 0xFF) < 100 && (c & 0xFF) < 100; }

std::vector<std::wstring> Names(const Sign_Library& library) {
  std::vector<std::wstring> names;
  for (const KV_Sign* r : library.Records) names.push_back(r->Name.Str());
  return names;
}

class Sign_Library_Dialog : public ::testing::Test {
 protected:
  void SetUp() override {
    // The library, the folder and the settings are globals that outlive a test, so each test
    // starts from an empty library and known paths.
    G_Sign_Library.Clear();
    // Kept to be put back in TearDown, since later tests in the same process share the folder.
    saved_data_ = G_Data_Folder;
    G_Data_Folder = L"C:";
    G_BPlot_Cfg.Sign_Library_Path = kPath;
    G_BPlot_Cfg.Sign_Fill = 0;
    win::Transcript_Clear();
  }
  void TearDown() override {
    G_Sign_Library.Clear();
    G_Data_Folder = saved_data_;
    // Done for each test, so those that fix the clock need not release it themselves.
    win::Free_Clock();
  }
  // Writes the library file with these records, in this order, and loads it into memory as the start-up does.
  static void File_With(std::vector<KV_Sign*> records) {
    Sign_Library library;
    for (KV_Sign* r : records) library.Records.Add(r);
    Token_Writer out;
    // Written directly and not with Save, which would sort by name. The tests need unsorted files
    // to tell file order from saved order.
    library.Write_To(out);
    test_support::Write_File(win::To_Host_Path(kPath), out.Bytes());
    ASSERT_TRUE(G_Sign_Library.Load(kPath, false));
  }
  static std::string File() { return test_support::Read_File(win::To_Host_Path(kPath)); }
  static std::unique_ptr<Sign_Library> From_File() {
    auto library = std::make_unique<Sign_Library>();
    // EXPECT and not ASSERT, because ASSERT can be used only in functions returning void. The
    // result is a fresh library, independent of the global one.
    EXPECT_TRUE(library->Load(kPath, false));
    return library;
  }
  // Runs the dialog on the script; the script must be used up without error.
  int Run(Probe& dialog, const std::wstring& script) {
    // The script has to be in place first, as DoModal returns only when the dialog has closed.
    test_support::Script(script);
    const int result = static_cast<int>(dialog.DoModal());
    EXPECT_FALSE(win::Script_Failed()) << win::Wide_To_Utf8(win::Script_Failure());
    return result;
  }
  test_support::Host_Session host;
  CString saved_data_;
};

TEST_F(Sign_Library_Dialog, RowsShowCodeAndStateAndOkSavesByNameWhatComesBackSo) {
  File_With({Record(3, L"Wang", 0, 0), Record(1, L"Zhang", 123), Record(2, L"Li")});
  Probe dialog;
  // In the scripts 877 is the path label and 1164 the list, whose rows and columns count from 0.
  // Clicking 1 is OK and clicking 2 is Cancel.
  EXPECT_EQ(Run(dialog,
                L"@expect 877 C:\\Sign.kvlib1\n"
                L"@expect 1164 0 4 未设置\n@expect 1164 0 5 \"X  禁用\"\n"
                L"@expect 1164 1 4 ******\n@expect 1164 1 5 \"√ 可用\"\n@click 1\n"),
            IDOK);
  // The rows were kept before the save and so show file order: Wang, Zhang, Li. A code of 0 reads
  // 未设置 and 123 reads ******, so the digits are not shown. Only the disabled Wang has a red cell,
  // in column 5.
  EXPECT_EQ(dialog.rows, (std::vector<Row>{{{L"  1", L"EYE", L"Wang", L"DEL", L"未设置", L"X  禁用"}, {5}},
                                           {{L"  2", L"EYE", L"Zhang", L"DEL", L"******", L"√ 可用"}, {}},
                                           {{L"  3", L"EYE", L"Li", L"DEL", L"未设置", L"√ 可用"}, {}}}));
  EXPECT_EQ(Names(*From_File()), (std::vector<std::wstring>{L"Li", L"Wang", L"Zhang"}));
  // OK updates the library in memory too, not just the file.
  EXPECT_EQ(Names(G_Sign_Library), (std::vector<std::wstring>{L"Li", L"Wang", L"Zhang"}));
  EXPECT_EQ(From_File()->Find_By_Number(1)->Code, 123);

  // A second dialog shows the order left by the save, now sorted by name.
  Probe again;
  Run(again, L"@click 2\n");
  ASSERT_EQ(again.rows.size(), 3u);
  EXPECT_EQ(again.rows[0].cells[2], L"Li");
  EXPECT_EQ(again.rows[2].cells[2], L"Zhang");
}

TEST_F(Sign_Library_Dialog, DeletingRowTwoOfFiveRenumbersAndKeepsTheRedMarksOfTheRowsBelow) {
  File_With({Record(1, L"A"), Record(2, L"B"), Record(3, L"C", 0, 0), Record(4, L"D"), Record(5, L"E", 0, 0)});
  Probe dialog;
  // Column 3 is DEL, so this removes B. Cancel is enough to end, because the test looks at the
  // rows and the working copy and not at the file.
  Run(dialog, L"@pick 1164 1 3\n@click 2\n");
  ASSERT_EQ(dialog.rows.size(), 4u);
  const std::vector<std::wstring> numbers = {L"  1", L"  2", L"  3", L"  4"};
  const std::vector<std::wstring> names = {L"A", L"C", L"D", L"E"};
  // The marks were on rows 2 and 4, those of C and E. With B gone they have to move up with their
  // records to rows 1 and 3.
  const std::vector<std::vector<int>> red = {{}, {5}, {}, {5}};
  for (std::size_t r = 0; r < 4; ++r) {
    EXPECT_EQ(dialog.rows[r].cells[0], numbers[r]);
    EXPECT_EQ(dialog.rows[r].cells[2], names[r]);
    EXPECT_EQ(dialog.rows[r].red, red[r]) << r;
  }
  EXPECT_EQ(Names(dialog.Working), names);
}

TEST_F(Sign_Library_Dialog, CancelAfterDeletesRenamesAndDisablingLeavesFileAndLibraryAsTheyWere) {
  File_With({Record(1, L"A", 7), Record(2, L"B"), Record(3, L"C")});
  const std::string before = File();
  Probe dialog;
  // Each step acts on the rows as the step before left them. Deleting row 0 removes A, so the
  // rename on row 0 hits B, and row 1 is then C, which gets disabled. The first click on 1 closes
  // the rename box, not the library dialog.
  EXPECT_EQ(Run(dialog,
                L"@pick 1164 0 3\n@pick 1164 0 2\n@set 202 Renamed\n@click 1\n@expect 1164 0 2 Renamed\n"
                L"@pick 1164 1 5\n@expect 1164 1 5 \"X  禁用\"\n@click 2\n"),
            IDCANCEL);
  EXPECT_EQ(File(), before);
  EXPECT_EQ(Names(G_Sign_Library), (std::vector<std::wstring>{L"A", L"B", L"C"}));
  for (const KV_Sign* r : G_Sign_Library.Records) EXPECT_EQ(r->Enabled, 1);
  // A was deleted in the working copy only, so the global library still finds it with its code.
  EXPECT_EQ(G_Sign_Library.Find_By_Number(1)->Code, 7);
}

// A refused write used to close the dialog and reload the library from the old file: every change was lost.
TEST_F(Sign_Library_Dialog, AFailedSaveKeepsTheDialogOpenWithItsRows) {
  File_With({Record(2, L"B"), Record(1, L"A")});
  const std::string before = File();
  // A read-only file makes the save fail while loading still works.
  ASSERT_TRUE(SetFileAttributesW(kPath, FILE_ATTRIBUTE_READONLY));
  Probe dialog;
  // Row 0 is B when it is disabled. The refused save has already sorted the copy, so row 0 shows A
  // afterwards, and the dialog is still there to take the Cancel.
  const int result = Run(dialog, L"@pick 1164 0 5\n@click 1\n@answer ok\n@expect 1164 0 2 A\n@click 2\n");
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_NE(win::Transcript_Text().find(kWriteError), std::wstring::npos);
  EXPECT_EQ(File(), before);
  // The rows follow the copy, which the save sorted by name; B stays disabled.
  ASSERT_EQ(dialog.rows.size(), 2u);
  EXPECT_EQ(dialog.rows[0].cells[2], L"A");
  EXPECT_EQ(dialog.rows[1].cells[2], L"B");
  EXPECT_EQ(dialog.rows[1].cells[5], L"X  禁用");
  // The change to B lives in the working copy; the global library has not taken it over.
  EXPECT_EQ(G_Sign_Library.Find_By_Number(2)->Enabled, 1);
  // Makes the file writable again for whatever uses this path next.
  ASSERT_TRUE(SetFileAttributesW(kPath, FILE_ATTRIBUTE_NORMAL));
}

TEST_F(Sign_Library_Dialog, AfterAnExportEveryRowActsOnTheRecordItShows) {
  File_With({Record(3, L"C"), Record(1, L"A"), Record(2, L"B")});
  const std::string exported = win::To_Host_Path(L"C:\\out.kvlib1");
  Probe dialog;
  // Unsorted rows C, A, B; after the export A, B, C: the first row's state is A's.
  Run(dialog, L"@click 896\n@file C:\\out.kvlib1\n@expect 1164 0 2 A\n@pick 1164 0 5\n@pick 1164 2 3\n@click 1\n");
  // The pointer is held in a local because saved refers into the library; a reference into the
  // temporary itself would dangle after this statement.
  const std::unique_ptr<Sign_Library> file = From_File();
  const Sign_Library& saved = *file;
  // Row 2 was A's, B's and C's list end, so the deletion took C. Had the rows kept their old
  // records, it would have taken B.
  EXPECT_EQ(Names(saved), (std::vector<std::wstring>{L"A", L"B"}));
  EXPECT_EQ(saved.Find_By_Number(1)->Enabled, 0);
  EXPECT_EQ(saved.Find_By_Number(2)->Enabled, 1);
  EXPECT_FALSE(test_support::Read_File(exported).empty());
}

// Staff numbers are day and time, so two libraries can each hold one person under a number: the held record
// stays, and the user is told whose signatures were left out.
TEST_F(Sign_Library_Dialog, AnImportNamesTheRecordsDroppedForATakenStaffNumber) {
  {
    Sign_Library other;
    // Numbers 1 and 2 are taken in the held library and 5 is free, so only New can come in.
    other.Records.Add(Record(1, L"Other One"));
    other.Records.Add(Record(5, L"New"));
    other.Records.Add(Record(2, L"Other Two"));
    Token_Writer out;
    other.Write_To(out);
    test_support::Write_File(win::To_Host_Path(L"C:\\other.kvlib1"), out.Bytes());
  }
  File_With({Record(1, L"Held One"), Record(2, L"Held Two")});
  Probe dialog;
  // The yes keeps the held records, and the ok closes the box that lists the ones left out.
  Run(dialog, L"@click 895\n@file C:\\other.kvlib1\n@answer yes\n@answer ok\n@click 2\n");
  EXPECT_TRUE(Told(L"以下签名的编号与签名库中已有的签名相同，未导入：\n\nOther One\nOther Two"))
      << win::Wide_To_Utf8(win::Transcript_Text());
  // Cancel follows the import, so the result is looked for in the working copy.
  EXPECT_EQ(Names(dialog.Working), (std::vector<std::wstring>{L"Held One", L"Held Two", L"New"}));
}

TEST_F(Sign_Library_Dialog, ThePathLabelSwitchesToAnotherLibraryWhichOkKeeps) {
  File_With({Record(1, L"A")});
  {
    Sign_Library other;
    other.Records.Add(Record(9, L"Z"));
    Token_Writer out;
    other.Write_To(out);
    test_support::Write_File(win::To_Host_Path(L"C:\\other.kvlib1"), out.Bytes());
  }
  Probe dialog;
  // Label 877 lies at (72, 164) dialog units, 1.5 pixels each: a click a little inside its left end.
  Run(dialog,
      L"@lclick 120 252\n@file C:\\other.kvlib1\n@expect 877 C:\\other.kvlib1\n"
      L"@expect 1164 0 2 Z\n@click 1\n");
  // OK stores the new path in the settings, and the global library now holds the other file's
  // records.
  EXPECT_EQ(G_BPlot_Cfg.Sign_Library_Path, CString(L"C:\\other.kvlib1"));
  EXPECT_EQ(Names(G_Sign_Library), (std::vector<std::wstring>{L"Z"}));
}

TEST_F(Sign_Library_Dialog, OnlyOkOfTheCommandMakesTheDrawingsSignaturesTestThemselvesAgain) {
  File_With({Record(1, L"A")});
  // The counter is global and may already have moved, so the test compares with its value at the
  // start.
  const int generation = G_Sign_Check_Generation;
  // Manage_Sign_Library opens the dialog itself, so Run, which needs a Probe, cannot be used here.
  test_support::Script(L"@pick 1164 0 5\n@click 2\n");
  Manage_Sign_Library();
  EXPECT_EQ(G_Sign_Check_Generation, generation);
  EXPECT_EQ(G_Sign_Library.Records[0]->Enabled, 1);
  test_support::Script(L"@pick 1164 0 5\n@click 1\n");
  Manage_Sign_Library();
  EXPECT_FALSE(win::Script_Failed()) << win::Wide_To_Utf8(win::Script_Failure());
  // Exactly one step for one OK; the cancelled round before it added none.
  EXPECT_EQ(G_Sign_Check_Generation, generation + 1);
  EXPECT_EQ(G_Sign_Library.Records[0]->Enabled, 0);
}

TEST_F(Sign_Library_Dialog, SnapshotsShowTheRedStateOfADisabledRowAndAPreviewOnTheXAxisScaledByItsWidth) {
  KV_Sign* flat = Record(1, L"Flat");
  // The rectangle from Record has to go first, or its height would hide the zero height this test
  // is about.
  flat->Clear_Shapes();
  flat->Outlines.Add(MyShape::From_Points(1, {{-100, 0, 0}, {100, 0, 0}, {-100, 0, 0}}));
  File_With({flat, Record(2, L"Off", 0, 0)});
  test_support::Temp_Folder work;
  const std::string list = work / "list.png", view = work / "view.png";
  Probe dialog;
  // The first picture shows the list. Column 1 is EYE and opens the preview, which the second
  // picture shows; click 1 closes the preview and click 2 the library dialog.
  Run(dialog, L"@snapshot " + win::Utf8_To_Wide(list) + L"\n@pick 1164 0 1\n@snapshot " + win::Utf8_To_Wide(view) +
                  L"\n@click 1\n@click 2\n");

  // The disabled row's state is drawn red.
  const auto shown = Pixels(list);
  ASSERT_FALSE(shown.empty()) << list;
  int red = 0;
  for (const auto& row : shown) red += Count(row, Red);
  // A handful of stray pixels would not prove a drawn text, so more than ten are asked for.
  EXPECT_GT(red, 10);

  // The flat signature is one black line across the middle of the grey picture, 200 / 2.2 of its half width
  // on either side: 1 / 1.1 of the picture's width. Scaled by its zero height it would be no line at all.
  const auto preview = Pixels(view);
  ASSERT_FALSE(preview.empty()) << view;
  // Rows inside the picture are grey between its two black frame pixels; the line is the one most black.
  std::size_t line = 0;
  // Starts and stops three rows from the edges so that y - 3 and y + 3 exist. Both neighbours must
  // be largely grey, which rules out the frame's own black edges and text outside the picture.
  for (std::size_t y = 3; y + 3 < preview.size(); ++y)
    if (Count(preview[y - 3], Grey) > 100 && Count(preview[y + 3], Grey) > 100 &&
        Count(preview[y], Black) > Count(preview[line], Black))
      line = y;
  // If no row qualified, line is still 0, and line - 3 would wrap round to a huge unsigned index.
  ASSERT_GE(line, 3u);
  // The two frame pixels are added to the grey ones to get the full width.
  const int width = Count(preview[line - 3], Grey) + 2;
  // The plain row three above holds the black that is there without the line, such as the frame,
  // so subtracting it leaves the line alone. For a width of 330 about 300 pixels are expected.
  const int drawn = Count(preview[line], Black) - Count(preview[line - 3], Black);
  EXPECT_GT(width, 300);
  EXPECT_NEAR(drawn, width / 1.1, 3.0) << "grey " << width;
}

bool Dark_Green(std::uint32_t c) { return c == 0x004C00u; }

TEST_F(Sign_Library_Dialog, ANewSignatureNeedsANameAndACodeInRangeAndACodedOneGetsItsSalt) {
  KV_Sign record;
  // Kind 1 is the outer outline and kind 0 the hole. Neither repeats its first point, so the fill
  // has to close them itself.
  record.Outlines.Add(MyShape::From_Points(1, {{-100, -50, 0}, {100, -50, 0}, {100, 50, 0}, {-100, 50, 0}}));
  record.Outlines.Add(MyShape::From_Points(0, {{-20, -20, 0}, {20, -20, 0}, {20, 20, 0}, {-20, 20, 0}}));
  test_support::Temp_Folder work;
  const std::string png = work / "sign.png";
  // OK is refused three times, for the empty name, for 1000000 and for -1, and each refusal needs
  // its box answered. The picture is taken before the last OK, while the dialog is still open.
  test_support::Script(
      L"@click 1\n@answer ok\n@set 914 Zhang\n@set 915 1000000\n@click 1\n@answer ok\n"
      L"@set 915 -1\n@click 1\n@answer ok\n@set 915 123\n@snapshot " +
      win::Utf8_To_Wide(png) + L"\n@click 1\n");
  Dlg_Sign dialog(record);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_FALSE(win::Script_Failed()) << win::Wide_To_Utf8(win::Script_Failure());
  EXPECT_TRUE(Told(L"姓名不能为空 !"));
  EXPECT_TRUE(Told(L"授权码超出范围 !\n\n授权码范围: 0 - 999999\n\n输入 0 表示无需授权"));
  EXPECT_EQ(record.Name, CString(L"Zhang"));
  EXPECT_EQ(record.Code, 123);
  EXPECT_NE(record.Salt(), 0u);  // one chance in four billion of drawing 0

  // The outer outline is filled dark green, the hole inside it shows the grey background again.
  const auto shown = Pixels(png);
  ASSERT_FALSE(shown.empty()) << png;
  // Started inside out, so the first green pixel sets all four bounds.
  int left = INT32_MAX, right = -1, top = INT32_MAX, bottom = -1;
  for (int y = 0; y < static_cast<int>(shown.size()); ++y)
    for (int x = 0; x < static_cast<int>(shown[static_cast<std::size_t>(y)].size()); ++x)
      if (Dark_Green(shown[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)])) {
        left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
      }
  // With no green pixel the difference is -1 - INT32_MAX, which still fits an int and fails here,
  // before the bounds are used as indexes.
  ASSERT_GT(right - left, 100);
  // 200 x 100 units: twice as wide as high; the hole of 40 x 40 sits in the middle.
  EXPECT_NEAR(static_cast<double>(right - left) / (bottom - top), 2.0, 0.1);
  const auto at = [&](int x, int y) { return shown[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]; };
  const int cx = (left + right) / 2, cy = (top + bottom) / 2;
  // The centre lies in the hole. Five pixels in from the left or top edge is still in the filled
  // band, as the hole takes only 40 of 200 units across and 40 of 100 down.
  EXPECT_EQ(at(cx, cy), 0xC0C0C0u);
  EXPECT_EQ(at(left + 5, cy), 0x004C00u);
  EXPECT_EQ(at(cx, top + 5), 0x004C00u);
}

TEST_F(Sign_Library_Dialog, SignaturesMadeInOneSecondGetConsecutiveStaffNumbers) {
  win::Fix_Clock(win::Local_Time(2026, 3, 15, 14, 30, 5));
  Sign_Library library;
  // Day 15 and time 14:30:05 make 15143005; month and year do not enter.
  EXPECT_EQ(library.Next_Staff_Number(), 15143005);
  library.Records.Add(Record(15143005, L"First"));
  library.Records.Add(Record(15143006, L"Taken"));
  // 15143005 and 15143006 are both held by now, so the search goes on to the first free number.
  EXPECT_EQ(library.Next_Staff_Number(), 15143007);
}

class New_Signature : public Sign_Library_Dialog {
 protected:
  void SetUp() override {
    // The base comes first, as it resets the globals; then the drawing gets a 10 x 5 rectangle for
    // the tests to pick. TearDown goes the other way round, and the base releases the clock.
    Sign_Library_Dialog::SetUp();
    frames_test::New_Drawing();
    frames_test::Rect(frames_test::Model(), 0, 0, 10, 5);
    win::Fix_Clock(win::Local_Time(2026, 3, 15, 14, 30, 5));
  }
  void TearDown() override {
    frames_test::End_Drawing();
    Sign_Library_Dialog::TearDown();
  }
};

TEST_F(New_Signature, TwoMadeInOneSecondGetConsecutiveStaffNumbersAndACodedOneItsSalt) {
  File_With({});
  Probe dialog;
  Run(dialog,
      L"@click 897\n@window -1 -1 20 20\n\n"
      L"@click 1\n@answer ok\n"
      L"@set 914 Zhang\n@set 915 1000000\n@click 1\n@answer ok\n"
      L"@set 915 123\n@click 1\n"
      L"@expect 1164 0 2 Zhang\n@expect 1164 0 4 ******\n"
      L"@click 897\n@window -1 -1 20 20\n\n@set 914 Li\n@click 1\n"
      L"@expect 1164 1 2 Li\n@expect 1164 1 4 未设置\n@click 1\n");
  EXPECT_TRUE(Told(L"姓名不能为空 !"));
  EXPECT_TRUE(Told(L"授权码超出范围 !\n\n授权码范围: 0 - 999999\n\n输入 0 表示无需授权"));
  const std::unique_ptr<Sign_Library> file = From_File();
  const Sign_Library& saved = *file;
  ASSERT_EQ(Names(saved), (std::vector<std::wstring>{L"Li", L"Zhang"}));
  const KV_Sign& zhang = *saved.Records[1];
  EXPECT_EQ(zhang.Staff_Number, 15143005);
  EXPECT_EQ(zhang.Code, 123);
  EXPECT_NE(zhang.Salt(), 0u);  // one chance in four billion of a zero salt
  // Li was made second and so has the higher number, though it comes first by name.
  EXPECT_EQ(saved.Records[0]->Staff_Number, 15143006);
  // A code of 0 draws no salt.
  EXPECT_EQ(saved.Records[0]->Reserved[0], 0);
  EXPECT_FALSE(zhang.Outlines.IsEmpty());
  // The outline is not kept at its drawn size: the width of 10 has become 133.333.
  EXPECT_NEAR(zhang.Width, 133.333, 1e-3);
}

TEST_F(New_Signature, TheDialogHidesWhileTheCurvesArePicked) {
  File_With({});
  Probe dialog;
  // Run would report the script's failure as an error, but here the failure is the proof: the
  // click meant for the dialog finds it hidden, and the message names its title.
  test_support::Script(L"@click 897\n@click 2\n");
  dialog.DoModal();
  ASSERT_TRUE(win::Script_Failed());
  EXPECT_NE(win::Script_Failure().find(L"签名库管理"), std::wstring::npos) << win::Wide_To_Utf8(win::Script_Failure());
}

TEST_F(New_Signature, ADoubleClickOnARowDoesNothingAndOnTheEmptyPartStartsOne) {
  File_With({Record(1, L"A")});
  Probe dialog;
  // On a row, the next action is the dialog's; on the empty part the pick takes the window and the name.
  Run(dialog,
      L"@dblpick 1164 0 2\n@dblpick 1164 -1\n@window -1 -1 20 20\n\n@set 914 B\n@click 1\n"
      L"@expect 1164 1 2 B\n@click 2\n");
  EXPECT_EQ(Names(dialog.Working), (std::vector<std::wstring>{L"A", L"B"}));
  // The new signature's row, the second one, is left selected.
  EXPECT_EQ(dialog.selected, 1);
}

TEST_F(New_Signature, ACancelledNameAddsNothing) {
  File_With({});
  Probe dialog;
  // The first click on 2 cancels the name box, the second closes the library dialog.
  Run(dialog, L"@click 897\n@window -1 -1 20 20\n\n@click 2\n@click 2\n");
  EXPECT_TRUE(dialog.Working.Records.IsEmpty());
}

}  // namespace
