// DXF group pairs: reading ASCII and binary files into pairs, decoding text, and writing pairs back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gcad/db/gcdb_types.h"

namespace gcdxf {

// One pair as read: text still in the file's bytes until the code page is known.
struct Raw_Pair {
  int code = 0;
  std::string bytes;  // text, handles and binary chunks (binary already as bytes)
  double real = 0.0;
  std::int64_t integer = 0;
  std::size_t line = 0;  // line of the group code (ASCII) or byte offset (binary)
};

// One pair as the streaming reader gives it: `text` points into the file's bytes (or, for hex data, into the
// reader's own buffer) and stays valid until the next pair is read.
struct Pair_View {
  int code = 0;
  std::string_view text;  // text, handles and binary chunks (binary already as bytes)
  double real = 0.0;
  std::int64_t integer = 0;
  std::size_t line = 0;  // line of the group code (ASCII) or byte offset (binary)
};

// Reads pairs one at a time from ASCII or binary DXF bytes, converting numbers as they come. Every length is
// checked against the bytes left; the first error ends the pairs and is kept.
class Pair_Reader {
 public:
  Pair_Reader(std::string_view data, const std::wstring& fileName);
  bool Binary() const { return binary_; }
  // The next pair; false at the end of the bytes or on an error.
  bool Next(Pair_View& pair) {
    return mode_ == Mode::Ascii ? Next_Ascii(pair) : mode_ == Mode::Binary && Next_Binary(pair);
  }
  // The pairs up to the next group 0, straight into `groups` from `filled` on (the vector grown as needed) as
  // Fill_Group fills them from what Next gives; that group 0 is left in `pair`, and the result is Next's for it.
  // `first` is set to the line of the first pair read, when one is; `start` to where `pair` starts. `facts` is
  // set when a group filled has a code Is_Entity_Fact names.
  bool Next_Groups(GcDbGroups& groups, std::size_t& filled, Pair_View& pair, bool utf8, unsigned codePage,
                   std::size_t& first, std::size_t& start, bool& facts);
  const std::wstring& Error() const { return error_; }
  // Bytes consumed so far.
  std::size_t Position() const { return pos_; }
  // Where the reader stands, as errors name it: the last line read (ASCII) or the byte offset (binary).
  std::size_t Reached() const { return binary_ ? pos_ : line_; }
  // Bytes left unread after the EOF record (the pairs end there), and where that record stood.
  std::size_t After_Eof() const { return after_eof_; }
  std::size_t Eof_At() const { return eof_at_; }

 private:
  bool Next_Ascii(Pair_View& pair);
  bool Next_Binary(Pair_View& pair);
  // The full ASCII parse, for what the fast path leaves: any code line, and any value line.
  bool Next_Ascii_Slow(Pair_View& pair);
  bool Code_Line(int& code);
  bool Value_Line(Pair_View& pair, int code, std::size_t codeAt);
  bool Reached_Eof(std::size_t line);
  bool Fail(std::size_t where, const std::wstring& what);
  std::string_view data_;
  std::wstring file_;
  std::size_t pos_ = 0, line_ = 0;
  std::size_t after_eof_ = 0, eof_at_ = 0;
  bool binary_ = false, wide_ = false;
  bool in_dimstyle_ = false;  // binary: the record read is a dimension style
  enum class Mode : std::uint8_t { Ascii, Binary, Done };
  Mode mode_ = Mode::Ascii;  // one test a pair says where to go
  std::string hex_;          // decoded hex data of the current pair
  std::wstring error_;
};

// The codes an entity record is looked through for before its object is made: its handle (5, 105), the
// follower flag (66), the space (67), a subclass marker (100) and xdata (1001).
constexpr bool Is_Entity_Fact(int code) {
  return code == 5 || code == 66 || code == 67 || code == 100 || code == 105 || code == 1001;
}

struct Read_Result {
  std::vector<Raw_Pair> pairs;
  bool binary = false;
  std::wstring error;  // "file: line N: what" when the file cannot be read
};

// Splits the bytes into pairs (all at once; the codec streams them with Pair_Reader). A line ends only at LF (a CR
// before it is dropped). Every length and count is checked against the bytes left; an error stops the read and names
// the line or offset.
Read_Result Read_Pairs(std::string_view data, const std::wstring& fileName);

// Code page number of a $DWGCODEPAGE value ("ANSI_936" -> 936); 1252 when unknown or absent.
unsigned Code_Page_Of(std::wstring_view name);
// Text of a value: UTF-8 from R2007, else the code page; then \U+XXXX and \M+NXXXX escapes resolved.
std::wstring Decode_Text(const std::string& bytes, bool utf8, unsigned codePage);
// The same into `out`, reusing its storage.
void Decode_Text_Into(std::string_view bytes, bool utf8, unsigned codePage, std::wstring& out);
// Text for a file: UTF-8 from R2007; before, the code page with \U+XXXX for what it cannot hold.
std::string Encode_Text(const std::wstring& text, bool utf8, unsigned codePage);
// The same appended to `out`.
void Encode_Text_Into(std::wstring_view text, bool utf8, unsigned codePage, std::string& out);

// The typed group of a raw pair.
GcDbGroup To_Group(const Raw_Pair& raw, bool utf8, unsigned codePage);
// Fills `group` from a pair, reusing its strings' storage.
void Fill_Group(GcDbGroup& group, const Pair_View& pair, bool utf8, unsigned codePage);

// ASCII output of one group (code line and value line, CR LF).
void Write_Group(std::string& out, const GcDbGroup& group, bool utf8, unsigned codePage);

}  // namespace gcdxf
