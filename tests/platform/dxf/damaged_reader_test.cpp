// The reader's table of damaged drawings: a section without its ENDSEC, a section or the layouts missing,
// handles that cannot be read or collide, damaged bytes of a binary file. Each small drawing opens with its
// counts per space and layout and the one transcript line that says what was mended, or is refused naming its
// line or byte offset; a save and reopen keeps the counts.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "dxf/drawing_files.h"
#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_types.h"
#include "support/layout_objects.h"
#include "support/temp_folder.h"
#include "win/code_page.h"
#include "win/transcript.h"

namespace {

std::wstring W(const std::string& s) { return win::Ansi_To_Wide(s, CP_UTF8); }
std::string Narrow(const std::wstring& w) { return win::Wide_To_Ansi(w, CP_UTF8); }

using Pairs = test_support::Dxf_Pairs;
using test_support::Info_After_Version;
// A record is its pair of code 0 followed by the listed pairs. Section and line_of step back by
// one pair and rely on that.
constexpr auto Record = test_support::Add_Record;

// An R2000 drawing: three lines and a reference of block B in model space, a circle in paper space, B holding two
// lines, and in OBJECTS the layouts and a dictionary with an Xrecord (which an ENTITIES section running on would
// take for entities). The layouts have handles a fresh one given while reading could be: 2A follows every handle
// before the ENTITIES section, 3 is the lowest gap.
Pairs Drawing() {
  Pairs p;
  // The seed 100 is hexadecimal and lies above the handles given below, so new handles can start
  // there. Some tests take it out to force another way of choosing.
  Record(p, "SECTION", {{2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1015"}, {9, "$HANDSEED"}, {5, "100"}});
  Record(p, "ENDSEC", {});
  Record(p, "SECTION", {{2, "TABLES"}});
  Record(p, "TABLE", {{2, "LAYER"}, {5, "2"}, {330, "0"}, {100, "AcDbSymbolTable"}, {70, "1"}});
  Record(p, "LAYER",
         {{5, "10"},
          {330, "2"},
          {100, "AcDbSymbolTableRecord"},
          {100, "AcDbLayerTableRecord"},
          {2, "0"},
          {70, "0"},
          {62, "7"},
          {6, "Continuous"}});
  Record(p, "ENDTAB", {});
  Record(p, "TABLE", {{2, "BLOCK_RECORD"}, {5, "1"}, {330, "0"}, {100, "AcDbSymbolTable"}, {70, "3"}});
  // Code 340 ties a block record to its layout: 1F to 2A and 1E to 3. B is an ordinary block and
  // has 0.
  for (const auto& [handle, name, layout] :
       {std::tuple<std::string, std::string, std::string>{"1F", "*Model_Space", "2A"},
        {"1E", "*Paper_Space", "3"},
        {"1D", "B", "0"}})
    Record(p, "BLOCK_RECORD",
           {{5, handle},
            {330, "1"},
            {100, "AcDbSymbolTableRecord"},
            {100, "AcDbBlockTableRecord"},
            {2, name},
            {340, layout}});
  Record(p, "ENDTAB", {});
  Record(p, "ENDSEC", {});
  Record(p, "SECTION", {{2, "BLOCKS"}});
  auto line = [&](const std::string& handle, const std::string& owner) {
    Record(p, "LINE", test_support::Unit_Line(handle, owner));
  };
  // Each tuple holds the handles of BLOCK, ENDBLK and the owning block record, then the name.
  for (const auto& [begin, end, owner, name] :
       {std::tuple<std::string, std::string, std::string, std::string>{"20", "21", "1F", "*Model_Space"},
        {"24", "25", "1E", "*Paper_Space"},
        {"26", "27", "1D", "B"}}) {
    Record(p, "BLOCK", test_support::Block_Begin(begin, owner, name));
    if (name == "B") {
      line("28", "1D");
      line("29", "1D");
    }
    Record(p, "ENDBLK", test_support::Block_End(end, owner));
  }
  Record(p, "ENDSEC", {});
  Record(p, "SECTION", {{2, "ENTITIES"}});
  line("30", "1F");
  line("31", "1F");
  line("32", "1F");
  Record(p, "INSERT",
         {{5, "33"},
          {330, "1F"},
          {100, "AcDbEntity"},
          {8, "0"},
          {100, "AcDbBlockReference"},
          {2, "B"},
          {10, "5.0"},
          {20, "5.0"},
          {30, "0.0"}});
  // The circle is marked for paper space twice, by its owner 1E and by 67 = 1. When a test spoils
  // the owner, the 67 is still there to tell the space.
  Record(p, "CIRCLE",
         {{5, "34"},
          {330, "1E"},
          {100, "AcDbEntity"},
          {67, "1"},
          {8, "0"},
          {100, "AcDbCircle"},
          {10, "5.0"},
          {20, "5.0"},
          {30, "0.0"},
          {40, "2.0"}});
  Record(p, "ENDSEC", {});
  // The handles of the layouts and of their block records must agree with the 340 values above, or
  // the undamaged drawing would need mending too.
  const test_support::Dxf_Pairs objects = test_support::Layout_Objects({"2A", "3", "1F", "1E", "40"});
  p.insert(p.end(), objects.begin(), objects.end());
  Record(p, "EOF", {});
  return p;
}

// Index of the pair (code, value) after `from`.
std::size_t Find(const Pairs& p, int code, const std::string& value, std::size_t from = 0) {
  // A pair that is not found fails the running test and gives p.size(), one past the last pair.
  for (std::size_t i = from; i < p.size(); ++i)
    if (p[i].first == code && p[i].second == value) return i;
  ADD_FAILURE() << code << " " << value;
  return p.size();
}
// Index of a section's SECTION record.
std::size_t Section(const Pairs& p, const std::string& name) { return Find(p, 2, name) - 1; }
// Takes the first ENDSEC from the section's start on, so in a drawing whose section has lost its
// own it would find the one of the next section.
std::size_t Endsec(const Pairs& p, const std::string& name) { return Find(p, 0, "ENDSEC", Section(p, name)); }

// The pairs come by value, so the shared kDrawing stays whole for the other cases.
Pairs Without_Endsec(Pairs p, const std::string& name) {
  p.erase(p.begin() + static_cast<std::ptrdiff_t>(Endsec(p, name)));
  return p;
}
// The erased range stops before its end, so the + 1 takes the ENDSEC pair along with the section.
Pairs Without_Section(Pairs p, const std::string& name) {
  const auto from = static_cast<std::ptrdiff_t>(Section(p, name));
  p.erase(p.begin() + from, p.begin() + static_cast<std::ptrdiff_t>(Endsec(p, name)) + 1);
  return p;
}
// The value of the `n`-th (from 0) pair of a code after the pair (code 5, handle).
Pairs With_Value(Pairs p, const std::string& handle, int code, const std::string& value, int n = 0) {
  // For code 5 the search starts at the handle's own pair, because that is the value to replace;
  // for other codes it starts behind it. n counts down on pairs of the wanted code alone, so n = 2
  // changes the third one. The search does not stop where the record ends, so n has to be right
  // for the record meant.
  for (std::size_t i = Find(p, 5, handle) + (code == 5 ? 0 : 1); i < p.size(); ++i)
    if (p[i].first == code && n-- == 0) {
      p[i].second = value;
      break;
    }
  return p;
}

std::string Ascii(const Pairs& p) { return test_support::Dxf_Text(p); }
// The line of the code of pair i in Ascii(p).
std::size_t Line_Of(std::size_t i) { return 2 * i + 1; }

// The binary form (two-byte codes), values typed by their codes.
std::string Binary(const Pairs& p) {
  // The length is given because the mark ends in a NUL, which a plain C string would drop: 18
  // characters, CR, LF, 1A and 00 make 22 bytes.
  std::string out("AutoCAD Binary DXF\r\n\x1a\0", 22);
  for (const auto& [code, value] : p) {
    // The bytes go out in the order of the machine, and the binary format is little-endian, so the
    // host has to be little-endian as well.
    const auto c = static_cast<std::int16_t>(code);
    out.append(reinterpret_cast<const char*>(&c), 2);
    // Writes as many bytes as the argument's type has, so the casts below fix the width in the
    // file: 8 for a double, then 2, 4, 8 and 1.
    auto put = [&](auto v) { out.append(reinterpret_cast<const char*>(&v), sizeof v); };
    switch (gcdbGroupTypeOf(code)) {
      case GcDbGroupType::Real:
        put(std::stod(value));
        break;
      case GcDbGroupType::Int16:
        put(static_cast<std::int16_t>(std::stoi(value)));
        break;
      case GcDbGroupType::Int32:
        put(static_cast<std::int32_t>(std::stoi(value)));
        break;
      case GcDbGroupType::Int64:
        put(static_cast<std::int64_t>(std::stoll(value)));
        break;
      case GcDbGroupType::Bool:
        put(static_cast<std::uint8_t>(std::stoi(value)));
        break;
      default:
        // Texts and handles end in a NUL, which the + 1 includes. The pair (0, LINE) thus takes 2
        // + 5 = 7 bytes.
        out.append(value.c_str(), value.size() + 1);
        break;
    }
  }
  return out;
}
// The byte offset of pair i in Binary(p).
std::size_t Offset_Of(const Pairs& p, std::size_t i) {
  // Builds the binary form of the pairs before i and takes its length. The opening mark counts
  // too, so pair 0 lies at offset 22.
  return Binary(Pairs(p.begin(), p.begin() + static_cast<std::ptrdiff_t>(i))).size();
}

const std::string kModel = "Model [tab 0] *Model_Space: LINE 3, INSERT 1";
const std::string kPaper = "Layout1 [tab 1] *Paper_Space: CIRCLE 1";

// The layout lines of --info, joined by " | ".
std::string Layouts_Of(const std::string& info) {
  std::string out;
  std::size_t at = info.find("Layouts:\n");
  if (at == std::string::npos) return "no layouts";
  // Steps to the line after the heading and goes on while lines start with two blanks; the first
  // line that is not indented ends the list.
  for (at = info.find('\n', at) + 1; at < info.size() && info.compare(at, 2, "  ") == 0;) {
    const std::size_t end = info.find('\n', at);
    out += (out.empty() ? "" : " | ") + info.substr(at + 2, end - at - 2);
    at = end + 1;
  }
  return out;
}
// Gives the text from head to the end of its line, or an empty string when head is missing. substr
// cuts an oversized count, so a last line without a newline works as well.
std::string Line_Starting(const std::string& info, const std::string& head) {
  const std::size_t at = info.find(head);
  return at == std::string::npos ? "" : info.substr(at, info.find('\n', at) - at);
}

// The last two members have defaults because most kinds of damage leave those lines alone; a row
// names them when the mending changes the blocks or the root dictionary.
struct Case {
  const char* what;
  std::string bytes;
  std::string error;       // the refusal after "file: "; empty: the drawing opens
  std::string layouts;     // the layout lines of --info when it opens
  std::string transcript;  // the one transcript line after "file: "; empty: none
  std::string blocks = "BLOCKS section: BLOCK 3, ENDBLK 3, LINE 2";
  std::string named = "Named objects: ACAD_LAYOUT; MYDATA; ACAD_GROUP; ACAD_PLOTSETTINGS;";
};

// Writes the bytes to a file and opens it. A refused drawing is done once its error matches in
// full; one that opens is compared with the expected lines, saved, and opened again.
void Check(const Case& c) {
  SCOPED_TRACE(c.what);
  test_support::Temp_Folder work;
  const std::string path = work / "damaged.dxf";
  test_support::Write_File(path, c.bytes);
  // The transcript is shared by the process, so it is emptied first and read straight after the
  // open, before the save can add to it.
  win::Transcript_Clear();
  std::wstring error;
  auto db = gcad_host::Open_Drawing(W(path), error);
  const std::string transcript = Narrow(win::Transcript_Text());
  const std::string file = Narrow(W(path)) + ": ";
  if (!c.error.empty()) {
    EXPECT_EQ(db, nullptr);
    EXPECT_EQ(Narrow(error), file + c.error);
    return;
  }
  ASSERT_NE(db, nullptr) << Narrow(error);
  // The whole transcript is compared, so a second line about the same damage would fail the case
  // as well.
  EXPECT_EQ(transcript, c.transcript.empty() ? "" : file + c.transcript + "\n");
  const std::string info = Info_After_Version(db.get());
  EXPECT_EQ(Layouts_Of(info), c.layouts) << info;
  EXPECT_EQ(Line_Starting(info, "BLOCKS section:"), c.blocks) << info;
  EXPECT_EQ(Line_Starting(info, "Named objects:"), c.named) << info;
  ASSERT_TRUE(gcad_host::Save_Drawing(db.get(), W(work / "saved.dxf"), error)) << Narrow(error);
  // The saved file must open without a word: what was mended on the first read has to be whole in
  // the file written from it.
  win::Transcript_Clear();
  auto again = gcad_host::Open_Drawing(W(work / "saved.dxf"), error);
  ASSERT_NE(again, nullptr) << Narrow(error);
  EXPECT_EQ(Info_After_Version(again.get()), info);
  EXPECT_EQ(Narrow(win::Transcript_Text()), "");
}

// Built once, before the tests run. The damaging helpers work on copies of it.
const Pairs kDrawing = Drawing();

// The undamaged drawing has to open in both forms without a transcript line; otherwise the lines
// expected for the damaged ones would prove nothing.
TEST(Damaged_Drawings, The_Whole_Drawing_Opens_As_Written) {
  Check({"whole", Ascii(kDrawing), "", kModel + " | " + kPaper, ""});
  Check({"whole, binary", Binary(kDrawing), "", kModel + " | " + kPaper, ""});
}

TEST(Damaged_Drawings, A_Section_Without_Its_Endsec_Ends_Where_The_Next_Section_Starts) {
  // The message names the line where the next section starts. It has to be looked up in the
  // damaged pairs, because the lost ENDSEC moved what follows up by two lines.
  auto line = [](const Pairs& p, const std::string& next) {
    return "line " + std::to_string(Line_Of(Section(p, next)));
  };
  const std::string all = kModel + " | " + kPaper;
  const Pairs header = Without_Endsec(kDrawing, "HEADER"), tables = Without_Endsec(kDrawing, "TABLES"),
              blocks = Without_Endsec(kDrawing, "BLOCKS"), entities = Without_Endsec(kDrawing, "ENTITIES"),
              objects = Without_Endsec(kDrawing, "OBJECTS");
  // OBJECTS is the last section, so its row points at the EOF record, the last pair. The binary
  // row expects a byte offset in place of a line.
  const Case cases[] = {
      {"HEADER", Ascii(header), "", all,
       line(header, "TABLES") + ": the HEADER section has no ENDSEC; it ends where the TABLES section starts"},
      {"TABLES", Ascii(tables), "", all,
       line(tables, "BLOCKS") + ": the TABLES section has no ENDSEC; it ends where the BLOCKS section starts"},
      {"BLOCKS", Ascii(blocks), "", all,
       line(blocks, "ENTITIES") + ": the BLOCKS section has no ENDSEC; it ends where the ENTITIES section starts"},
      {"ENTITIES", Ascii(entities), "", all,
       line(entities, "OBJECTS") + ": the ENTITIES section has no ENDSEC; it ends where the OBJECTS section starts"},
      {"OBJECTS", Ascii(objects), "", all,
       "line " + std::to_string(Line_Of(objects.size() - 1)) + ": the OBJECTS section has no ENDSEC; it ends at EOF"},
      {"ENTITIES, binary", Binary(entities), "", all,
       "offset " + std::to_string(Offset_Of(entities, Section(entities, "OBJECTS"))) +
           ": the ENTITIES section has no ENDSEC; it ends where the OBJECTS section starts"},
  };
  for (const Case& c : cases) Check(c);
}

TEST(Damaged_Drawings, Entities_That_End_Up_In_No_Layout_Go_To_A_Space_A_Layout_Shows) {
  const std::string all = kModel + " | " + kPaper;
  // A second paper space with a line of its own and no layout; a layout with no block record.
  Pairs second = kDrawing;
  // The LAYER table has an ENDTAB of its own further up, so the search starts from the name of the
  // BLOCK_RECORD table.
  const std::size_t endtab = Find(second, 0, "ENDTAB", Find(second, 2, "BLOCK_RECORD"));
  second.insert(second.begin() + static_cast<std::ptrdiff_t>(endtab), {{0, "BLOCK_RECORD"},
                                                                       {5, "1C"},
                                                                       {330, "1"},
                                                                       {100, "AcDbSymbolTableRecord"},
                                                                       {100, "AcDbBlockTableRecord"},
                                                                       {2, "*Paper_Space0"},
                                                                       {340, "0"}});
  // Looked up after the first insertion, which moved the ENTITIES section down by seven pairs.
  const std::size_t entities_end = Endsec(second, "ENTITIES");
  // The owner 1C and the 67 both say paper space, but the owner decides which one: the line must
  // show up in *Paper_Space0 and not beside the circle in *Paper_Space.
  second.insert(second.begin() + static_cast<std::ptrdiff_t>(entities_end), {{0, "LINE"},
                                                                             {5, "35"},
                                                                             {330, "1C"},
                                                                             {100, "AcDbEntity"},
                                                                             {67, "1"},
                                                                             {8, "0"},
                                                                             {100, "AcDbLine"},
                                                                             {10, "0.0"},
                                                                             {20, "0.0"},
                                                                             {11, "1.0"},
                                                                             {21, "1.0"}});
  const std::string made = "layouts made: Model (*Model_Space), Layout1 (*Paper_Space)";
  const Case cases[] = {
      {"no TABLES section", Ascii(Without_Section(kDrawing, "TABLES")), "", all,
       "block records made: *Model_Space, *Paper_Space, B"},
      {"ACAD_LAYOUT is 0", Ascii(With_Value(kDrawing, "C", 350, "0")), "", all,
       "the root's ACAD_LAYOUT entry named no dictionary and was set again"},
      {"ACAD_LAYOUT names a line", Ascii(With_Value(kDrawing, "C", 350, "30")), "", all,
       "the root's ACAD_LAYOUT entry named no dictionary and was set again",
       "BLOCKS section: BLOCK 3, ENDBLK 3, LINE 2",
       "Named objects: MYDATA; ACAD_GROUP; ACAD_LAYOUT; ACAD_PLOTSETTINGS;"},
      {"no OBJECTS section", Ascii(Without_Section(kDrawing, "OBJECTS")), "", all, made,
       "BLOCKS section: BLOCK 3, ENDBLK 3, LINE 2", "Named objects: ACAD_GROUP; ACAD_LAYOUT; ACAD_PLOTSETTINGS;"},
      {"no TABLES and no OBJECTS", Ascii(Without_Section(Without_Section(kDrawing, "TABLES"), "OBJECTS")), "", all,
       "block records made: *Model_Space, *Paper_Space, B; " + made, "BLOCKS section: BLOCK 3, ENDBLK 3, LINE 2",
       "Named objects: ACAD_GROUP; ACAD_LAYOUT; ACAD_PLOTSETTINGS;"},
      {"owners that are a layer and nothing",
       Ascii(With_Value(With_Value(kDrawing, "31", 330, "10"), "34", 330, "999")), "", all,
       "2 entities name an owner that is no block record of the drawing and were put in model and paper space"},
      {"a layout whose block record is lost", Ascii(With_Value(kDrawing, "3", 330, "999", 2)), "", all,
       "layouts given back their space: Layout1 (*Paper_Space)"},
      {"a paper space without a layout", Ascii(second), "", all + " | Layout2 [tab 2] *Paper_Space0: LINE 1",
       "layouts made: Layout2 (*Paper_Space0)", "BLOCKS section: BLOCK 4, ENDBLK 4, LINE 3"},
  };
  for (const Case& c : cases) Check(c);
}

TEST(Damaged_Drawings, An_Object_Whose_Handle_Cannot_Be_Read_Or_Collides_Takes_A_Handle_No_Other_Object_Has) {
  const std::string all = kModel + " | " + kPaper;
  // Takes out two pairs, the variable name and its value, so the reader has no seed to start new
  // handles from.
  const Pairs unseeded = [] {
    Pairs p = kDrawing;
    const std::size_t seed = Find(p, 9, "$HANDSEED");
    p.erase(p.begin() + static_cast<std::ptrdiff_t>(seed), p.begin() + static_cast<std::ptrdiff_t>(seed) + 2);
    return p;
  }();
  // The handle is the first pair behind the record's name, so one step back gives the line on
  // which the object starts.
  auto line_of = [](const Pairs& p, const std::string& handle) {
    return std::to_string(Line_Of(Find(p, 5, handle) - 1));
  };
  // The highest 64-bit handle. Adding one to it would wrap round to 0, so a new handle cannot come
  // from the highest one plus one.
  const std::string top = "FFFFFFFFFFFFFFFF";
  // The first of the two lines keeps the top handle and the second is reported as the repeat.
  // Changing values does not move lines, so the rows can take their line numbers from kDrawing.
  const Pairs topped = With_Value(With_Value(kDrawing, "30", 5, top), "31", 5, top);
  // Handles 0 and empty count as unreadable, like text that is no hex. With two such objects there
  // is still one message, which gives the line of the first.
  const Case cases[] = {
      {"unreadable hex, no handle seed", Ascii(With_Value(unseeded, "30", 5, "ZZZ")), "", all,
       "line " + line_of(unseeded, "30") + ": 1 object has a handle that cannot be read and was given a new one"},
      {"handles 0 and empty", Ascii(With_Value(With_Value(unseeded, "30", 5, "0"), "34", 5, "")), "", all,
       "line " + line_of(unseeded, "30") + ": 2 objects have a handle that cannot be read and were given a new one"},
      {"the top handle twice", Ascii(topped), "", all,
       "line " + line_of(kDrawing, "31") + ": 1 object repeats a handle already in use and was given a new one"},
      {"the top handle, then unreadable hex", Ascii(With_Value(With_Value(kDrawing, "30", 5, top), "31", 5, "G1")), "",
       all, "line " + line_of(kDrawing, "31") + ": 1 object has a handle that cannot be read and was given a new one"},
      {"a repeated handle, no handle seed", Ascii(With_Value(unseeded, "31", 5, "30")), "", all,
       "line " + line_of(unseeded, "31") + ": 1 object repeats a handle already in use and was given a new one"},
  };
  for (const Case& c : cases) Check(c);
}

// The bytes of a binary drawing with `count` bytes from `at` set to `to`.
std::string Damaged(std::string bytes, std::size_t at, const std::string& to) {
  // Replaces as many bytes as it puts in, so the offsets behind the damage stay valid.
  bytes.replace(at, to.size(), to);
  return bytes;
}

TEST(Damaged_Drawings, A_Binary_Group_That_Cannot_Be_What_Its_Code_Says_Is_Refused_With_Its_Offset) {
  const std::string bin = Binary(kDrawing);
  const std::size_t endblk =
      Find(kDrawing, 0, "ENDBLK", Find(kDrawing, 2, "B"));  // block B's end, near the end of BLOCKS
  // In an ENDBLK record the handle comes right after the name, and the first group 100 two pairs
  // later.
  const std::size_t handle = endblk + 1, entity = endblk + 3;
  const std::size_t at = Offset_Of(kDrawing, handle), text = Offset_Of(kDrawing, entity);
  auto offset = [](std::size_t n) { return "offset " + std::to_string(n) + ": "; };
  const std::size_t line = Find(kDrawing, 0, "LINE", Section(kDrawing, "ENTITIES"));
  // Six pairs into the LINE record comes the X of its start point, a double of eight bytes.
  const std::size_t mid = Offset_Of(kDrawing, line + 6);  // the line's 10
  const std::string r12 = test_support::Read_File(std::string(GC_PUBLIC_DXF_DIR) + "/ezdxf_bin_dxf_r12.dxf");
  // Looks for ENDBLK, its NUL and the one-byte code 5, eight bytes in all; the length is given
  // because of the NUL inside. The code to be damaged is therefore 7 bytes from the start of the
  // match.
  const std::size_t r12_endblk = r12.find(std::string("ENDBLK\0\x05", 8), r12.find("$PAPER_SPACE"));
  // 53 hex turns code 5 into 83, which the format does not define. The cut at mid + 5 leaves the
  // code and three of the eight value bytes. In the one-byte row the code becomes 129, a double,
  // so the reader takes 1 + 8 = 9 bytes and meets the bad record name 9 bytes further on. The
  // literal there is split because \x81B would be read as one escape.
  const Case cases[] = {
      {"a code the format does not define", Damaged(bin, at, "\x53"), offset(at) + "not a group code", "", ""},
      {"control bytes in a text", Damaged(bin, text + 2 + 4, "\x01"),
       offset(text) + "group 100 holds control bytes, not text", "", ""},
      {"a handle that is no hex", Damaged(bin, at + 2, "Z"), offset(at) + "group 5 holds no handle", "", ""},
      {"a record name lost", Damaged(bin, Offset_Of(kDrawing, endblk) + 2, std::string(1, '\0')),
       offset(Offset_Of(kDrawing, endblk)) + "group 0 holds no record name", "", ""},
      {"cut between two pairs in ENTITIES", bin.substr(0, mid),
       offset(mid) + "the file ends inside the ENTITIES section (file cut short)", "", ""},
      {"cut inside a pair", bin.substr(0, mid + 5), offset(mid) + "value of group 10 cut short", "", ""},
      {"two bytes damaged near the end of BLOCKS (one-byte codes)",
       Damaged(r12, r12_endblk + 7,
               "\x81"
               "B"),
       offset(r12_endblk + 7 + 9) + "group 0 holds no record name", "", ""},
  };
  for (const Case& c : cases) Check(c);
}

}  // namespace
