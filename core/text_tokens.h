// The plug-in's own text files: whitespace-separated tokens in the ANSI code page, strings escaped.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "mfc/cstring.h"

// The version number written first into every versioned file and drawing record.
inline constexpr int G_Program_Version = 20260808;

// The longest token a reader takes, in bytes of the code page.
inline constexpr std::size_t kMax_Token_Bytes = 511;

// Tokens read from the bytes of a whole file. Once a read fails, every later read fails too and leaves its
// target unchanged, so a reader of a short file keeps the values its fields had. A real that is a number but
// not a finite one ("nan", "inf", "1e999") is read past and counted, its target unchanged, so it costs only the
// record that holds it.
class Token_Reader {
 public:
  Token_Reader() = default;
  explicit Token_Reader(std::string bytes) : bytes_(std::move(bytes)) {}

  // The next token's bytes, cut to kMax_Token_Bytes at a character boundary and never inside an escape;
  // false at the end.
  [[nodiscard]] bool Next_Token(std::string& token);
  // Whether the last token read was longer than kMax_Token_Bytes and was cut.
  bool Last_Token_Cut() const { return cut_; }
  bool fail() const { return failed_; }
  explicit operator bool() const { return !failed_; }
  // An upper bound of the tokens still in the file: each takes a byte and a separator.
  std::size_t Tokens_Left() const { return (bytes_.size() - pos_ + 1) / 2; }
  std::size_t Bytes_Left() const { return bytes_.size() - pos_; }
  // True when nothing but blanks is left.
  bool At_End() const;
  // Where the next token is looked for, and a return there that also clears a failure: a reader of records
  // steps back to the start of a damaged record to look past it.
  std::size_t Position() const { return pos_; }
  void Resume_At(std::size_t position);

  // A whole token as a decimal integer or real; anything else fails the stream.
  Token_Reader& operator>>(int& value);
  Token_Reader& operator>>(double& value);
  // Reals read past because they were not finite.
  std::size_t Bad_Reals() const { return bad_reals_; }

 private:
  std::string bytes_;
  std::size_t pos_ = 0;
  bool failed_ = false;
  bool cut_ = false;
  std::size_t bad_reals_ = 0;
};

// The bytes of a token file being written; the owner of the file puts them on disk whole.
class Token_Writer {
 public:
  Token_Writer& operator<<(int value);
  // General format, six significant digits: 841, 0.333333, 1e+07. A value that is not finite is written as 0,
  // since no reader takes it back.
  Token_Writer& operator<<(double value);
  void Put_Bytes(std::string_view bytes) { bytes_ += bytes; }
  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// One token converted from the code page into text; at the end of input text keeps its value.
Token_Reader& Read_Token(Token_Reader& in, CString& text);
Token_Writer& Write_Ansi_Chars(Token_Writer& out, const wchar_t* text);
Token_Writer& Write_Ansi_String(Token_Writer& out, const CString& text);

// Blanks become "*?*" and an empty text "<><", so every string stays one token.
CString Escape_Token(const CString& text);
// Escape_Token of text cut so that the escaped form holds at most limit characters; the cut falls before
// escaping, never inside an escape.
CString Escape_Token_Within(const CString& text, int limit);
void Unescape_Token(CString& text);

// A value and its line break, and an escaped string and its line break.
void Write_Value(Token_Writer& out, int value);
void Write_Value(Token_Writer& out, double value);
// The value, or fallback when the value is not finite.
void Write_Value(Token_Writer& out, double value, double fallback);
void Write_Escaped(Token_Writer& out, const CString& text);
// Read_Token then Unescape_Token.
Token_Reader& Read_Escaped(Token_Reader& in, CString& text);
