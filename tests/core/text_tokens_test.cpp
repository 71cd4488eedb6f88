/*
 * Checks the text format in which fields are stored as whitespace-separated tokens, and the
 * versioned record fields built on it. Token_Writer ends each value with a newline and
 * Token_Reader takes the tokens back in the same order, so one token too many or too few shifts
 * every field behind it. Strings therefore escape spaces as "*?*" and stand as "<><" when empty.
 * The remaining tests fix what happens to over-long tokens, failed reads, fields of other versions
 * and reals that are not finite.
 */
#include "core/text_tokens.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "core/record_fields.h"

namespace {

std::string Written(const CString& text) {
  Token_Writer out;
  Write_Escaped(out, text);
  return out.Bytes();
}

CString Read_Back(const std::string& bytes) {
  Token_Reader in(bytes);
  // A preset text makes a read that stores nothing show up as "unchanged" instead of passing for
  // an empty string.
  CString text = L"unchanged";
  Read_Escaped(in, text);
  return text;
}

TEST(Text_Tokens, StringsStayOneTokenAndComeBack) {
  struct Case {
    const wchar_t* text;
    const char* bytes;
    const wchar_t* back;
  };
  // The escapes themselves are not protected: a text that is literally "<><" reads back empty, and
  // a literal "*?*" reads back as a space. The wide space U+3000 is written as its two bytes,
  // unescaped.
  const Case cases[] = {
      {L"", "<><\n", L""},
      {L"A B  C", "A*?*B*?**?*C\n", L"A B  C"},
      {L"<><", "<><\n", L""},
      {L"x*?*y", "x*?*y\n", L"x y"},
      {L"批打印", "\xC5\xFA\xB4\xF2\xD3\xA1\n", L"批打印"},
      {L"\u3000间", "\xA1\xA1\xBC\xE4\n", L"\u3000间"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Written(c.text), c.bytes) << c.bytes;
    EXPECT_EQ(Read_Back(Written(c.text)), CString(c.back)) << c.bytes;
  }
}

TEST(Text_Tokens, NumbersUseSixSignificantDigits) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      {0.1, "0.1\n"},  {0.0000001, "1e-07\n"}, {841.0, "841\n"}, {0.333333333, "0.333333\n"}, {12.3456789, "12.3457\n"},
      {1e7, "1e+07\n"}};
  for (const auto& c : cases) {
    Token_Writer out;
    Write_Value(out, c.value);
    EXPECT_EQ(out.Bytes(), c.text);
  }
  Token_Writer out;
  Write_Value(out, -3);
  EXPECT_EQ(out.Bytes(), "-3\n");
  // Line ends, tabs, runs of spaces, a leading plus and a capital E must all be accepted.
  Token_Reader in("1e-07\r\n  -3\t+5 2.5E3");
  double real = 0;
  int a = 0, b = 0;
  double c = 0;
  in >> real >> a >> b >> c;
  EXPECT_FALSE(in.fail());
  EXPECT_DOUBLE_EQ(real, 1e-07);
  EXPECT_EQ(a, -3);
  EXPECT_EQ(b, 5);
  EXPECT_DOUBLE_EQ(c, 2500);
}

TEST(Text_Tokens, AFailedReadKeepsEveryLaterValue) {
  // The second read fails on a word, on a number too large for int, on "nan" for an int, or at the
  // end of input. The target then keeps its -1, and the failure sticks: the 8 behind it would
  // parse but must not be stored.
  for (const char* bytes : {"7 x 8 word", "7 99999999999 8 word", "7 nan 8 word", "7"}) {
    Token_Reader in(bytes);
    int first = -1, second = -1, third = -1;
    CString word = L"kept";
    in >> first >> second >> third;
    Read_Token(in, word);
    EXPECT_EQ(first, 7) << bytes;
    EXPECT_EQ(second, -1) << bytes;
    EXPECT_EQ(third, -1) << bytes;
    EXPECT_EQ(word, L"kept") << bytes;
    EXPECT_TRUE(in.fail()) << bytes;
  }
}

TEST(Text_Tokens, AnOverLongTokenIsCutOnACharacterAndTheNextFieldStaysInStep) {
  std::string bytes;
  for (int i = 0; i < 300; ++i) bytes += "\xC5\xFA";  // 600 bytes of 批
  Token_Reader in(bytes + " 42");
  CString text;
  int next = 0;
  Read_Token(in, text);
  in >> next;
  // 255 two-byte characters make 510 bytes; a 256th would need 512 and pass the 511-byte limit.
  // The rest of the token is skipped, not left for the next read, which is why 42 still arrives.
  EXPECT_EQ(text, CString(std::wstring(255, L'批')));
  EXPECT_EQ(next, 42);
}

TEST(Text_Tokens, ACutNeitherSplitsAnEscapeNorDropsWhatIsNoEscape) {
  const std::string han = "\xC5\xFA";  // 批
  std::string wide_254, wide_255;
  for (int i = 0; i < 254; ++i) wide_254 += han;
  wide_255 = wide_254 + han;
  struct Case {
    std::string token;
    std::wstring back;
  };
  const std::wstring a507(507, L'a'), a508(508, L'a'), a509(509, L'a'), a510(510, L'a');
  // Tokens are cut to 511 bytes, and an escape left incomplete there is dropped whole. Telling it
  // from plain text takes the bytes beyond the cut: 510 letters followed by "*?*b" or by "*b"
  // share their first 511 bytes, yet the star is dropped in the first and kept in the second.
  const Case cases[] = {
      {std::string(507, 'a') + "*?*b", a507 + L" b"},   // 511 bytes: not cut
      {std::string(508, 'a') + "*?*b", a508 + L" "},    // the cut falls just after a whole escape
      {std::string(509, 'a') + "*?*b", a509},           // inside an escape, after "*?"
      {std::string(510, 'a') + "*?*b", a510},           // inside an escape, after "*"
      {std::string(508, 'a') + "*?**?*", a508 + L" "},  // a second escape starts at the cut
      {std::string(509, 'a') + "**?*", a509 + L"*"},    // the escape starts one star later
      {std::string(510, 'a') + "*b", a510 + L"*"},      // a lone star is text
      {std::string(509, 'a') + "*?b", a509 + L"*?"},    // and so is a star and question mark
      {wide_254 + "*?*b", std::wstring(254, L'批') + L" "},
      {wide_255 + "*?*b", std::wstring(255, L'批')},
  };
  for (const Case& c : cases) {
    Token_Reader in(c.token + " 1");
    CString text;
    int next = 0;
    Read_Escaped(in, text);
    in >> next;
    // The first 500 bytes are filler, so only the tail that tells the cases apart is printed.
    EXPECT_EQ(text.Str(), c.back) << c.token.substr(500);
    EXPECT_EQ(next, 1) << c.token.substr(500);
  }
}

TEST(Text_Tokens, StringsAreCutBeforeEscaping) {
  // The limit applies to the escaped length, but whole source characters are dropped: "A B" needs
  // 5, a limit of 4 leaves "A*?*", and at 3 the space no longer fits.
  EXPECT_EQ(Escape_Token_Within(L"A B", 3), L"A");
  EXPECT_EQ(Escape_Token_Within(L"A B", 4), L"A*?*");
  EXPECT_EQ(Escape_Token_Within(L"A B", 5), L"A*?*B");
  EXPECT_EQ(Escape_Token_Within(CString(L'x', 299), 299), CString(L'x', 299));
  EXPECT_EQ(Escape_Token_Within(CString(L'x', 300), 299), CString(L'x', 299));
  EXPECT_EQ(Escape_Token_Within(L"", 99), L"<><");
}

TEST(Text_Tokens, ATabInsideAStringShiftsTheFieldsAfterIt) {
  Token_Writer out;
  // A tab is written as it is, so the reader sees two tokens, "a" and "b". The int read then meets
  // "b" and fails before reaching the 5.
  Write_Escaped(out, L"a\tb");
  Write_Value(out, 5);
  Token_Reader in(out.Bytes());
  CString text;
  int value = 0;
  Read_Escaped(in, text);
  in >> value;
  EXPECT_EQ(text, L"a");
  EXPECT_TRUE(in.fail());
}

TEST(Record_Fields, OlderVersionsLeaveLaterFieldsAlone) {
  Token_Reader in("1 2");
  Token_Fields_In fields(in, 20200101);
  int old_field = 0, new_field = 9, next = 0;
  fields.Int(old_field);
  // The reader's version is below this bound, so the field keeps its 9 and uses up no token; the 2
  // is left for the next field.
  fields.Int(new_field, Since(20210101));
  fields.Int(next, After(20191231));
  EXPECT_EQ(old_field, 1);
  EXPECT_EQ(new_field, 9);
  EXPECT_EQ(next, 2);
}

}  // namespace

namespace {

TEST(Text_Tokens, ARealThatIsNotFiniteIsNeverWrittenAndIsReadPastAlone) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const double bad : {inf, -inf, nan}) {
    Token_Writer out;
    Write_Value(out, bad);
    // The third argument replaces the 0 that otherwise stands in for a value that is not finite.
    Write_Value(out, bad, 7.5);
    EXPECT_EQ(out.Bytes(), "0\n7.5\n");
  }
  // Every non-finite spelling is read past: the value keeps what it had and the next fields still come.
  for (const char* bad : {"nan", "-nan", "inf", "-inf", "infinity", "1e999", "-1e999"}) {
    // 1e999 is spelled as a number but overflows a double, so it is treated like "inf". Unlike
    // "nan" read into an int, these do not fail the stream; they are counted in Bad_Reals.
    Token_Reader in(std::string("1.5 ") + bad + " 2.5 9 word");
    double a = 0, b = -1, c = 0;
    int d = 0;
    CString word;
    in >> a >> b >> c >> d;
    Read_Token(in, word);
    EXPECT_FALSE(in.fail()) << bad;
    EXPECT_EQ(in.Bad_Reals(), 1u) << bad;
    EXPECT_DOUBLE_EQ(b, -1) << bad;
    EXPECT_DOUBLE_EQ(c, 2.5) << bad;
    EXPECT_EQ(d, 9) << bad;
    EXPECT_EQ(word, L"word") << bad;
  }
  // Not a number at all still fails the stream.
  Token_Reader in("1.5x 2");
  double a = 0;
  in >> a;
  // The valid start "1.5" is not enough: the whole token has to be a number.
  EXPECT_TRUE(in.fail());
}

// A record's reals, for the field writer's defaults.
struct Two_Reals {
  double First = 4.0;
  double Second = -2.0;
  template <class Fields>
  void Transfer(Fields& f) {
    f.Real(First);
    f.Real(Second);
  }
};

TEST(Record_Fields, ARealThatIsNotFiniteIsWrittenAsItsFieldsDefault) {
  Token_Writer out;
  Token_Fields_Out fields(out, Default_Reals<Two_Reals>());
  Two_Reals record{std::numeric_limits<double>::infinity(), 3.0};
  record.Transfer(fields);
  // One writer serves several records. After this step the fields are matched from the first
  // again, so the NaN in the second record's Second becomes -2, just as the infinity in the first
  // record's First became 4.
  fields.Next_Record();
  record = {1.0, std::numeric_limits<double>::quiet_NaN()};
  record.Transfer(fields);
  EXPECT_EQ(out.Bytes(), "4\n3\n1\n-2\n");
}

}  // namespace
