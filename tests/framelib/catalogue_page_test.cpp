// The catalogue page of the frame-library manager: the height check, the style line, adding and removing
// columns, a text picked for the style, and the preview.
#include "framelib/catalogue_page.h"

#include "framelib/library_dialog.h"
#include "gcad/db/gcdb_entities.h"

namespace {

using namespace library_test;

// Check_Settings runs here without a window, straight from the values in G_TK_Library. Both limits
// pass in silence: 300/300 is 1 and 1500/300 is 5, while 1600/300 is about 5.3 and asks. Yes lets
// a question pass, but a height of 0 or less gets a message with OK alone and is refused.
TEST_F(Library_Dialog, TheHeightCheckAsksOnlyOutsideOneToFiveTimes) {
  struct Case {
    std::vector<int> kinds;
    double row, text;
    const wchar_t* answer;
    bool passes;
    const wchar_t* told;
  };
  const Case cases[] = {
      {{0, 1, 3}, 1000, 300, L"", true, nullptr},
      {{0, 1, 3}, 1500, 300, L"", true, nullptr},
      {{0, 1, 3}, 300, 300, L"", true, nullptr},
      {{0, 1, 3}, 1600, 300, L"@answer no\n", false, L"目录行高 1600.0 ，字符高度 300.0\n\n两者相差过大，是否确认 ？"},
      {{0, 1, 3}, 1600, 300, L"@answer yes\n", true, L"目录行高 1600.0 ，字符高度 300.0\n\n两者相差过大，是否确认 ？"},
      {{0, 1, 3}, 250, 300, L"@answer no\n", false, L"目录行高 250.0 小于字符高度 300.0\n\n是否确认 ？"},
      {{0, 1, 3}, 0, 300, L"@answer ok\n", false, L"点取的目录行高小于等于 0 ，有误 !"},
      {{0, 1, 3}, 1000, -1, L"@answer ok\n", false, L"选择的字符高度小于等于 0 ，有误 !"},
      {{}, 0, 0, L"", true, nullptr},  // no column: whatever the heights
      {{}, 99999, 1, L"", true, nullptr},
  };
  for (const Case& c : cases) {
    G_TK_Library.Column_Kinds = c.kinds;
    G_TK_Library.Column_Widths.assign(c.kinds.size(), 1000.0);
    G_TK_Library.Row_Height = c.row;
    G_TK_Library.Catalogue_Style.Text_Height = c.text;
    // Clears the boxes of the previous case, so that one of them can't stand in for the message
    // expected now.
    win::Transcript_Clear();
    Script(c.answer);
    Dlg_TK_Define2 page;
    EXPECT_EQ(page.Check_Settings(), c.passes) << c.row << " " << c.text;
    EXPECT_FALSE(win::Script_Failed()) << Failure();
    if (c.told != nullptr) {
      EXPECT_TRUE(Told(c.told)) << c.row;
    }
    win::Script_Reset();
  }
}

// Above 100 no decimal is shown, above 10 and up to 100 one, and up to 10 two. 150.5 and 12.25 are
// exact binary ties and come out on the even digit, as 150 and 12.2.
TEST(Catalogue_Style_Line, TheHeightShowsItsDigitsByItsSize) {
  struct Case {
    double height;
    const wchar_t* line;
  };
  const Case cases[] = {
      {300, L"字型：Standard     字高：300     图层：0"},   {150.5, L"字型：Standard     字高：150     图层：0"},
      {100, L"字型：Standard     字高：100.0     图层：0"}, {12.25, L"字型：Standard     字高：12.2     图层：0"},
      {10, L"字型：Standard     字高：10.00     图层：0"},  {3.5, L"字型：Standard     字高：3.50     图层：0"},
  };
  for (const Case& c : cases) {
    TK_Catalogue_Style style;
    style.Text_Height = c.height;
    EXPECT_EQ(Catalogue_Style_Line(style), CString(c.line)) << c.height;
  }
}

TEST_F(Library_Dialog, ColumnsAreAddedByACellPickedAndRemovedToNone) {
  // The picker lists the kinds not in the table; Enter takes the first, 版次; the cell gives width and row.
  Manager_Probe m;
  // The cell from (100, 100) to (1300, 900) is 1200 wide and 800 high: the width goes to the new
  // column, the height to the row of the whole table. Kinds 0, 1 and 3 are present, so 2 is
  // offered first, and it goes in at the end, not in number order.
  Script(L"@set 902 1\n@click 897\n@key Enter\n@point 100 100\n@point 1300 900\n@click 1\n");
  EXPECT_EQ(m.DoModal(), IDOK) << Failure();
  EXPECT_EQ(G_TK_Library.Column_Kinds, (std::vector<int>{0, 1, 3, 2}));
  EXPECT_EQ(G_TK_Library.Column_Widths, (std::vector<double>{900, 2300, 9850, 1200}));
  EXPECT_EQ(G_TK_Library.Row_Height, 800.0);

  // A cancelled cell pick adds nothing.
  {
    Manager_Probe cancelled;
    // Esc comes after the kind has been chosen, so the choice alone must not leave a column
    // behind.
    Script(L"@set 902 1\n@click 897\n@key Enter\n@key Esc\n@click 2\n");
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL) << Failure();
  }
  EXPECT_EQ(G_TK_Library.Column_Kinds.size(), 4u);

  // Every kind in the table: nothing left to add.
  G_TK_Library.Column_Kinds = {0, 1, 2, 3, 4, 5, 6, 7, 8};
  G_TK_Library.Column_Widths.assign(9, 1000.0);
  {
    Manager_Probe full;
    Script(L"@set 902 1\n@click 897\n@answer ok\n@click 2\n");
    EXPECT_EQ(full.DoModal(), IDCANCEL) << Failure();
    EXPECT_TRUE(Told(L"所有信息均已加入目录列表 !"));
  }

  // The last column removed: 删除列 is disabled and OK passes whatever the heights.
  G_TK_Library.Column_Kinds = {7};
  G_TK_Library.Column_Widths = {1000};
  // Far more than five times the text height: with a column left, OK would stop on the height
  // question.
  G_TK_Library.Row_Height = 99999;
  class Probe : public Manager_Probe {
   public:
    bool remove_enabled = true;

   protected:
    void OnOK() override {
      // Read before the base OnOK ends the dialog, since the button's window is gone once DoModal
      // has returned.
      remove_enabled = Catalogue.GetDlgItem(224)->IsWindowEnabled() != FALSE;
      Manager_Probe::OnOK();
    }
  } emptied;
  Script(L"@set 902 1\n@click 224\n@key Enter\n@click 1\n");
  EXPECT_EQ(emptied.DoModal(), IDOK) << Failure();
  EXPECT_FALSE(emptied.remove_enabled);
  EXPECT_TRUE(G_TK_Library.Column_Kinds.empty());
  EXPECT_TRUE(G_TK_Library.Column_Widths.empty());
}

TEST_F(Library_Dialog, APickedTextGivesStyleHeightLayerAndColour) {
  int existed = 0;
  const GcDbObjectId layer = G_Drawing_Helper.Find_Or_Add_Layer(L"目录", existed);
  // The layer's colour 3 differs from the text's own colour 2, so the checks below can tell which
  // goes to which field.
  G_Drawing_Helper.Set_Layer_Colour(layer, 3);
  auto* text = new GcDbText(GcGePoint3d(1000, 1000, 0), L"图纸目录", GcDbObjectId(), 350);
  (void)text->setLayer(layer);
  text->setColorIndex(2);
  (void)text->setWidthFactor(0.7);
  frames_test::Append(frames_test::Model(), text);
  // A multi-line text gives its first line.
  auto* mtext = new GcDbMText();
  (void)mtext->setContents(L"第一行\\P第二行");
  (void)mtext->setLocation(GcGePoint3d(1000, 5000, 0));
  (void)mtext->setTextHeight(250);
  mtext->setColorIndex(5);
  frames_test::Append(frames_test::Model(), mtext);
  Manager_Probe m;
  // The point lies within the 350 high text that starts at (1000, 1000). The style line is read
  // while the dialog is open; OK then closes it, as Cancel would put the old style back.
  Script(
      L"@set 902 1\n@click 200\n@point 1100 1100\n@expect 230 \"字型：Standard     字高：350     图层：目录\"\n@click "
      L"1\n");
  EXPECT_EQ(m.DoModal(), IDOK) << Failure();
  const TK_Catalogue_Style& style = G_TK_Library.Catalogue_Style;
  EXPECT_EQ(style.Text_Colour, 2);
  EXPECT_EQ(style.Layer_Name, CString(L"目录"));
  EXPECT_EQ(style.Layer_Colour, 3);
  EXPECT_EQ(style.Text_Height, 350.0);
  EXPECT_DOUBLE_EQ(style.Text_Width_Factor, 0.7);
  EXPECT_NE(win::Transcript_Text().find(L"\n选择字符："), std::wstring::npos);

  Manager_Probe again;
  // A multi-line text hangs down from its location by default, so a point 50 below y 5000 is
  // inside its first line.
  Script(
      L"@set 902 1\n@click 200\n@point 1050 4950\n@expect 230 \"字型：Standard     字高：250     图层：0\"\n@click "
      L"1\n");
  EXPECT_EQ(again.DoModal(), IDOK) << Failure();
  EXPECT_EQ(G_TK_Library.Catalogue_Style.Text_Colour, 5);
}

TEST_F(Library_Dialog, ThePreviewDrawsTheCellsWhiteWithBordersAndGreyWithout) {
  // One column: the cell fills the preview's width less the margin, centred on its height.
  G_TK_Library.Column_Kinds = {0};
  G_TK_Library.Column_Widths = {1000};
  // The row is twice the text height, so leaving the page for tab 0 raises no question that the
  // script would have to answer.
  G_TK_Library.Row_Height = 100;
  G_TK_Library.Catalogue_Style.Text_Height = 50;
  class Probe : public Manager_Probe {
   public:
    std::vector<COLORREF> edges;
    COLORREF corner = 0;

   protected:
    void OnTabChanged(int index) override {
      Manager_Probe::OnTabChanged(index);
      if (index != 1) return;
      // Paints at once, as the pixels read below could otherwise be those from before the change
      // of tab.
      Catalogue.UpdateWindow();
      CRect frame;
      Catalogue.GetDlgItem(215)->GetWindowRect(&frame);
      Catalogue.ScreenToClient(&frame);
      // Two pixels in is still inside the margin around the cell, so this is the background.
      corner = ui::Client_Pixel(Catalogue.m_hWnd, frame.left + 2, frame.top + 2);
      // The left edge of the cell lies 10 pixels in, at mid height.
      edges.push_back(ui::Client_Pixel(Catalogue.m_hWnd, frame.left + 10, (frame.top + frame.bottom) / 2));
    }
  } m;
  // The page is shown twice, and 898 switches the borders off in between. The visit to tab 0 is
  // there to make the second showing a change of tab, so the edges come in the order with borders,
  // without.
  Script(L"@set 902 1\n@click 898\n@set 902 0\n@set 902 1\n@click 2\n");
  EXPECT_EQ(m.DoModal(), IDCANCEL) << Failure();
  EXPECT_EQ(m.corner, RGB(0, 0, 0));
  EXPECT_EQ(m.edges, (std::vector<COLORREF>{RGB(255, 255, 255), RGB(91, 91, 91)}));
}

}  // namespace
