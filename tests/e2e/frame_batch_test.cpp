// The frame-type batch dialog through gcadhost: frames of a frame-library definition written into the data
// folder's BPlot_TK.tk, their title-block texts and names in the sheet list, the sequence numbering of the names,
// the output options per type, row removal, and the layout's own device around the dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/png_image.h"
#include "e2e/run_host.h"
#include "e2e/stamp_files.h"
#include "support/dxf_builder.h"
#include "support/picture_files.h"
#include "support/temp_folder.h"

namespace {

using e2e::Data_File;
using e2e::Run_Host;
using test_support::Temp_Folder;

struct Sheet {
  double x;
  const char* number;
  const char* revision;
  const char* title;
  const char* date;
};

// Block TK is a 420 x 297 border (with the subclass markers its DXF version asks for, so that extracts read back
// in ezdxf); each reference carries its drawing number, revision, title and date. The sheets are not drawn in
// the order of their numbers.
const std::vector<Sheet> kSheets = {{0, "建施04", "B", "一层平面图", "2024.05.02"},
                                    {1000, "建施03", "A", "总平面图", "2024.05.01"},
                                    {2000, "建施05", "A", "二层平面图", "2024.05.03"}};

// The first sheets of the list; an empty text is left out, a title's lines are parted by "|", top line first.
std::string Drawing(std::size_t sheets, const std::vector<Sheet>& list = kSheets) {
  test_support::Dxf_Builder d;
  d.Header("AC1021").Section("BLOCKS").Block("TK");
  d.Rectangle(0, 0, 420, 297, {.subclass = "AcDbPolyline"}).End_Block().End_Section().Section("ENTITIES");
  const auto text = [&d](double x, double y, const std::string& value) {
    if (!value.empty()) d.Text(x, y, 3, value);
  };
  for (std::size_t i = 0; i < std::min(sheets, list.size()); ++i) {
    const Sheet& s = list[i];
    d.Insert("TK", s.x, 0);
    text(s.x + 320, 15, s.number);
    text(s.x + 320, 45, s.revision);
    text(s.x + 320, 75, s.date);
    const std::string title = s.title;
    const std::size_t bar = title.find('|');
    if (bar == std::string::npos) {
      text(s.x + 130, 20, title);
    } else {
      text(s.x + 130, 28, title.substr(0, bar));
      text(s.x + 130, 16, title.substr(bar + 1));
    }
  }
  return d.End_Section().Eof();
}

std::string Reals(std::initializer_list<double> values) {
  std::ostringstream out;
  for (double v : values) out << v << "\r\n";
  return out.str();
}

// The definition of block TK as the library file holds it: rule, paper 420 x 297, the block's extents, the
// ranges of the drawing number, revision, title and date around the block's centre, no stamp place unless
// asked (the plotting stamp), priority 1 and the whole border as plot range.
std::string Definition(const std::string& rule, bool stamp_place) {
  std::string record = "<><\r\nTK\r\n" + rule + "\r\n0\r\n1\r\n420\r\n297\r\n";
  record += Reals({-210, -148.5, 210, 148.5}) + Reals({100, -138.5, 190, -118.5}) + Reals({100, -108.5, 190, -88.5}) +
            Reals({-100, -138.5, 80, -108.5}) + Reals({100, -78.5, 190, -58.5}) + Reals({0, 0, 0, 0, 0, 0, 0, 0}) +
            Reals({0, 0, 0, 0});
  record += stamp_place ? Reals({-110, 51.5, -70, 91.5}) : Reals({0, 0, 0, 0});
  record += Reals({0, 0, 0, 0}) + "2\r\n1\r\n" + Reals({-210, -148.5, 210, 148.5}) + "0\r\n" + Reals({0, 0, 0, 0});
  return record;
}

// The numbering settings as the file holds them: insert flag, prefix, start, suffix, digits.
struct Numbering {
  int insert = 0;
  std::string prefix = "<><";
  int start = 1;
  std::string suffix = "_";
  int digits = 2;
  std::string Tokens() const {
    return std::to_string(insert) + "\r\n" + prefix + "\r\n" + std::to_string(start) + "\r\n" + suffix + "\r\n" +
           std::to_string(digits) + "\r\n";
  }
};

const std::string kOwn_Device = "-plot\nN\nModel\nDWG To PDF\n\nY\nN\n";
const std::string kOwn = "KVT_DEVICE DWG To PDF.pc3 ISO_full_bleed_A4_(210.00_x_297.00_MM)\n";
const std::string kOpen = "KV_BatchPlot_4\n\n@key Enter\n";
// The host's addresses for a run that must stay within a sheet's memory, and what it may hold resident; a sanitizer
// build holds its shadow and its quarantine of freed blocks besides.
constexpr std::size_t kMost_Host_Bytes = std::size_t{1} << 30;
#if defined(__SANITIZE_ADDRESS__)
constexpr long kMost_Host_Peak_Kb = 900 * 1024;
#else
constexpr long kMost_Host_Peak_Kb = 300 * 1024;
#endif

class Frame_Batch : public ::testing::Test {
 protected:
  // The library the plug-in writes when it has none, with the definition and the numbering put in.
  void Write_Library(const Numbering& numbering, const std::string& rule = "A", bool stamp_place = false) {
    const std::string path = Data_File(prefix_.path(), "BPlot_TK.tk");
    if (library_.empty()) {
      ASSERT_EQ(Run_Host({"--prefix", prefix_.path(), "--load", MODULE_2023}).exit_code, 0);
      std::ifstream in(path, std::ios::binary);
      library_.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string empty = "20260808\r\n0\r\n";
    const std::string defaults = Numbering().Tokens();
    ASSERT_EQ(library_.rfind(empty, 0), 0u);
    std::string tail = library_.substr(empty.size());
    const std::size_t at = tail.find("\r\n" + defaults);
    ASSERT_NE(at, std::string::npos);
    tail.replace(at + 2, defaults.size(), numbering.Tokens());
    const std::string naming = "\r\nA_B_T_C\r\n+\r\n";
    const std::size_t separator = tail.find(naming);
    ASSERT_NE(separator, std::string::npos);
    tail.replace(separator, naming.size(), "\r\nA_B_T_C\r\n" + separator_ + "\r\n");
    std::ofstream(path, std::ios::binary) << "20260808\r\n1\r\n" << Definition(rule, stamp_place) << tail;
  }
  // The script on plan.dxf with that many sheets; with none and a saved drawing, on that one; --save when asked.
  // With most_bytes, the host runs with its address space limited to that (Run_Host_Bounded).
  e2e::Host_Run Run(const std::string& script, std::size_t sheets = 3, const std::string& save = "",
                    std::size_t most_bytes = 0) {
    std::string drawing = work_.path() + "/plan.dxf";
    if (sheets > 0 || save.empty())
      std::ofstream(drawing) << Drawing(sheets, sheets_);
    else
      drawing = save;
    std::vector<std::string> args{"--prefix", prefix_.path(), "--load", module_, "--load", TEST_HOOKS};
    if (sheets > 0 && !save.empty()) args.insert(args.end(), {"--save", save});
    args.push_back(drawing);
    return most_bytes > 0 ? e2e::Run_Host_Bounded(args, script, most_bytes) : Run_Host(args, script);
  }
  // The last "what" line of the run and the lines after it, up to the next command or scripted action.
  static std::string Last(const std::string& out, const std::string& what) {
    const std::size_t at = out.rfind(what);
    if (at == std::string::npos) return std::string();
    const std::size_t action = out.find("\n@", at);
    const std::size_t end = std::min(out.find("命令:", at), action == std::string::npos ? action : action + 1);
    return out.substr(at, end == std::string::npos ? std::string::npos : end - at);
  }
  void Expect_No_Generated_Device() const {
    for (const auto& [path, bytes] : e2e::Snapshot(prefix_.path()))
      EXPECT_EQ(path.find("Kx_"), std::string::npos) << path;
  }
  Temp_Folder work_;
  Temp_Folder prefix_;
  std::string library_;
  std::vector<Sheet> sheets_ = kSheets;  // the title blocks Run draws
  std::string separator_ = "+";          // the library's title separator, as the file holds it
  std::string module_ = MODULE_2023;     // the plug-in, loaded from its folder
  // The files below the work folder, relative to it, sorted; the drawing itself left out.
  std::vector<std::string> Written() const {
    std::vector<std::string> files;
    for (const auto& [path, bytes] : e2e::Snapshot(work_.path()))
      if (path != work_.path() + "/plan.dxf") files.push_back(path.substr(work_.path().size() + 1));
    return files;
  }
};

// Rows in drawing-number order, the title-block texts in columns 6 to 8 and the names by the rule "A_B";
// a snapshot a person can read; KV_BatchPlot_2 then replaces the dialog and leaves the user's own device.
TEST_F(Frame_Batch, ListsTheSheetsByDrawingNumberWithTheirTextsAndNames) {
  Write_Library(Numbering(), "A_B");
  const std::string png = work_.path() + "/frames.png";
  const auto run = Run(kOwn_Device + kOpen + "KVT_LIST\n@snapshot " + png + "\nKVT_DEVICE\n" +
                       "KV_BatchPlot_2\n\n@key Enter\n@click 2\nKVT_DEVICE\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_EQ(Last(run.out, "KVT_LIST "),
            "KVT_LIST 3\n"
            "row 0:    1 | EYE |   建施03_A | DEL | A3 (420x297) | 1:1 | 建施03 | A | 2024.05.01 | \n"
            "row 1:    2 | EYE |   建施04_B | DEL | A3 (420x297) | 1:1 | 建施04 | B | 2024.05.02 | \n"
            "row 2:    3 | EYE |   建施05_A | DEL | A3 (420x297) | 1:1 | 建施05 | A | 2024.05.03 | \n");
  const e2e::Png_Image picture = e2e::Load_Png(png);
  EXPECT_TRUE(picture.Loaded());
  EXPECT_GT(picture.width, 800);
  // The dialog gave the layout its generated device; the batch to files that replaced it gave the user's back.
  EXPECT_NE(run.out.find("KVT_DEVICE Kx_PDF"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("命令: KV_BatchPlot_2"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.substr(run.out.rfind("KVT_DEVICE")), kOwn) << run.out;
  Expect_No_Generated_Device();
}

// The file names by the library's numbering settings, over the rule name "A".
TEST_F(Frame_Batch, NamesCarryTheSequenceNumberingOfTheLibrary) {
  struct Case {
    const char* what;
    Numbering numbering;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"numbered", {1, "<><", 1, "_", 2}, {"01_建施03", "02_建施04", "03_建施05"}},
      {"prefix only", {0, "P-", 1, "_", 2}, {"P-建施03", "P-建施04", "P-建施05"}},
      {"drawing name", {1, "???", 1, "-", 2}, {"plan01-建施03", "plan02-建施04", "plan03-建施05"}},
      {"no cutting", {1, "<><", 10, "_", 1}, {"10_建施03", "11_建施04", "12_建施05"}},
      {"negative start", {1, "<><", -1, "_", 3}, {"-001_建施03", "000_建施04", "001_建施05"}},
  };
  for (const Case& c : cases) {
    Write_Library(c.numbering);
    const auto run = Run(kOpen + "KVT_LIST\n@click 2\n");
    ASSERT_EQ(run.exit_code, 0) << c.what << run.err << run.out;
    const std::string list = Last(run.out, "KVT_LIST ");
    for (std::size_t row = 0; row < c.names.size(); ++row) {
      const std::string cell =
          "row " + std::to_string(row) + ":    " + std::to_string(row + 1) + " | EYE |   " + c.names[row] + " | DEL |";
      EXPECT_NE(list.find(cell), std::string::npos) << c.what << "\n" << list;
    }
  }
}

// The numbering dialog's choices: a new order picture by position with the number inserted renumbers every
// name in the new order; the numbering turned off leaves the rule names.
TEST_F(Frame_Batch, ANewOrderRenumbersTheNames) {
  Write_Library(Numbering{1, "<><", 1, "_", 2});
  const auto run =
      Run(kOpen + "KVT_NUMBERING\n1 - 1 _ 2 1 1\nKVT_LIST\nKVT_NUMBERING\n0 - 1 _ 2 1 1\nKVT_LIST\n@click 2\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  const std::size_t first = run.out.find("KVT_LIST ");
  ASSERT_NE(first, std::string::npos) << run.out;
  // By position, left to right: the frame at x 0 holds 建施04.
  EXPECT_EQ(Last(run.out.substr(0, run.out.find("KVT_NUMBERING", first)), "KVT_LIST "),
            "KVT_LIST 3\n"
            "row 0:    1 | EYE |   01_建施04 | DEL | A3 (420x297) | 1:1 | 建施04 | B | 2024.05.02 | \n"
            "row 1:    2 | EYE |   02_建施03 | DEL | A3 (420x297) | 1:1 | 建施03 | A | 2024.05.01 | \n"
            "row 2:    3 | EYE |   03_建施05 | DEL | A3 (420x297) | 1:1 | 建施05 | A | 2024.05.03 | \n");
  EXPECT_NE(Last(run.out, "KVT_LIST ").find("row 0:    1 | EYE |   建施04 | DEL |"), std::string::npos) << run.out;
}

// PDF to DWG greys the preview, paper, scale and remark columns and disables margins, style, signatures and
// stamps; back to PDF the column sets return. PLT, or no frame with a stamp place, leaves the stamps check off.
TEST_F(Frame_Batch, OutputTypesSetTheColumnsAndTheChecks) {
  Write_Library(Numbering(), "A", true);
  const std::string controls = "KVT_STATE\n230 867 229 861 958 863 864 903 916\n";
  const std::string saved = work_.path() + "/saved.dxf";
  const auto run =
      Run(kOpen + "@set 864 1\n" + controls + "@set 866 6\nKVT_COLUMNS\n" + controls +
              "@rpick 1164 0 1\n@set 866 0\nKVT_COLUMNS\n@set 866 4\n" + controls + "@set 866 0\n@click 2\n",
          3, saved);
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  const std::string state = "KVT_STATE 230 ";
  EXPECT_NE(run.out.find(state + "on shown 867 on shown 229 on shown 861 on shown 958 on shown 863 on shown checked "
                                 "864 on shown checked 903 on shown 916 on hidden checked\n"),
            std::string::npos)
      << run.out;
  // The right click on the DWG list opens no menu: no menu answer is queued, and the script goes on.
  EXPECT_NE(run.out.find("KVT_COLUMNS hot 2 3 6 7 8 | group 3 6 7 8 | grey 1 4 5 9\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(state + "off shown 867 off shown 229 off shown 861 off shown 958 off shown 863 off shown "
                                 "checked 864 off shown checked 903 on hidden 916 on shown checked\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("KVT_COLUMNS hot 1 2 3 4 5 6 7 8 | group 3 4 5 6 7 8 | grey\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(state + "on shown 867 on shown 229 on shown 861 on shown 958 on shown 863 on shown checked "
                                 "864 off shown checked 903 on hidden 916 on hidden checked\n"),
            std::string::npos)
      << run.out;

  // Cancel saved the settings into the drawing: opened again, it asks for stamps and for PDF.
  const auto again = Run(kOpen + controls + "@click 2\n", 0, saved);
  ASSERT_EQ(again.exit_code, 0) << again.err << again.out;
  EXPECT_NE(again.out.find("863 on shown checked 864 on shown checked 903 on shown 916 on hidden checked\n"),
            std::string::npos)
      << again.out;
  // The same drawing with a library whose frame has no stamp place: off and disabled.
  Write_Library(Numbering(), "A", false);
  const auto none = Run(kOpen + controls + "@click 2\n", 0, saved);
  ASSERT_EQ(none.exit_code, 0) << none.err << none.out;
  EXPECT_NE(none.out.find("863 on shown checked 864 off shown 903 on shown 916 on hidden checked\n"), std::string::npos)
      << none.out;
}

// Removing the only row leaves nothing to plot or catalogue; a frame erased in the drawing with its marker
// takes its row with it, and the rows after it are numbered again.
TEST_F(Frame_Batch, RemovedRowsAndErasedMarkers) {
  Write_Library(Numbering{1, "<><", 1, "_", 2});
  const auto only = Run(kOpen + "KVT_STATE\n1 900\n@pick 1164 0 3\nKVT_LIST\nKVT_STATE\n1 900\n@click 2\n", 1);
  ASSERT_EQ(only.exit_code, 0) << only.err << only.out;
  EXPECT_NE(only.out.find("KVT_STATE 1 on shown 900 on shown\n"), std::string::npos) << only.out;
  EXPECT_NE(only.out.find("KVT_LIST 0\n"), std::string::npos) << only.out;
  EXPECT_NE(only.out.find("KVT_STATE 1 off shown 900 off shown\n"), std::string::npos) << only.out;

  // The frame at x 0 (建施04, row 1) goes with everything inside its border.
  const auto erased = Run(kOpen + "ERASE\n@window -10 -10 430 310\n\nKVT_LIST\n@click 2\n");
  ASSERT_EQ(erased.exit_code, 0) << erased.err << erased.out;
  EXPECT_EQ(Last(erased.out, "KVT_LIST "),
            "KVT_LIST 2\n"
            "row 0:    1 | EYE |   01_建施03 | DEL | A3 (420x297) | 1:1 | 建施03 | A | 2024.05.01 | \n"
            "row 1:    2 | EYE |   02_建施05 | DEL | A3 (420x297) | 1:1 | 建施05 | A | 2024.05.03 | \n");
}

// A single sheet plotted while the dialog is open gives the layout the dialog's device again, its files in
// place; the dialog's Cancel then gives the user's own device back and leaves no generated device file.
TEST_F(Frame_Batch, ASingleSheetMeanwhileKeepsTheDialogsDevice) {
  Write_Library(Numbering());
  const auto run = Run(kOwn_Device + kOpen + "KVT_DEVICE\nKV_BatchPlot_1\n@point 0 0\n@point 420 297\nKVT_DEVICE\n" +
                       "KVT_LIST\n@click 2\nKVT_DEVICE\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  const std::size_t opened = run.out.find("KVT_DEVICE Kx_PDF");
  ASSERT_NE(opened, std::string::npos) << run.out;
  // "KVT_DEVICE <configuration>": the configuration is named by the dialog's time tag.
  const std::string device = run.out.substr(opened, run.out.find(' ', opened + 11) - opened);
  const std::size_t line = run.out.find("\nKVT_DEVICE ", run.out.find("命令: KV_BatchPlot_1"));
  ASSERT_NE(line, std::string::npos) << run.out;
  const std::size_t after = line + 1;
  EXPECT_EQ(run.out.substr(after, device.size()), device) << run.out;
  EXPECT_NE(run.out.find("KVT_LIST 3\n", after), std::string::npos) << run.out;
  EXPECT_EQ(run.out.substr(run.out.rfind("KVT_DEVICE")), kOwn) << run.out;
  Expect_No_Generated_Device();
}

// Three rows selected whose first drawing number is 结施-07: the renumbering offers 结施- and 7 and writes 07, 08 and
// 09 into the title blocks, as the saved drawing shows when it is opened again. The titles are checked by the
// rule "A_C": a title holding another row's whole title repeats it, a blank one is remarked.
TEST_F(Frame_Batch, RenumberingWritesTheNewNumbersIntoTheTitleBlocks) {
  Write_Library(Numbering(), "A_C");
  sheets_ = {{0, "结施-07", "A", "一层|二层", "2024.1"},
             {1000, "结施-11", "A", "二层", "2024.1"},
             {2000, "结施-12", "B", "", "2024.1"}};
  const std::string saved = work_.path() + "/saved.dxf";
  const auto run = Run(kOpen + "KVT_LIST\n@pick 1164 0 0\n@pick 1164 1 0 ctrl\n@pick 1164 2 0 ctrl\n@pick 1164 0 6\n" +
                           "@expect 216 结施-\n@expect 217 7\n@expect 886 \"  2\"\n@click 1\nKVT_LIST\n@click 2\n",
                       3, saved);
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  const std::size_t first = run.out.find("KVT_LIST ");
  EXPECT_EQ(Last(run.out.substr(0, run.out.find("@pick", first)), "KVT_LIST "),
            "KVT_LIST 3\n"
            "row 0:    1 | EYE |   结施-07_一层+二层 | DEL | A3 (420x297) | 1:1 | 结施-07 | A | 2024.1 | 图名重复*\n"
            "row 1:    2 | EYE |   结施-11_二层 | DEL | A3 (420x297) | 1:1 | 结施-11 | A | 2024.1 | 图名重复*\n"
            "row 2:    3 | EYE |   结施-12_ | DEL | A3 (420x297) | 1:1 | 结施-12 | B | 2024.1 | 图名空白*\n");
  EXPECT_EQ(
      Last(run.out, "KVT_LIST "),
      "KVT_LIST 3\n"
      "row 0:    1 | EYE |   结施-07_一层+二层 | DEL | A3 (420x297) | 1:1 | 结施-07 | A | 2024.1 | 图名重复* [sel]\n"
      "row 1:    2 | EYE |   结施-08_二层 | DEL | A3 (420x297) | 1:1 | 结施-08 | A | 2024.1 | 图名重复* [sel]\n"
      "row 2:    3 | EYE |   结施-09_ | DEL | A3 (420x297) | 1:1 | 结施-09 | B | 2024.1 | 图名空白* [sel]\n");
  const auto again = Run(kOpen + "KVT_LIST\n@click 2\n", 0, saved);
  ASSERT_EQ(again.exit_code, 0) << again.err << again.out;
  const std::string list = Last(again.out, "KVT_LIST ");
  for (const char* number : {"| 结施-07 |", "| 结施-08 |", "| 结施-09 |"})
    EXPECT_NE(list.find(number), std::string::npos) << number << "\n" << list;
}

// Renumbering from a number without trailing digits offers the dialog's own prefix and start; a click on the
// revision header passes every row, and the editor says it changes them all.
TEST_F(Frame_Batch, RenumberingWithoutANumberOffersTheDefaultsAndAllRowsAreEditedTogether) {
  Write_Library(Numbering(), "A");
  sheets_ = {{0, "结施-A", "A", "一层", "2024.1"}, {1000, "结施-B", "A", "二层", "2024.1"}};
  const auto run = Run(kOpen + "@header 1164 6\n@expect 216 结施-\n@expect 217 1\n@click 2\n" +
                           "@header 1164 7\n@set 202 C\n@click 1\nKVT_LIST\n@click 2\n",
                       2);
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_NE(run.out.find("[对话框 统一修改版次]"), std::string::npos) << run.out;
  EXPECT_EQ(Last(run.out, "KVT_LIST "),
            "KVT_LIST 2\n"
            "row 0:    1 | EYE |   结施-A | DEL | A3 (420x297) | 1:1 | 结施-A | C | 2024.1 | \n"
            "row 1:    2 | EYE |   结施-B | DEL | A3 (420x297) | 1:1 | 结施-B | C | 2024.1 | \n");
}

// A revision edited under a rule holding B renames its sheet, under one without B it does not; a new drawing
// number sorts its row anew by priority and number, but not while the order is by position.
TEST_F(Frame_Batch, EditsRenameByTheRuleAndSortOnlyByNumber) {
  struct Case {
    const char* what;
    const char* rule;
    std::string script;
    const char* list;
  };
  const Case cases[] = {
      {"revision named", "A_B", "@pick 1164 0 7\n@set 202 C\n@click 1\n",
       "KVT_LIST 3\n"
       "row 0:    1 | EYE |   建施03_C | DEL | A3 (420x297) | 1:1 | 建施03 | C | 2024.05.01 |  [sel]\n"
       "row 1:    2 | EYE |   建施04_B | DEL | A3 (420x297) | 1:1 | 建施04 | B | 2024.05.02 | \n"
       "row 2:    3 | EYE |   建施05_A | DEL | A3 (420x297) | 1:1 | 建施05 | A | 2024.05.03 | \n"},
      {"revision not named", "A", "@pick 1164 0 7\n@set 202 C\n@click 1\n",
       "KVT_LIST 3\n"
       "row 0:    1 | EYE |   建施03 | DEL | A3 (420x297) | 1:1 | 建施03 | C | 2024.05.01 |  [sel]\n"
       "row 1:    2 | EYE |   建施04 | DEL | A3 (420x297) | 1:1 | 建施04 | B | 2024.05.02 | \n"
       "row 2:    3 | EYE |   建施05 | DEL | A3 (420x297) | 1:1 | 建施05 | A | 2024.05.03 | \n"},
      {"number sorted", "A", "@pick 1164 0 6\n@set 202 建施09\n@click 1\n",
       "KVT_LIST 3\n"
       "row 0:    1 | EYE |   建施04 | DEL | A3 (420x297) | 1:1 | 建施04 | B | 2024.05.02 | \n"
       "row 1:    2 | EYE |   建施05 | DEL | A3 (420x297) | 1:1 | 建施05 | A | 2024.05.03 | \n"
       "row 2:    3 | EYE |   建施09 | DEL | A3 (420x297) | 1:1 | 建施09 | A | 2024.05.01 |  [sel]\n"},
      // By position the frame at x 0 (建施04) comes first and stays there under its new number.
      {"number by position", "A", "@click 899\n@click 874\n@click 1\n@pick 1164 0 6\n@set 202 建施99\n@click 1\n",
       "KVT_LIST 3\n"
       "row 0:    1 | EYE |   建施99 | DEL | A3 (420x297) | 1:1 | 建施99 | B | 2024.05.02 |  [sel]\n"
       "row 1:    2 | EYE |   建施03 | DEL | A3 (420x297) | 1:1 | 建施03 | A | 2024.05.01 | \n"
       "row 2:    3 | EYE |   建施05 | DEL | A3 (420x297) | 1:1 | 建施05 | A | 2024.05.03 | \n"},
  };
  for (const Case& c : cases) {
    Write_Library(Numbering(), c.rule);
    const auto run = Run(kOpen + c.script + "KVT_LIST\n@click 2\n");
    ASSERT_EQ(run.exit_code, 0) << c.what << run.err << run.out;
    EXPECT_EQ(Last(run.out, "KVT_LIST "), c.list) << c.what;
  }
}

// Two sheets without a drawing number are both marked in the number column.
TEST_F(Frame_Batch, EmptyDrawingNumbersAreMarkedAsEqual) {
  Write_Library(Numbering(), "C");
  sheets_ = {
      {0, "", "A", "一层", "2024.1"}, {1000, "", "A", "二层", "2024.1"}, {2000, "结施-01", "A", "三层", "2024.1"}};
  const auto run = Run(kOpen + "KVT_LIST\n@click 2\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  const std::string list = Last(run.out, "KVT_LIST ");
  EXPECT_EQ(e2e::Count(list, "| 1:1 | * |"), 2u) << list;
  EXPECT_EQ(e2e::Count(list, "| 结施-01 |"), 1u) << list;
}

// The paper column renames a sheet whose rule holds T (the scale follows the A2 paper: 420 / 594); a typed scale
// takes the paper for the frame at that scale and shows the scale fitted to it; a scale too large for any paper
// leaves the row.
TEST_F(Frame_Batch, PapersAndScalesOfRows) {
  struct Case {
    const char* what;
    const char* rule;
    std::string script;
    const char* row0;
  };
  const Case cases[] = {
      {"paper named", "A_T", "@pick 1164 0 4\n@lclick 50 71\n",
       "row 0:    1 | EYE |   建施03_A2 | DEL | A2 (594x420) | 1.41:1 | 建施03 | A | 2024.05.01 | "},
      {"paper not named", "A", "@pick 1164 0 4\n@lclick 50 71\n",
       "row 0:    1 | EYE |   建施03 | DEL | A2 (594x420) | 1.41:1 | 建施03 | A | 2024.05.01 | "},
      {"half scale", "A", "@pick 1164 0 5\n@set 878 0.5\n@click 1\n",
       "row 0:    1 | EYE |   建施03 | DEL | A1 (841x594) | 2:1 | 建施03 | A | 2024.05.01 | "},
      {"huge scale", "A", "@pick 1164 0 5\n@set 878 1000000\n@click 1\n",
       "row 0:    1 | EYE |   建施03 | DEL | A3 (420x297) | 1:1 | 建施03 | A | 2024.05.01 | "},
  };
  for (const Case& c : cases) {
    Write_Library(Numbering(), c.rule);
    const auto run = Run(kOpen + c.script + "KVT_LIST\n@click 2\n");
    ASSERT_EQ(run.exit_code, 0) << c.what << run.err << run.out;
    const std::string list = Last(run.out, "KVT_LIST ");
    EXPECT_NE(list.find(c.row0), std::string::npos) << c.what << "\n" << list;
  }
}

// The eye previews a row, PageDown the next one; a paper above 5080 mm previews nothing and says why.
TEST_F(Frame_Batch, PreviewBrowsesAndRefusesOversizedPapers) {
  Write_Library(Numbering(), "A");
  const auto run = Run(kOpen + "@pick 1164 0 1\n@key PageDown\n\n@pick 1164 2 5\n@set 878 0.05\n@click 1\n" +
                       "@pick 1164 2 1\n@answer ok\n@click 2\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_EQ(e2e::Count(run.out, "[预览] "), 2u) << run.out;
  EXPECT_NE(
      run.out.find("[消息框 Kovrin打印预览] 纸张尺寸过大，已超过 5080 mm (即200英寸)。\n\n请检查是否打印比例有误。"
                   "\n\n打印预览退出 !"),
      std::string::npos)
      << run.out;
}

// The paper statistics count rows: two rows on A1 give 2 in the workbook.
TEST_F(Frame_Batch, PaperStatisticsCountTheRows) {
  Write_Library(Numbering(), "A");
  const auto run = Run(kOpen + "@header 1164 4\n@lclick 50 93\n@rpick 1164 0 1\n@menu 32795\n@click 2\n", 2);
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  const std::string folder = prefix_.path() + "/drive_c/users/gcad/Documents/Spreadsheets";
  const std::string script = work_.path() + "/read.py";
  std::ofstream(script) << "import sys, openpyxl\n"
                           "sheet = openpyxl.load_workbook(sys.argv[1]).active\n"
                           "print(sheet['B4'].value, sheet['C4'].value, sheet['A5'].value)\n";
  EXPECT_EQ(e2e::Output_Of("/usr/bin/python3 '" + script + "' '" + folder + "/Book1.xlsx' 2>&1"), "A1 2 汇 总 \n");
}

// A drawing without frames: no dialog is left to edit, and the layout keeps the user's device.
TEST_F(Frame_Batch, NothingFoundLeavesNoDialog) {
  Write_Library(Numbering());
  const auto run = Run(kOwn_Device + kOpen + "KVT_LIST\nKVT_DEVICE\n", 0);
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_NE(run.out.find("未选择到图框！！！"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("KVT_LIST none\n"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.substr(run.out.rfind("KVT_DEVICE")), kOwn) << run.out;
  Expect_No_Generated_Device();
}

// Titles of two lines: the numbered PDF names carry the library's separator in place of the line token; a
// separator that would lead out of the folder ("..\x") is made a file name's part, and nothing is written
// outside the output folder. The batch comes back after the run.
TEST_F(Frame_Batch, PdfNamesCarryTheSeparatorAndStayInTheOutputFolder) {
  sheets_ = {{0, "建施04", "B", "一层|平面图", "2024.05.02"}, {1000, "建施03", "A", "总|平面图", "2024.05.01"}};
  struct Case {
    const char* separator;
    std::vector<std::string> files;
  };
  const Case cases[] = {
      {"+", {"PDF/01_建施03_总+平面图.pdf", "PDF/02_建施04_一层+平面图.pdf"}},
      {"..\\x", {"PDF/01_建施03_总..x平面图.pdf", "PDF/02_建施04_一层..x平面图.pdf"}},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(work_.path() + "/PDF");
    separator_ = c.separator;
    Write_Library(Numbering{1, "<><", 1, "_", 2}, "A_C");
    const auto run = Run(kOpen + "@click 1\n", 2);
    ASSERT_EQ(run.exit_code, 0) << c.separator << run.err << run.out;
    EXPECT_EQ(Written(), c.files) << c.separator << run.out;
    EXPECT_EQ(e2e::Output_Of("pdfinfo '" + work_.path() + "/" + c.files[0] + "' | grep -c 'Pages: *1'"), "1\n");
    EXPECT_NE(run.out.find("[shell open] " + e2e::Windows_Path(work_.path() + "/PDF") + "\n"), std::string::npos)
        << run.out;
    EXPECT_GT(run.out.rfind("命令: KV_BatchPlot_4"), run.out.find("命令: Plot_Temp2")) << run.out;
  }
}

// OK's checks stop it with their messages and send nothing: an empty name (not while merging, whose sheets are
// numbered: the merged file is asked for instead), a paper above 5080 mm for DWF too.
TEST_F(Frame_Batch, OksChecksStopItAndSendNothing) {
  sheets_ = {{0, "建施04", "B", "", "2024.05.02"}, {1000, "建施03", "A", "总平面图", "2024.05.01"}};
  struct Case {
    const char* what;
    const char* rule;
    std::string script;
    std::string said;
  };
  const Case cases[] = {
      {"empty name", "C", "@set 866 3\n@click 1\n@answer ok\n", "[消息框 Kovrin打印] 第 2 个文件的文件名为空，退出 !"},
      {"merged", "C", "@set 866 0\n@click 903\n@click 1\n@file cancel\n", "[文件对话框 合并后的PDF文件保存为...] "},
      {"too large", "A", "@set 866 1\n@pick 1164 0 5\n@set 878 0.05\n@click 1\n@click 1\n@answer ok\n",
       "[消息框 Kovrin打印] 有纸张尺寸过大，已超过 5080 mm (即200英寸)。\n\n请检查是否打印比例有误。\n\n打印退出 !"},
  };
  for (const Case& c : cases) {
    Write_Library(Numbering(), c.rule);
    const auto run = Run(kOpen + c.script + "KVT_LIST\n@click 2\n", 2);
    ASSERT_EQ(run.exit_code, 0) << c.what << run.err << run.out;
    EXPECT_NE(run.out.find(c.said), std::string::npos) << c.what << run.out;
    // A message and its answer, or none.
    EXPECT_EQ(e2e::Count(run.out, "[消息框 "), c.said.rfind("[消息框 ", 0) == 0 ? 2u : 0u) << c.what << run.out;
    EXPECT_EQ(run.out.find("Plot_Temp2"), std::string::npos) << c.what << run.out;
    EXPECT_NE(run.out.find("KVT_LIST 2\n"), std::string::npos) << c.what << run.out;
    EXPECT_EQ(Written(), std::vector<std::string>{}) << c.what;
  }
}

// DWG: one extract per frame, named with the separator, each read back by gcadhost and by ezdxf; no
// signature or stamp question and no plot command.
TEST_F(Frame_Batch, DwgWritesOneExtractPerFrameNamedWithTheSeparator) {
  sheets_ = {{0, "建施04", "B", "一层|平面图", "2024.05.02"}, {1000, "建施03", "A", "总|平面图", "2024.05.01"}};
  Write_Library(Numbering(), "A_C", true);
  const auto run = Run(kOpen + "@set 864 1\n@set 866 6\n@click 1\nKVT_LIST\n", 2);
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  const std::vector<std::string> files = {"DWG/建施03_总+平面图.dwg", "DWG/建施04_一层+平面图.dwg"};
  EXPECT_EQ(Written(), files) << run.out;
  EXPECT_EQ(run.out.find("[消息框"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("Plot_Temp2"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("KVT_LIST none"), std::string::npos) << run.out;
  for (const std::string& file : files) {
    const std::string path = work_.path() + "/" + file;
    const auto info = e2e::Run_Host({"--prefix", prefix_.path(), "--info", path});
    EXPECT_EQ(info.exit_code, 0) << file << info.err << info.out;
    const std::string read = e2e::Output_Of(
        "/usr/bin/python3 -c \"import sys, ezdxf; d = ezdxf.readfile(sys.argv[1]); "
        "print(len(d.modelspace()) > 0)\" '" +
        path + "' 2>&1");
    EXPECT_EQ(read, "True\n") << file;
  }
}

// A sheet whose file cannot be written (a folder holds its name) is parked and re-plotted once by
// Plot_BaseFun2_Standby, which names it; the other sheets are written once.
TEST_F(Frame_Batch, ASheetThatCannotBeWrittenIsReplottedOnceAndNamed) {
  Write_Library(Numbering(), "A");
  std::filesystem::create_directories(work_.path() + "/PNG/建施04.png");
  const auto run = Run(kOpen + "@set 866 3\n@click 1\n@answer ok\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_TRUE(test_support::File_Exists(work_.path() + "/PNG/建施03.png"));
  EXPECT_TRUE(test_support::File_Exists(work_.path() + "/PNG/建施05.png"));
  const std::size_t replot = run.out.find("命令: Plot_BaseFun2_Standby");
  ASSERT_NE(replot, std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("Plot_BaseFun1_Standby"), std::string::npos) << run.out;
  const std::size_t named = run.out.find("[消息框 Kovrin打印] 1 张图纸未能打印", replot);
  ASSERT_NE(named, std::string::npos) << run.out.substr(replot);
  EXPECT_NE(run.out.find(e2e::Windows_Path(work_.path() + "/PNG/建施04.png"), named), std::string::npos);
  EXPECT_EQ(e2e::Count(run.out, "命令: Plot_BaseFun2_Standby"), 1u) << run.out;
  EXPECT_GT(run.out.rfind("命令: KV_BatchPlot_4"), named) << run.out;
}

// The stop button pressed while the second sheet plots, and Yes: the run ends there and the batch comes back.
TEST_F(Frame_Batch, TheStopButtonEndsTheRunBeforeTheNextSheet) {
  Write_Library(Numbering(), "A");
  const auto run = Run(kOpen + "@click 1\n@click 934\n@answer no\n@click 934\n@answer yes\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_EQ(e2e::Count(run.out, "[消息框 Kovrin] 是否中断打印 ？"), 2u) << run.out;
  EXPECT_EQ(Written(), (std::vector<std::string>{"PDF/建施03.pdf", "PDF/建施04.pdf"})) << run.out;
  EXPECT_EQ(run.out.find("[shell open]"), std::string::npos) << run.out;
  EXPECT_GT(run.out.rfind("命令: KV_BatchPlot_4"), run.out.find("是否中断打印")) << run.out;
}

// Typed by hand while the dialog is being edited, the plot and re-plot commands do nothing: only OK hands a
// job over.
TEST_F(Frame_Batch, ThePlotCommandsTypedByHandDoNothing) {
  Write_Library(Numbering(), "A", true);
  const auto run = Run(kOpen + "Plot_Temp2\nPlot_BaseFun2_Standby\nKVT_LIST\n@click 2\n");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_EQ(run.out.find("-plot"), std::string::npos) << run.out;
  EXPECT_EQ(e2e::Count(run.out, "命令: KV_BatchPlot_4"), 1u) << run.out;
  EXPECT_NE(run.out.find("KVT_LIST 3\n"), std::string::npos) << run.out;
  EXPECT_EQ(Written(), std::vector<std::string>{});
}

// Merged: one PDF whose pages follow the plot order; Merge_Infor and plot2.tm hand the titles over with the
// separator (no loader: the merge program merges from its list).
TEST_F(Frame_Batch, AMergedRunHandsTheTitlesOverWithTheSeparator) {
  sheets_ = {{0, "建施04", "B", "一层|平面图", "2024.05.02"}, {1000, "建施03", "A", "总|平面图", "2024.05.01"}};
  Write_Library(Numbering(), "A_C");
  Temp_Folder plugin;
  module_ = plugin.path() + "/KV_RizorArur2023.grx";
  std::filesystem::copy_file(MODULE_2023, module_);
  for (const char* name : {"Qmg2.exe", "itextsharp.dll"})
    std::filesystem::copy_file(std::string(SIBLINGS_DIR) + "/" + name, plugin.path() + "/" + name);
  const std::string target = work_.path() + "/merged.pdf";
  const std::string saved = work_.path() + "/saved.dxf";
  const auto run = Run(kOpen + "@click 903\n@click 1\n@file " + target + "\n@answer ok\n@answer ok\n", 2, saved);
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  ASSERT_TRUE(test_support::File_Exists(target)) << run.out;
  EXPECT_NE(e2e::Output_Of("pdfinfo '" + target + "'").find("Pages:           2"), std::string::npos);
  for (const int page : {1, 2}) {
    const std::string n = std::to_string(page);
    const std::string text = e2e::Output_Of("pdftotext -enc UTF-8 -f " + n + " -l " + n + " '" + target + "' -");
    EXPECT_NE(text.find("建施0" + std::to_string(page + 2)), std::string::npos) << page << text;
  }
  const std::string list = test_support::Read_File(e2e::Data_File(prefix_.path(), "plot2.tm"));
  EXPECT_NE(list.find("\n建施03_总+平面图\r\n"), std::string::npos) << list;
  EXPECT_NE(list.find("\n建施04_一层+平面图\r\n"), std::string::npos) << list;
  const std::string drawing = test_support::Read_File(saved);
  EXPECT_NE(drawing.find("建施03_总+平面图"), std::string::npos);
  EXPECT_NE(drawing.find("建施04_一层+平面图"), std::string::npos);
}

// Stamps asked for and an empty stamp library: No sends nothing, Yes plots without stamps and stores the option
// off. With PLT output no stamp question comes, and the option keeps its check.
TEST_F(Frame_Batch, StampsWithoutALibraryOrForPltAskNoStampChoice) {
  Write_Library(Numbering(), "A", true);
  const std::string saved = work_.path() + "/saved.dxf";
  const std::string question = "[消息框 Kovrin打印] 印章库为空，无法打印印章，是否继续打印 ?";
  const auto refused = Run(kOpen + "@set 864 1\n@set 866 3\n@click 1\n@answer no\nKVT_LIST\n@click 2\n", 1);
  ASSERT_EQ(refused.exit_code, 0) << refused.err << refused.out;
  EXPECT_NE(refused.out.find(question), std::string::npos) << refused.out;
  EXPECT_EQ(refused.out.find("Plot_Temp2"), std::string::npos) << refused.out;
  EXPECT_NE(refused.out.find("KVT_LIST 1\n"), std::string::npos) << refused.out;

  const auto yes = Run(kOpen + "@set 864 1\n@set 866 3\n@click 1\n@answer yes\n", 1, saved);
  ASSERT_EQ(yes.exit_code, 0) << yes.err << yes.out;
  EXPECT_EQ(Written(), (std::vector<std::string>{"PNG/建施04.png", "saved.dxf"})) << yes.out;
  const std::string controls = "KVT_STATE\n864\n";
  const auto after = Run(kOpen + controls + "@click 2\n", 0, saved);
  ASSERT_EQ(after.exit_code, 0) << after.err << after.out;
  EXPECT_NE(after.out.find("KVT_STATE 864 on shown\n"), std::string::npos) << after.out;

  std::filesystem::remove_all(work_.path() + "/PNG");
  const auto plt = Run(kOpen + "@set 864 1\n@set 866 4\n@click 1\n", 1, saved);
  ASSERT_EQ(plt.exit_code, 0) << plt.err << plt.out;
  EXPECT_EQ(plt.out.find("[消息框"), std::string::npos) << plt.out;
  EXPECT_NE(plt.out.find("命令: Plot_Temp2"), std::string::npos) << plt.out;
  const auto again = Run(kOpen + controls + "@click 2\n", 0, saved);
  ASSERT_EQ(again.exit_code, 0) << again.err << again.out;
  EXPECT_NE(again.out.find("KVT_STATE 864 off shown checked\n"), std::string::npos) << again.out;
}

// With "打印印章" and the plotting stamp chosen in "印章授权", every PNG sheet shows the seal's colour inside its
// frame's stamp range, and after the run no stamp image or definition is left in the drawing. Cancel in the
// stamp choice sends nothing.
TEST_F(Frame_Batch, ChosenStampsStandOnEverySheetOnlyWhileItPlots) {
  Write_Library(Numbering(), "A", true);
  test_support::Write_File(e2e::Data_File(prefix_.path(), "Stamp.kvlib2"),
                           e2e::Library({{"BlueSeal", e2e::Solid_Png(40, 20, 0, 0, 1), 40, 20, 1}}));
  const std::string saved = work_.path() + "/saved.dxf";
  const auto cancelled = Run(kOpen + "@set 864 1\n@set 866 3\n@click 1\n@click 2\nKVT_LIST\n@click 2\n");
  ASSERT_EQ(cancelled.exit_code, 0) << cancelled.err << cancelled.out;
  EXPECT_NE(cancelled.out.find("[对话框 印章授权]"), std::string::npos) << cancelled.out;
  EXPECT_EQ(cancelled.out.find("Plot_Temp2"), std::string::npos) << cancelled.out;
  EXPECT_NE(cancelled.out.find("KVT_LIST 3\n"), std::string::npos) << cancelled.out;
  EXPECT_EQ(Written(), std::vector<std::string>{});

  const auto run = Run(kOpen + "@set 864 1\n@set 866 3\n@click 1\n@set 943 1\n@click 1\n", 3, saved);
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  for (const char* sheet : {"PNG/建施03.png", "PNG/建施04.png", "PNG/建施05.png"}) {
    const e2e::Png_Image page = e2e::Load_Png(work_.path() + "/" + sheet);
    ASSERT_TRUE(page.Loaded()) << sheet << run.out;
    // The plotting place is 100..140 x 200..240 of the A3 frame at 1:1: a drawing unit is a paper millimetre.
    const auto at = [&](double x, double y) {
      return page.At(static_cast<int>(x / 420 * page.width), static_cast<int>((1 - y / 297) * page.height));
    };
    const auto blue = [](std::uint32_t c) { return (c & 0xFF) > 200 && (c >> 16 & 0xFF) < 80 && (c >> 8 & 0xFF) < 80; };
    EXPECT_TRUE(blue(at(120, 220))) << sheet << " " << std::hex << at(120, 220);
    EXPECT_FALSE(blue(at(300, 100))) << sheet;
  }
  const std::string drawing = test_support::Read_File(saved);
  EXPECT_EQ(drawing.find("IMAGEDEF"), std::string::npos);
  EXPECT_EQ(drawing.find("Temp_Pic"), std::string::npos);
}

// A seal picture of 20000 x 20000 pixels, a few hundred kilobytes of PNG, is decoded at the size a sheet shows it:
// two sheets plot with it in memory of the sheet's size, under a limit of 1 GiB of addresses (decoded whole it
// took 4.7 GB), and each shows the seal's grey over its stamp place.
TEST_F(Frame_Batch, AStampOfFourHundredMillionPixelsPlotsInTheMemoryOfTheSheet) {
  Write_Library(Numbering(), "A", true);
  test_support::Write_File(e2e::Data_File(prefix_.path(), "Stamp.kvlib2"),
                           e2e::Library({{"GreySeal", test_support::Grey_Png(20000, 20000, 0x80), 40, 40, 1}}));
  const auto run = Run(kOpen + "@set 864 1\n@set 866 3\n@click 1\n@set 943 1\n@click 1\n", 2, "", kMost_Host_Bytes);
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_LT(run.peak_kb, kMost_Host_Peak_Kb) << "peak resident memory in kB";
  for (const char* sheet : {"PNG/建施03.png", "PNG/建施04.png"}) {
    const e2e::Png_Image page = e2e::Load_Png(work_.path() + "/" + sheet);
    ASSERT_TRUE(page.Loaded()) << sheet << run.out;
    const auto at = [&](double x, double y) {
      return page.At(static_cast<int>(x / 420 * page.width), static_cast<int>((1 - y / 297) * page.height));
    };
    // The stamp place is 100..140 x 200..240 of the frame; the seal stands 40 mm square on it.
    for (const auto& [x, y] : {std::pair{105.0, 205.0}, {120.0, 220.0}, {135.0, 235.0}})
      EXPECT_EQ(at(x, y), 0x808080u) << sheet << " at " << x << "," << y << ": " << std::hex << at(x, y);
    EXPECT_EQ(at(300, 100), 0xFFFFFFu) << sheet;
  }
}

// A sheet re-plotted by Plot_BaseFun2_Standby and a run stopped after its second sheet leave no stamp image.
TEST_F(Frame_Batch, ReplottedAndStoppedRunsLeaveNoStampImage) {
  Write_Library(Numbering(), "A", true);
  test_support::Write_File(e2e::Data_File(prefix_.path(), "Stamp.kvlib2"),
                           e2e::Library({{"BlueSeal", e2e::Solid_Png(40, 20, 0, 0, 1), 40, 20, 1}}));
  const std::string saved = work_.path() + "/saved.dxf";
  const std::string stamps = "@set 864 1\n@set 866 3\n@click 1\n@set 943 1\n@click 1\n";
  std::filesystem::create_directories(work_.path() + "/PNG/建施04.png");
  const auto replot = Run(kOpen + stamps + "@answer ok\n", 3, saved);
  ASSERT_EQ(replot.exit_code, 0) << replot.err << replot.out;
  EXPECT_NE(replot.out.find("命令: Plot_BaseFun2_Standby"), std::string::npos) << replot.out;
  EXPECT_NE(replot.out.find("[消息框 Kovrin打印] 1 张图纸未能打印"), std::string::npos) << replot.out;
  EXPECT_EQ(test_support::Read_File(saved).find("Temp_Pic"), std::string::npos);

  std::filesystem::remove_all(work_.path() + "/PNG");
  const auto stopped = Run(kOpen + stamps + "@click 934\n@answer no\n@click 934\n@answer yes\n", 3, saved);
  ASSERT_EQ(stopped.exit_code, 0) << stopped.err << stopped.out;
  EXPECT_EQ(Written(), (std::vector<std::string>{"PNG/建施03.png", "PNG/建施04.png", "saved.dxf"})) << stopped.out;
  EXPECT_EQ(test_support::Read_File(saved).find("Temp_Pic"), std::string::npos);
}

}  // namespace
