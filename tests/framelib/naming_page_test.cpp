// The naming page of the frame-library manager: the separator and its example, the lengthened-paper samples
// and explanations, and the user's own names of lengthened papers.
#include "framelib/naming_page.h"

#include "framelib/library_dialog.h"

namespace {

using namespace library_test;

// A colon is dropped, which leaves the separator empty and runs the example's titles together. A
// plain slash, which a file name cannot hold, becomes the look-alike character ∕, and that is what
// the library stores.
TEST_F(Library_Dialog, TheSeparatorIsCleanedAndTheExampleFollows) {
  Manager_Probe m;
  Script(
      L"@set 902 2\n@set 912 :\n@expect 912 \"\"\n"
      L"@expect 887 \"示 例： 结施01_一层梁布置图二层梁布置图三层梁布置图\"\n"
      L"@set 912 /\n@expect 912 ∕\n@expect 887 \"示 例： 结施01_一层梁布置图∕二层梁布置图∕三层梁布置图\"\n@click 1\n");
  EXPECT_EQ(m.DoModal(), IDOK) << Failure();
  EXPECT_EQ(G_TK_Library.Title_Separator, CString(L"∕"));
}

TEST_F(Library_Dialog, EachNamingModeShowsItsSamplesAndExplanation) {
  struct Case {
    int radio;
    const wchar_t* explanation;
  };
  const Case cases[] = {
      {928, L"(按国标命名)"},
      {929, L"(加长比例折算为数字)"},
      {931, L"(A3每增加1/2幅宽加1，A2、A1、A0每增加1/4幅宽加1)"},
      {932, L"(每增加1/4幅宽加一个“+”)"},
      {933, L"(所有加长图幅均用一个“+”表示)"},
      {934, L"(A3每增加1/2幅宽加1，A2、A1、A0每增加1/8幅宽加1)"},
  };
  for (const Case& c : cases) {
    Manager_Probe m;
    Script(L"@set 902 2\n@click " + std::to_wstring(c.radio) + L"\n@click 2\n");
    EXPECT_EQ(m.DoModal(), IDCANCEL) << Failure();
    const Dlg_TK_Define3& page = m.Naming;
    EXPECT_EQ(page.Explanation, CString(c.explanation)) << c.radio;
    // The upper row is the national standard, with a plain slash.
    EXPECT_EQ(page.Standard_Names[0], CString(L"A3+1/2")) << c.radio;
    // Neither row may contain the look-alike slash that stored names use; the samples are shown
    // with the plain one.
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(page.Standard_Names[i].Find(L"∕"), -1);
      EXPECT_EQ(page.Mode_Names[i].Find(L"∕"), -1);
      if (c.radio == 928) {
        EXPECT_EQ(page.Mode_Names[i], page.Standard_Names[i]) << i;
      }
    }
    // A3 counts one step for each half width, so the standard A3+1/2 reads A3+1 in this mode.
    if (c.radio == 931) {
      EXPECT_EQ(page.Mode_Names[0], CString(L"A3+1")) << "half a width more is one step on A3";
    }
  }
}

TEST_F(Library_Dialog, OwnNamesAreCleanedAndTakenOnlyOnOk) {
  // Copied before the first edit, so the later cases can tell a real reset from names that merely
  // changed.
  const std::vector<CString> defaults = G_TK_Library.Long_Paper_Names;
  // A blank typed in a name goes; the mode becomes 7 and the sample shows the name.
  {
    Manager_Probe m;
    // Row 0 of the name list is a heading, so row 1 edits name 0. The first OK closes the name
    // dialog and the second the manager.
    Script(L"@set 902 2\n@click 935\n@pick 1164 1 1\n@set 202 \"A 1\"\n@click 1\n@click 1\n");
    EXPECT_EQ(m.DoModal(), IDOK) << Failure();
    EXPECT_EQ(G_TK_Library.Long_Paper_Names[0], CString(L"A1"));
    EXPECT_EQ(G_TK_Library.Long_Paper_Naming, 7);
  }
  struct Case {
    const wchar_t* script;
    bool defaults_back;
  };
  const Case cases[] = {
      {L"@click 224\n@answer yes\n@click 2\n", false},
      {L"@click 224\n@answer no\n@click 1\n", false},
      {L"@click 224\n@answer yes\n@click 1\n", true},
  };
  for (const Case& c : cases) {
    // Set again for each case, so that no case depends on the one before. Only Yes followed by OK
    // may replace MINE: Cancel discards a confirmed reset, and No leaves OK nothing to reset.
    G_TK_Library.Long_Paper_Names[0] = L"MINE";
    Script(c.script);
    Dlg_TK_Name_Define d;
    (void)d.DoModal();
    EXPECT_FALSE(win::Script_Failed()) << Failure();
    EXPECT_EQ(G_TK_Library.Long_Paper_Names == defaults, c.defaults_back) << win::Wide_To_Utf8(c.script);
  }
}

TEST_F(Library_Dialog, TheNameListHasAHeadingPerPaperThatOpensNoEditor) {
  class Probe : public Dlg_TK_Name_Define {
   public:
    // Starts at -2, a value no assertion expects, so that the -1 found later proves OnOK ran with
    // no row being edited.
    int edited_at_ok = -2;
    std::vector<std::wstring> first_column;

   protected:
    void OnOK() override {
      edited_at_ok = Edited_Row;
      for (int row = 0; row < List.GetItemCount(); ++row)
        first_column.emplace_back(List.GetItemText(row, 0).GetString());
      Dlg_TK_Name_Define::OnOK();
    }
  } d;
  // Clicks the name column of the four headings, then column 0 of an ordinary row; none of these
  // may open the editor.
  Script(L"@pick 1164 0 1\n@pick 1164 8 1\n@pick 1164 29 1\n@pick 1164 42 1\n@pick 1164 5 0\n@click 1\n");
  EXPECT_EQ(d.DoModal(), IDOK) << Failure();
  EXPECT_EQ(d.edited_at_ok, -1);
  // 47 names and 4 headings: 7 names for A3 (rows 1 to 7), 20 for A2, 12 for A1 and 8 for A0.
  ASSERT_EQ(d.first_column.size(), 51u);
  EXPECT_EQ(d.first_column[0], L"   A3加长");
  EXPECT_EQ(d.first_column[1], L"   + 1∕2");
  EXPECT_EQ(d.first_column[8], L"   A2加长");
  EXPECT_EQ(d.first_column[29], L"   A1加长");
  EXPECT_EQ(d.first_column[42], L"   A0加长");
  EXPECT_EQ(d.first_column[50], L"   + 1");
}

// Blanks go wherever they stand, not just at the ends. The colon is removed, while the slash is
// replaced, so A3/2:x keeps its division as A3∕2x.
TEST(Long_Paper_Names, TypedNamesLoseBlanksAndFileNameCharacters) {
  EXPECT_EQ(Clean_Long_Paper_Name(L" A 1 "), CString(L"A1"));
  EXPECT_EQ(Clean_Long_Paper_Name(L"A3/2:x"), CString(L"A3∕2x"));
}

}  // namespace
