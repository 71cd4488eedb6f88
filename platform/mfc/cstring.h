// CString: the wide string of MFC, with Windows printf rules (%s takes a wide string).
#pragma once

#include <compare>
#include <cstdarg>
#include <string>
#include <string_view>

#include "win/win_types.h"

// Owns its characters and copies the text it is given. A null text pointer is taken as empty by
// the constructors, assignment, comparison and concatenation. Pointers from GetString, the
// conversion operator or GetBuffer point into text_, so they last only until the string is next
// changed or destroyed.
class CString {
 public:
  CString() = default;
  CString(const wchar_t* text) : text_(text ? text : L"") {}
  // Copies exactly length characters, embedded nulls included, so text needs no terminator but
  // must hold that many. The length must not be negative, as it is cast to an unsigned size.
  CString(const wchar_t* text, int length) : text_(text ? std::wstring(text, static_cast<std::size_t>(length)) : L"") {}
  // A repeat of zero or less gives an empty string; CString(L'x', 3) gives "xxx".
  CString(wchar_t c, int repeat = 1) : text_(static_cast<std::size_t>(repeat > 0 ? repeat : 0), c) {}
  CString(const std::wstring& text) : text_(text) {}
  CString(std::wstring&& text) : text_(std::move(text)) {}
  // Takes the view's own length, so the viewed text needs no terminating null.
  explicit CString(std::wstring_view text) : text_(text) {}
  // Narrow text is taken in the system's ANSI code page.
  explicit CString(const char* ansi);

  int GetLength() const { return static_cast<int>(text_.size()); }
  bool IsEmpty() const { return text_.empty(); }
  void Empty() { text_.clear(); }
  const wchar_t* GetString() const { return text_.c_str(); }
  // Lets a CString be passed where a wide pointer is expected. Variadic arguments do not trigger
  // this conversion, so hand Format a GetString() for %s.
  operator const wchar_t*() const { return text_.c_str(); }
  const std::wstring& Str() const { return text_; }
  // Gives direct write access; changes made through it can invalidate pointers handed out earlier.
  std::wstring& Str() { return text_; }

  // Valid indexes run from 0 to GetLength() - 1. The checked access throws std::out_of_range
  // otherwise, also for the terminating null's position.
  wchar_t GetAt(int index) const { return text_.at(static_cast<std::size_t>(index)); }
  void SetAt(int index, wchar_t c) { text_.at(static_cast<std::size_t>(index)) = c; }
  wchar_t operator[](int index) const { return GetAt(index); }

  CString& operator=(const wchar_t* text) {
    text_ = text ? text : L"";
    return *this;
  }
  CString& operator=(wchar_t c) {
    text_.assign(1, c);
    return *this;
  }
  CString& operator+=(const CString& other) {
    text_ += other.text_;
    return *this;
  }
  CString& operator+=(const wchar_t* text) {
    // Adding a null pointer leaves the text as it is, where the assignment above would empty it.
    if (text) text_ += text;
    return *this;
  }
  CString& operator+=(wchar_t c) {
    text_.push_back(c);
    return *this;
  }
  void Append(const wchar_t* text) { *this += text; }
  void AppendChar(wchar_t c) { text_.push_back(c); }

  int Compare(const wchar_t* other) const;
  int CompareNoCase(const wchar_t* other) const;

  int Find(wchar_t c, int start = 0) const;
  int Find(const wchar_t* sub, int start = 0) const;
  int ReverseFind(wchar_t c) const;
  int FindOneOf(const wchar_t* chars) const;

  CString Left(int count) const;
  CString Right(int count) const;
  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  CString SpanIncluding(const wchar_t* chars) const;
  CString SpanExcluding(const wchar_t* chars) const;
  // Begin with start at 0 and pass the same variable to each call; -1 in it, not the returned text
  // alone, marks the end.
  CString Tokenize(const wchar_t* separators, int& start) const;

  CString& MakeUpper();
  CString& MakeLower();
  CString& MakeReverse();
  // Trims white space (space, tab, line ends) or the given characters.
  CString& Trim();
  CString& TrimLeft();
  CString& TrimRight();
  CString& Trim(const wchar_t* chars);
  CString& TrimLeft(const wchar_t* chars);
  CString& TrimRight(const wchar_t* chars);
  CString& TrimLeft(wchar_t c);
  CString& TrimRight(wchar_t c);

  int Replace(wchar_t from, wchar_t to);
  int Replace(const wchar_t* from, const wchar_t* to);
  int Remove(wchar_t c);
  int Insert(int index, wchar_t c);
  int Insert(int index, const wchar_t* text);
  // Returns the new length, as Insert does, while Replace and Remove return how many matches they
  // handled.
  int Delete(int index, int count = 1);
  void Truncate(int length);

  void Format(const wchar_t* format, ...);
  void AppendFormat(const wchar_t* format, ...);
  void FormatV(const wchar_t* format, va_list args);

  // A writable buffer of at least min_length characters; ReleaseBuffer takes the text up to its end.
  wchar_t* GetBuffer(int min_length = 0);
  wchar_t* GetBufferSetLength(int length);
  // Call this after writing and before using the text again. The default cuts at the first null;
  // pass the length when the written text contains nulls.
  void ReleaseBuffer(int new_length = -1);

  friend bool operator==(const CString& a, const CString& b) { return a.text_ == b.text_; }
  // A null pointer equals an empty string.
  friend bool operator==(const CString& a, const wchar_t* b) { return a.text_ == (b ? b : L""); }
  // Orders by character value, so case counts and "Z" sorts before "a"; the relational operators
  // between two CStrings derive from it.
  friend std::strong_ordering operator<=>(const CString& a, const CString& b) { return a.text_ <=> b.text_; }
  friend CString operator+(const CString& a, const CString& b) { return CString(a.text_ + b.text_); }
  friend CString operator+(const CString& a, const wchar_t* b) { return CString(a.text_ + (b ? b : L"")); }
  friend CString operator+(const wchar_t* a, const CString& b) { return CString((a ? a : L"") + b.text_); }
  friend CString operator+(const CString& a, wchar_t b) { return CString(a.text_ + b); }
  friend CString operator+(wchar_t a, const CString& b) { return CString(a + b.text_); }

 private:
  std::wstring text_;
  std::size_t buffer_length_ = 0;
};

// The narrow string of multibyte programs, text in the system's ANSI code page.
class CStringA {
 public:
  CStringA() = default;
  CStringA(const char* text) : text_(text ? text : "") {}
  CStringA(const std::string& text) : text_(text) {}
  explicit CStringA(const wchar_t* wide);
  // Goes through a plain pointer, so the conversion stops at the first embedded null.
  explicit CStringA(const CString& wide) : CStringA(wide.GetString()) {}
  // Counts bytes rather than characters: one that takes two bytes in the code page adds 2.
  int GetLength() const { return static_cast<int>(text_.size()); }
  bool IsEmpty() const { return text_.empty(); }
  const char* GetString() const { return text_.c_str(); }
  operator const char*() const { return text_.c_str(); }
  const std::string& Str() const { return text_; }
  friend bool operator==(const CStringA& a, const CStringA& b) { return a.text_ == b.text_; }

 private:
  std::string text_;
};
