// Small hand-made drawings, one per hazard a damaged or odd file brings: each opens with its known counts (and
// the transcript line that tells what was mended or left out) or is refused with its line, never a crash.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <tuple>
#include <vector>

#include "dxf/drawing_files.h"
#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_dictionary.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_symtab.h"
#include "support/layout_objects.h"
#include "support/temp_folder.h"
#include "win/code_page.h"
#include "win/transcript.h"

namespace {

// Test strings are UTF-8 bytes, so the code page is passed as CP_UTF8 whatever the machine's own
// is; Narrow goes the other way with the same page.
std::wstring W(const std::string& s) { return win::Ansi_To_Wide(s, CP_UTF8); }
std::string Narrow(const std::wstring& w) { return win::Wide_To_Ansi(w, CP_UTF8); }

const std::string kTwoLines =
    "  0\nSECTION\n  2\nENTITIES\n"
    "  0\nLINE\n  8\n0\n 10\n0.0\n 20\n0.0\n 11\n1.0\n 21\n1.0\n"
    "  0\nLINE\n  8\n0\n 10\n1.0\n 20\n1.0\n 11\n2.0\n 21\n2.0\n"
    "  0\nENDSEC\n  0\nEOF\n";

// A binary drawing with two-byte group codes: the same two lines.
std::string Binary_Two_Lines() {
  // The length is given because the signature ends in a NUL, which a plain C string constructor
  // would drop: 18 letters and spaces, CR, LF, ^Z and NUL make 22.
  std::string out("AutoCAD Binary DXF\r\n\x1a\0", 22);
  // The two bytes of the code are copied as they lie in memory, so they follow the byte order of
  // the machine running the test.
  auto code = [&](std::int16_t c) { out.append(reinterpret_cast<const char*>(&c), 2); };
  auto text = [&](std::int16_t c, const char* t) {
    code(c);
    // The extra byte is the terminating NUL, which is what marks the end of a string value in the
    // binary form.
    out.append(t, std::strlen(t) + 1);
  };
  auto real = [&](std::int16_t c, double v) {
    code(c);
    out.append(reinterpret_cast<const char*>(&v), 8);
  };
  text(0, "SECTION");
  text(2, "ENTITIES");
  for (int i = 0; i < 2; ++i) {
    text(0, "LINE");
    text(8, "0");
    // With i = 0 the line runs from 0,0 to 1,1 and with i = 1 from 1,1 to 2,2, as in kTwoLines, so
    // both forms must give the same count.
    real(10, i);
    real(20, i);
    real(11, i + 1);
    real(21, i + 1);
  }
  text(0, "ENDSEC");
  // This last pair takes six bytes, two of code and "EOF" with its NUL; the padding case below
  // finds the pair's offset by subtracting 6 from the size.
  text(0, "EOF");
  return out;
}

// One input and its outcome. A non-empty error makes it a refusal, and then entities and
// transcript are not looked at.
struct Case {
  const char* what;
  std::string bytes;
  std::string error;       // part of the refusal; empty: the drawing opens
  std::string entities;    // counts of the ENTITIES section when it opens
  std::string transcript;  // part of the transcript line naming the file; empty: none expected
};

// Writes the bytes to a file of fixed name, opens it and compares the outcome. The name
// hostile.dxf matters, since the expected messages are searched for together with it.
void Check(const Case& c) {
  test_support::Temp_Folder work;
  const std::string path = work / "hostile.dxf";
  test_support::Write_File(path, c.bytes);
  // The transcript is shared by the whole process and gathers text, so what an earlier case left
  // would fail the cases that expect none.
  win::Transcript_Clear();
  std::wstring error;
  auto db = gcad_host::Open_Drawing(W(path), error);
  const std::string transcript = Narrow(win::Transcript_Text());
  if (!c.error.empty()) {
    EXPECT_EQ(db, nullptr) << c.what;
    EXPECT_NE(Narrow(error).find("hostile.dxf: " + c.error), std::string::npos) << c.what << ": " << Narrow(error);
    return;
  }
  // A failed ASSERT returns from Check only, so the caller's loop still goes on to the next case.
  ASSERT_NE(db, nullptr) << c.what << ": " << Narrow(error);
  // The counts are compared whole: an entity of another kind, or one read from the bytes after
  // EOF, changes the text and fails the case.
  EXPECT_EQ(Narrow(gcad_host::Format_Counts(gcad_host::Count_Sections(db.get()).entities)), c.entities) << c.what;
  // No expected text means the transcript must be exactly empty, not merely free of a known line;
  // otherwise the file name and the text must both be present.
  if (c.transcript.empty())
    EXPECT_EQ(transcript, "") << c.what;
  else
    EXPECT_TRUE(transcript.find("hostile.dxf: ") != std::string::npos &&
                transcript.find(c.transcript) != std::string::npos)
        << c.what << ": " << transcript;
}

// Trailing bytes are reported with the place of the EOF pair and their number, and the count of
// two lines shows that none of them became an entity.
TEST(Hostile_Drawings, Bytes_After_Eof_Are_Left_Unread_And_A_Byte_Order_Mark_Is_Skipped) {
  const std::string bin = Binary_Two_Lines();
  const std::string after = "the drawing ends at EOF; ";
  const Case cases[] = {
      {"plain", kTwoLines, "", "LINE 2", ""},
      {"a trailing ^Z", kTwoLines + "\x1a", "", "LINE 2", "line 31: " + after + "1 bytes after it were not read"},
      {"blank lines", kTwoLines + "\r\n\n   \n", "", "LINE 2", after + "7 bytes"},
      {"NUL padding", kTwoLines + std::string(512, '\0'), "", "LINE 2", after + "512 bytes"},
      {"text after EOF", kTwoLines + "garbage that is no group code\n  0\nLINE\n", "", "LINE 2", after},
      {"a UTF-8 byte-order mark", "\xEF\xBB\xBF" + kTwoLines, "", "LINE 2", ""},
      {"a byte-order mark and CR LF lines",
       "\xEF\xBB\xBF  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nLINE\r\n  8\r\n0\r\n"
       "  0\r\nENDSEC\r\n  0\r\nEOF\r\n\x1a",
       "", "LINE 1", after + "1 bytes"},
      {"binary", bin, "", "LINE 2", ""},
      {"binary with NUL padding", bin + std::string(100, '\0'), "", "LINE 2",
       "offset " + std::to_string(bin.size() - 6) + ": " + after + "100 bytes"},
      {"binary with a ^Z and text", bin + "\x1a trailing", "", "LINE 2", after + "10 bytes"},
      // Damage before EOF is still refused.
      {"a bad pair before EOF", kTwoLines.substr(0, kTwoLines.find("  0\nENDSEC")) + "xyz\n0\n  0\nENDSEC\n  0\nEOF\n",
       "line 29: not a group code", "", ""},
  };
  for (const auto& c : cases) Check(c);
}

}  // namespace

namespace {

const std::string kDir = GC_PUBLIC_DXF_DIR;

using test_support::Info_After_Version;

// Each damaged version is spliced into a real drawing, which is opened, saved and reopened; its
// contents must match those of the undamaged file at both openings.
TEST(Hostile_Drawings, A_Version_That_Names_No_Release_Is_Saved_As_The_Newest_And_Loses_Nothing) {
  test_support::Temp_Folder work;
  const std::string whole = test_support::Read_File(kDir + "/qcad_flange.dxf");
  // The search includes the CR LF endings and the value, so a sample with another version or other
  // line ends stops the test here, before this position is used for the splice.
  const std::size_t at = whole.find("$ACADVER\r\n  1\r\nAC1027\r\n");
  ASSERT_NE(at, std::string::npos);
  std::wstring error;
  auto original = gcad_host::Open_Drawing(W(kDir + "/qcad_flange.dxf"), error);
  ASSERT_NE(original, nullptr);
  const std::string expected = Info_After_Version(original.get());
  // Guards the comparison itself: the expected text must list the paper space contents, or two
  // equally poor readings could pass as equal.
  ASSERT_NE(expected.find("*Paper_Space1: VIEWPORT 3, INSERT 1"), std::string::npos) << expected;
  // Near misses count as no release too: a known name with a letter added, one cut short and one
  // in lower case. The empty value leaves its line in place, so the code and value pairs stay in
  // step.
  for (const std::string bad : {"garbage", "", "AC1015X", "AC10", "ac1027"}) {
    const std::string path = work / "bad version.dxf";
    // Everything before and after the version group is kept byte for byte; only the variable's
    // name, code and value are written again.
    test_support::Write_File(path, whole.substr(0, at) + "$ACADVER\r\n  1\r\n" + bad + "\r\n" +
                                       whole.substr(at + std::string("$ACADVER\r\n  1\r\nAC1027\r\n").size()));
    win::Transcript_Clear();
    auto db = gcad_host::Open_Drawing(W(path), error);
    ASSERT_NE(db, nullptr) << bad << ": " << Narrow(error);
    // Equality with the whole transcript also proves that this is the only thing reported for the
    // file.
    EXPECT_EQ(Narrow(win::Transcript_Text()),
              Narrow(W(path)) + ": $ACADVER \"" + bad + "\" names no release; the drawing is taken as AC1032\n");
    EXPECT_EQ(db->Dxf_Release(), 1032) << bad;
    ASSERT_TRUE(gcad_host::Save_Drawing(db.get(), W(work / "saved.dxf"), error)) << Narrow(error);
    // Reopening shows that the save wrote the contents too, which the database in memory alone
    // could not tell.
    auto again = gcad_host::Open_Drawing(W(work / "saved.dxf"), error);
    ASSERT_NE(again, nullptr) << Narrow(error);
    EXPECT_EQ(Info_After_Version(again.get()), expected) << bad;
  }
}

// Saving to a format that cannot hold layouts must succeed and yet say what was dropped; the
// second half checks that there is no such line when nothing is dropped.
TEST(Hostile_Drawings, A_Save_As_R12_Names_The_Layouts_And_Named_Objects_It_Leaves_Out) {
  test_support::Temp_Folder work;
  std::wstring error;
  auto flange = gcad_host::Open_Drawing(W(kDir + "/qcad_flange.dxf"), error);
  ASSERT_NE(flange, nullptr);
  win::Transcript_Clear();
  // saveAs is called on the database itself because it takes the release to write. The transcript
  // is cleared after opening, so the line read next comes from the save alone.
  ASSERT_EQ(flange->saveAs(W(work / "r12.dxf").c_str(), GcDb::kDHL_1009), Gcad::eOk);
  const std::string line = Narrow(win::Transcript_Text());
  // The layouts are matched by number and name, but of the 13 named objects only the first is
  // spelled out, so the order of the rest is not fixed here.
  EXPECT_NE(line.find("r12.dxf: saved as AC1009, which holds no layouts or named objects; left out: 2 layouts "
                      "(Layout, Layout2) and 13 named objects (ACAD_DETAILVIEWSTYLE, "),
            std::string::npos)
      << line;
  // One newline in the whole transcript means that both losses are told in a single line.
  EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
  // An R12 drawing saved as R12 loses nothing and says nothing.
  auto r12 = gcad_host::Open_Drawing(W(kDir + "/libredwg_example_r12.dxf"), error);
  ASSERT_NE(r12, nullptr);
  win::Transcript_Clear();
  ASSERT_EQ(r12->saveAs(W(work / "r12 again.dxf").c_str(), GcDb::kDHL_1009), Gcad::eOk);
  EXPECT_EQ(Narrow(win::Transcript_Text()), "");
}

}  // namespace

namespace {

// Changes the first match in its own copy, so the caller's text can serve the next case. A missing
// match fails the test and gives the text back unchanged; EXPECT is needed because ASSERT cannot
// be used in a function that returns a value.
std::string Replace_Once(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(Hostile_Drawings, Every_Layout_Has_A_Name_Of_Its_Own) {
  test_support::Temp_Folder work;
  const std::string whole = test_support::Read_File(kDir + "/qcad_flange.dxf");
  // The line end after the name keeps "Layout" from also matching the start of "Layout2".
  const std::string layout = "AcDbLayout\r\n  1\r\nLayout\r\n", layout2 = "AcDbLayout\r\n  1\r\nLayout2\r\n";
  struct Layout_Case {
    const char* what;
    std::string bytes;
    std::string layouts;  // the layout lines of --info
    std::string transcript;
  };
  // The key in the layout dictionary is the first source of a lost name. With the key gone as
  // well, a free numbered name is made: Layout2 is in use, so tab 1 becomes Layout1. A name of
  // spaces counts as none. When both tabs say "Layout", the first keeps it and tab 2 becomes
  // Layout1.
  const Layout_Case cases[] = {
      {"a name lost: the dictionary's key comes back", Replace_Once(whole, layout, "AcDbLayout\r\n  1\r\n\r\n"),
       "Layout [tab 1]|Layout2 [tab 2]|", "a layout without a name (tab 1) is named \"Layout\"\n"},
      {"a blank name and its key lost",
       Replace_Once(Replace_Once(whole, layout, "AcDbLayout\r\n  1\r\n  \r\n"), "  3\r\nLayout\r\n350",
                    "  3\r\n\r\n350"),
       "Layout1 [tab 1]|Layout2 [tab 2]|", "a layout without a name (tab 1) is named \"Layout1\"\n"},
      {"a name repeated", Replace_Once(whole, layout2, layout), "Layout [tab 1]|Layout1 [tab 2]|",
       "a layout named again \"Layout\" (tab 2) is named \"Layout1\"\n"},
  };
  for (const auto& c : cases) {
    const std::string path = work / "layouts.dxf";
    test_support::Write_File(path, c.bytes);
    win::Transcript_Clear();
    std::wstring error;
    auto db = gcad_host::Open_Drawing(W(path), error);
    ASSERT_NE(db, nullptr) << c.what << ": " << Narrow(error);
    EXPECT_EQ(Narrow(win::Transcript_Text()), Narrow(W(path)) + ": " + c.transcript) << c.what;
    std::string listed;
    const std::string info = Narrow(gcad_host::Drawing_Info(db.get()));
    // Layout lines are those indented by two spaces. Each is cut after its bracket, so "\n  Layout
    // [tab 1] *Paper_Space: ..." adds "Layout [tab 1]|". The search resumes one past the newline,
    // so the newline that ends this line can open the next match.
    for (std::size_t at = info.find("\n  "); at != std::string::npos; at = info.find("\n  ", at + 1)) {
      const std::string line = info.substr(at + 3, info.find('\n', at + 1) - at - 3);
      // Model space has a layout line too, but none of these cases changes it.
      if (line.rfind("Model", 0) != 0) listed += line.substr(0, line.find(']') + 1) + "|";
    }
    EXPECT_EQ(listed, c.layouts) << c.what << "\n" << info;
    // A mended name must also be found by lookup, not only be shown. The " [" after the name keeps
    // "Layout" from matching "Layout1 [tab 1]".
    for (const std::string name : {"Layout", "Layout1", "Layout2"})
      if (c.layouts.find(name + " [") != std::string::npos) {
        EXPECT_FALSE(gcdbLayoutManager()->findLayoutNamed(W(name).c_str(), db.get()).isNull()) << c.what << " " << name;
      }
  }
}

}  // namespace

namespace {

// A LINE with the handle given (none when empty).
std::string Line(const std::string& handle) {
  // An empty handle leaves out the whole pair, code 5 included, so the reader has to supply a
  // handle itself.
  return "  0\nLINE\n" + (handle.empty() ? "" : "  5\n" + handle + "\n") +
         "  8\n0\n 10\n0.0\n 20\n0.0\n 11\n1.0\n 21\n1.0\n";
}

// Handle-less records need new handles while the highest 64-bit value is already taken, and the
// entity count shows whether an object was lost on the way.
TEST(Hostile_Drawings, The_Top_Handle_Neither_Wraps_The_Seed_Nor_Loses_An_Object) {
  // Handle 3 first, then the top handle: a seed that wrapped to 0 gave 3, 4 and 5 (taken) to the handle-less lines.
  std::string lines = Line("3") + Line("FFFFFFFFFFFFFFFF");
  for (int i = 0; i < 5; ++i) lines += Line("");
  // A second LINE with handle 3 gives the first two cases their one repeated handle and brings
  // them to eight lines: two with handles, five without and this one.
  const std::string repeat = Line("3");
  // The block's own LINE needs a handle as well, but it lies outside the ENTITIES section and so
  // is not in the expected count.
  const std::string block =
      "  0\nSECTION\n  2\nBLOCKS\n  0\nBLOCK\n  8\n0\n  2\nB\n 70\n0\n 10\n0.0\n 20\n0.0\n 30\n0.0\n" + Line("") +
      "  0\nENDBLK\n  8\n0\n  0\nENDSEC\n";
  const std::string entities = "  0\nSECTION\n  2\nENTITIES\n" + lines + repeat + "  0\nENDSEC\n";
  // The seed in the header is already the top value, so adding one to it would wrap to 0.
  const std::string r2000 =
      "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n  9\n$HANDSEED\n  5\nFFFFFFFFFFFFFFFF\n  0\nENDSEC\n";
  const std::string repeated = "1 object repeats a handle already in use and was given a new one";
  // The last case puts the top handle on the BLOCK record, reusing the rest of block from its
  // layer pair on, and the LINE with that handle comes second. It leaves out the repeated handle
  // 3, hence 7 lines, and matches only the end of the message, so the number of objects is left
  // open.
  const Case cases[] = {
      {"R12, entities then a block", entities + block + "  0\nEOF\n", "", "LINE 8", repeated},
      {"R2000, read in parallel", r2000 + entities + block + "  0\nEOF\n", "", "LINE 8", repeated},
      {"a block holding the top handle",
       "  0\nSECTION\n  2\nBLOCKS\n  0\nBLOCK\n  5\nFFFFFFFFFFFFFFFF\n" + block.substr(block.find("  8\n0\n  2\nB")) +
           "  0\nSECTION\n  2\nENTITIES\n" + lines + "  0\nENDSEC\n  0\nEOF\n",
       "", "LINE 7", "a handle already in use and"},
  };
  for (const auto& c : cases) Check(c);
}

}  // namespace

namespace {

// Handles of the records a collision case gives away; the rest stay as the base drawing has them.
struct Handles {
  // The defaults differ from each other and from the fixed handles in Linked_Drawing. Each value
  // is written both as a record's own handle and in the links to that record, so changing one
  // makes those links ambiguous as well.
  std::string layer_table = "2", model = "1F", paper = "1E", polyline = "31", my_data = "40";
};

// An R2000 drawing with the links a collision can break: layer records in their table, a polyline's vertices,
// the two spaces with their layouts, and a dictionary holding an Xrecord.
std::string Linked_Drawing(const Handles& h) {
  auto rec = [](const std::string& type, const test_support::Dxf_Pairs& groups) {
    return "  0\n" + type + "\n" + test_support::Dxf_Text(groups);
  };
  // The seed, hexadecimal 100, lies above the handles written here, the highest default being 40.
  std::string s = rec("SECTION", {{2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1015"}, {9, "$HANDSEED"}, {5, "100"}}) +
                  rec("ENDSEC", {}) + rec("SECTION", {{2, "TABLES"}});
  s += rec("TABLE", {{2, "VPORT"}, {5, "8"}, {330, "0"}, {100, "AcDbSymbolTable"}, {70, "1"}}) +
       rec("VPORT", {{5, "9"},
                     {330, "8"},
                     {100, "AcDbSymbolTableRecord"},
                     {100, "AcDbViewportTableRecord"},
                     {2, "*Active"},
                     {70, "0"}}) +
       rec("ENDTAB", {});
  // This table follows VPORT's, whose handle is 8. Given 8 too, it is the later of the two, and
  // its layers' owner links then name a handle that two tables claim.
  s += rec("TABLE", {{2, "LAYER"}, {5, h.layer_table}, {330, "0"}, {100, "AcDbSymbolTable"}, {70, "2"}});
  for (const auto& [handle, name] : {std::pair<std::string, std::string>{"10", "0"}, {"11", "WALLS"}})
    s += rec("LAYER", {{5, handle},
                       {330, h.layer_table},
                       {100, "AcDbSymbolTableRecord"},
                       {100, "AcDbLayerTableRecord"},
                       {2, name},
                       {70, "0"},
                       {62, "7"},
                       {6, "Continuous"}});
  s += rec("ENDTAB", {});
  s += rec("TABLE", {{2, "BLOCK_RECORD"}, {5, "1"}, {330, "0"}, {100, "AcDbSymbolTable"}, {70, "2"}});
  // Each space names its layout by handle, 22 or 23, and the layout objects at the end are given
  // the handles of the spaces, so the link runs both ways.
  for (const auto& [handle, name, layout] :
       {std::tuple<std::string, std::string, std::string>{h.model, "*Model_Space", "22"},
        {h.paper, "*Paper_Space", "23"}})
    s += rec("BLOCK_RECORD", {{5, handle},
                              {330, "1"},
                              {100, "AcDbSymbolTableRecord"},
                              {100, "AcDbBlockTableRecord"},
                              {2, name},
                              {340, layout}});
  s += rec("ENDTAB", {}) + rec("ENDSEC", {}) + rec("SECTION", {{2, "BLOCKS"}});
  // When paper space shares the handle of model space, both blocks name the same owner, and the
  // handle alone no longer tells which space is meant.
  for (const auto& [begin, end, owner, name] :
       {std::tuple<std::string, std::string, std::string, std::string>{"20", "21", h.model, "*Model_Space"},
        {"24", "25", h.paper, "*Paper_Space"}})
    s += rec("BLOCK", test_support::Block_Begin(begin, owner, name)) +
         rec("ENDBLK", test_support::Block_End(end, owner));
  s += rec("ENDSEC", {}) + rec("SECTION", {{2, "ENTITIES"}});
  auto line = [&](const std::string& handle, const std::string& owner, bool paper) {
    return rec("LINE", test_support::Unit_Line(handle, owner, paper));
  };
  s += line("30", h.model, false);
  // The vertices and SEQEND name the polyline as owner through 330 and also follow it directly.
  // With handle 30 that owner link equally fits the LINE written just before.
  s += rec("POLYLINE", {{5, h.polyline},
                        {330, h.model},
                        {100, "AcDbEntity"},
                        {8, "WALLS"},
                        {100, "AcDb2dPolyline"},
                        {66, "1"},
                        {10, "0.0"},
                        {20, "0.0"},
                        {30, "0.0"},
                        {70, "0"}});
  for (const std::string v : {"32", "33"})
    s += rec("VERTEX", {{5, v},
                        {330, h.polyline},
                        {100, "AcDbEntity"},
                        {8, "WALLS"},
                        {100, "AcDbVertex"},
                        {100, "AcDb2dVertex"},
                        {10, v == "32" ? "0.0" : "5.0"},
                        {20, "0.0"},
                        {30, "0.0"}});
  s += rec("SEQEND", {{5, "34"}, {330, h.polyline}, {100, "AcDbEntity"}, {8, "WALLS"}});
  // The line in paper space: if its owner were mistaken, it would be counted under Model in the
  // drawing info.
  s += line("35", h.paper, true);
  s += rec("ENDSEC", {}) +
       test_support::Dxf_Text(test_support::Layout_Objects({"22", "23", h.model, h.paper, h.my_data}));
  return s + rec("EOF", {});
}

// Reaches the object straight through its id without opening it; a null id gives null, which the
// casts below pass on.
GcDbObject* Obj(GcDbObjectId id) { return id.stub() ? id.stub()->object : nullptr; }

// The links of Linked_Drawing as found in the database: who owns the layers, the vertices and the Xrecord.
std::string Links(GcDbDatabase* db) {
  // Ownership is told in words instead of handles, because a mended record has a new handle and
  // the text must still be the same for each case.
  std::string out;
  auto* layers = GcDbSymbolTable::cast(Obj(db->layerTableId()));
  for (const auto& id : layers->Records()) {
    auto* r = GcDbSymbolTableRecord::cast(Obj(id));
    out += "layer " + Narrow(r->Name()) + (r->ownerId() == db->layerTableId() ? " in its table; " : " elsewhere; ");
  }
  auto* ms = GcDbBlockTableRecord::cast(Obj(db->modelSpaceId()));
  for (const auto& id : ms->Entities())
    if (auto* pl = GcDbEntity::cast(Obj(id)); pl && pl->dxfRecordName() == L"POLYLINE") {
      int owned = 0;
      // Counts the vertices whose owner is this very polyline, so a vertex that is listed under it
      // but owned by another shows as a smaller second number.
      for (const auto& v : pl->Sub_Entities()) owned += Obj(v)->ownerId() == id ? 1 : 0;
      out += "polyline: " + std::to_string(pl->Sub_Entities().size()) + " vertices, " + std::to_string(owned) +
             " owned by it, end owned " + (Obj(pl->Sequence_End())->ownerId() == id ? "by it" : "elsewhere") + "; ";
    }
  auto* nod = GcDbDictionary::cast(Obj(db->namedObjectsDictionaryId()));
  GcDbObjectId data, kept;
  // Null either when the key is absent or when it leads to something other than a dictionary; both
  // are reported as "is no dictionary".
  auto* dict = nod->getAt(L"MYDATA", data) == Gcad::eOk ? GcDbDictionary::cast(Obj(data)) : nullptr;
  out += "MYDATA ";
  if (dict == nullptr) return out + "is no dictionary";
  out += dict->ownerId() == nod->objectId() ? "owned by the root, " : "owned elsewhere, ";
  GcDbObject* x = dict->getAt(L"K", kept) == Gcad::eOk ? Obj(kept) : nullptr;
  if (x == nullptr) return out + "no K";
  const auto& reactors = x->persistentReactors();
  // Watched means exactly one reactor, the dictionary itself: a stale reactor left beside the
  // right one also fails.
  return out + "K " + (x->ownerId() == data ? "owned by it" : "owned elsewhere") +
         (reactors.size() == 1 && reactors[0] == data ? " and watched by it" : " and not watched by it");
}

// In each collision the later record gets the new handle, and what belongs to it must follow it
// there rather than stay with the record that kept the old one.
TEST(Hostile_Drawings, A_Record_Given_A_New_Handle_Keeps_What_Belongs_To_It) {
  const std::string expected_links =
      "layer 0 in its table; layer WALLS in its table; polyline: 2 vertices, 2 owned by it, end owned by it; "
      "MYDATA owned by the root, K owned by it and watched by it";
  struct Collision {
    const char* what;
    Handles handles;
  };
  // Starts from the default handles and changes one, so each case differs from the base drawing in
  // a single collision.
  auto with = [](auto change) {
    Handles h;
    change(h);
    return h;
  };
  // The handles borrowed belong to records written earlier: 8 is the VPORT table, 30 the first
  // LINE, 10 the layer named 0, and model's 1F the model space record.
  const Collision cases[] = {
      {"no collision", Handles()},
      {"a table after the handle of another", with([](Handles& h) { h.layer_table = "8"; })},
      {"a polyline after the handle of a line", with([](Handles& h) { h.polyline = "30"; })},
      {"paper space after the handle of model space", with([](Handles& h) { h.paper = h.model; })},
      {"model space after the handle of a layer", with([](Handles& h) { h.model = "10"; })},
      {"a dictionary after the handle of a line", with([](Handles& h) { h.my_data = "30"; })},
  };
  for (const auto& c : cases) {
    test_support::Temp_Folder work;
    test_support::Write_File(work / "linked.dxf", Linked_Drawing(c.handles));
    win::Transcript_Clear();
    std::wstring error;
    auto db = gcad_host::Open_Drawing(W(work / "linked.dxf"), error);
    ASSERT_NE(db, nullptr) << c.what << ": " << Narrow(error);
    const std::string transcript = Narrow(win::Transcript_Text());
    // A repeat is expected exactly when some handle differs from its default. The literals repeat
    // the defaults of Handles and have to change with them.
    EXPECT_EQ(transcript.find("1 object repeats a handle") != std::string::npos,
              c.handles.layer_table != "2" || c.handles.polyline != "31" || c.handles.paper != "1E" ||
                  c.handles.model != "1F" || c.handles.my_data != "40")
        << c.what << ": " << transcript;
    const std::string info = Narrow(gcad_host::Drawing_Info(db.get()));
    // The match runs across the line break, so the two layouts must be listed in turn with their
    // own contents, and neither space may have taken the other's line.
    EXPECT_NE(info.find("Model [tab 0] *Model_Space: LINE 1, POLYLINE 1\n  Layout1 [tab 1] *Paper_Space: LINE 1"),
              std::string::npos)
        << c.what << "\n"
        << info;
    EXPECT_EQ(Links(db.get()), expected_links) << c.what;
    // Saved and read again, it holds the same, linked the same.
    ASSERT_TRUE(gcad_host::Save_Drawing(db.get(), W(work / "saved.dxf"), error)) << c.what << Narrow(error);
    auto again = gcad_host::Open_Drawing(W(work / "saved.dxf"), error);
    ASSERT_NE(again, nullptr) << c.what << ": " << Narrow(error);
    // Comparing with the info taken before the save catches a link that is right in memory but
    // written with the old handle.
    EXPECT_EQ(Narrow(gcad_host::Drawing_Info(again.get())), info) << c.what;
    EXPECT_EQ(Links(again.get()), expected_links) << c.what << " (saved)";
  }
}

// A table whose name is damaged still holds its records: the block records of qcad_flange.dxf under another
// name kept model space out of the saved file. Each opens as the drawing, says so in one line, and a save
// and reopen lose nothing.
TEST(Hostile_Drawings, A_Table_Whose_Name_Is_Damaged_Keeps_Its_Records) {
  test_support::Temp_Folder work;
  const std::string whole = test_support::Read_File(kDir + "/qcad_flange.dxf");
  std::wstring error;
  auto original = gcad_host::Open_Drawing(W(kDir + "/qcad_flange.dxf"), error);
  ASSERT_NE(original, nullptr);
  const std::string expected = Info_After_Version(original.get());
  const std::string table = "TABLE\r\n  2\r\nBLOCK_RECORD\r\n";
  // The wrong names cover that of a block, none at all, that of another real table and one with a
  // letter too many. In each case the records inside, not the name, must decide which table it is.
  for (const std::string bad : {"*Paper_Space", "", "LAYER", "BLOCK_RECORDX"}) {
    // Names the case in each failure below, including one raised inside Replace_Once.
    SCOPED_TRACE(bad);
    const std::string path = work / "bad table.dxf";
    test_support::Write_File(path, Replace_Once(whole, table, "TABLE\r\n  2\r\n" + bad + "\r\n"));
    win::Transcript_Clear();
    auto db = gcad_host::Open_Drawing(W(path), error);
    ASSERT_NE(db, nullptr) << Narrow(error);
    EXPECT_EQ(Narrow(win::Transcript_Text()),
              Narrow(W(path)) + ": line 4699: the table named \"" + bad +
                  "\" holds BLOCK_RECORD records and is read as the BLOCK_RECORD table\n");
    EXPECT_EQ(Info_After_Version(db.get()), expected);
    ASSERT_TRUE(gcad_host::Save_Drawing(db.get(), W(work / "saved.dxf"), error)) << Narrow(error);
    auto again = gcad_host::Open_Drawing(W(work / "saved.dxf"), error);
    ASSERT_NE(again, nullptr) << Narrow(error);
    EXPECT_EQ(Info_After_Version(again.get()), expected);
  }
}

}  // namespace
