// The pieces the entity kinds' field tables share: the entity's table first, counts, the follow flag, names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "gcad/db/gcdb_entity.h"
#include "gcad/db/gcdb_fields.h"
#include "gcad/db/gcdb_object.h"
#include "gcad/db/gcdb_symtab.h"

namespace gcdb_field {

// The entity table followed by the class's own subclasses.
inline GcDbFieldTable With_Entity(GcDbFieldTable own) {
  GcDbFieldTable t = GcDbEntity().GcDbEntity::fieldTable();
  t.insert(t.end(), own.begin(), own.end());
  return t;
}

// The id of the record of that name in a symbol table; null when there is none.
inline GcDbObjectId Named(GcDbDatabase* db, GcDbObjectId table, const std::wstring& name) {
  auto* t = GcDbSymbolTable::cast(gcad_host::Object_Of(table));
  GcDbObjectId id;
  if (db && t) (void)t->getAt(name.c_str(), id);
  return id;
}

// A count of what the class's own list fields hold, written where its code stands; read, it is ignored.
inline GcDbField Count_Of(int code, std::function<std::size_t(const GcDbObject*)> count) {
  return List(
      {code}, [](GcDbObject*, const GcDbGroupList&) {},
      [code, count](const GcDbObject* o, GcDbGroups& out) {
        out.push_back(GcDbGroup::Int(code, static_cast<std::int64_t>(count(o))));
      });
}

// Group 66: attributes or vertices follow.
inline GcDbField Follow_Flag() {
  return List(
      {66}, [](GcDbObject*, const GcDbGroupList&) {},
      [](const GcDbObject* o, GcDbGroups& out) {
        if (!static_cast<const GcDbEntity*>(o)->Sub_Entities().empty()) out.push_back(GcDbGroup::Int(66, 1));
      });
}

}  // namespace gcdb_field
