// Object ids, handles, open modes and the DXF group pair as the database keeps them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gcad/gcadstd.h"

class GcDbDatabase;
class GcDbObject;
struct GcDbStub;
class GcRxClass;

namespace GcDb {
enum OpenMode : int { kForRead = 0, kForWrite = 1, kForNotify = 2 };
enum DuplicateRecordCloning : int { kDrcNotApplicable = 0, kDrcIgnore = 1, kDrcReplace = 2 };
enum Visibility : int { kVisible = 0, kInvisible = 1 };
enum Planarity : int { kNonPlanar = 0, kPlanar = 1, kLinear = 2 };
enum TextHorzMode : int { kTextLeft = 0, kTextCenter = 1, kTextRight = 2, kTextAlign = 3, kTextMid = 4, kTextFit = 5 };
enum TextVertMode : int { kTextBase = 0, kTextBottom = 1, kTextVertMid = 2, kTextTop = 3 };
enum LineWeight : int { kLnWt000 = 0, kLnWtByLayer = -1, kLnWtByBlock = -2, kLnWtByLwDefault = -3 };
// Drawing-version codes; 25 is the one the plug-in passes when it saves.
enum GcDbDwgVersion : int {
  kDHL_1009 = 9,  // stand-in code for R12 drawings
  kDHL_1012 = 14,
  kDHL_1014 = 16,
  kDHL_1015 = 23,
  kDHL_1018 = 25,
  kDHL_1021 = 27,
  kDHL_1024 = 29,
  kDHL_1027 = 31,
  kDHL_1032 = 33,
  kDHL_CURRENT = kDHL_1032,
  kDHL_Unknown = 32766,
};
enum SaveType : int { kDwg = 0, kDxf = 1 };
enum BoolOperType : int { kBoolUnite = 0, kBoolIntersect = 1, kBoolSubtract = 2 };
}  // namespace GcDb

using GcDbDwgVersion = GcDb::GcDbDwgVersion;

// A drawing-wide object handle; 0 is the null handle.
class GcDbHandle {
 public:
  GcDbHandle() = default;
  GcDbHandle(std::uint64_t value) : value_(value) {}
  std::uint64_t value() const { return value_; }
  bool isNull() const { return value_ == 0; }
  void getIntoAsciiBuffer(GCHAR* buffer, std::size_t size = 17) const;
  std::wstring text() const;  // upper-case hexadecimal, as DXF writes it
  bool operator==(const GcDbHandle& o) const { return value_ == o.value_; }
  bool operator<(const GcDbHandle& o) const { return value_ < o.value_; }
  GcDbHandle& operator++() {
    ++value_;
    return *this;
  }

 private:
  std::uint64_t value_ = 0;
};

// An object id names a slot of its database that outlives the object in it.
class GcDbObjectId {
 public:
  GcDbObjectId() = default;
  explicit GcDbObjectId(GcDbStub* stub) : stub_(stub) {}
  bool isNull() const { return stub_ == nullptr; }
  bool isValid() const;
  bool isErased() const;
  // The class of the object in the slot, without opening it; null for a null id or an empty slot.
  GcRxClass* objectClass() const;
  GcDbHandle handle() const;
  GcDbDatabase* database() const;
  GcDbDatabase* originalDatabase() const { return database(); }
  GcDbStub* stub() const { return stub_; }
  bool operator==(const GcDbObjectId& o) const { return stub_ == o.stub_; }
  bool operator!=(const GcDbObjectId& o) const { return stub_ != o.stub_; }
  bool operator<(const GcDbObjectId& o) const;
  void setNull() { stub_ = nullptr; }
  static const GcDbObjectId kNull;

 private:
  GcDbStub* stub_ = nullptr;
};
inline const GcDbObjectId GcDbObjectId::kNull{};

using GcDbObjectIdArray = std::vector<GcDbObjectId>;

// The value kind a DXF group code carries.
enum class GcDbGroupType : std::uint8_t { Text, Real, Int16, Int32, Int64, Bool, Binary, Handle };

namespace gcdb_detail {
constexpr GcDbGroupType Type_By_Range(int c) {
  if (c == 5 || c == 105 || (c >= 320 && c <= 369) || (c >= 390 && c <= 399) || c == 480 || c == 481 || c == 1005)
    return GcDbGroupType::Handle;
  if ((c >= 310 && c <= 319) || c == 1004) return GcDbGroupType::Binary;
  if (c >= 0 && c <= 9) return GcDbGroupType::Text;
  if (c >= 10 && c <= 59) return GcDbGroupType::Real;
  if (c >= 60 && c <= 79) return GcDbGroupType::Int16;
  if (c >= 90 && c <= 99) return GcDbGroupType::Int32;
  if (c == 100 || c == 101 || c == 102) return GcDbGroupType::Text;
  if (c >= 110 && c <= 149) return GcDbGroupType::Real;
  if (c >= 160 && c <= 169) return GcDbGroupType::Int64;
  if (c >= 170 && c <= 179) return GcDbGroupType::Int16;
  if (c >= 210 && c <= 239) return GcDbGroupType::Real;
  if (c >= 270 && c <= 289) return GcDbGroupType::Int16;
  if (c >= 290 && c <= 299) return GcDbGroupType::Bool;
  if (c >= 300 && c <= 309) return GcDbGroupType::Text;
  if (c >= 370 && c <= 389) return GcDbGroupType::Int16;
  if (c >= 400 && c <= 409) return GcDbGroupType::Int16;
  if (c >= 410 && c <= 419) return GcDbGroupType::Text;
  if (c >= 420 && c <= 429) return GcDbGroupType::Int32;
  if (c >= 430 && c <= 439) return GcDbGroupType::Text;
  if (c >= 440 && c <= 449) return GcDbGroupType::Int32;
  if (c >= 450 && c <= 459) return GcDbGroupType::Int32;
  if (c >= 460 && c <= 469) return GcDbGroupType::Real;
  if (c >= 470 && c <= 479) return GcDbGroupType::Text;
  if (c == 999) return GcDbGroupType::Text;
  if (c >= 1000 && c <= 1009) return GcDbGroupType::Text;
  if (c >= 1010 && c <= 1059) return GcDbGroupType::Real;
  if (c >= 1060 && c <= 1070) return GcDbGroupType::Int16;
  if (c == 1071) return GcDbGroupType::Int32;
  return GcDbGroupType::Text;
}

// The codes a file can hold, -5 to 1071.
inline constexpr auto kGroup_Types = [] {
  std::array<GcDbGroupType, 1071 + 6> types{};
  for (int c = -5; c <= 1071; ++c) types[static_cast<std::size_t>(c + 5)] = Type_By_Range(c);
  return types;
}();
}  // namespace gcdb_detail

// Asked for every group read, so answered from a table without a call.
inline GcDbGroupType gcdbGroupTypeOf(int code) {
  return code >= -5 && code <= 1071 ? gcdb_detail::kGroup_Types[static_cast<std::size_t>(code + 5)]
                                    : gcdb_detail::Type_By_Range(code);
}

// One DXF group as read or to be written. Text and handles in `text`, integers and booleans in `integer`.
// A name many objects share (a layer, a linetype, a record's type): one copy of each distinct name is kept for
// the life of the program and objects hold its number (4 bytes, where a pointer took 8), so a drawing's entities
// hold no strings of their own.
class GcDbName {
 public:
  GcDbName() = default;  // the empty name
  GcDbName(std::wstring_view s) : n_(Intern(s)) {}
  GcDbName(const std::wstring& s) : n_(Intern(s)) {}
  GcDbName(const wchar_t* s) : n_(Intern(s == nullptr ? std::wstring_view() : std::wstring_view(s))) {}
  const std::wstring& str() const { return *Text_Of(n_); }
  operator const std::wstring&() const { return str(); }
  const wchar_t* c_str() const { return str().c_str(); }
  bool empty() const { return n_ == 0; }  // the empty name is the only one numbered 0
  friend bool operator==(const GcDbName& a, const GcDbName& b) { return a.n_ == b.n_; }

  static constexpr unsigned kPage_Bits = 10;
  static constexpr std::size_t kPages = std::size_t{1} << 16;

 private:
  // The names by number, a page at a time: a page, once made, is never moved nor freed.
  static const std::wstring* const* pages_[kPages];
  static const std::wstring* Text_Of(std::uint32_t n) {
    return pages_[n >> kPage_Bits][n & ((std::uint32_t{1} << kPage_Bits) - 1)];
  }
  static std::uint32_t Intern(std::wstring_view s);
  std::uint32_t n_ = 0;
};

struct GcDbGroup {
  int code = 0;
  double real = 0.0;
  std::int64_t integer = 0;
  std::wstring text;
  std::string bytes;

  static GcDbGroup Text(int code, std::wstring text);
  static GcDbGroup Real(int code, double value);
  static GcDbGroup Int(int code, std::int64_t value);
  static GcDbGroup Handle(int code, GcDbHandle handle);
  GcDbHandle handleValue() const;
  double asReal() const;
  std::int64_t asInt() const;
};
using GcDbGroups = std::vector<GcDbGroup>;

// Reads hexadecimal handle text; false on anything else.
bool gcdbParseHandle(std::wstring_view text, std::uint64_t& value);

// Whether two short strings (names, record types) hold the same characters: compared in place, where a library
// call would cost more than the compare itself.
template <class A, class B>
inline bool gcdbSameShort(const A& a, const B& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}
