// samples/community_centre.tk read through the library reader: the one frame definition of the sample
// project's frame block, and the default catalogue and naming settings around it.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/text_helper.h"
#include "core/text_tokens.h"
#include "frames/tk_definitions.h"
#include "support/host_session.h"

namespace {

void Expect_Range(const GcDbExtents& range, double x0, double y0, double x1, double y1, const char* what) {
  EXPECT_EQ(range.minPoint(), GcGePoint3d(x0, y0, 0)) << what;
  EXPECT_EQ(range.maxPoint(), GcGePoint3d(x1, y1, 0)) << what;
}

// The block is drawn at 100 units a millimetre from (0, 0): ranges are relative to the centre of its extents,
// (29700, 21000); the 图号 and 图名 cells of the title bar lie between x 49900 and 54400 in the block.
TEST(Sample_Library, DefinesTheA2FrameByItsNumberAndTitleCells) {
  test_support::Host_Session session;
  std::ifstream file(std::string(KV_SAMPLES_DIR) + "/community_centre.tk", std::ios::binary);
  Token_Reader in(std::string(std::istreambuf_iterator<char>(file), {}));
  TK_Library library;
  ASSERT_EQ(library.Read_From(in, false), TK_Read::Whole);
  EXPECT_FALSE(in.fail());
  ASSERT_EQ(library.Definitions.size(), 1u);
  const TK_Customization& d = *library.Definitions[0];
  EXPECT_EQ(d.Block_Name, CString(L"A2图框"));
  EXPECT_EQ(d.Naming_Rule, CString(L"A_C"));
  EXPECT_EQ(d.Paper.Long_Side, 594);
  EXPECT_EQ(d.Paper.Short_Side, 420);
  EXPECT_EQ(d.Rotation, 0);
  EXPECT_EQ(d.Scale, 1);
  Expect_Range(d.Block_Extents, -29700, -21000, 29700, 21000, "extents");
  Expect_Range(d.Range_A, 20200, -19000, 24700, -18000, "图号");
  Expect_Range(d.Range_C, 20200, -18000, 24700, -17000, "图名");
  for (const GcDbExtents* unset :
       {&d.Range_B, &d.Range_D, &d.Range_E, &d.Range_F, &d.Plot_Range, &d.Registration_Stamp_Range,
        &d.Plotting_Stamp_Range, &d.Project_Stamp_Range, &d.Completion_Stamp_Range})
    EXPECT_FALSE(Is_Extent_Valid(*unset));
  EXPECT_EQ(library.Column_Kinds, (std::vector<int>{0, 1, 3}));
  EXPECT_EQ(library.Column_Widths, (std::vector<double>{900, 2300, 9850}));
  EXPECT_EQ(library.Numbering_Setting.Insert_Number, 0);
  EXPECT_EQ(library.Title_Separator, CString(L"+"));
  EXPECT_EQ(library.Long_Paper_Names.size(), 47u);
}

}  // namespace
