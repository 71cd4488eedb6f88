// Damaged and unusual files: one clear error naming the file and the line, never a crash.
#include "dxf/dxf_pairs.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "dxf/drawing_files.h"
#include "dxf/dxf_unit_stream.h"
#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_entities.h"
#include "win/code_page.h"
#include "win/unicode.h"

namespace fs = std::filesystem;

namespace {

// Holds the pair reader, the record stream and the text encoder to results worked out a plainer
// way. Damaged bytes go through Open_Error, which writes them to a temporary file and returns the
// message Open_Drawing gives. Reader tests place a value or code line in several layouts, read it
// with Read_Second and compare it with std::from_chars on the trimmed text; records are compared
// group by group with pairs read singly, and encoded strings with a character-by-character
// conversion. The expected values are therefore mostly computed beside the call, and a change in
// the accepted syntax has to be made in both places.
std::wstring Open_Error(const std::string& bytes) {
  // The process id keeps test processes running side by side from overwriting one another's file.
  const fs::path p = fs::temp_directory_path() / ("gcdxf_bad_" + std::to_string(::getpid()) + ".dxf");
  // The stream is a temporary that ends with this statement, so the bytes are flushed and the file
  // closed before it is opened below.
  std::ofstream(p, std::ios::binary) << bytes;
  std::wstring error;
  auto db = gcad_host::Open_Drawing(win::Ansi_To_Wide(p.string(), CP_UTF8), error);
  fs::remove(p);
  // A drawing that opens gives an empty string, which then fails the caller's search for an
  // expected message.
  return db ? L"" : error;
}

TEST(Damaged_Files, Give_One_Error_With_Where) {
  struct Case {
    const char* what;
    std::string bytes;
    const wchar_t* expect;
  };
  // The length is given because the text holds a NUL that a plain C string would end at: 18
  // letters and blanks, CR, LF, 1A and 00 make 22.
  const std::string binHead("AutoCAD Binary DXF\r\n\x1a\0", 22);
  const Case cases[] = {
      {"empty", "", L"line 1: the file is empty"},
      {"not a drawing", "hello\nworld\n", L"line 1: not a group code"},
      {"text file of pairs", "  0\nHELLO\n", L"not a drawing"},
      {"cut after a code", "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n 10\n", L"line 7: group code without a value"},
      {"garbled number", "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n 10\n1.2.3\n", L"line 8: not a number"},
      {"binary cut inside a real", binHead + std::string("\0\0SECTION\0\x02\0ENTITIES\0\0\0LINE\0\x0a\0\x01\x02", 31),
       L"value of group 10 cut short"},
      {"binary string without end", binHead + std::string("\0\0SECTION", 9), L"value of group 0 cut short"},
  };
  for (const auto& c : cases) {
    const std::wstring e = Open_Error(c.bytes);
    EXPECT_NE(e.find(c.expect), std::wstring::npos) << c.what << ": " << win::Wide_To_Ansi(e, CP_UTF8);
    // The message also has to name the file, whatever kind of damage it reports.
    EXPECT_NE(e.find(L"gcdxf_bad_"), std::wstring::npos) << c.what;
  }
}

// What one pair reads as: its code and value, or the reader's error.
struct Read_Pair {
  int code = 0;
  double real = 0.0;
  std::int64_t integer = 0;
  std::string text;
  std::size_t line = 0;
  std::string error;
};

// The search resumes after the inserted text, so turning "\n" into "\r\n" does not find the LF it
// has just written. An empty from would match at every step and the loop would not end.
std::string Replace_All(std::string s, const std::string& from, const std::string& to) {
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
  return s;
}

// The pair after a one-pair head ("999\nhead\n", so it starts on line 3), with `tail` after it.
Read_Pair Read_Second(const std::string& data) {
  gcdxf::Pair_Reader reader(data, L"x");
  gcdxf::Pair_View p;
  Read_Pair r;
  // The head pair is read and then overwritten by the second. If either read fails, the fields
  // stay at their defaults and the error below tells why.
  if (reader.Next(p) && reader.Next(p)) {
    r.code = p.code;
    r.real = p.real;
    r.integer = p.integer;
    r.text = std::string(p.text);
    r.line = p.line;
  }
  r.error = win::Wide_To_Ansi(reader.Error(), CP_UTF8);
  return r;
}

// Blanks and tabs go from both ends but CR from the back alone: "1.5\r\r" becomes "1.5" and is a
// number, while "1.5\rx" keeps its CR and is not.
std::string Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return std::string(s);
}

// Each value is read in the places the reader's word-at-a-time paths treat differently: with a long tail after it
// (LF and CR LF lines), as the last pair of the bytes, and as a last value without its line end.
struct Layout {
  const char* what;
  std::string eol;
  std::string tail;
  // When false the tail has to be empty as well, or the value would run on into the next line
  // instead of ending the bytes.
  bool ended;  // the value has its line end
};
std::vector<Layout> Layouts() {
  // The 70 letters put plenty of bytes after the value, so a reader that looks several bytes ahead
  // has them to look at, unlike in the layouts with an empty tail.
  const std::string longTail = "999\n" + std::string(70, 'x') + "\n  0\nEOF\n";
  return {{"LF, more after", "\n", longTail, true},
          {"CR LF, more after", "\r\n", Replace_All(longTail, "\n", "\r\n"), true},
          {"last pair", "\n", "", true},
          {"last pair, CR LF", "\r\n", "", true},
          {"no line end", "\n", "", false}};
}

std::string Pair_Bytes(const Layout& l, const std::string& codeLine, const std::string& value) {
  return "999" + l.eol + "head" + l.eol + codeLine + l.eol + value + (l.ended ? l.eol : "") + l.tail;
}

TEST(Pair_Reader, Reals_Read_As_From_Chars_Reads_Them) {
  const std::string values[] = {
      "0.0", "13872.1", "100000.0", "1234567.", "1234567", "12345678", "-0.5", ".5", "-.5", "5.", "5", "-5", "0", "-0",
      "-0.0", "1e5", "1E-3", "-1.5e+2", "7.25e3", "123456789012345", "1234567890123456", "12345678.1234567",
      "1234567.12345678", "1234567.1234567", "123456.12345678", ".1234567", ".12345678", "0.1234567", "0.12345678",
      "1.0000001", "0.000000000000001", "9007199254740993", "99999999.9999999", "00000001.5", "0000000000000001.5",
      "9.99999999", "  1.5", "1.5  ", "\t2.5\t", " -3.25 ",
      // Not numbers: each must fail as from_chars fails.
      "-", ".", "-.", "", "1.2.3", "1..2", "0x10", "1.5x", "+1.5", "1,5", "--1", "1-", "1:5", "1/5", "1.5:", "1\xB5",
      "\xFA"
      "1.5",
      "1.5\xFF", "1 5", "12345.67 8", "1.5\rx", "1.5\r\r"};
  for (const Layout& l : Layouts()) {
    for (const std::string& value : values) {
      // The same real is read behind an unpadded code, a padded one and a four-digit one.
      for (const std::string codeLine : {"10", " 10", "1020"}) {
        const int code = codeLine == "1020" ? 1020 : 10;
        const Read_Pair r = Read_Second(Pair_Bytes(l, codeLine, value));
        const std::string t = Trimmed(value);
        double expect = 0.0;
        // from_chars stops at the first character it cannot use, so a value counts as a number
        // only if the end was reached too: "1.2.3" parses as 1.2 and stops short.
        const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), expect);
        const std::string where = std::string(l.what) + " [" + codeLine + "] '" + value + "'";
        if (!l.ended) {
          EXPECT_EQ(r.error, value.empty() ? "x: line 3: group code without a value (file cut short)"
                                           : "x: line 4: the last value has no line end (file cut short)")
              << where;
        } else if (ec != std::errc() || end != t.data() + t.size()) {
          EXPECT_EQ(r.error, "x: line 4: not a number for group " + std::to_string(code)) << where;
        } else {
          EXPECT_EQ(r.error, "") << where;
          EXPECT_EQ(r.code, code) << where;
          // A pair's line is that of its code, while errors about the value name the line after
          // it.
          EXPECT_EQ(r.line, 3u) << where;
          // Comparing the bytes tells -0.0 from 0.0, which == takes as equal, so the sign of "-0"
          // has to survive.
          EXPECT_EQ(std::memcmp(&r.real, &expect, sizeof expect), 0) << where << ": " << r.real << " != " << expect;
        }
      }
    }
  }
}

TEST(Pair_Reader, Integers_Read_As_From_Chars_Reads_Them) {
  const std::string values[] = {"0",     "6",       "-6",       "+6",        "-0",        "256",
                                "32767", "1234567", "12345678", "123456789", "-12345678", "9223372036854775807",
                                "1.0",   "1.9",     "-1.9",     "1e3",       " 7 ",       "7\t",
                                "  -42", "abc",     "",         "-",         "+",         "99999999999999999999",
                                "1 2",   "0x1",     "7a",       "--7",       "7\rx"};
  for (const Layout& l : Layouts()) {
    for (const std::string& value : values) {
      const Read_Pair r = Read_Second(Pair_Bytes(l, " 70", value));
      const std::string trimmed = Trimmed(value);
      std::string_view t = trimmed;
      const std::string where = std::string(l.what) + " '" + value + "'";
      // from_chars takes no plus sign, so one is removed first: "+6" is 6 and "+" alone becomes
      // empty and fails. Reals get no such allowance; "+1.5" is expected to fail in the test
      // above.
      if (!t.empty() && t.front() == '+') t.remove_prefix(1);
      std::int64_t expect = 0;
      bool ok = false;
      // Whole integers are tried first because they stay exact: 9223372036854775807 has no exact
      // double.
      if (const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), expect);
          ec == std::errc() && end == t.data() + t.size()) {
        ok = true;
      } else {
        // What is not a plain integer may still be a real cut towards zero: "1.9" gives 1, "-1.9"
        // gives -1 and "1e3" gives 1000. "99999999999999999999" reads as 1e20, above the 9.2e18
        // limit, and is expected to be refused.
        double d = 0;
        const auto [end2, ec2] = std::from_chars(t.data(), t.data() + t.size(), d);
        ok = ec2 == std::errc() && end2 == t.data() + t.size() && std::fabs(d) <= 9.2e18;
        expect = static_cast<std::int64_t>(d);
      }
      if (!l.ended) {
        EXPECT_EQ(r.error, value.empty() ? "x: line 3: group code without a value (file cut short)"
                                         : "x: line 4: the last value has no line end (file cut short)")
            << where;
      } else if (!ok) {
        EXPECT_EQ(r.error, "x: line 4: not an integer for group 70") << where;
      } else {
        EXPECT_EQ(r.error, "") << where;
        EXPECT_EQ(r.code, 70) << where;
        EXPECT_EQ(r.integer, expect) << where;
      }
    }
  }
}

TEST(Pair_Reader, Code_Lines_And_Texts_Read_As_Before) {
  // A code line is its trimmed text through from_chars, from -5 to 1071.
  const std::string codeLines[] = {"0",    "  0",   "   0",   "       8", "        8", "\t8",  "8 ", "8\t",
                                   "10",   " 10",   "1071",   "1072",     "9999",      "-5",   "-6", "  -1",
                                   "0010", "00010", "000010", "0000010",  "1 0",       "+10",  "",   " ",
                                   "x",    "10x",   "1000",   "  999",    "8\rx",      "8\r\r"};
  for (const Layout& l : Layouts()) {
    for (const std::string& codeLine : codeLines) {
      // The value 7 is valid as text, real and integer alike, so an error here comes from the code
      // line or the missing line end.
      const Read_Pair r = Read_Second(Pair_Bytes(l, codeLine, "7"));
      const std::string t = Trimmed(codeLine);
      int expect = 0;
      const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), expect);
      const std::string where = std::string(l.what) + " '" + codeLine + "'";
      if (ec != std::errc() || end != t.data() + t.size() || expect < -5 || expect > 1071) {
        EXPECT_EQ(r.error, "x: line 3: not a group code") << where;
      } else if (!l.ended) {
        EXPECT_EQ(r.error, "x: line 4: the last value has no line end (file cut short)") << where;
      } else {
        EXPECT_EQ(r.error, "") << where;
        EXPECT_EQ(r.code, expect) << where;
        EXPECT_EQ(r.line, 3u) << where;
      }
    }
    // A code line as the last bytes, with and without its line end.
    for (const std::string codeLine : {" 10", "10", "0"}) {
      // These bytes take the line end from the layout but not its tail. A code line gets the same
      // message with or without its own line end, since in both cases no value follows.
      EXPECT_EQ(Read_Second("999" + l.eol + "head" + l.eol + codeLine + l.eol).error,
                "x: line 3: group code without a value (file cut short)")
          << l.what << " '" << codeLine << "'";
      EXPECT_EQ(Read_Second("999" + l.eol + "head" + l.eol + codeLine).error,
                "x: line 3: group code without a value (file cut short)")
          << l.what << " '" << codeLine << "'";
    }
  }
  // Texts: trimmed but for the codes that keep their blanks; one CR before the LF dropped; long ones whole.
  struct Text_Case {
    const char* codeLine;
    std::string value, expect;
  };
  // 45 characters: code 1 has to return them whole, code 8 the 42 left after trimming, with the
  // blank before the b kept.
  const std::string longText = "  " + std::string(40, 'a') + " b ";
  // Codes 1, 300 and 1000 keep their blanks in these cases; 0, 5, 8 and 1001 lose them. A CR
  // inside the value stays, one right before the line end goes.
  const Text_Case texts[] = {{"  1", "  keep me  ", "  keep me  "},
                             {"  8", "  trim me\t ", "trim me"},
                             {"  8", "", ""},
                             {"1000", " kept ", " kept "},
                             {"1001", " cut ", "cut"},
                             {"  1", longText, longText},
                             {"  8", longText, Trimmed(longText)},
                             {"  1", "a\rb", "a\rb"},
                             {"  8", "ends in CR\r", "ends in CR"},
                             {"  5", " 1F ", "1F"},
                             {"  0", " LINE ", "LINE"},
                             {"300", " x ", " x "}};
  for (const Layout& l : Layouts()) {
    // Without its line end the value is refused, so there would be no text to compare.
    if (!l.ended) continue;
    for (const auto& c : texts) {
      const Read_Pair r = Read_Second(Pair_Bytes(l, c.codeLine, c.value));
      EXPECT_EQ(r.error, "") << l.what << " '" << c.value << "'";
      EXPECT_EQ(r.text, c.expect) << l.what << " [" << c.codeLine << "] '" << c.value << "'";
    }
  }
}

TEST(Pair_Reader, A_Reused_Group_Is_Filled_As_A_New_One) {
  // One group filled again and again, its strings growing and shrinking, ends as a fresh one would.
  const std::string hex("\x01\xAB\x00\xFF", 4);
  struct Step {
    int code;
    std::string text;
    double real;
    std::int64_t integer;
  };
  // The order matters, as each step follows one that filled other fields: the empty code 1 comes
  // right after the integer 7 and must not keep it, and the integer comes right after binary data
  // whose bytes must be gone.
  const Step steps[] = {{8, "L0", 0, 0},
                        {1, "a longer text than the one before it, past any short buffer", 0, 0},
                        {1, "abc", 0, 0},
                        {10, "", 2.5, 0},
                        {5, "1F", 0, 0},
                        {1, "caf\xC3\xA9 \\U+6807", 0, 0},
                        {310, hex, 0, 0},
                        {70, "", 0, 7},
                        {1, "", 0, 0},
                        {3, "x\\y", 0, 0},
                        {1000, "0123456789abcdefghij", 0, 0}};
  // Declared outside both loops, so what the UTF-8 pass leaves behind also carries into the code
  // page pass.
  GcDbGroup g;
  for (bool utf8 : {true, false}) {
    for (const Step& s : steps) {
      gcdxf::Pair_View v;
      v.code = s.code;
      v.text = s.text;
      v.real = s.real;
      v.integer = s.integer;
      gcdxf::Raw_Pair raw;
      raw.code = s.code;
      raw.bytes = s.text;
      raw.real = s.real;
      raw.integer = s.integer;
      gcdxf::Fill_Group(g, v, utf8, 1252);
      // The fresh group is built from the same values by the other route, so any difference is
      // something left over in g or a disagreement between the two functions.
      const GcDbGroup fresh = gcdxf::To_Group(raw, utf8, 1252);
      EXPECT_EQ(g.code, fresh.code);
      EXPECT_EQ(g.real, fresh.real) << s.code;
      EXPECT_EQ(g.integer, fresh.integer) << s.code;
      EXPECT_EQ(g.text, fresh.text) << s.code << " '" << s.text << "'";
      EXPECT_EQ(g.bytes, fresh.bytes) << s.code;
    }
  }
  // What the steps decode to, stated: an escape in plain ASCII, and the first byte beyond it.
  for (const auto& [bytes, text] : {std::pair<std::string, std::wstring>{"A\\U+6807", L"A\u6807"},
                                    {"\x80", L"\u20AC"},
                                    {"caf\xC3\xA9", L"caf\u00C3\u00A9"}}) {
    // Read with utf8 false and page 1252, byte 80 is the euro sign, and C3 A9 is two characters,
    // not one é. The escape resolves although the bytes around it are plain ASCII.
    gcdxf::Pair_View v;
    v.code = 1;
    v.text = bytes;
    gcdxf::Fill_Group(g, v, false, 1252);
    EXPECT_EQ(g.text, text) << bytes;
  }
}

TEST(Pair_Reader, Reads_Nothing_Past_Its_Bytes) {
  // The bytes are the front of a larger buffer whose rest holds pairs: none of them may be read, whatever way the
  // bytes end (a closing record without its line end, a cut code line, a last empty line).
  const std::string junk = std::string("  8\nJUNK\n 10\n1.5\n") + std::string(80, ' ') + "\n";
  struct Case {
    std::string bytes;
    std::size_t pairs;
    std::string error;
  };
  const std::string head = "  0\nSECTION\n  2\nENTITIES\n";
  const Case cases[] = {
      {head + "  0\nENDSEC", 3, ""},
      {head + "  0\nENDSEC\n", 3, ""},
      {head + "  0\nENDSEC\n\n", 3, ""},
      {head + "  0\nENDSEC\r\n  0", 3, "x: line 7: group code without a value (file cut short)"},
      {head + "  0\nEOF", 3, ""},
      {head + " 10\n1.5", 2, "x: line 6: the last value has no line end (file cut short)"},
  };
  for (const auto& c : cases) {
    for (const std::string& tail : {junk, junk + junk + junk}) {
      const std::string buffer = c.bytes + tail;
      // The view ends where the case's bytes end, though the buffer goes on; there is no
      // terminating zero at that place to stop a scan.
      gcdxf::Pair_Reader reader(std::string_view(buffer.data(), c.bytes.size()), L"x");
      gcdxf::Pair_View p;
      std::size_t n = 0;
      while (reader.Next(p)) ++n;
      // Once the reader has stopped, through the end or an error, asking again must not start it
      // anew.
      EXPECT_FALSE(reader.Next(p));
      EXPECT_EQ(n, c.pairs) << c.bytes;
      EXPECT_EQ(win::Wide_To_Ansi(reader.Error(), CP_UTF8), c.error) << c.bytes;
    }
  }
}

// The records of the bytes as the reader takes them (the groups filled straight from the bytes) and as the pairs
// read one at a time fill them: the same names, lines, groups and error; a record says it holds a code the entity
// reader looks for exactly when one of its groups has it.
void Expect_Units_As_Pairs(const std::string& data, bool utf8, const std::string& where) {
  struct Pair {
    int code;
    std::string bytes;
    std::size_t line;
    GcDbGroup group;
  };
  std::vector<Pair> pairs;
  gcdxf::Pair_Reader reader(data, L"x");
  gcdxf::Pair_View v;
  while (reader.Next(v)) {
    // The text is copied before the next read changes v, and the group is filled in place from the
    // same v.
    pairs.push_back({v.code, std::string(v.text), v.line, {}});
    gcdxf::Fill_Group(pairs.back().group, v, utf8, 1252);
  }
  gcdxf::Unit_Stream stream(data, L"x", utf8, 1252, nullptr);
  // Index of the first pair not yet matched to a record; it runs on across records, so a pair
  // skipped or given twice puts the rest out of step.
  std::size_t i = 0;
  while (const gcdxf::Unit* u = stream.Next()) {
    ASSERT_LT(i, pairs.size()) << where;
    EXPECT_EQ(u->line, pairs[i].line) << where;
    // A headed record uses up one pair for its code 0 and name, and next_line is then the line of
    // the pair after that, or 0 when none is left. Pairs before the first record come as a unit
    // without a head, whose next_line is the line of its own first pair.
    if (u->headed) {
      EXPECT_EQ(pairs[i].code, 0) << where;
      EXPECT_EQ(u->name, pairs[i].bytes) << where;
      ++i;
      EXPECT_EQ(u->next_line, i < pairs.size() ? pairs[i].line : 0) << where;
    } else {
      EXPECT_EQ(u->next_line, pairs[i].line) << where;
    }
    const GcDbGroup* g = stream.Groups(*u);
    bool facts = false;
    // k counts within the record and i across the whole data, so both advance together.
    for (std::size_t k = 0; k < u->count; ++k, ++i) {
      ASSERT_LT(i, pairs.size()) << where;
      const GcDbGroup& expect = pairs[i].group;
      // Collected from the separately read pairs, so the record's flag is checked both ways: set
      // when such a code is present and clear when none is.
      facts = facts || gcdxf::Is_Entity_Fact(expect.code);
      EXPECT_EQ(g[k].code, expect.code) << where << " #" << i;
      EXPECT_EQ(std::memcmp(&g[k].real, &expect.real, sizeof expect.real), 0) << where << " #" << i;
      EXPECT_EQ(g[k].integer, expect.integer) << where << " #" << i;
      EXPECT_EQ(g[k].text, expect.text) << where << " #" << i;
      EXPECT_EQ(g[k].bytes, expect.bytes) << where << " #" << i;
    }
    EXPECT_EQ(u->facts, facts) << where;
  }
  // All pairs have to be used up, also when the data ends in an error: the pairs read before the
  // fault still have to be handed over.
  EXPECT_EQ(i, pairs.size()) << where;
  EXPECT_EQ(win::Wide_To_Ansi(stream.Error(), CP_UTF8), win::Wide_To_Ansi(reader.Error(), CP_UTF8)) << where;
  // Equal groups are not enough; both readers must also agree on where they stopped and on what
  // they saw of the EOF record, which some cases place in the middle of the bytes.
  EXPECT_EQ(stream.End(), reader.Reached()) << where;
  EXPECT_EQ(stream.After_Eof(), reader.After_Eof()) << where;
  EXPECT_EQ(stream.Eof_At(), reader.Eof_At()) << where;
}

TEST(Pair_Reader, Records_Fill_Their_Groups_As_The_Pairs_Read_One_At_A_Time) {
  // Each value inside a record (the groups before and after it usual ones), in every layout: first in its record,
  // between others, last before the next record, and near the end of the bytes.
  struct Value {
    const char* codeLine;
    std::string value;
  };
  // Values the reader refuses, such as "1.2.3", "abc" and code 1072, belong here too, because the
  // stream has to stop with the same error after the same pairs.
  const Value values[] = {{" 10", "23371.8"},
                          {" 10", "1000.0"},
                          {" 10", "-0.5"},
                          {" 10", ".5"},
                          {" 10", "5."},
                          {" 10", "12345678.1234567"},
                          {" 10", "1e5"},
                          {" 10", "1.5 "},
                          {" 10", " 1.5"},
                          {" 10", "1.2.3"},
                          {" 10", "123456789012345678"},
                          {" 10", "1.5\rx"},
                          {"1020", "7.25"},
                          {" 70", "6"},
                          {" 70", "-6"},
                          {" 70", "+6"},
                          {" 70", "123456789"},
                          {" 70", "1.9"},
                          {" 70", " 7 "},
                          {" 70", "abc"},
                          {"  8", "L1"},
                          {"  8", "  trim me\t "},
                          {"  8", ""},
                          {"  1", "  keep me  "},
                          {"  1", std::string(40, 'a')},
                          {"  1", "caf\xC3\xA9 \\U+6807"},
                          {"  1", "x\\y"},
                          {"  1", "a\rb"},
                          {"  5", " 1F "},
                          {"  5", "\xC3\xA9"},
                          {"  5", std::string(40, 'F')},
                          {"105", "2A"},
                          {" 66", "1"},
                          {" 66", "1.5"},
                          {"   67", "1"},
                          {"100", "AcDbEntity"},
                          {"310", "01ABFF"},
                          {"310", "0"},
                          {"1000", " kept "},
                          {"1001", " cut "},
                          {"   8", "L"},
                          {"\t8", "L"},
                          {"8 ", "L"},
                          {"0010", "1.5"},
                          {"-5", "x"},
                          {"1071", "5"},
                          {"1072", "5"},
                          {"  0", " LINE "},
                          {"  0", "EOF"},
                          {"  0", std::string(40, 'R')}};
  for (const Layout& l : Layouts()) {
    for (const Value& v : values) {
      const std::string pair = v.codeLine + l.eol + v.value + (l.ended ? l.eol : "");
      // A small LINE record with its layer, which serves both as the record around the value and
      // as the next record after it.
      const std::string head = "  0" + l.eol + "LINE" + l.eol + "  8" + l.eol + "0" + l.eol;
      const std::string after =
          " 20" + l.eol + "2.5" + l.eol + " 30" + l.eol + "0.0" + l.eol + " 62" + l.eol + "1" + l.eol;
      const std::string where = std::string(l.what) + " [" + v.codeLine + "] '" + v.value + "'";
      for (bool utf8 : {false, true}) {
        // A value without its line end can stand in one place only, at the very end, so the other
        // positions are left out.
        if (!l.ended) {
          Expect_Units_As_Pairs(head + after + pair, utf8, where + ", last");
          continue;
        }
        // With no code 0 ahead of it the pair falls outside any record, which reaches the unheaded
        // branch of the comparison, unless the pair itself is a code 0.
        Expect_Units_As_Pairs(pair + head + l.tail, utf8, where + ", before the first record");
        Expect_Units_As_Pairs("  0" + l.eol + "LINE" + l.eol + pair + after + l.tail, utf8, where + ", first");
        Expect_Units_As_Pairs(head + pair + after + head + l.tail, utf8, where + ", between");
        Expect_Units_As_Pairs(head + after + pair + head + l.tail, utf8, where + ", last in its record");
        Expect_Units_As_Pairs(head + after + pair + l.tail, utf8, where + ", last of the bytes");
      }
    }
  }
}

TEST(Dxf_Text, Lines_End_Only_At_Lf_And_Escapes_Resolve) {
  // 入 is E5 85 A5: the 0x85 inside it is no line end.
  const std::string bytes =
      "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nTEXT\r\n  1\r\n\xE5\x85\xA5\\U+6807\\M+5B1EA\r\n"
      "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
  const auto r = gcdxf::Read_Pairs(bytes, L"t.dxf");
  ASSERT_TRUE(r.error.empty());
  // Six pairs show that the 85 byte did not split the text line; the text is the fourth, index 3.
  ASSERT_EQ(r.pairs.size(), 6u);
  // The first character comes from its UTF-8 bytes and the other two from escapes, one giving the
  // code point and one the bytes in a code page; both resolve to the same character.
  EXPECT_EQ(gcdxf::Decode_Text(r.pairs[3].bytes, true, 936), L"入标标");
  // Before R2007 a character the code page lacks is written as an escape and read back whole.
  const std::string enc = gcdxf::Encode_Text(L"Ж标", false, 936);
  EXPECT_EQ(gcdxf::Decode_Text(enc, false, 936), L"Ж标");
  // Page 1252 has no Cyrillic, so the character leaves as its escape with four hex digits.
  EXPECT_EQ(gcdxf::Encode_Text(L"Ж", false, 1252), "\\U+0416");
}

// Text for a file one character at a time, as saving did before runs were converted whole: the result every
// encoding must keep.
std::string Encode_Per_Character(const std::wstring& text, bool utf8, unsigned codePage) {
  std::string out;
  for (wchar_t c : text) {
    // Where wchar_t is signed, a negative value passes this test as well and leaves as its low
    // byte: -5 becomes FB. The "negative" case below depends on it.
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      continue;
    }
    if (utf8) {
      out += win::Wide_To_Ansi(std::wstring_view(&c, 1), CP_UTF8);
      continue;
    }
    const std::string b = win::Wide_To_Ansi(std::wstring_view(&c, 1), codePage);
    // A conversion may put a substitute in place of a character the page lacks, so the bytes are
    // accepted only if they turn back into the same character.
    if (!b.empty() && win::Ansi_To_Wide(b, codePage) == std::wstring(1, c)) {
      out += b;
    } else if (c <= 0xFFFF) {
      // The text needs 8 bytes with its zero: three for the prefix, four digits and the end. The
      // branch stops at FFFF, so four digits are enough.
      char esc[12];
      std::snprintf(esc, sizeof esc, "\\U+%04X", static_cast<unsigned>(c));
      out += esc;
    } else {
      // A character above FFFF does not fit the four-digit escape and is lost as a question mark.
      out.push_back('?');
    }
  }
  return out;
}

TEST(Dxf_Text, Whole_String_Encoding_Matches_Per_Character) {
  std::wstring long_mixed;
  // The multiples of 97 are tested first, so 0 and 485 give the Hangul and emoji though 5 divides
  // them too. This scatters lacking characters through long stretches of ASCII and Chinese.
  for (int i = 0; i < 20000; ++i) long_mixed += (i % 97 == 0) ? L"한😀" : (i % 5 == 0 ? L"Line " : L"图纸说明");
  // FF starts no sequence, C3 lacks its second byte and E5 85 lacks its third, so the text holds
  // whatever the decoder puts in for them.
  const std::wstring decoded_bad = win::Utf8_To_Wide("ab\xFF\xC3(\xE5\x85");  // invalid UTF-8 as read
  struct Case {
    const char* what;
    std::wstring text;
  };
  const Case cases[] = {
      {"empty", L""},
      {"ASCII", L"SHEET A-101 (rev. 3) \\P next"},
      {"CJK", L"图纸说明设备安装位置"},
      {"CJK in ASCII", L"A3 图框 x2, 比例 1:100 end"},
      {"lacking: Hangul, emoji, Arabic", L"한국 😀 مرحبا"},
      {"mixed runs with lacking inside", L"图한纸😀说Жé€明"},
      {"Latin-1 and symbols", L"café ± ° µ § ¤ ‰ • … ™"},
      {"lone surrogates", std::wstring(L"a") + wchar_t(0xD800) + L"图" + wchar_t(0xDFFF) + wchar_t(0xDC00) + L"z"},
      {"beyond Unicode and negative",
       std::wstring(L"图") + wchar_t(0x110000) + wchar_t(0x7FFFFFFF) + wchar_t(-5) + L"纸"},
      {"replacement characters from invalid UTF-8", decoded_bad},
      {"private use and specials", std::wstring(L"\uE000\uF8FF\uFFFD\uFEFF\uFFFF") + L"图"},
      {"long", long_mixed},
  };
  // 65001 is UTF-8 as a code page number; passed with utf8 false it goes through the code page
  // branch, not the UTF-8 one.
  const unsigned pages[] = {936, 950, 932, 949, 1252, 1251, 1255, 1258, 65001};
  for (const auto& c : cases) {
    EXPECT_EQ(gcdxf::Encode_Text(c.text, true, 936), Encode_Per_Character(c.text, true, 936)) << c.what << " UTF-8";
    for (unsigned cp : pages)
      EXPECT_EQ(gcdxf::Encode_Text(c.text, false, cp), Encode_Per_Character(c.text, false, cp)) << c.what << " " << cp;
  }
  // What a lacking character becomes, stated once.
  EXPECT_EQ(gcdxf::Encode_Text(L"图한😀", false, 936), "\xCD\xBC\\U+D55C?");
}

TEST(Dxf_Text, Every_Bmp_Character_Encodes_As_Before) {
  // Alone and in runs of neighbours, in the CJK code pages and two Western ones.
  for (unsigned cp : {936u, 950u, 932u, 949u, 1252u, 1251u}) {
    std::wstring block;
    std::string expect;
    // The loop needs a wchar_t wider than 16 bits: in 16 bits the step after FFFF would wrap to 0
    // and the condition would stay true. Surrogate values are included, each as a character by
    // itself.
    for (wchar_t c = 0x80; c <= 0xFFFF; ++c) {
      const std::wstring one(1, c);
      const std::string per = Encode_Per_Character(one, false, cp);
      // ASSERT stops at the first difference, which keeps one fault from printing thousands of
      // lines.
      ASSERT_EQ(gcdxf::Encode_Text(one, false, cp), per) << cp << " U+" << std::hex << static_cast<unsigned>(c);
      block += c;
      expect += per;
      // The 65408 characters make 218 blocks of 300 and a rest of 8, which the second condition
      // checks at FFFF. In a block the neighbours are encoded in one call, so an error at the
      // border between encodable and lacking characters shows here and not in the single calls.
      if (block.size() == 300 || c == 0xFFFF) {
        ASSERT_EQ(gcdxf::Encode_Text(block, false, cp), expect)
            << cp << " block ending U+" << std::hex << static_cast<unsigned>(c);
        block.clear();
        expect.clear();
      }
    }
  }
}

}  // namespace
