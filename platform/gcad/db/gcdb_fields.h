// Field tables: one per class, listing its DXF group codes once; the same table reads and writes a record.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "gcad/db/gcdb_types.h"
#include "gcad/ge/gcge.h"

// The groups of one list field in a record, in file order (a view; valid during the list's read).
class GcDbGroupList {
 public:
  class iterator {
   public:
    explicit iterator(const GcDbGroup* const* p) : p_(p) {}
    const GcDbGroup& operator*() const { return **p_; }
    const GcDbGroup* operator->() const { return *p_; }
    iterator& operator++() {
      ++p_;
      return *this;
    }
    bool operator==(const iterator& o) const { return p_ == o.p_; }
    bool operator!=(const iterator& o) const { return p_ != o.p_; }

   private:
    const GcDbGroup* const* p_;
  };
  GcDbGroupList(const GcDbGroup* const* items, std::size_t count) : items_(items), count_(count) {}
  iterator begin() const { return iterator(items_); }
  iterator end() const { return iterator(items_ + count_); }
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  const GcDbGroup& front() const { return *items_[0]; }
  const GcDbGroup& operator[](std::size_t i) const { return *items_[i]; }
  GcDbGroups Copy() const;

 private:
  const GcDbGroup* const* items_;
  std::size_t count_;
};

enum class GcDbFieldKind : std::uint8_t { Real, Int, Bool, Text, Name, Point, Id, List };

// One field: its group code (the X code of a point), kind, default, first DXF release (1009 = R12,
// 1015 = R2000, ...) and where the value lives in the object.
struct GcDbField {
  int code = 0;
  GcDbFieldKind kind = GcDbFieldKind::Int;
  int since = 0;
  int dims = 3;  // components of a point
  double realDefault = 0.0;
  std::int64_t intDefault = 0;
  std::uint8_t intBytes = 0;  // the width of an integer field's value
  // The value's place: the same offset from the object for every object the table reads.
  std::function<void*(GcDbObject*)> at;
  std::function<std::int64_t(const void*)> getInt;
  std::function<void(void*, std::int64_t)> setInt;
  // Lists: the codes an element may hold; read collects them, write replaces them as a block.
  std::vector<int> listCodes;
  std::function<void(GcDbObject*, const GcDbGroupList&)> listIn;
  std::function<void(const GcDbObject*, GcDbGroups&)> listOut;
};

struct GcDbSubclass {
  std::wstring marker;  // "" before the first marker; alternatives separated by '|'
  std::vector<GcDbField> fields;
};
struct GcDbFieldIndex;
// A class's subclasses in order, with a lookup from group code to field built on first use (a copy builds
// its own).
class GcDbFieldTable : public std::vector<GcDbSubclass> {
 public:
  using std::vector<GcDbSubclass>::vector;
  GcDbFieldTable() = default;
  GcDbFieldTable(const GcDbFieldTable& other) : std::vector<GcDbSubclass>(other) {}
  GcDbFieldTable(GcDbFieldTable&& other) noexcept : std::vector<GcDbSubclass>(std::move(other)) {}
  GcDbFieldTable& operator=(const GcDbFieldTable& other);
  GcDbFieldTable& operator=(GcDbFieldTable&& other) noexcept;
  ~GcDbFieldTable();
  const GcDbFieldIndex& Index() const {
    if (const GcDbFieldIndex* ix = index_.load(std::memory_order_acquire)) return *ix;
    return Build_Index();
  }

 private:
  const GcDbFieldIndex& Build_Index() const;
  void Drop_Index();
  mutable std::atomic<const GcDbFieldIndex*> index_{nullptr};
};

// Records read while a pool is in scope share one copy of each distinct kept record (most records of a
// kind keep the same codes and markers only).
class GcDbKeptPool {
 public:
  GcDbKeptPool();
  ~GcDbKeptPool();
  GcDbKeptPool(const GcDbKeptPool&) = delete;
  GcDbKeptPool& operator=(const GcDbKeptPool&) = delete;
  struct Impl;

 private:
  friend void gcdbFieldsIn(GcDbObject*, const GcDbFieldTable&, const GcDbGroup*, std::size_t);
  std::unique_ptr<Impl> impl_;
  GcDbKeptPool* previous_;
};

namespace gcdb_field {

template <class C, class T>
GcDbField Make(int code, T C::*member, int since = 0) {
  GcDbField f;
  f.code = code;
  f.since = since;
  f.at = [member](GcDbObject* o) -> void* { return &(static_cast<C*>(o)->*member); };
  if constexpr (std::is_same_v<T, double>) {
    f.kind = GcDbFieldKind::Real;
  } else if constexpr (std::is_same_v<T, bool>) {
    f.kind = GcDbFieldKind::Bool;
  } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
    f.kind = GcDbFieldKind::Int;
    f.intBytes = static_cast<std::uint8_t>(sizeof(T));
    f.getInt = [](const void* p) { return static_cast<std::int64_t>(*static_cast<const T*>(p)); };
    f.setInt = [](void* p, std::int64_t v) { *static_cast<T*>(p) = static_cast<T>(v); };
  } else if constexpr (std::is_same_v<T, std::wstring>) {
    f.kind = GcDbFieldKind::Text;
  } else if constexpr (std::is_same_v<T, GcDbName>) {
    f.kind = GcDbFieldKind::Name;
  } else if constexpr (std::is_same_v<T, GcGePoint3d> || std::is_same_v<T, GcGeVector3d>) {
    f.kind = GcDbFieldKind::Point;
    f.dims = 3;
  } else if constexpr (std::is_same_v<T, GcGePoint2d>) {
    f.kind = GcDbFieldKind::Point;
    f.dims = 2;
  } else if constexpr (std::is_same_v<T, GcDbObjectId>) {
    f.kind = GcDbFieldKind::Id;
  } else {
    static_assert(sizeof(T) == 0, "unsupported field type");
  }
  return f;
}

template <class C, class T>
GcDbField Make(int code, T C::*member, double def, int since = 0) {
  GcDbField f = Make(code, member, since);
  f.realDefault = def;
  f.intDefault = static_cast<std::int64_t>(def);
  return f;
}

GcDbField List(std::vector<int> codes, std::function<void(GcDbObject*, const GcDbGroupList&)> in,
               std::function<void(const GcDbObject*, GcDbGroups&)> out);

}  // namespace gcdb_field

// Reads a record's groups into the object through its table. Keeps, for writing back, the groups the table
// does not describe with their values, the codes of those it does (their order), and the xdata.
void gcdbFieldsIn(GcDbObject* object, const GcDbFieldTable& table, const GcDbGroup* record, std::size_t count);
// Writes the object's record: the kept groups with the table's fields replaced by current values, fields
// missing from the kept record added at the end of their subclass; a new object gets every field.
void gcdbFieldsOut(const GcDbObject* object, const GcDbFieldTable& table, int dxfRelease, GcDbGroups& out);
