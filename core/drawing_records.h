// Data kept in a drawing: an Xrecord of a name in a dictionary of the same name in the named objects
// dictionary, holding a chain of integers (90), reals (40) and strings (1).
#pragma once

#include "core/record_fields.h"
#include "gcad/ads/gcads.h"
#include "mfc/cstring.h"

class GcDbXrecord;

// Group codes of the three kinds of value.
inline constexpr short kRb_Int = 90;
inline constexpr short kRb_Real = 40;
inline constexpr short kRb_String = 1;
// A string node holds at most this many characters.
inline constexpr int kRb_String_Chars = 299;

// A new record being written: the Xrecord, open for write and already in its dictionary, and the first
// node of its chain.
struct Xrecord_Slot {
  GcDbXrecord* record = nullptr;
  resbuf* first = nullptr;
};

// Replaces the record of that name in the working drawing by a new empty one; the first node of its chain,
// or null (and the drawing unchanged) when the named objects dictionary or the record's dictionary cannot be
// opened for write.
resbuf* Replace_Named_Xrecord(Xrecord_Slot& slot, const wchar_t* name);
// Puts the chain into the record, releases the chain and closes the record.
void Finish_Named_Xrecord(Xrecord_Slot& slot);
// A copy of the record's chain (released by the caller with gcutRelRb), or null when it is absent.
resbuf* Read_Named_Xrecord(const wchar_t* name);

// Each makes a node after the tail and makes it the tail.
void Rb_Append_Int(resbuf*& tail, int value);
void Rb_Append_Real(resbuf*& tail, double value);
// The text is cut to kRb_String_Chars.
void Rb_Append_String(resbuf*& tail, const CString& text);

// Each takes the value under the cursor and moves on; at the end of the chain, or at a node of another
// kind, the value is left as it was and false returned.
[[nodiscard]] bool Rb_Read_Int(const resbuf*& cursor, int& value);
[[nodiscard]] bool Rb_Read_Real(const resbuf*& cursor, double& value);
[[nodiscard]] bool Rb_Read_String(const resbuf*& cursor, CString& text);

// Reads the fields of a record written by the given version; strings are unescaped.
class Rb_Fields_In {
 public:
  static constexpr bool kReading = true;
  Rb_Fields_In(const resbuf*& cursor, int version) : cursor_(cursor), version_(version) {}
  bool Has(Gate gate) const { return version_ >= gate.since; }
  void Int(int& value, Gate gate = {}) {
    if (Has(gate)) (void)Rb_Read_Int(cursor_, value);
  }
  void Real(double& value, Gate gate = {}) {
    if (Has(gate)) (void)Rb_Read_Real(cursor_, value);
  }
  void String(CString& value, int /*limit*/ = kNo_Limit, Gate gate = {}) {
    CString text;
    if (Has(gate) && Rb_Read_String(cursor_, text)) {
      Unescape_Token(text);
      value = text;
    }
  }

 private:
  const resbuf*& cursor_;
  int version_;
};

// Appends every field; strings are escaped within their limit.
class Rb_Fields_Out {
 public:
  static constexpr bool kReading = false;
  explicit Rb_Fields_Out(resbuf*& tail) : tail_(tail) {}
  static bool Has(Gate) { return true; }
  void Int(const int& value, Gate = {}) { Rb_Append_Int(tail_, value); }
  void Real(const double& value, Gate = {}) { Rb_Append_Real(tail_, value); }
  void String(const CString& value, int limit = kRb_String_Chars, Gate = {}) {
    Rb_Append_String(tail_, Escape_Token_Within(value, limit < kRb_String_Chars ? limit : kRb_String_Chars));
  }

 private:
  resbuf*& tail_;
};
