// Large text drawings are split into records by several threads, a piece of the file each: read so, a drawing
// gives the same objects, the same refusal with the same line, and the same transcript as read in one piece.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "dxf/drawing_files.h"
#include "gcad/db/gcdb_database.h"
#include "support/temp_folder.h"
#include "win/code_page.h"
#include "win/transcript.h"

namespace {

std::wstring W(const std::string& s) { return win::Ansi_To_Wide(s, CP_UTF8); }
std::string Narrow(const std::wstring& w) { return win::Wide_To_Ansi(w, CP_UTF8); }

std::string Hex(int n) {
  char b[16];
  std::snprintf(b, sizeof b, "%X", n);
  return b;
}

// A drawing with handles: lines, texts (one whose value is "0", as a record's code line is), polylines whose
// vertices follow them, and light polylines, so that pieces end inside every kind of run.
std::string Drawing(int records) {
  std::string out =
      "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1032\n  9\n$HANDSEED\n  5\nFFFFF\n  0\nENDSEC\n"
      "  0\nSECTION\n  2\nENTITIES\n";
  int h = 0x100;
  for (int i = 0; i < records; ++i) {
    const std::string x = std::to_string(i), handle = "  5\n" + Hex(h++) + "\n";
    switch (i % 4) {
      case 0:
        out += "  0\nLINE\n" + handle + "100\nAcDbEntity\n  8\n0\n100\nAcDbLine\n 10\n" + x +
               ".5\n 20\n0.0\n 30\n0.0\n 11\n" + x + "\n 21\n1.0\n 31\n0.0\n";
        break;
      case 1:
        out += "  0\nTEXT\n" + handle + "100\nAcDbEntity\n  8\n0\n100\nAcDbText\n 10\n" + x +
               "\n 20\n2.0\n 30\n0.0\n 40\n2.5\n  1\n" + (i % 8 == 1 ? std::string("0") : "Sheet " + x) +
               "\n100\nAcDbText\n";
        break;
      case 2:
        out += "  0\nPOLYLINE\n" + handle +
               "100\nAcDbEntity\n  8\n0\n100\nAcDb2dPolyline\n 66\n1\n 10\n0.0\n 20\n0.0\n 30\n0.0\n";
        for (int v = 0; v < 3; ++v)
          out += "  0\nVERTEX\n  5\n" + Hex(h++) +
                 "\n100\nAcDbEntity\n  8\n0\n100\nAcDbVertex\n100\nAcDb2dVertex\n 10\n" + std::to_string(v) +
                 "\n 20\n" + x + "\n 30\n0.0\n";
        out += "  0\nSEQEND\n  5\n" + Hex(h++) + "\n100\nAcDbEntity\n  8\n0\n";
        break;
      default:
        out += "  0\nLWPOLYLINE\n" + handle +
               "100\nAcDbEntity\n  8\n0\n100\nAcDbPolyline\n 90\n2\n 70\n0\n 10\n0.0\n 20\n" + x + "\n 10\n1.0\n 20\n" +
               x + "\n";
        break;
    }
  }
  return out + "  0\nENDSEC\n";
}

struct Read {
  std::string error, transcript, saved;
};

Read Read_File(const std::string& path, const std::string& saveTo) {
  Read r;
  win::Transcript_Clear();
  std::wstring error;
  auto db = gcad_host::Open_Drawing(W(path), error);
  r.error = Narrow(error);
  r.transcript = Narrow(win::Transcript_Text());
  if (db) {
    std::wstring saveError;
    EXPECT_TRUE(gcad_host::Save_Drawing(db.get(), W(saveTo), saveError)) << Narrow(saveError);
    r.saved = test_support::Read_File(saveTo);
  }
  return r;
}

TEST(Split_Drawings, Pieces_Read_As_The_Whole_File_Reads) {
  const std::string whole = Drawing(600);
  // A damaged number and a cut late in the file, where a piece of its own finds them.
  std::string damaged = whole + "  0\nEOF\n";
  damaged.replace(damaged.rfind(" 20\n2.0\n"), 8, " 20\n2.x\n");
  const struct {
    const char* what;
    std::string bytes;
    bool opens;
  } cases[] = {
      {"whole", whole + "  0\nEOF\n", true},
      {"text after EOF", whole + "  0\nEOF\n" + "junk\n  0\nLINE\nnot a code\n" + whole.substr(0, 3000), true},
      {"no EOF", whole, true},
      {"a damaged number", damaged, false},
      {"cut inside a record", whole.substr(0, whole.size() - 2500), false},
      {"cut inside a value", whole.substr(0, whole.rfind("AcDbEntity") + 4), false},
  };
  test_support::Temp_Folder work;
  for (const auto& c : cases) {
    const std::string path = work / "split.dxf";
    test_support::Write_File(path, c.bytes);
    gcad_host::Set_Split_Sizes(64 << 20, 1 << 20);
    const Read one = Read_File(path, work / "one.dxf");
    EXPECT_EQ(one.error.empty(), c.opens) << c.what << ": " << one.error;
    EXPECT_EQ(one.saved.size() > whole.size() / 2, c.opens) << c.what;
    for (const std::size_t piece : {std::size_t{97}, std::size_t{1000}, std::size_t{4096}}) {
      gcad_host::Set_Split_Sizes(0, piece);
      const Read split = Read_File(path, work / "split_out.dxf");
      EXPECT_EQ(split.error, one.error) << c.what << ", pieces of " << piece;
      EXPECT_EQ(split.transcript, one.transcript) << c.what << ", pieces of " << piece;
      EXPECT_TRUE(split.saved == one.saved) << c.what << ", pieces of " << piece;
    }
    gcad_host::Set_Split_Sizes(64 << 20, 1 << 20);
  }
}

}  // namespace
