/*
 * Reads and writes values as tokens separated by white space, with text in the system code page.
 * The reader walks its bytes by pos_, and each value is taken through Next_Token; a failure sets
 * failed_, which refuses further tokens until Resume_At clears it. Strings are escaped before they
 * are converted and written, and unescaped after reading, so that blanks or an empty string cannot
 * shift the fields that follow.
 */
#include "core/text_tokens.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "win/code_page.h"

namespace {

bool Is_Space(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool Ends_Token(unsigned char c) { return c == 0 || Is_Space(c); }

// Bytes of the character that starts with lead in the system code page.
std::size_t Char_Bytes(unsigned char lead) {
  switch (GetACP()) {
    case 932:
      // The bytes between the two ranges are single-byte characters in this code page.
      return (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC) ? 2 : 1;
    case 936:
    case 949:
    case 950:
      return lead >= 0x81 && lead <= 0xFE ? 2 : 1;
    case CP_UTF8:
      return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    default:
      return 1;
  }
}

// The longest prefix of at most max bytes that ends on a character boundary.
std::size_t Whole_Chars(std::string_view bytes, std::size_t max) {
  // Walks from the start, because a byte looked at alone may be the first or second half of a
  // character. With two-byte characters and a max of 5, the result is 4.
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t step = Char_Bytes(static_cast<unsigned char>(bytes[at]));
    if (at + step > max) break;
    at += step;
  }
  // A character broken off at the end can step past the size, so the result is limited to it.
  return at < bytes.size() ? at : bytes.size();
}

// The cut moved back to the start of an escape it would split, finding escapes as Unescape_Token does (leftmost,
// not overlapping). '*' and '?' are never the second byte of a character in the code pages read, so bytes will do.
std::size_t Cut_Outside_Escapes(std::string_view token, std::size_t cut) {
  constexpr std::string_view kEscape = "*?*";
  // An escape at 10 with a cut at 12 would end at 13, so the cut moves back to 10. A search that
  // finds nothing returns npos, which ends the loop.
  for (std::size_t at = token.find(kEscape); at < cut; at = token.find(kEscape, at + kEscape.size()))
    if (at + kEscape.size() > cut) return at;
  return cut;
}

}  // namespace

bool Token_Reader::Next_Token(std::string& token) {
  if (failed_) return false;
  while (pos_ < bytes_.size() && Ends_Token(static_cast<unsigned char>(bytes_[pos_]))) ++pos_;
  const std::size_t start = pos_;
  while (pos_ < bytes_.size() && !Ends_Token(static_cast<unsigned char>(bytes_[pos_]))) ++pos_;
  // Only separators were left, so the end of the bytes counts as a failed read.
  if (pos_ == start) {
    failed_ = true;
    return false;
  }
  const std::string_view whole(bytes_.data() + start, pos_ - start);
  cut_ = whole.size() > kMax_Token_Bytes;
  if (!cut_) {
    token.assign(whole);
    return true;
  }
  // An over-long token is cut and the rest of it skipped, so the fields after it stay in step.
  token.assign(whole.substr(0, Cut_Outside_Escapes(whole, Whole_Chars(whole, kMax_Token_Bytes))));
  return true;
}

bool Token_Reader::At_End() const {
  for (std::size_t at = pos_; at < bytes_.size(); ++at)
    if (!Ends_Token(static_cast<unsigned char>(bytes_[at]))) return false;
  return true;
}

void Token_Reader::Resume_At(std::size_t position) {
  pos_ = std::min(position, bytes_.size());
  failed_ = false;
  cut_ = false;
}

Token_Reader& Token_Reader::operator>>(int& value) {
  std::string token;
  if (!Next_Token(token)) return *this;
  const char* first = token.data();
  const char* last = first + token.size();
  // from_chars accepts a minus sign but no plus.
  if (first != last && *first == '+') ++first;
  int parsed = 0;
  const auto [end, error] = std::from_chars(first, last, parsed);
  // The whole token must be an integer: "12.5" stops at the point and fails, and value keeps what
  // it held.
  if (error != std::errc() || end != last)
    failed_ = true;
  else
    value = parsed;
  return *this;
}

Token_Reader& Token_Reader::operator>>(double& value) {
  std::string token;
  if (!Next_Token(token)) return *this;
  const char* first = token.data();
  const char* last = first + token.size();
  if (first != last && *first == '+') ++first;
  double parsed = 0.0;
  const auto [end, error] = std::from_chars(first, last, parsed);
  // Text that is no number fails the reader. A well-formed real that is out of range or not
  // finite, such as 1e999 or inf, is only counted in bad_reals_: value stays as it was and reading
  // goes on.
  if (end != last || (error != std::errc() && error != std::errc::result_out_of_range))
    failed_ = true;
  else if (error != std::errc() || !std::isfinite(parsed))
    ++bad_reals_;
  else
    value = parsed;
  return *this;
}

Token_Writer& Token_Writer::operator<<(int value) {
  char text[16];
  const auto result = std::to_chars(text, text + sizeof text, value);
  // to_chars writes no terminating zero, so the end comes from its result.
  bytes_.append(text, result.ptr);
  return *this;
}

Token_Writer& Token_Writer::operator<<(double value) {
  if (!std::isfinite(value)) value = 0.0;
  char text[32];
  // %g keeps six significant digits: 1234567 is written as 1.23457e+06.
  const int n = std::snprintf(text, sizeof text, "%g", value);
  if (n > 0) bytes_.append(text, static_cast<std::size_t>(n));
  return *this;
}

Token_Reader& Read_Token(Token_Reader& in, CString& text) {
  std::string token;
  if (in.Next_Token(token)) text = CString(win::Ansi_To_Wide(token));
  return in;
}

Token_Writer& Write_Ansi_Chars(Token_Writer& out, const wchar_t* text) {
  if (text != nullptr) out.Put_Bytes(win::Wide_To_Ansi(text));
  return out;
}

Token_Writer& Write_Ansi_String(Token_Writer& out, const CString& text) {
  out.Put_Bytes(win::Wide_To_Ansi(text.Str()));
  return out;
}

CString Escape_Token(const CString& text) {
  CString copy = text;
  copy.Replace(L" ", L"*?*");
  // An empty string would leave no token, and the reader would take the next field in its place.
  if (copy.IsEmpty()) copy = L"<><";
  return copy;
}

CString Escape_Token_Within(const CString& text, int limit) {
  int kept = 0;
  int length = 0;
  for (const wchar_t c : text.Str()) {
    // A blank counts as the three characters of its escape: "A B" within 4 keeps "A " and gives
    // "A*?*", within 3 only "A". Cutting before escaping means no escape is split.
    const int width = c == L' ' ? 3 : 1;
    if (length + width > limit) break;
    length += width;
    ++kept;
  }
  return Escape_Token(text.Left(kept));
}

void Unescape_Token(CString& text) {
  text.Replace(L"*?*", L" ");
  if (text == L"<><") text.Empty();
}

void Write_Value(Token_Writer& out, int value) {
  out << value;
  Write_Ansi_Chars(out, L"\n");
}

void Write_Value(Token_Writer& out, double value) {
  out << value;
  Write_Ansi_Chars(out, L"\n");
}

void Write_Value(Token_Writer& out, double value, double fallback) {
  // A fallback that is itself not finite is written as 0 by the stream operator.
  Write_Value(out, std::isfinite(value) ? value : fallback);
}

void Write_Escaped(Token_Writer& out, const CString& text) {
  Write_Ansi_String(out, Escape_Token(text));
  Write_Ansi_Chars(out, L"\n");
}

Token_Reader& Read_Escaped(Token_Reader& in, CString& text) {
  CString token;
  bool had = !in.fail();
  Read_Token(in, token);
  // text changes only after a successful read, so a missing field keeps its earlier value.
  if (had && !in.fail()) {
    Unescape_Token(token);
    text = token;
  }
  return in;
}
