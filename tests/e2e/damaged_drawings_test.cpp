// A damaged drawing opened by gcadhost as a user's file is: --info shows every entity read with the lines that
// say what was mended, a save and reopen keeps the counts, and an independent reader (ezdxf) reads the save.
#include <gtest/gtest.h>

#include <string>

#include "e2e/run_host.h"
#include "support/temp_folder.h"

namespace {

using test_support::Temp_Folder;

// An R2000 drawing whose TABLES section lacks its ENDSEC, whose second line's handle is no hex and whose circle
// names a layer as its owner: three lines in model space, the circle in paper space.
std::string Damaged_Drawing() {
  auto line = [](const std::string& handle) {
    return "0\nLINE\n5\n" + handle +
           "\n330\n1F\n100\nAcDbEntity\n8\n0\n100\nAcDbLine\n10\n0\n20\n0\n30\n0\n11\n1\n21\n1\n31\n0\n";
  };
  return "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n9\n$HANDSEED\n5\n100\n0\nENDSEC\n"
         "0\nSECTION\n2\nTABLES\n"
         "0\nTABLE\n2\nLAYER\n5\n2\n330\n0\n100\nAcDbSymbolTable\n70\n1\n"
         "0\nLAYER\n5\n10\n330\n2\n100\nAcDbSymbolTableRecord\n100\nAcDbLayerTableRecord\n2\n0\n70\n0\n62\n7\n6\nContin"
         "uous\n"
         "0\nENDTAB\n"
         "0\nTABLE\n2\nBLOCK_RECORD\n5\n1\n330\n0\n100\nAcDbSymbolTable\n70\n2\n"
         "0\nBLOCK_RECORD\n5\n1F\n330\n1\n100\nAcDbSymbolTableRecord\n100\nAcDbBlockTableRecord\n2\n*Model_Space\n"
         "0\nBLOCK_RECORD\n5\n1E\n330\n1\n100\nAcDbSymbolTableRecord\n100\nAcDbBlockTableRecord\n2\n*Paper_Space\n"
         "0\nENDTAB\n"
         "0\nSECTION\n2\nENTITIES\n" +
         line("30") + line("ZZZ") + line("32") +
         "0\nCIRCLE\n5\n33\n330\n10\n100\nAcDbEntity\n67\n1\n8\n0\n100\nAcDbCircle\n10\n5\n20\n5\n30\n0\n40\n2\n"
         "0\nENDSEC\n0\nEOF\n";
}

TEST(Gcadhost_Damaged_Drawings, InfoAndASaveShowEveryEntityReadWithTheLinesThatSayWhatWasMended) {
  Temp_Folder prefix;
  Temp_Folder work;
  test_support::Write_File(work / "damaged.dxf", Damaged_Drawing());
  const std::string saved = work / "saved.dxf";
  const auto opened = e2e::Run_Host({"--prefix", prefix.path(), "--info", "--save", saved, work / "damaged.dxf"});
  ASSERT_EQ(opened.exit_code, 0) << opened.err;
  const std::string file = e2e::Windows_Path(work / "damaged.dxf") + ": ";
  EXPECT_NE(
      opened.out.find(file + "line 89: the TABLES section has no ENDSEC; it ends where the ENTITIES section starts\n"),
      std::string::npos)
      << opened.out;
  EXPECT_NE(opened.out.find(file + "line 117: 1 object has a handle that cannot be read and was given a new one\n"),
            std::string::npos)
      << opened.out;
  EXPECT_NE(
      opened.out.find(file + "1 entity names an owner that is no block record of the drawing and was put in paper "
                             "space; layouts made: Model (*Model_Space), Layout1 (*Paper_Space)\n"),
      std::string::npos)
      << opened.out;
  const std::string layouts = "  Model [tab 0] *Model_Space: LINE 3\n  Layout1 [tab 1] *Paper_Space: CIRCLE 1\n";
  EXPECT_NE(opened.out.find(layouts), std::string::npos) << opened.out;

  const auto reopened = e2e::Run_Host({"--prefix", prefix.path(), "--info", saved});
  ASSERT_EQ(reopened.exit_code, 0) << reopened.err;
  EXPECT_NE(reopened.out.find(layouts), std::string::npos) << reopened.out;
  EXPECT_EQ(reopened.out.find(e2e::Windows_Path(saved) + ": "), std::string::npos) << reopened.out;

  // ezdxf finds the same entities in the same spaces, each with a handle of its own.
  const std::string counted = e2e::Output_Of(
      "/usr/bin/python3 -c \"import ezdxf; d = ezdxf.readfile('" + saved +
      "'); ms = list(d.modelspace()); ps = list(d.layouts.get('Layout1')); hs = [e.dxf.handle for e in ms + ps]; "
      "print(len(ms), len(ps), len(set(hs)) == len(hs))\"");
  EXPECT_EQ(counted, "3 1 True\n");
}

}  // namespace
