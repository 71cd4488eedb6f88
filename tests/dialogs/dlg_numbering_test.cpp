// The numbering and order dialog and the drawing-number renumbering dialog of the frame-type batch.
#include <gtest/gtest.h>

#include "dialog_script.h"
#include "dialogs/dlg_no_set.h"
#include "dialogs/dlg_tuhao.h"
#include "support/host_session.h"

namespace {

using dialog_test::Script;
using dialog_test::Script_Error;

// Checks the example texts and proposals of the two numbering dialogs, first by calling the free
// functions with literal results and then by running the dialogs modally. Script takes the user's
// actions before DoModal, which plays them and returns the closing result, so that order must be
// kept. Probe subclasses override a handler, record what the controls show while the window
// exists, and pass on to the base class. The dialog tests build expected examples with the same
// free functions, so they rest on the literal texts of the first two tests.
TEST(Numbering_Example_Test, NumbersGoBeforeThePlaceholderOnlyWhenInserted) {
  struct Case {
    bool insert;
    const wchar_t* prefix;
    int start;
    const wchar_t* suffix;
    int digits;
    const wchar_t* example;
  };
  // The lines of an example stand for start, start+1 and start+2, then start+10 and start+11. A
  // start of -1 therefore gives -1, 0, 1, 9 and 10, each padded to the digit count.
  const Case cases[] = {
      {true, L"", 1, L"_", 2,
       L"示   例\n\n01_xxxxxxx\n\n02_xxxxxxx\n\n03_xxxxxxx\n\n..........\n\n11_xxxxxxx\n\n12_xxxxxxx"},
      {false, L"P-", 1, L"_", 2,
       L"示   例\n\nP-xxxxxxx\n\nP-xxxxxxx\n\nP-xxxxxxx\n\n..........\n\nP-xxxxxxx\n\nP-xxxxxxx"},
      // The digit count pads and never cuts; zeros go after a minus sign.
      {true, L"", 10, L"_", 1,
       L"示   例\n\n10_xxxxxxx\n\n11_xxxxxxx\n\n12_xxxxxxx\n\n..........\n\n20_xxxxxxx\n\n21_xxxxxxx"},
      {true, L"", -1, L"_", 3,
       L"示   例\n\n-001_xxxxxxx\n\n000_xxxxxxx\n\n001_xxxxxxx\n\n..........\n\n009_xxxxxxx\n\n010_xxxxxxx"},
      // Characters a file name cannot hold leave the example too.
      {true, L"A:", 1, L"?", 1,
       L"示   例\n\nA1xxxxxxx\n\nA2xxxxxxx\n\nA3xxxxxxx\n\n..........\n\nA11xxxxxxx\n\nA12xxxxxxx"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Numbering_Example(c.insert, c.prefix, c.start, c.suffix, c.digits), CString(c.example))
        << c.start << " " << c.digits;
}

// The trailing digits are split off as the start value and the rest becomes the prefix, so 建施03
// gives 建施 and 3. A text without trailing digits, or with a trailing value of 0, gives no
// proposal.
TEST(Renumbering_Test, TheFirstNumberOffersItsTextAndTrailingValue) {
  struct Case {
    const wchar_t* number;
    bool offered;
    const wchar_t* prefix;
    int start;
  };
  const Case cases[] = {
      {L"结施-07", true, L"结施-", 7}, {L"建施03", true, L"建施", 3}, {L"12", true, L"", 12},
      {L"结施-A", false, L"", 0},      {L"结施-00", false, L"", 0},   {L"", false, L"", 0},
  };
  for (const Case& c : cases) {
    CString prefix;
    int start = 0;
    EXPECT_EQ(Renumbering_Proposal(c.number, prefix, start), c.offered) << win::Wide_To_Utf8(c.number);
    // A refused number leaves nothing more to compare: the prefix and start in those rows only
    // fill the table.
    if (!c.offered) continue;
    EXPECT_EQ(prefix, CString(c.prefix));
    EXPECT_EQ(start, c.start);
  }
  // The zero lost when 07 was read as 7 comes back through the digit count of 2.
  EXPECT_EQ(Renumbering_Example(L"结施-", 7, L"", 2),
            CString(L"示   例\n\n结施-07\n\n结施-08\n\n结施-09\n\n..........\n\n结施-17\n\n结施-18"));
}

// The session is a member, so it is built before SetUp and destroyed after TearDown; both resets
// run while it is alive.
class Numbering_Dialogs : public ::testing::Test {
 protected:
  void SetUp() override { ui::Reset(); }
  void TearDown() override { ui::Reset(); }
  test_support::Host_Session session;  // its drawing is Drawing1
};

// Which of the number controls are enabled when OK is pressed.
class No_Set_Probe : public Dlg_No_Set {
 public:
  std::vector<bool> enabled;

 protected:
  void OnOK() override {
    // The order of these ids fixes the positions in the expected vector: the first three are the
    // number controls, the last is the prefix edit.
    for (int id : {217, 261, 886, 216}) enabled.push_back(GetDlgItem(id)->IsWindowEnabled() != FALSE);
    Dlg_No_Set::OnOK();
  }
};

TEST_F(Numbering_Dialogs, InsertOffDisablesTheNumberControlsAndADrawingNamePrefixIsStoredAsTheWord) {
  No_Set_Probe d;
  d.Insert_Number = 1;
  Script(L"@set 900 0\n@set 216 drawing1\n@click 1\n");
  EXPECT_EQ(d.DoModal(), IDOK);
  EXPECT_FALSE(win::Script_Failed()) << Script_Error();
  EXPECT_EQ(d.Insert_Number, 0);
  EXPECT_EQ(d.Prefix, CString(L"???"));
  EXPECT_EQ(d.enabled, (std::vector<bool>{false, false, false, true}));
  EXPECT_EQ(d.Example_Text, Numbering_Example(false, L"drawing1", 1, L"_", 2));
}

// An emptied start field and a lone minus are both passed over. In the second run the minus is
// followed by -1, which is read as usual; item 2 of control 886 stands for three digits.
TEST_F(Numbering_Dialogs, ALoneMinusDoesNotRefreshTheExampleAndANegativeStartPadsAfterTheSign) {
  class Probe : public Dlg_No_Set {
   public:
    int shown = 0;
    void Show_Example() override {
      ++shown;
      Dlg_No_Set::Show_Example();
    }
  };
  Probe typing;
  Script(L"@set 217 \"\"\n@set 217 -\n@click 2\n");
  EXPECT_EQ(typing.DoModal(), IDCANCEL);
  EXPECT_FALSE(win::Script_Failed()) << Script_Error();
  EXPECT_EQ(typing.shown, 1);  // at the start only: no framework box for a number half typed

  Dlg_No_Set d;
  Script(L"@set 886 2\n@set 217 -\n@set 217 -1\n@click 1\n");
  EXPECT_EQ(d.DoModal(), IDOK);
  EXPECT_FALSE(win::Script_Failed()) << Script_Error();
  EXPECT_EQ(d.Start_Number, -1);
  EXPECT_EQ(d.Example_Text, Numbering_Example(true, L"", -1, L"_", 3));
}

TEST_F(Numbering_Dialogs, ThePictureFollowsTheMouseOnlyWhileOrderedByPosition) {
  class Probe : public Dlg_No_Set {
   public:
    CRect picture;
    int bitmap = 0;

   protected:
    BOOL OnInitDialog() override {
      const BOOL r = Dlg_No_Set::OnInitDialog();
      // GetWindowRect gives screen coordinates, but the scripted click is built from client ones,
      // hence the conversion.
      GetDlgItem(215)->GetWindowRect(&picture);
      ScreenToClient(&picture);
      return r;
    }
    void OnOK() override {
      bitmap = static_cast<const Pic_Ctrl*>(GetDlgItem(215))->Get_Bitmap();
      Dlg_No_Set::OnOK();
    }
  };
  // A first run, cancelled at once, only measures where the picture lies, so the click does not
  // depend on a fixed layout.
  Probe measure;
  Script(L"@click 2\n");
  measure.DoModal();
  const CRect r = measure.picture;
  // A width above 40 puts the centre more than 20 pixels in, so a click 10 pixels from the left
  // edge surely falls in the left half.
  ASSERT_GT(r.Width(), 40);
  const std::wstring left_click =
      L"@lclick " + std::to_wstring(r.left + 10) + L" " + std::to_wstring(r.CenterPoint().y) + L"\n";
  struct Case {
    int kind;
    std::wstring actions;
    int picture, bitmap;
  };
  const Case cases[] = {
      {1, left_click, 9, 746},                    // by position: 1 steps back to 9
      {0, left_click, 1, 696},                    // by priority: the click changes nothing
      {0, L"@click 874\n" + left_click, 9, 746},  // the radio lets the mouse work
      {1, L"@click 873\n", 1, 696},
  };
  for (const Case& c : cases) {
    Probe d;
    d.Order_Kind = c.kind;
    d.Order_Picture = 1;
    Script(c.actions + L"@click 1\n");
    EXPECT_EQ(d.DoModal(), IDOK);
    EXPECT_FALSE(win::Script_Failed()) << Script_Error();
    EXPECT_EQ(d.Order_Picture, c.picture) << win::Wide_To_Utf8(c.actions);
    EXPECT_EQ(d.bitmap, c.bitmap) << win::Wide_To_Utf8(c.actions);
  }
}

// Number_At counts from zero and adds to the start: with 7 typed, index 0 gives 07 and index 2
// gives 09. The prefix is the dialog's own default, not set here.
TEST_F(Numbering_Dialogs, RenumberingDialogShowsItsDefaultsAndGivesTheNewNumbers) {
  Dlg_TuHao d;
  Script(L"@expect 216 结施-\n@set 217 7\n@click 1\n");
  EXPECT_EQ(d.DoModal(), IDOK);
  EXPECT_FALSE(win::Script_Failed()) << Script_Error();
  EXPECT_EQ(d.Example_Text, Renumbering_Example(L"结施-", 7, L"", 2));
  EXPECT_EQ(d.Number_At(0), CString(L"结施-07"));
  EXPECT_EQ(d.Number_At(2), CString(L"结施-09"));
}

}  // namespace
