/*
 * Implements searching, cutting, editing and formatting over one std::wstring, with positions and
 * lengths as int and -1 for a search that finds nothing. The cutting methods return new strings,
 * while trimming, case changes, replacing and inserting work in place. Code page conversion
 * happens only in the two constructors that cross between narrow and wide text. Direct writing
 * takes two steps: GetBuffer or GetBufferSetLength hands out the storage, then ReleaseBuffer
 * settles the length.
 */
#include "mfc/cstring.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <cwctype>

#include "win/code_page.h"
#include "win/format.h"
#include "win/unicode.h"

namespace {

// The default set for the trim methods holds ASCII white space only, so a full-width space
// (U+3000) is not trimmed.
constexpr const wchar_t* kWhiteSpace = L" \t\r\n\f\v";

}  // namespace

CString::CString(const char* ansi) : text_(ansi ? win::Ansi_To_Wide(ansi) : std::wstring()) {}

CStringA::CStringA(const wchar_t* wide) : text_(wide ? win::Wide_To_Ansi(wide) : std::string()) {}

// The library promises only the sign of its result, so it is reduced to -1, 0 or 1. A null pointer
// compares as empty text.
int CString::Compare(const wchar_t* other) const {
  const int c = text_.compare(other ? other : L"");
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

int CString::CompareNoCase(const wchar_t* other) const {
  const std::wstring a = win::To_Lower(text_);
  const std::wstring b = win::To_Lower(other ? other : L"");
  const int c = a.compare(b);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// A start equal to the length is allowed and simply finds nothing, while one beyond it or below
// zero gives -1 at once.
int CString::Find(wchar_t c, int start) const {
  if (start < 0 || start > GetLength()) return -1;
  const auto pos = text_.find(c, static_cast<std::size_t>(start));
  return pos == std::wstring::npos ? -1 : static_cast<int>(pos);
}

// An empty sub matches at start itself, even when start equals the length.
int CString::Find(const wchar_t* sub, int start) const {
  if (sub == nullptr || start < 0 || start > GetLength()) return -1;
  const auto pos = text_.find(sub, static_cast<std::size_t>(start));
  return pos == std::wstring::npos ? -1 : static_cast<int>(pos);
}

int CString::ReverseFind(wchar_t c) const {
  const auto pos = text_.rfind(c);
  return pos == std::wstring::npos ? -1 : static_cast<int>(pos);
}

int CString::FindOneOf(const wchar_t* chars) const {
  const auto pos = text_.find_first_of(chars ? chars : L"");
  return pos == std::wstring::npos ? -1 : static_cast<int>(pos);
}

CString CString::Left(int count) const {
  count = std::clamp(count, 0, GetLength());
  return CString(text_.substr(0, static_cast<std::size_t>(count)));
}

// The clamp keeps the subtraction from wrapping: Right(2) of "abcdef" starts at 4 and gives "ef",
// and Right(9) gives the whole text.
CString CString::Right(int count) const {
  count = std::clamp(count, 0, GetLength());
  return CString(text_.substr(text_.size() - static_cast<std::size_t>(count)));
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const {
  if (first < 0) first = 0;
  if (count < 0) count = 0;
  if (first >= GetLength()) return CString();
  // Limiting by what remains after first avoids adding first and count, which could overflow for a
  // large count.
  count = std::min(count, GetLength() - first);
  return CString(text_.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(count)));
}

// Returns the leading run made only of the given characters: "123abc" with "0123456789" gives
// "123". A null set gives an empty string, whereas SpanExcluding then returns the whole text.
CString CString::SpanIncluding(const wchar_t* chars) const {
  const auto pos = text_.find_first_not_of(chars ? chars : L"");
  return CString(pos == std::wstring::npos ? text_ : text_.substr(0, pos));
}

CString CString::SpanExcluding(const wchar_t* chars) const {
  const auto pos = text_.find_first_of(chars ? chars : L"");
  return CString(pos == std::wstring::npos ? text_ : text_.substr(0, pos));
}

// Skips leading separators, so empty tokens are never returned. For "a,,b" with ",", start goes 0,
// 2, 5 while "a" and "b" come back; the next call returns an empty string and sets start to -1.
CString CString::Tokenize(const wchar_t* separators, int& start) const {
  if (start < 0 || start >= GetLength()) {
    start = -1;
    return CString();
  }
  const std::wstring seps = separators ? separators : L"";
  const auto begin = text_.find_first_not_of(seps, static_cast<std::size_t>(start));
  if (begin == std::wstring::npos) {
    start = -1;
    return CString();
  }
  auto end = text_.find_first_of(seps, begin);
  if (end == std::wstring::npos) end = text_.size();
  // Steps over the separator that ended the token. After the last token this is one past the
  // length, which the check at the top turns into -1 on the next call.
  start = static_cast<int>(end + 1);
  return CString(text_.substr(begin, end - begin));
}

CString& CString::MakeUpper() {
  // The result follows the C locale in force, and each character is mapped to one character, so
  // the length stays the same.
  for (auto& c : text_) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
  return *this;
}

CString& CString::MakeLower() {
  for (auto& c : text_) c = win::Fold_Case(c);
  return *this;
}

CString& CString::MakeReverse() {
  std::reverse(text_.begin(), text_.end());
  return *this;
}

CString& CString::Trim() { return Trim(kWhiteSpace); }
CString& CString::TrimLeft() { return TrimLeft(kWhiteSpace); }
CString& CString::TrimRight() { return TrimRight(kWhiteSpace); }

CString& CString::Trim(const wchar_t* chars) {
  // Cutting the end first leaves TrimLeft fewer characters to move.
  TrimRight(chars);
  return TrimLeft(chars);
}

CString& CString::TrimLeft(const wchar_t* chars) {
  const auto pos = text_.find_first_not_of(chars ? chars : L"");
  // When nothing but trimmed characters is found, pos is npos and the whole text goes. A null set
  // matches no character, so nothing is removed.
  text_.erase(0, pos == std::wstring::npos ? text_.size() : pos);
  return *this;
}

CString& CString::TrimRight(const wchar_t* chars) {
  const auto pos = text_.find_last_not_of(chars ? chars : L"");
  text_.erase(pos == std::wstring::npos ? 0 : pos + 1);
  return *this;
}

CString& CString::TrimLeft(wchar_t c) {
  // The closing zero makes this a proper string; trimming the null character therefore gives an
  // empty set and changes nothing.
  const wchar_t chars[2] = {c, 0};
  return TrimLeft(chars);
}

CString& CString::TrimRight(wchar_t c) {
  const wchar_t chars[2] = {c, 0};
  return TrimRight(chars);
}

int CString::Replace(wchar_t from, wchar_t to) {
  int n = 0;
  for (auto& c : text_)
    if (c == from) {
      c = to;
      ++n;
    }
  return n;
}

int CString::Replace(const wchar_t* from, const wchar_t* to) {
  if (from == nullptr || *from == 0) return 0;
  // Copies are taken because from or to may point into this very string, which the loop changes.
  const std::wstring f = from;
  const std::wstring t = to ? to : L"";
  int n = 0;
  std::size_t pos = 0;
  while ((pos = text_.find(f, pos)) != std::wstring::npos) {
    text_.replace(pos, f.size(), t);
    // Continues behind the inserted text, so a replacement that contains from is not searched
    // again: replacing "a" by "aa" in "aba" gives "aabaa" and returns 2.
    pos += t.size();
    ++n;
  }
  return n;
}

int CString::Remove(wchar_t c) {
  const auto before = text_.size();
  text_.erase(std::remove(text_.begin(), text_.end(), c), text_.end());
  return static_cast<int>(before - text_.size());
}

int CString::Insert(int index, wchar_t c) {
  index = std::clamp(index, 0, GetLength());
  text_.insert(static_cast<std::size_t>(index), 1, c);
  return GetLength();
}

int CString::Insert(int index, const wchar_t* text) {
  index = std::clamp(index, 0, GetLength());
  text_.insert(static_cast<std::size_t>(index), text ? text : L"");
  return GetLength();
}

int CString::Delete(int index, int count) {
  if (index < 0) index = 0;
  // The erase stops at the end by itself, so Delete(3, 100) on "abcdef" leaves "abc".
  if (index < GetLength() && count > 0) text_.erase(static_cast<std::size_t>(index), static_cast<std::size_t>(count));
  return GetLength();
}

// Only shortens; a negative length or one not below the current length changes nothing.
void CString::Truncate(int length) {
  if (length >= 0 && length < GetLength()) text_.resize(static_cast<std::size_t>(length));
}

void CString::Format(const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  // The new text is built before text_ is assigned, so an argument may point into the old text.
  text_ = win::Format_V(format, args);
  va_end(args);
}

void CString::AppendFormat(const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  text_ += win::Format_V(format, args);
  va_end(args);
}

void CString::FormatV(const wchar_t* format, va_list args) { text_ = win::Format_V(format, args); }

wchar_t* CString::GetBuffer(int min_length) {
  // One spare character past the requested room, so a writer's terminating null stays inside the string.
  const std::size_t room = static_cast<std::size_t>(std::max(min_length, GetLength()));
  // The added nulls count in GetLength until ReleaseBuffer cuts them: GetBuffer(10) on "abc" makes
  // the length 11.
  text_.resize(room + 1, L'\0');
  buffer_length_ = text_.size();
  return text_.data();
}

wchar_t* CString::GetBufferSetLength(int length) {
  // Shortens the text or pads it with nulls to exactly length, with no spare character to write
  // into.
  text_.resize(static_cast<std::size_t>(length > 0 ? length : 0));
  buffer_length_ = text_.size();
  return text_.data();
}

void CString::ReleaseBuffer(int new_length) {
  if (new_length < 0) {
    // Without a given length the text ends at the first null. If there is none, the full size is
    // kept.
    const auto end = text_.find(L'\0');
    if (end != std::wstring::npos) text_.resize(end);
  } else {
    text_.resize(static_cast<std::size_t>(new_length));
  }
  buffer_length_ = 0;
}
