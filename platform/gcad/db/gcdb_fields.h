// Field tables: one per class, listing its DXF group codes once; the same table reads and writes a record.
#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "gcad/db/gcdb_types.h"
#include "gcad/ge/gcge.h"

enum class GcDbFieldKind : std::uint8_t { Real, Int, Bool, Text, Point, Id, List };

// One field: its group code (the X code of a point), kind, default, first DXF release (1009 = R12,
// 1015 = R2000, ...) and where the value lives in the object.
struct GcDbField {
  int code = 0;
  GcDbFieldKind kind = GcDbFieldKind::Int;
  int since = 0;
  int dims = 3;  // components of a point
  double realDefault = 0.0;
  std::int64_t intDefault = 0;
  std::function<void*(GcDbObject*)> at;
  std::function<std::int64_t(const void*)> getInt;
  std::function<void(void*, std::int64_t)> setInt;
  // Lists: the codes an element may hold; read collects them, write replaces them as a block.
  std::vector<int> listCodes;
  std::function<void(GcDbObject*, const GcDbGroups&)> listIn;
  std::function<void(const GcDbObject*, GcDbGroups&)> listOut;
};

struct GcDbSubclass {
  std::wstring marker;  // "" before the first marker; alternatives separated by '|'
  std::vector<GcDbField> fields;
};
using GcDbFieldTable = std::vector<GcDbSubclass>;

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
    f.getInt = [](const void* p) { return static_cast<std::int64_t>(*static_cast<const T*>(p)); };
    f.setInt = [](void* p, std::int64_t v) { *static_cast<T*>(p) = static_cast<T>(v); };
  } else if constexpr (std::is_same_v<T, std::wstring>) {
    f.kind = GcDbFieldKind::Text;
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

GcDbField List(std::vector<int> codes, std::function<void(GcDbObject*, const GcDbGroups&)> in,
               std::function<void(const GcDbObject*, GcDbGroups&)> out);

}  // namespace gcdb_field

// Reads a record's groups into the object through its table; keeps every group for writing back.
void gcdbFieldsIn(GcDbObject* object, const GcDbFieldTable& table, GcDbGroups& record);
// Writes the object's record: the kept groups with the table's fields replaced by current values, fields
// missing from the kept record added at the end of their subclass; a new object gets every field.
void gcdbFieldsOut(const GcDbObject* object, const GcDbFieldTable& table, int dxfRelease, GcDbGroups& out);
