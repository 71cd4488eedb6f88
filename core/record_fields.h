// Field lists of versioned records: one list per record drives both its reading and its writing, in token
// files and in drawing records alike.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "core/text_tokens.h"
#include "mfc/cstring.h"

// The first version whose files hold a field; readers of older files leave the field as it is.
struct Gate {
  int since = 0;
};
constexpr Gate Since(int version) { return {version}; }
constexpr Gate After(int version) { return {version + 1}; }

// No limit on the length of a string field.
inline constexpr int kNo_Limit = 0x7FFFFFFF;

// A field of an enumeration, filed as its integer code; a reader that takes no code leaves the value as it is.
template <class Fields, class Enum>
void Enum_Field(Fields& fields, Enum& value, Gate gate = {}) {
  int code = static_cast<int>(value);
  fields.Int(code, gate);
  if constexpr (Fields::kReading) value = static_cast<Enum>(code);
}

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

// The reals of a record in field order, every field whatever its gate.
class Real_Fields {
 public:
  static constexpr bool kReading = false;
  static bool Has(Gate) { return true; }
  void Int(const int&, Gate = {}) {}
  void Real(const double& value, Gate = {}) { Values.push_back(value); }
  void String(const CString&, int /*limit*/ = kNo_Limit, Gate = {}) {}
  std::vector<double> Values;
};

// The reals of a freshly made record: the defaults of its real fields.
template <class Record>
std::vector<double> Default_Reals() {
  Record fresh{};
  Real_Fields fields;
  fresh.Transfer(fields);
  return fields.Values;
}

// Writes every field, whatever its gate. A real that is not finite, which no reader takes back, is written as
// that field's default (the same place in defaults), or 0 without one.
class Token_Fields_Out {
 public:
  static constexpr bool kReading = false;
  explicit Token_Fields_Out(Token_Writer& out, std::vector<double> defaults = {})
      : out_(out), defaults_(std::move(defaults)) {}
  static bool Has(Gate) { return true; }
  void Int(const int& value, Gate = {}) { Write_Value(out_, value); }
  void Real(const double& value, Gate = {}) {
    Write_Value(out_, value, next_ < defaults_.size() ? defaults_[next_] : 0.0);
    ++next_;
  }
  void String(const CString& value, int /*limit*/ = kNo_Limit, Gate = {}) { Write_Escaped(out_, value); }
  // The next record of the same kind starts; its reals take the defaults from the first again.
  void Next_Record() { next_ = 0; }
  Token_Writer& Stream() { return out_; }

 private:
  Token_Writer& out_;
  std::vector<double> defaults_;
  std::size_t next_ = 0;
};
