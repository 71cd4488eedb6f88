#include "frames/frame_order2.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/neighbour_services.h"
#include "core/plot_setting.h"
#include "frames/frame_markers.h"
#include "frames/tk_definitions.h"
#include "support/host_session.h"
#include "tests/frames/frame_drawing.h"

namespace {

TEST(Frame_Order2, DrawingNumbersCompareByTrailingValueOrByCharacterCodes) {
  struct Case {
    const wchar_t* a;
    const wchar_t* b;
    bool after;
  };
  const Case cases[] = {
      {L"建施-10", L"建施-2", true},
      {L"建施-2", L"建施-10", false},
      {L"建施-2", L"建施-1", true},
      {L"建施-02", L"建施-2", false},  // equal values never come after each other
      {L"建施-2", L"建施-02", false},
      // Different leading texts compare whole, by character codes: 结 (U+7ED3) comes after 建 (U+5EFA).
      {L"结施-3", L"建施-12", true},
      {L"建施-12", L"结施-3", false},
      {L"a-2", L"A-10", true},  // case counts
      {L"A-10", L"a-2", false},
      {L"建施", L"建施-1", false},  // one without a value: whole texts
      {L"建施-1", L"建施", true},
      {L"建施", L"建施", false},
      {L"", L"", false},
      {L"7", L"10", false},  // digits only: an empty leading text on both sides
      {L"10", L"7", true},
      // Values beyond an int still compare by their digits.
      {L"X-100000000000", L"X-99999999999", true},
      {L"X-99999999999", L"X-100000000000", false},
      {L"X-99999999999", L"X-99999999998", true},
  };
  for (const Case& c : cases) EXPECT_EQ(Drawing_Number_After(c.a, c.b), c.after) << c.a << " vs " << c.b;
}

// Frames of the frame-type search with their markers, in a generated drawing with two layouts besides model
// space. A frame is named by a letter kept in its file name.
class Frame_Order2_List : public ::testing::Test {
 protected:
  void SetUp() override {
    Register_Frame_Marker_Classes();
    frames_test::New_Drawing();
    for (int priority = 0; priority < 3; ++priority) {
      definitions_.push_back(std::make_unique<TK_Customization>());
      definitions_.back()->Priority = priority;
    }
    definitions_.push_back(std::make_unique<TK_Customization>());
    definitions_.back()->Priority = 9;  // outside 0 to 8
  }
  void TearDown() override {
    frames_.clear();
    frames_test::End_Drawing();
    Delete_Frame_Marker_Classes();
  }
  // A 420 x 297 frame at (x, y) found as number of the search, with its marker in space.
  void Add(char name, int number, GcDbObjectId space, double x, double y, const wchar_t* drawing_number = L"",
           int definition = 1) {
    auto frame = std::make_unique<Plot_Drawing2>();
    frame->File_Name = CString(std::wstring(1, static_cast<wchar_t>(name)).c_str());
    frame->Number = number;
    frame->Space = space;
    frame->Min_Corner = {x, y};
    frame->Max_Corner = {x + 420, y + 297};
    frame->Texts[0] = drawing_number;
    frame->Definition = definition < 0 ? nullptr : definitions_[static_cast<std::size_t>(definition)].get();
    auto* marker = new Temp_PlotRec();
    marker->Number = 0;
    marker->State = 1;
    frame->Marker = frames_test::Append(space, marker);
    frames_.push_back(std::move(frame));
  }
  // The names in list order; each marker must carry its position and keep its state.
  std::string Names() {
    std::string names;
    for (std::size_t i = 0; i < frames_.size(); ++i) {
      names += static_cast<char>(frames_[i]->File_Name[0]);
      Temp_PlotRec* marker = nullptr;
      if (gcdbOpenObject(marker, frames_[i]->Marker, GcDb::kForRead) != Gcad::eOk) {
        ADD_FAILURE() << "no marker for " << names.back();
        continue;
      }
      EXPECT_EQ(marker->Number, static_cast<int>(i) + 1) << names;
      EXPECT_EQ(marker->State, 1) << names;
      marker->close();
    }
    return names;
  }
  test_support::Host_Session host_;
  std::vector<std::unique_ptr<TK_Customization>> definitions_;
  Frame_List2 frames_;
};

TEST_F(Frame_Order2_List, TrailingNumbersOrderByValueAndOtherNumbersByCharacterCodes) {
  const GcDbObjectId model = frames_test::Model();
  Add('a', 1, model, 0, 0, L"建施-2");
  Add('b', 2, model, 500, 0, L"建施-10");
  Add('c', 3, model, 1000, 0, L"建施-1");
  Add('d', 4, model, 1500, 0, L"结施-3");
  Add('e', 5, model, 2000, 0, L"建施-12");
  Order_Frames2(frames_, false, 9);
  EXPECT_EQ(Names(), "cabed");
}

TEST_F(Frame_Order2_List, PriorityComesFirstAndWithinItNumberedFramesLeadInTheirOrder) {
  const GcDbObjectId model = frames_test::Model();
  Add('a', 1, model, 0, 0, L"建施-1", 1);
  Add('b', 2, model, 500, 0, L"", 0);  // priority 0 without a number before priority 1 with one
  Add('c', 3, model, 1000, 0, L"", 1);
  Add('d', 4, model, 1500, 0, L"建施-3", 0);
  Add('e', 5, model, 2000, 0, L"建施-2", -1);  // no definition: after every priority
  Add('f', 6, model, 2500, 0, L"建施-0", 3);   // a priority outside 0 to 8 as well
  Add('g', 7, model, 3000, 0, L"", 2);
  Add('h', 8, model, 3500, 0, L"", 1);
  Order_Frames2(frames_, false, 9);
  EXPECT_EQ(Names(), "dbachgfe");
}

TEST_F(Frame_Order2_List, WithoutRegroupingModeNineKeepsTheOrderOfFinding) {
  const GcDbObjectId model = frames_test::Model();
  Add('c', 3, model, 0, 0, L"建施-1");
  Add('a', 1, model, 500, 0, L"建施-3", 2);
  Add('d', 4, model, 1000, 0);
  Add('b', 2, model, 1500, 0, L"建施-2", 0);
  Add('e', 4, model, 2000, 0);  // equal numbers keep their order
  DWG_PLOT_SETTING setting;
  setting.Order_Pattern = 9;
  setting.Order_Mode = 1;
  Order_Frames2(frames_, setting.Order_Mode != 0, setting.Order_Pattern);
  EXPECT_EQ(Names(), "abcde");
  // Regrouping then puts them by priority, numbered ones first within each.
  Order_Frames2(frames_, false, 9);
  EXPECT_EQ(Names(), "bcdea");
}

TEST_F(Frame_Order2_List, WithoutRegroupingSpatialModesKeepTheFramesGroupedBySpace) {
  // Layout B's frames come first in the list, so its group leads; each layout holds a 2 x 2 grid.
  const GcDbObjectId a = frames_test::Layout(L"A", 1);
  const GcDbObjectId b = frames_test::Layout(L"B", 2);
  Add('q', 1, b, 500, 0, L"建施-1");  // lower right
  Add('a', 2, a, 0, 400, L"建施-2");  // upper left
  Add('r', 3, b, 0, 0, L"建施-3");    // lower left
  Add('b', 4, a, 500, 400);           // upper right
  Add('s', 5, b, 0, 400);             // upper left
  Add('c', 6, a, 0, 0);               // lower left
  Add('t', 7, b, 500, 400);           // upper right
  Add('d', 8, a, 500, 0);             // lower right
  for (int mode = 1; mode <= 8; ++mode) {
    Order_Frames2(frames_, true, mode);
    const std::string names = Names();
    EXPECT_EQ(names.substr(0, 4).find_first_not_of("qrst"), std::string::npos) << mode << " " << names;
    EXPECT_EQ(names.substr(4).find_first_not_of("abcd"), std::string::npos) << mode << " " << names;
    if (mode == 1) {
      EXPECT_EQ(names, "strqabcd");  // rows from the top, each from the left
    }
  }
}

}  // namespace
