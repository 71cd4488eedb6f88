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

struct Read_Result {
  std::vector<Raw_Pair> pairs;
  bool binary = false;
  std::wstring error;  // "file: line N: what" when the file cannot be read
};

// Splits the bytes into pairs. A line ends only at LF (a CR before it is dropped). Every length and count is
// checked against the bytes left; an error stops the read and names the line or offset.
Read_Result Read_Pairs(std::string_view data, const std::wstring& fileName);

// Code page number of a $DWGCODEPAGE value ("ANSI_936" -> 936); 1252 when unknown or absent.
unsigned Code_Page_Of(std::wstring_view name);
// Text of a value: UTF-8 from R2007, else the code page; then \U+XXXX and \M+NXXXX escapes resolved.
std::wstring Decode_Text(const std::string& bytes, bool utf8, unsigned codePage);
// Text for a file: UTF-8 from R2007; before, the code page with \U+XXXX for what it cannot hold.
std::string Encode_Text(const std::wstring& text, bool utf8, unsigned codePage);

// The typed group of a raw pair.
GcDbGroup To_Group(const Raw_Pair& raw, bool utf8, unsigned codePage);

// ASCII output of one group (code line and value line, CR LF).
void Write_Group(std::string& out, const GcDbGroup& group, bool utf8, unsigned codePage);

}  // namespace gcdxf
