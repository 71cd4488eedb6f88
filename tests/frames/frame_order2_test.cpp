#include "frames/frame_order2.h"

#include <gtest/gtest.h>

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
  for (const Case& c : cases)
    EXPECT_EQ(Drawing_Number_After(c.a, c.b), c.after) << c.a << " vs " << c.b;
}

}  // namespace
