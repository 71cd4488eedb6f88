// The paper picker's preselection for a row's paper.
#include "dialogs/paper_choice.h"

#include <gtest/gtest.h>

namespace {

TEST(Paper_Choice_Test, ARowsPaperPreselectsItsLengthenedClassOrItsCustomItem) {
  Paper_List papers;
  bool is_new = false;
  MyPaper* a3 = Find_Or_Add_Paper(papers, 420, 297, is_new);
  MyPaper* custom = Find_Or_Add_Paper(papers, 1000, 700, is_new);
  MyPaper* other = Find_Or_Add_Paper(papers, 1200, 700, is_new);
  ASSERT_EQ(a3->Get_Name(), CString(L"KV_A3"));
  const std::vector<MyPaper*> in_use = {other, custom};
  struct Case {
    CString name;
    int item;
  };
  const Case cases[] = {
      {L"KV_A3", 6},           {L"KV_A3_Plus_1+1-2", 6}, {L"KV_A4", 5},
      {L"KV_A0", 9},           {custom->Get_Name(), 11},  // after the ten standard items, in the order of use
      {other->Get_Name(), 10}, {L"KV_9x9", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(Preselected_Paper_Item(c.name, papers, in_use), c.item) << c.name.GetString();
  Clear_Paper_List(papers);
}

}  // namespace
