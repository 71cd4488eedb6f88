// The paper statistics report as the stand-in spreadsheet receives it: factors and their formats, the order of
// the papers, the formulas and the sum row.
#include "dialogs/paper_statistics.h"

#include <gtest/gtest.h>

#include <cmath>

#include "office/spreadsheet_server.h"
#include "office/workbook_model.h"
#include "support/host_session.h"
#include "win/unicode.h"

namespace {

class Paper_Statistics : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(office::Register_Programs());
    office::Start_Servers();
    office::Refuse_Call(0);
  }
  static const office::Sheet& Report() { return office::Last_Book()->sheets[0]; }
  test_support::Host_Session session;
};

// Rows count, not distinct papers; a row whose paper is not in the list counts for none.
TEST(Row_Paper_Count, RowsOnOnePaperCountEachAndUnknownPapersNone) {
  Paper_List papers;
  bool is_new = false;
  const MyPaper* a1 = Find_Or_Add_Paper(papers, 841, 594, is_new);
  const MyPaper* a3 = Find_Or_Add_Paper(papers, 420, 297, is_new);
  std::vector<MyPaper> found;
  std::vector<int> counts;
  Count_Row_Papers(papers, {a1->Get_Name(), L"KV_9999x9", a3->Get_Name(), a1->Get_Name()}, found, counts);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].Get_Name(), a1->Get_Name());
  EXPECT_EQ(found[1].Get_Name(), a3->Get_Name());
  EXPECT_EQ(counts, (std::vector<int>{2, 1}));
  Count_Row_Papers(papers, {L"KV_9999x9"}, found, counts);
  EXPECT_TRUE(found.empty());
  Clear_Paper_List(papers);
}

TEST_F(Paper_Statistics, FactorsAreSnappedToTheStandardsUnitAndShownWithTheFewestDecimals) {
  struct Case {
    int long_side, short_side, standard;
    double factor;
    const wchar_t* format;
  };
  const Case cases[] = {
      {841, 594, 1, 8, L"0"},                        // 8.0096 snapped to whole A4 sheets
      {1051, 297, 2, 2.5, L"0.0"},                   // 2.502 snapped to the half A3
      {1000, 700, 5, 700000.0 / 999949, L"0.0000"},  // 11.2 units of 1/16 A0: not snapped
      {297, 210, 5, 0.0625, L"0.0000"},              // 0.998 units: one sixteenth of A0
      {594, 420, 4, 0.5, L"0.0"},
      {420, 297, 3, 0.5, L"0.0"},
      {420, 297, 2, 1, L"0"},
  };
  for (const Case& c : cases) {
    Write_Paper_Statistics({MyPaper(c.long_side, c.short_side, true)}, {3}, c.standard);
    const office::Cell* d = Report().Find(4, 4);
    ASSERT_NE(d, nullptr);
    EXPECT_NEAR(d->number, c.factor, 1e-12) << c.long_side << "x" << c.short_side << " to " << c.standard;
    EXPECT_EQ(d->style.number_format, c.format) << c.long_side << "x" << c.short_side;
    EXPECT_NEAR(Report().Value(4, 5), 3 * c.factor, 1e-9);
  }
}

// A paper far smaller than the standard's rounding unit still costs its share. Before, 0.04 units were snapped
// to none and the paper vanished from the totals.
TEST_F(Paper_Statistics, ASmallPaperIsNeverCountedAsNoSheet) {
  Write_Paper_Statistics({MyPaper(50, 50, false)}, {10}, 5);
  EXPECT_NEAR(Report().Find(4, 4)->number, 2500.0 / 999949, 1e-12);
  EXPECT_GT(Report().Value(5, 5), 0);
  EXPECT_GT(Paper_Factor(MyPaper(60, 50, false), 1), 0);
}

TEST_F(Paper_Statistics, PapersAreListedSmallestFirstAndEqualAreasKeepTheirOrder) {
  Write_Paper_Statistics({MyPaper(420, 297, true), MyPaper(594, 210, false), MyPaper(297, 210, true)}, {1, 2, 3}, 1);
  const office::Sheet& s = Report();
  const MyPaper in_order[] = {MyPaper(297, 210, true), MyPaper(420, 297, true), MyPaper(594, 210, false)};
  const int counts[] = {3, 1, 2};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(s.Find(4 + i, 2)->text, Format_Paper_Text(in_order[i], false, false).GetString()) << i;
    EXPECT_EQ(s.Find(4 + i, 3)->number, counts[i]) << i;
    EXPECT_EQ(s.Find(4 + i, 1)->number, i + 1);
    EXPECT_EQ(s.Find(4 + i, 1)->style.number_format, L"00");
  }
}

// Prices follow the unit price in G2 through the formulas; the sum row adds the paper rows.
TEST_F(Paper_Statistics, FormulasCarryTheUnitPriceIntoEverySubtotal) {
  Write_Paper_Statistics({MyPaper(297, 210, true), MyPaper(841, 594, true)}, {4, 3}, 1);
  const office::Sheet& s = Report();
  EXPECT_EQ(s.Find(4, 5)->formula, L"=C4*D4");
  EXPECT_EQ(s.Find(5, 6)->formula, L"=G2*D5");
  EXPECT_EQ(s.Find(5, 7)->formula, L"=F5*C5");
  EXPECT_EQ(s.Find(6, 3)->formula, L"=SUM(C4:C5)");
  EXPECT_EQ(s.Find(6, 5)->formula, L"=SUM(E4:E5)");
  EXPECT_EQ(s.Find(6, 7)->formula, L"=SUM(G4:G5)");
  EXPECT_EQ(s.Find(6, 1)->text, L"汇 总 ");
  EXPECT_EQ(s.Value(6, 3), 7);
  EXPECT_EQ(s.Value(6, 5), 28);
  EXPECT_EQ(s.Value(6, 7), 140);
  EXPECT_EQ(s.Find(2, 7)->number, 5);
  EXPECT_EQ(s.Find(2, 7)->style.font_colour, 255u);
  EXPECT_EQ(s.Find(2, 4)->text, L"折合成A4");
  EXPECT_EQ(s.Find(2, 6)->text, L"A4单价： ");
  EXPECT_EQ(s.Find(6, 4)->style.fill, 14474460u);
  EXPECT_EQ(s.name, L"纸张统计");
}

}  // namespace
