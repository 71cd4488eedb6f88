// Damaged and unusual files: one clear error naming the file and the line, never a crash.
#include "dxf/dxf_pairs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "dxf/drawing_files.h"
#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_entities.h"
#include "win/code_page.h"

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

}  // namespace
