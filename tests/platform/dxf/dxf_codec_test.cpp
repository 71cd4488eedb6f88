// Cut and unclosed drawings: a file that ends inside a section or inside a value is refused with its line or
// offset; one that ends after a whole section without EOF opens whole and says so in the transcript.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dxf/drawing_files.h"
#include "dxf/dxf_pairs.h"
#include "gcad/db/gcdb_database.h"
#include "support/temp_folder.h"
#include "win/code_page.h"
#include "win/transcript.h"

namespace {

// Checks what opening a drawing does when its file stops early, by cutting sample drawings at
// computed byte offsets and opening the pieces. Pair_Ends walks a whole file and notes where each
// pair ends and which section the file is then in; the tests choose cut points from that list,
// write the bytes to a temporary folder and hand the path to Open. Open gathers the error, the
// transcript and the section counts of one attempt, and the tests compare them with messages built
// by Where or with the uncut twin. The transcript outlives a single open, so it has to be cleared
// before each one.
const std::string kDir = GC_PUBLIC_DXF_DIR;

std::wstring W(const std::string& s) { return win::Ansi_To_Wide(s, CP_UTF8); }
std::string Narrow(const std::wstring& w) { return win::Wide_To_Ansi(w, CP_UTF8); }

// Where a pair ends in the file, and the section the file is in after it ("" between sections).
struct Pair_End {
  std::size_t at = 0;
  std::string section;
  bool named = false;  // the SECTION's name has been read
};

// Entry i holds the offset just after pair i and the state that pair leaves behind, so cutting at
// that offset keeps pair i whole. ENDSEC and EOF empty the section but leave named as it was, so
// callers test section first.
std::vector<Pair_End> Pair_Ends(const std::string& data) {
  std::vector<Pair_End> out;
  gcdxf::Pair_Reader reader(data, L"x");
  gcdxf::Pair_View p;
  Pair_End now;
  bool opened = false;
  while (reader.Next(p)) {
    // A code 2 names the section only while its SECTION record is still open. Any later code 0
    // ends that wait, and once a name is taken a further code 2 in the section, such as a block's
    // name, does not replace it.
    if (p.code == 0) opened = false;
    if (p.code == 0 && p.text == "SECTION") {
      // The question mark keeps a section whose name is still unread apart from the empty string
      // that means between sections.
      now.section = "?";
      now.named = false;
      opened = true;
    } else if (opened && p.code == 2) {
      now.section = std::string(p.text);
      now.named = true;
      opened = false;
    } else if (p.code == 0 && (p.text == "ENDSEC" || p.text == "EOF")) {
      now.section.clear();
    }
    now.at = reader.Position();
    out.push_back(now);
  }
  return out;
}

struct Opened {
  bool ok = false;
  std::wstring error, transcript;
  gcad_host::Section_Counts counts;
};

Opened Open(const std::string& path) {
  // Without this the text returned below could still hold lines from an earlier open in the same
  // test.
  win::Transcript_Clear();
  Opened o;
  auto db = gcad_host::Open_Drawing(W(path), o.error);
  o.ok = db != nullptr;
  // Counting needs a database, so after a refusal the counts keep their defaults and mean nothing.
  if (db) o.counts = gcad_host::Count_Sections(db.get());
  o.transcript = win::Transcript_Text();
  return o;
}

std::string Where(const std::string& bytes, bool binary) {
  return binary ? ": offset " + std::to_string(bytes.size()) + ": "
                : ": line " + std::to_string(std::count(bytes.begin(), bytes.end(), '\n')) + ": ";
}

TEST(Cut_Drawings, A_File_Ending_Inside_A_Section_Is_Refused_With_Where) {
  test_support::Temp_Folder work;
  for (const char* name :
       {"qcad_flange.dxf", "libredwg_example_r12.dxf", "netdxf_sample_binary.dxf", "ezdxf_bin_dxf_r12.dxf"}) {
    const std::string whole = test_support::Read_File(kDir + "/" + name);
    // Searching backwards from position 0 can match at the very start and nowhere else, so this is
    // a starts-with test.
    const bool binary = whole.rfind("AutoCAD Binary DXF", 0) == 0;
    const std::vector<Pair_End> ends = Pair_Ends(whole);
    ASSERT_GT(ends.size(), 10u) << name;
    // Cuts at pair boundaries: right after each SECTION, and in the middle of each named section.
    std::vector<const Pair_End*> cuts;
    for (std::size_t i = 0; i < ends.size();) {
      if (ends[i].section.empty()) {
        ++i;
        continue;
      }
      // Pairs i to j - 1 are one section, from SECTION up to but not including ENDSEC, whose entry
      // is already empty.
      std::size_t j = i;
      while (j < ends.size() && !ends[j].section.empty()) ++j;
      cuts.push_back(&ends[i]);  // after the SECTION, before its name
      // Halfway through what follows SECTION: with i = 0 and j = 10 this is entry 5. A section of
      // SECTION and its name alone, j - i = 2, gives entry i + 1, the name itself.
      cuts.push_back(&ends[i + 1 + (j - i - 1) / 2]);
      i = j;
    }
    // Two cuts come from each section, so six means at least three sections were found in the
    // sample.
    ASSERT_GE(cuts.size(), 6u) << name;
    for (const Pair_End* cut : cuts) {
      const std::string bytes = whole.substr(0, cut->at);
      const std::string path = work / ("cut_" + std::to_string(cut->at) + "_" + name);
      test_support::Write_File(path, bytes);
      const Opened o = Open(path);
      const std::string what =
          cut->named ? "the file ends inside the " + cut->section + " section" : "the file ends inside a SECTION";
      const std::string e = Narrow(o.error);
      EXPECT_FALSE(o.ok) << name << " cut at " << cut->at;
      // The message is searched for the file's own name, not its folder, which differs with the
      // temporary path.
      EXPECT_NE(e.find(path.substr(path.rfind('/') + 1)), std::string::npos) << e;
      EXPECT_NE(e.find(Where(bytes, binary) + what + " (file cut short)"), std::string::npos)
          << name << " cut at " << cut->at << ": " << e;
    }
  }
}

TEST(Cut_Drawings, A_Last_Value_Without_Its_Line_End_Is_Refused_Unless_It_Closes_The_File) {
  test_support::Temp_Folder work;
  const std::string whole = test_support::Read_File(kDir + "/qcad_flange.dxf");  // CR LF lines
  const std::vector<Pair_End> ends = Pair_Ends(whole);
  std::size_t inEntities = 0;
  // Takes the first pair of ENTITIES that has another ENTITIES pair 50 places before it, so the
  // cut lies well inside the section. The test i > 50 comes before i - 50 is used, which would
  // otherwise wrap round. Zero means no such pair.
  for (std::size_t i = 0; i < ends.size() && inEntities == 0; ++i)
    if (ends[i].section == "ENTITIES" && ends[i].named && i > 50 && ends[i - 50].section == "ENTITIES")
      inEntities = ends[i].at;
  ASSERT_NE(inEntities, 0u);
  const std::size_t eof = whole.rfind("EOF");
  const std::size_t endsec = whole.rfind("ENDSEC");
  ASSERT_EQ(whole.substr(eof), "EOF\r\n");
  const std::string atPair = whole.substr(0, inEntities);
  // The group code line that follows the cut, its LF included, hence the + 1.
  const std::string codeLine = whole.substr(inEntities, whole.find('\n', inEntities) + 1 - inEntities);
  struct Case {
    const char* what;
    std::string bytes;
    std::string error;  // empty: opens
  };
  const Case cases[] = {
      {"value without its CR LF", atPair.substr(0, atPair.size() - 2),
       Where(atPair, false) + "the last value has no line end"},
      {"value without its LF", atPair.substr(0, atPair.size() - 1),
       Where(atPair, false) + "the last value has no line end"},
      {"value cut after two bytes", atPair + codeLine + whole.substr(inEntities + codeLine.size(), 2),
       Where(atPair + codeLine + "\n", false) + "the last value has no line end"},
      {"code without its value", atPair + codeLine, Where(atPair + codeLine, false) + "group code without a value"},
      {"EOF without its line end", whole.substr(0, eof + 3), ""},
      {"ENDSEC without its line end and no EOF", whole.substr(0, endsec + 6), ""},
  };
  for (const auto& c : cases) {
    const std::string path = work / "flange.dxf";
    test_support::Write_File(path, c.bytes);
    const Opened o = Open(path);
    if (c.error.empty()) {
      EXPECT_TRUE(o.ok) << c.what << ": " << Narrow(o.error);
    } else {
      EXPECT_FALSE(o.ok) << c.what;
      // c.error begins with the colon, so joining it to the file name also checks that the place
      // directly follows the name.
      EXPECT_NE(Narrow(o.error).find("flange.dxf" + c.error), std::string::npos) << c.what << ": " << Narrow(o.error);
    }
  }
}

TEST(Cut_Drawings, A_File_Ending_After_A_Whole_Section_Without_Eof_Opens_And_Says_So) {
  test_support::Temp_Folder work;
  const std::string handMadeLines = "  0\nLINE\n  8\n0\n 10\n1.0\n 20\n2.0\n 11\n3.0\n 21\n4.0\n";
  struct Case {
    const char* what;
    std::string bytes;
    std::string twin;  // the same drawing with its EOF, to compare with
  };
  std::vector<Case> cases;
  for (const char* name :
       {"qcad_flange.dxf", "libredwg_example_r12.dxf", "netdxf_sample_binary.dxf", "ezdxf_bin_dxf_r12.dxf"}) {
    const std::string whole = test_support::Read_File(kDir + "/" + name);
    const std::vector<Pair_End> ends = Pair_Ends(whole);
    ASSERT_GE(ends.size(), 2u);
    // The last entry is the EOF pair, so the end of the one before it is the end of the last
    // ENDSEC.
    cases.push_back({name, whole.substr(0, ends[ends.size() - 2].at), whole});  // all but the EOF pair
  }
  cases.push_back({"entities outside any section", handMadeLines, handMadeLines + "  0\nEOF\n"});
  for (const auto& c : cases) {
    test_support::Write_File(work / "whole.dxf", c.twin);
    test_support::Write_File(work / "no_eof.dxf", c.bytes);
    // Both files are opened in turn and each result carries its own transcript, because Open
    // clears it on entry.
    const Opened twin = Open(work / "whole.dxf");
    const Opened o = Open(work / "no_eof.dxf");
    ASSERT_TRUE(twin.ok) << c.what << ": " << Narrow(twin.error);
    ASSERT_TRUE(o.ok) << c.what << ": " << Narrow(o.error);
    EXPECT_EQ(twin.transcript, L"") << c.what;
    // An exact comparison: the notice has to be the whole transcript, one line and one time, while
    // the twin's has to be empty.
    EXPECT_EQ(Narrow(o.transcript), Narrow(W(work / "no_eof.dxf")) +
                                        ": no EOF at the end of the file; the sections before it were read whole\n")
        << c.what;
    EXPECT_EQ(o.counts.entities, twin.counts.entities) << c.what;
    EXPECT_EQ(o.counts.blocks, twin.counts.blocks) << c.what;
  }
}

}  // namespace
