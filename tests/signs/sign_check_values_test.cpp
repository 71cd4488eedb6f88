/*
 * Checks the arithmetic behind a filed authorisation without a drawing or a dialog. The key
 * derivation is compared with known vectors, then the check value built from code, salt, staff
 * number and dates is tested for its range and its dependence on those inputs. The calendar
 * functions are tested last, on dates held as yyyymmdd integers. The tests share no state and can
 * run in any order.
 */
#include "signs/sign_check_values.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

#include "signs/sign_crypto.h"
#include "signs/sign_dates.h"

namespace {

// Two hex digits a byte, with the leading zero kept so that positions line up: byte 5 becomes
// "05". The buffer's third char holds the terminator.
std::string Hex(const unsigned char* bytes, std::size_t n) {
  std::string out;
  char two[3];
  for (std::size_t i = 0; i < n; ++i) {
    std::snprintf(two, sizeof two, "%02x", bytes[i]);
    out += two;
  }
  return out;
}

TEST(Sign_Crypto, TheWrapperGivesThePublishedPbkdf2Sha256Vectors) {
  struct Case {
    const char* password;
    const char* salt;
    int rounds;
    std::size_t size;
    const char* derived;
  };
  const Case cases[] = {
      {"password", "salt", 1, 32, "1205e6fc161dddfb14f8287977a37bcd63783cab6d92f937beb974ae29ac28af"},
      {"password", "salt", 4096, 32, "c5e99f135ad1f1ab1a7a8b1647f2e6c444cbc2788dc83cdd2b05aa5405d79f43"},
      {"passwd", "salt", 1, 64,
       "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc49ca9cccf179b645991664b39d77ef317c71b845b1e30bd"
       "509112041d3a19783"},
  };
  // SHA-256 yields 32 bytes a block, so the 64-byte case also covers a second block, which the
  // other two do not reach. The output buffer is sized for that largest case.
  for (const Case& c : cases) {
    unsigned char out[64];
    ASSERT_TRUE(Pbkdf2_Sha256(c.password, reinterpret_cast<const unsigned char*>(c.salt), std::string(c.salt).size(),
                              c.rounds, out, c.size));
    EXPECT_EQ(Hex(out, c.size), c.derived) << c.password << " " << c.rounds;
  }
}

TEST(Sign_Check_Values, ValuesLieAboveEveryCodeAndDependOnEachPart) {
  const int base = Sign_Check_Value(123456, 0x1234567u, 42, 20260301, 20260330);
  // Different salts give different values, so a run of them tests the lower bound on more than one
  // sample. The bound is what lets a filed number be told apart from a clear code.
  for (unsigned salt = 0; salt < 40; ++salt) {
    const int v = Sign_Check_Value(123456, salt, 42, 20260301, 20260330);
    EXPECT_GE(v, kSmallest_Check_Value);
    EXPECT_LE(v, INT_MAX);
  }
  EXPECT_EQ(Sign_Check_Value(123456, 0x1234567u, 42, 20260301, 20260330), base);
  EXPECT_TRUE(Filed_Code_Matches(base, 123456, 0x1234567u, 42, 20260301, 20260330));
  struct Case {
    int code;
    unsigned salt;
    int staff, start, end;
  };
  // Each row changes one input and leaves the other four as in base, so a row that still matches
  // points to the input left out of the value.
  const Case others[] = {
      {123457, 0x1234567u, 42, 20260301, 20260330}, {123456, 0x1234568u, 42, 20260301, 20260330},
      {123456, 0x1234567u, 43, 20260301, 20260330}, {123456, 0x1234567u, 42, 20260228, 20260330},
      {123456, 0x1234567u, 42, 20260301, 20261230},
  };
  for (const Case& c : others)
    EXPECT_FALSE(Filed_Code_Matches(base, c.code, c.salt, c.staff, c.start, c.end)) << c.code << " " << c.end;
}

TEST(Sign_Check_Values, AFiledClearCodeStillGrantsItsOwnCodeOnly) {
  // A filed number below the check-value range is compared with the record's code directly: 123
  // matches 123, while 124 does not. Neither 0 nor the negated code passes.
  EXPECT_TRUE(Filed_Code_Matches(123, 123, 99, 42, 20260301, 20260330));
  EXPECT_FALSE(Filed_Code_Matches(124, 123, 99, 42, 20260301, 20260330));
  EXPECT_FALSE(Filed_Code_Matches(0, 123, 99, 42, 20260301, 20260330));
  EXPECT_FALSE(Filed_Code_Matches(-123, 123, 99, 42, 20260301, 20260330));
}

TEST(Sign_Dates, DaysAreCountedOnTheCalendar) {
  EXPECT_EQ(Date_After(20260301, 29), 20260330);
  // The span crosses a month end: 11 days reach 31 October and the other 18 lead to 18 November.
  EXPECT_EQ(Date_After(20261020, 29), 20261118);
  EXPECT_EQ(Date_After(20241231, 1), 20250101);
  EXPECT_EQ(Date_After(20240228, 1), 20240229);
  EXPECT_EQ(Date_After(20260301, 0), 20260301);
  struct Case {
    int start, end, today, left;
  };
  // Both today and the end day count, so the 28th to the 30th leaves 3 and the last day leaves 1.
  // A start after today gives 0, as do impossible dates such as month 13 or 31 February.
  const Case cases[] = {
      {20260301, 20260330, 20260330, 1},
      {20260301, 20260330, 20260331, 0},
      {20260301, 20260330, 20260301, 30},
      {20260305, 20260330, 20260301, 0},
      {20260301, 20260330, 20260328, 3},
      {20260301, 20261301, 20260301, 0},
      {20260301, 20260231, 20260301, 0},
      {0, 0, 20260301, 0},
      {-1, -1, 20260301, 0},
      {19690101, 19691231, 20260301, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Days_Left(c.start, c.end, c.today), c.left) << c.start << ".." << c.end;
}

}  // namespace
