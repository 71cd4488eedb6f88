#include <gtest/gtest.h>

#include "frames/title_text_helpers.h"

namespace {

TEST(Title_Text_Helpers, StripMtextCodesKeepsTextAndParagraphBreaks) {
  struct Case {
    const wchar_t* contents;
    const wchar_t* stripped;
  };
  const Case cases[] = {
      {L"\\H2.5x;abc", L"abc"},
      {L"a\\~b", L"a\\~b"},  // no ";" after the backslash: the rest stays as it is
      {L"{\\fSans|b0;建施}\\P03", L"建施\\P03"},
      {L"\\Lunder\\l \\Oover\\o", L"under over"},
      {L"{a{b}c}", L"abc"},
      {L"a}{b", L"a}{b"},
      {L"a\\b;c\\d", L"ac\\d"},
      {L"x\\P\\C1;y", L"x\\Py"},
      {L"a\\Cb\\Pc;d", L"ad"},  // a code runs to its ";" even across a paragraph break
      // Texts that look like a stand-in for a paragraph break are text.
      {L"[+.+)", L"[+.+)"},
      {L"1[+.+)2\\P3", L"1[+.+)2\\P3"},
      {L"", L""},
  };
  for (const Case& c : cases) {
    CString text = c.contents;
    Strip_Mtext_Codes(text);
    EXPECT_EQ(text, c.stripped) << "case " << &c - cases;
  }
}

TEST(Title_Text_Helpers, BoxesAndPoints) {
  const GcDbExtents box(GcGePoint3d(0, 0, 0), GcGePoint3d(10, 20, 0));
  const GcGePoint2d centre = Extents_Centre_2d(box);
  EXPECT_DOUBLE_EQ(centre.x, 5.0);
  EXPECT_DOUBLE_EQ(centre.y, 10.0);
  EXPECT_TRUE(Point_In_Box(GcGePoint2d(10, 0), box));  // bounds included
  EXPECT_FALSE(Point_In_Box(GcGePoint2d(10.001, 5), box));
  EXPECT_FALSE(Point_In_Box(GcGePoint2d(5, -0.001), box));

  const GcGePoint2d a_min(0, 0), a_max(100, 100);
  // B is 10 by 10; the overlap must be at least a tenth of each of its sides.
  EXPECT_TRUE(Boxes_Overlap(a_min, a_max, GcGePoint2d(99, 50), GcGePoint2d(109, 60), 0.1));
  EXPECT_FALSE(Boxes_Overlap(a_min, a_max, GcGePoint2d(99.5, 50), GcGePoint2d(109.5, 60), 0.1));
  EXPECT_FALSE(Boxes_Overlap(a_min, a_max, GcGePoint2d(50, 99.5), GcGePoint2d(60, 109.5), 0.1));
  EXPECT_TRUE(Boxes_Overlap(a_min, a_max, GcGePoint2d(40, 40), GcGePoint2d(50, 50), 0.1));
  EXPECT_FALSE(Boxes_Overlap(a_min, a_max, GcGePoint2d(200, 200), GcGePoint2d(210, 210), 0.0));
}

}  // namespace
