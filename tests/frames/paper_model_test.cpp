/*
 * Checks the paper model: the names of paper sizes, the snapping of sizes that are slightly off,
 * the wording of lengthened papers, and the lists that hold papers. A size gets an internal name
 * with the prefix KV_, and Name_Long_Paper then turns that name into the form the user chose by
 * mode. Format_Paper_Text takes the mode from the global library, so a test that changes it has to
 * set it back.
 */
#include "frames/paper_model.h"

#include <gtest/gtest.h>

#include "frames/tk_definitions.h"

namespace {

struct Sized {
  int long_side;
  int short_side;
};

TEST(Paper_Model, NamesOfEverySizeTheTablesKnow) {
  struct Case {
    int long_side;
    int short_side;
    const wchar_t* name;
  };
  // A lengthened paper keeps the short side of its family and has a longer long side, so 420 * 1.5
  // = 630 gives A3 with 1+1-2. The lengths are matched as listed and not calculated: 1+7-2 is
  // 1892, not 1890. A short side of a family with an unlisted length gets the length in its name,
  // as with 1195; other sizes are named by both sides.
  const Case cases[] = {
      {210, 148, L"KV_A5"},
      {250, 176, L"KV_B5"},
      {297, 210, L"KV_A4"},
      {353, 250, L"KV_B4"},
      {420, 297, L"KV_A3"},
      {500, 353, L"KV_B3"},
      {594, 420, L"KV_A2"},
      {707, 500, L"KV_B2"},
      {841, 594, L"KV_A1"},
      {1000, 707, L"KV_B1"},
      {1189, 841, L"KV_A0"},
      {1414, 1000, L"KV_B0"},
      {630, 297, L"KV_A3_Plus_1+1-2"},
      {1892, 297, L"KV_A3_Plus_1+7-2"},
      {891, 420, L"KV_A2_Plus_1+1-2"},
      {1040, 420, L"KV_A2_Plus_1+3-4"},
      {1412, 420, L"KV_A2_Plus_1+11-8"},
      {2080, 420, L"KV_A2_Plus_1+5-2"},
      {946, 594, L"KV_A1_Plus_1+1-8"},
      {1682, 594, L"KV_A1_Plus_1+1"},
      {2102, 594, L"KV_A1_Plus_1+3-2"},
      {1338, 841, L"KV_A0_Plus_1+1-8"},
      {2378, 841, L"KV_A0_Plus_1+1"},
      {1000, 297, L"KV_A3_Plus_1000"},
      {297, 297, L"KV_A3_Plus_297"},
      {1195, 420, L"KV_A2_Plus_1195"},
      {999, 123, L"KV_999x123"},
      {123, 45, L"KV_123x45"},
  };
  for (const auto& c : cases) EXPECT_EQ(MyPaper(c.long_side, c.short_side, false).Get_Name(), c.name) << c.name;
}

TEST(Paper_Model, TheCodedPapersAreFortySevenInTheOrderOfTheUserNames) {
  const std::vector<CString> names = Default_Long_Paper_Names();
  ASSERT_EQ(names.size(), 47u);
  EXPECT_EQ(names[0], L"A3+1∕2");
  EXPECT_EQ(names[1], L"A3+1");
  EXPECT_EQ(names[7], L"A2+1∕8");
  EXPECT_EQ(names[17], L"A2+11∕8");
  EXPECT_EQ(names[24], L"A2+9∕4");
  EXPECT_EQ(names[27], L"A1+1∕8");
  EXPECT_EQ(names[46], L"A0+1");
  // Each default name is the mode-0 form of its coded paper.
  const int longs[] = {630, 668, 946, 1338};
  const int shorts[] = {297, 420, 594, 841};
  // Positions in the name list where the A3, A2, A1 and A0 families begin, in step with the sizes
  // above. A custom name list must keep this order, because mode 7 looks names up by position.
  const std::size_t firsts[] = {0, 7, 27, 39};
  for (int family = 0; family < 4; ++family) {
    CString name = MyPaper(longs[family], shorts[family], false).Get_Name();
    Name_Long_Paper(name, 0, names);
    EXPECT_EQ(name, names[firsts[family]]);
  }
}

TEST(Paper_Model, NormalisingSnapsNearSizes) {
  struct Case {
    Sized in;
    Sized out;
    bool standard;
  };
  // Snapping and the standard flag are separate results: 300 x 212 becomes 297 x 210 but is not
  // standard. The tolerance also differs by size, since 1193 goes back to 1189 while 1004 x 707 is
  // left alone.
  const Case cases[] = {
      {{420, 297}, {420, 297}, true},   {{421, 299}, {420, 297}, true},    {{300, 212}, {297, 210}, false},
      {{1193, 420}, {1189, 420}, true}, {{1195, 420}, {1195, 420}, false}, {{1412, 420}, {1412, 420}, false},
      {{1001, 708}, {1000, 707}, true}, {{1004, 707}, {1004, 707}, false}, {{0, 0}, {0, 0}, false},
  };
  for (const auto& c : cases) {
    // The paper starts with the opposite flag, so the test fails unless Normalise_Paper writes it.
    MyPaper p(c.in.long_side, c.in.short_side, !c.standard);
    Normalise_Paper(p);
    EXPECT_EQ(p.Long_Side, c.out.long_side) << c.in.long_side << "x" << c.in.short_side;
    EXPECT_EQ(p.Short_Side, c.out.short_side) << c.in.long_side << "x" << c.in.short_side;
    EXPECT_EQ(p.Standard, c.standard) << c.in.long_side << "x" << c.in.short_side;
  }
}

TEST(Paper_Model, LengthenedNamesInEveryMode) {
  struct Case {
    const wchar_t* name;
    const wchar_t* by_mode[7];  // modes 0 to 6
  };
  // For A2 with 1+1-4 the modes give a fraction, a decimal, a factor of 1.25, one quarter, one
  // plus sign per quarter, a bare plus, and two eighths. A3 counts halves in modes 3 and 6, so
  // 1+7-2 gives 7 there, but 14 plus signs in mode 4. With 11/8 there are 5.5 quarters, which plus
  // signs cannot show, so the name only loses its prefix.
  const Case cases[] = {
      {L"KV_A2_Plus_1+1-4", {L"A2+1∕4", L"A2+0.25", L"1.25A2", L"A2+1", L"A2+", L"A2+", L"A2+2"}},
      {L"KV_A3_Plus_1+1-2", {L"A3+1∕2", L"A3+0.5", L"1.5A3", L"A3+1", L"A3++", L"A3+", L"A3+1"}},
      {L"KV_A0_Plus_1+1", {L"A0+1", L"A0+1", L"2A0", L"A0+4", L"A0++++", L"A0+", L"A0+8"}},
      {L"KV_A2_Plus_1+11-8", {L"A2+11∕8", L"A2+1.375", L"2.375A2", L"A2+5.5", L"A2_Plus_1+11-8", L"A2+", L"A2+11"}},
      {L"KV_A3_Plus_1+7-2", {L"A3+7∕2", L"A3+3.5", L"4.5A3", L"A3+7", L"A3++++++++++++++", L"A3+", L"A3+7"}},
      {L"KV_A1_Plus_1+3-8", {L"A1+3∕8", L"A1+0.375", L"1.375A1", L"A1+1.5", L"A1+3∕8", L"A1+", L"A1+3"}},
      {L"KV_A3_Plus_999",
       {L"A3加长_999", L"A3加长_999", L"A3加长_999", L"A3加长_999", L"A3加长_999", L"A3+", L"A3加长_999"}},
      {L"KV_A3", {L"A3", L"A3", L"A3", L"A3", L"A3", L"A3", L"A3"}},
      {L"KV_999x123", {L"999x123", L"999x123", L"999x123", L"999x123", L"999x123", L"999x123", L"999x123"}},
  };
  const std::vector<CString> names = Default_Long_Paper_Names();
  for (const auto& c : cases) {
    for (int mode = 0; mode <= 6; ++mode) {
      // Name_Long_Paper rewrites the name in place, so each mode needs a fresh copy.
      CString name = c.name;
      Name_Long_Paper(name, mode, names);
      EXPECT_EQ(name, CString(c.by_mode[mode])) << c.name << " mode " << mode;
    }
  }
  std::vector<CString> mine = names;
  // Position 4 is the fifth A3 length, 1+5-2, after 1+1-2, 1+1, 1+3-2 and 1+2.
  mine[4] = L"我的纸";
  CString name = L"KV_A3_Plus_1+5-2";
  Name_Long_Paper(name, 7, mine);
  EXPECT_EQ(name, L"我的纸");
  name = L"KV_A3_Plus_1+5-2";
  Name_Long_Paper(name, 7, std::vector<CString>(2, L"x"));
  EXPECT_EQ(name, L"A3_Plus_1+5-2") << "a name list too short keeps the name";
  // A length of 1000 is not one of the coded papers and has no position in the list, so only the
  // prefix is removed.
  name = L"KV_A3_Plus_1000";
  Name_Long_Paper(name, 7, mine);
  EXPECT_EQ(name, L"A3_Plus_1000");
}

// The second argument adds the size and the third swaps its sides. A paper that is named by its
// size does not get the size a second time, but its sides are still swapped.
TEST(Paper_Model, DisplayTextsFollowTheLibrarysMode) {
  G_TK_Library.Long_Paper_Naming = 0;
  EXPECT_EQ(Format_Paper_Text(MyPaper(420, 297, true), true, false), L"A3 (420x297)");
  EXPECT_EQ(Format_Paper_Text(MyPaper(420, 297, true), true, true), L"A3 (297x420)");
  EXPECT_EQ(Format_Paper_Text(MyPaper(999, 123, false), true, false), L"999x123");
  EXPECT_EQ(Format_Paper_Text(MyPaper(999, 123, false), true, true), L"123x999");
  EXPECT_EQ(Format_Paper_Text(MyPaper(891, 420, true), false, false), L"A2+1∕2");
  G_TK_Library.Long_Paper_Naming = 2;
  EXPECT_EQ(Format_Paper_Text(MyPaper(891, 420, true), false, false), L"1.5A2");
  G_TK_Library.Long_Paper_Naming = 0;
}

TEST(Paper_Model, ListsFindAddAndDropDuplicates) {
  Paper_List list;
  Fill_Standard_Papers(list);
  ASSERT_EQ(list.size(), 21u);
  EXPECT_EQ(list[6]->Get_Name(), L"KV_A2_Plus_1+1-2");
  bool is_new = true;
  // The sides may come in either order, and a size slightly off is normalised first, so 210 x 297
  // and 212 x 300 both find the A4 paper already in the list.
  EXPECT_EQ(Find_Or_Add_Paper(list, 210, 297, is_new), list[0].get());
  EXPECT_FALSE(is_new);
  EXPECT_EQ(Find_Or_Add_Paper(list, 212, 300, is_new), list[0].get());
  MyPaper* added = Find_Or_Add_Paper(list, 500, 1000, is_new);
  EXPECT_TRUE(is_new);
  EXPECT_EQ(added->Long_Side, 1000);
  Add_Paper(list, std::make_unique<MyPaper>(421, 299, false));
  Add_Paper(list, std::make_unique<MyPaper>(1000, 500, false));
  Remove_Duplicate_Papers(list);
  // The 21 standard papers plus 1000 x 500 once: the second copy of it is dropped, and 421 x 299
  // counts as the A3 already present.
  ASSERT_EQ(list.size(), 22u);
  EXPECT_EQ(list[1]->Get_Name(), L"KV_A3");
  // The lookup by name ignores upper and lower case.
  EXPECT_EQ(Find_Paper_By_Name(list, L"kv_a2_plus_1+1-2"), list[6].get());
  EXPECT_EQ(Find_Paper_By_Name(list, L"KV_A9"), nullptr);
  Clear_Paper_List(list);
  EXPECT_TRUE(list.empty());
}

TEST(Paper_Model, PaperClassesForAFrame) {
  struct Case {
    int paper_class;
    double width;
    double height;
    Sized out;
  };
  // Class 6 keeps the short side at 297 and scales the long side by the frame's proportions: 891 /
  // 420 * 297 gives 630, and 4200 / 2000 * 297 = 623.7 is rounded to 624. Class 7 does the same
  // with 420 and snaps 1190 to 1189. A height of zero and an unknown class both end in A4, and a
  // ratio too large for an int still gives a usable size.
  const Case cases[] = {
      {0, 1, 1, {297, 210}},       {3, 1, 1, {841, 594}},   {6, 891, 420, {630, 297}}, {6, 4200, 2000, {624, 297}},
      {7, 1190, 420, {1189, 420}}, {5, 100, 0, {297, 210}}, {9, 1e300, 1, {841, 297}}, {12, 5, 5, {297, 210}},
  };
  for (const auto& c : cases) {
    int long_side = 0;
    int short_side = 0;
    Paper_Of_Class(c.paper_class, c.width, c.height, long_side, short_side);
    EXPECT_EQ(long_side, c.out.long_side) << c.paper_class << " " << c.width;
    EXPECT_EQ(short_side, c.out.short_side) << c.paper_class << " " << c.width;
  }
}

}  // namespace
