// Damaged and unusual files: one clear error naming the file and the line, never a crash.
#include "dxf/dxf_pairs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "dxf/drawing_files.h"
#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_entities.h"
#include "win/code_page.h"
#include "win/unicode.h"

namespace fs = std::filesystem;

namespace {

std::wstring Open_Error(const std::string& bytes) {
  const fs::path p = fs::temp_directory_path() / ("gcdxf_bad_" + std::to_string(::getpid()) + ".dxf");
  std::ofstream(p, std::ios::binary) << bytes;
  std::wstring error;
  auto db = gcad_host::Open_Drawing(win::Ansi_To_Wide(p.string(), CP_UTF8), error);
  fs::remove(p);
  return db ? L"" : error;
}

TEST(Damaged_Files, Give_One_Error_With_Where) {
  struct Case {
    const char* what;
    std::string bytes;
    const wchar_t* expect;
  };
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
    EXPECT_NE(e.find(L"gcdxf_bad_"), std::wstring::npos) << c.what;
  }
}

TEST(Dxf_Text, Lines_End_Only_At_Lf_And_Escapes_Resolve) {
  // 入 is E5 85 A5: the 0x85 inside it is no line end.
  const std::string bytes = "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nTEXT\r\n  1\r\n\xE5\x85\xA5\\U+6807\\M+5B1EA\r\n"
                            "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
  const auto r = gcdxf::Read_Pairs(bytes, L"t.dxf");
  ASSERT_TRUE(r.error.empty());
  ASSERT_EQ(r.pairs.size(), 6u);
  EXPECT_EQ(gcdxf::Decode_Text(r.pairs[3].bytes, true, 936), L"入标标");
  // Before R2007 a character the code page lacks is written as an escape and read back whole.
  const std::string enc = gcdxf::Encode_Text(L"Ж标", false, 936);
  EXPECT_EQ(gcdxf::Decode_Text(enc, false, 936), L"Ж标");
  EXPECT_EQ(gcdxf::Encode_Text(L"Ж", false, 1252), "\\U+0416");
}

// Text for a file one character at a time, as saving did before runs were converted whole: the result every
// encoding must keep.
std::string Encode_Per_Character(const std::wstring& text, bool utf8, unsigned codePage) {
  std::string out;
  for (wchar_t c : text) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      continue;
    }
    if (utf8) {
      out += win::Wide_To_Ansi(std::wstring_view(&c, 1), CP_UTF8);
      continue;
    }
    const std::string b = win::Wide_To_Ansi(std::wstring_view(&c, 1), codePage);
    if (!b.empty() && win::Ansi_To_Wide(b, codePage) == std::wstring(1, c)) {
      out += b;
    } else if (c <= 0xFFFF) {
      char esc[12];
      std::snprintf(esc, sizeof esc, "\\U+%04X", static_cast<unsigned>(c));
      out += esc;
    } else {
      out.push_back('?');
    }
  }
  return out;
}

TEST(Dxf_Text, Whole_String_Encoding_Matches_Per_Character) {
  std::wstring long_mixed;
  for (int i = 0; i < 20000; ++i) long_mixed += (i % 97 == 0) ? L"한😀" : (i % 5 == 0 ? L"Line " : L"图纸说明");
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
      {"beyond Unicode and negative", std::wstring(L"图") + wchar_t(0x110000) + wchar_t(0x7FFFFFFF) + wchar_t(-5) + L"纸"},
      {"replacement characters from invalid UTF-8", decoded_bad},
      {"private use and specials", std::wstring(L"\uE000\uF8FF\uFFFD\uFEFF\uFFFF") + L"图"},
      {"long", long_mixed},
  };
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
    for (wchar_t c = 0x80; c <= 0xFFFF; ++c) {
      const std::wstring one(1, c);
      const std::string per = Encode_Per_Character(one, false, cp);
      ASSERT_EQ(gcdxf::Encode_Text(one, false, cp), per) << cp << " U+" << std::hex << static_cast<unsigned>(c);
      block += c;
      expect += per;
      if (block.size() == 300 || c == 0xFFFF) {
        ASSERT_EQ(gcdxf::Encode_Text(block, false, cp), expect) << cp << " block ending U+" << std::hex
                                                                << static_cast<unsigned>(c);
        block.clear();
        expect.clear();
      }
    }
  }
}

}  // namespace
