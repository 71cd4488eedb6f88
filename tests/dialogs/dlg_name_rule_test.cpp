// The naming rule dialog: its example, the drawing-name prefix, the start number being typed, the order picture.
#include "dialogs/dlg_name_rule.h"

#include <gtest/gtest.h>

#include "dialog_script.h"
#include "support/host_session.h"

namespace {

using dialog_test::Script;
using dialog_test::Script_Error;

TEST(Name_Rule_Example_Test, ReplacesThePaperWordsAndNumbersTheSixExampleNames) {
  // The arguments are prefix, start number, suffix and digit count. The paper word becomes the
  // name with its size in the prefix but the bare name in the suffix. The numbers shown are the
  // start plus 0, 1 and 2, then, after the dots, plus 10 and 11.
  EXPECT_EQ(Name_Rule_Example(L"纸张尺寸-", 1, L"_纸张", 2),
            CString(L"示   例\n\nA1(841x594)-01_A1\n\nA1(841x594)-02_A1\n\nA2(594x420)-03_A2\n\n..........\n\n"
                    L"A2(594x420)-11_A2\n\nA2(594x420)-12_A2"));
  // Sixteen characters cover the last two names of seven each and the two line breaks between
  // them; 1 + 10 padded to three digits is 011.
  const CString three_digits = Name_Rule_Example(L"Plan", 1, L"", 3);
  EXPECT_EQ(three_digits.Right(16), CString(L"Plan011\n\nPlan012"));
  // The digit count pads and never cuts; characters a file name cannot hold are dropped.
  EXPECT_NE(Name_Rule_Example(L"A:", 98, L"", 1).Find(L"\n\nA98\n\nA99\n\nA100\n\n"), -1);
  // The last example number lies past the largest start number an edit takes.
  EXPECT_NE(Name_Rule_Example(L"", 2147483647, L"", 1).Find(L"2147483658"), -1);
}

TEST(Order_Picture_Test, StepsWrapAndEachOrderHasItsBitmap) {
  struct Case {
    int picture, step, next;
  };
  for (const Case& c : {Case{1, -1, 9}, Case{9, 1, 1}, Case{5, 1, 6}, Case{5, -1, 4}})
    EXPECT_EQ(Step_Order_Picture(c.picture, c.step), c.next) << c.picture << " " << c.step;
  struct Bitmap {
    int picture, bitmap;
  };
  // Pictures 1 and 8 map to 746 plus their number, while 9 has 746 itself. Numbers outside the
  // range take the nearest end: 0 gives the bitmap of 1, and 12 that of 9.
  for (const Bitmap& b : {Bitmap{1, 747}, Bitmap{8, 754}, Bitmap{9, 746}, Bitmap{0, 747}, Bitmap{12, 746}})
    EXPECT_EQ(Order_Picture_Bitmap(b.picture), b.bitmap) << b.picture;
}

class Name_Rule_Dialog : public ::testing::Test {
 protected:
  void SetUp() override { ui::Reset(); }
  void TearDown() override { ui::Reset(); }
  test_support::Host_Session session;  // its drawing is Drawing1
};

TEST_F(Name_Rule_Dialog, DrawingNamePrefixIsShownByNameAndStoredAsTheWord) {
  struct Case {
    const wchar_t* prefix;
    const wchar_t* script;
    const wchar_t* stored;
  };
  const Case cases[] = {
      {L"???", L"@expect 216 Drawing1\n@click 1\n", L"???"},
      {L"File", L"@set 216 drawing1\n@click 1\n", L"???"},
      {L"???", L"@set 216 Plan\n@click 1\n", L"Plan"},
  };
  for (const Case& c : cases) {
    Dlg_Name_Rule d;
    d.Prefix = c.prefix;
    Script(c.script);
    EXPECT_EQ(d.DoModal(), IDOK);
    EXPECT_FALSE(win::Script_Failed()) << Script_Error();
    EXPECT_EQ(d.Prefix, CString(c.stored)) << c.prefix;
  }
}

// A lone "-" is a number still being typed: no framework box (which the script would have to answer).
TEST_F(Name_Rule_Dialog, TypingANegativeStartNumberRaisesNoErrorAndTheExampleFollows) {
  Dlg_Name_Rule d;
  d.Prefix = L"P";
  d.Digits_Index = 2;
  // Each set line acts as one stage of typing, so the empty text and the lone minus both pass
  // through the dialog's change handling before -3 arrives. The digit choice changes last.
  Script(L"@set 217 \"\"\n@set 217 -\n@set 217 -3\n@set 886 0\n@click 1\n");
  EXPECT_EQ(d.DoModal(), IDOK);
  EXPECT_FALSE(win::Script_Failed()) << Script_Error();
  EXPECT_EQ(d.Start_Number, -3);
  EXPECT_EQ(d.Digits_Index, 0);
  // Index 0 means one digit, hence the final 1; the stored example must reflect both the new
  // number and the new digit choice.
  EXPECT_EQ(d.Example_Text, Name_Rule_Example(L"P", -3, L"", 1));
}

TEST_F(Name_Rule_Dialog, ClicksStepThePictureAndTheTopStripChoosesAnOrder) {
  class Probe : public Dlg_Name_Rule {
   public:
    CRect picture;

   protected:
    BOOL OnInitDialog() override {
      const BOOL r = Dlg_Name_Rule::OnInitDialog();
      GetDlgItem(215)->GetWindowRect(&picture);
      ScreenToClient(&picture);
      return r;
    }
  };
  // The rectangle first, then the clicks made from it.
  Probe measure;
  // This run only measures the picture and is cancelled; the cases below open dialogs of their
  // own.
  Script(L"@click 2\n");
  measure.DoModal();
  const CRect r = measure.picture;
  ASSERT_GT(r.Width(), 40);
  const int band_y = r.CenterPoint().y, left_x = r.left + 10, right_x = r.right - 10;
  // Whole pixels are enough for cell centres: with a width of 188 the cell is 20, and the fifth
  // point is left + 4 + 80 + 10, or left + 94.
  const int cell = (r.Width() - 8) / 9;
  auto line = [](const wchar_t* verb, int x, int y) {
    return std::wstring(L"@") + verb + L" " + std::to_wstring(x) + L" " + std::to_wstring(y) + L"\n";
  };
  struct Case {
    int start;
    std::wstring actions;
    int picture;
  };
  // Two right clicks go from 4 through 5 to 6, so each click counts once. The last case clicks on
  // the left, where the band would step 3 back to 2, but near the bottom edge the picture stays 3.
  const Case cases[] = {
      {1, line(L"lclick", left_x, band_y), 9},
      {9, line(L"lclick", right_x, band_y), 1},
      {4, line(L"lclick", right_x, band_y) + line(L"lclick", right_x, band_y), 6},
      {1, line(L"mouse", r.left + 4 + cell * 4 + cell / 2, r.top + 5), 5},
      {3, line(L"mouse", r.left + 4 + cell * 8 + cell / 2, r.top + 5), 9},
      {3, line(L"lclick", left_x, r.bottom - 2), 3},  // below the band
  };
  // A fresh dialog for each case keeps a picture chosen earlier from becoming the next start.
  for (const Case& c : cases) {
    Dlg_Name_Rule d;
    d.Order_Picture = c.start;
    Script(c.actions + L"@click 1\n");
    EXPECT_EQ(d.DoModal(), IDOK);
    EXPECT_FALSE(win::Script_Failed()) << Script_Error();
    EXPECT_EQ(d.Order_Picture, c.picture) << "from " << c.start << ": " << win::Wide_To_Utf8(c.actions);
  }
}

}  // namespace
