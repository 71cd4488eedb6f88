// Field lists of versioned records: one list per record drives both its reading and its writing, in token
// files and in drawing records alike.
#pragma once

#include "foundations/text_tokens.h"
#include "mfc/cstring.h"

// The first version whose files hold a field; readers of older files leave the field as it is.
struct Gate {
  int since = 0;
};
constexpr Gate Since(int version) { return {version}; }
constexpr Gate After(int version) { return {version + 1}; }

// No limit on the length of a string field.
inline constexpr int kNo_Limit = 0x7FFFFFFF;

// Reads the fields of a token file written by the given version.
class Token_Fields_In {
 public:
  static constexpr bool kReading = true;
  Token_Fields_In(Token_Reader& in, int version) : in_(in), version_(version) {}
  bool Has(Gate gate) const { return version_ >= gate.since; }
  void Int(int& value, Gate gate = {}) {
    if (Has(gate)) in_ >> value;
  }
  void Real(double& value, Gate gate = {}) {
    if (Has(gate)) in_ >> value;
  }
  void String(CString& value, int /*limit*/ = kNo_Limit, Gate gate = {}) {
    if (Has(gate)) Read_Escaped(in_, value);
  }
  Token_Reader& Stream() { return in_; }

 private:
  Token_Reader& in_;
  int version_;
};

// Writes every field, whatever its gate.
class Token_Fields_Out {
 public:
  static constexpr bool kReading = false;
  explicit Token_Fields_Out(Token_Writer& out) : out_(out) {}
  static bool Has(Gate) { return true; }
  void Int(const int& value, Gate = {}) { Write_Value(out_, value); }
  void Real(const double& value, Gate = {}) { Write_Value(out_, value); }
  void String(const CString& value, int /*limit*/ = kNo_Limit, Gate = {}) { Write_Escaped(out_, value); }
  Token_Writer& Stream() { return out_; }

 private:
  Token_Writer& out_;
};
