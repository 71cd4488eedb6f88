/*
 * Turns a linetype record's flat run of groups into a list of elements. Each 49 starts an element,
 * and the groups after it fill in that element until the next 49.
 */
#include "gcad/db/gcdb_linetype_elements.h"

#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_symtab.h"

namespace gcdb_linetype {

std::vector<Element> Elements_Of(const GcDbLinetypeTableRecord* record) {
  std::vector<Element> out;
  if (record == nullptr) return out;
  GcDbDatabase* db = record->database();
  constexpr double kDeg = 3.14159265358979323846 / 180;
  for (const GcDbGroup& g : record->keptGroups()) {
    if (g.code == 49) {
      out.push_back({});
      out.back().length = g.asReal();
      continue;
    }
    // Groups ahead of the first 49 describe no element and are passed over.
    if (out.empty()) continue;
    Element& e = out.back();
    switch (g.code) {
      case 74:
        e.flags = static_cast<int>(g.asInt());
        break;
      case 75:
        e.shape = static_cast<int>(g.asInt());
        break;
      case 46:
        e.scale = g.asReal();
        break;
      case 50:
        // The group holds degrees and the element radians: 90 becomes about 1.5708.
        e.rotation = g.asReal() * kDeg;
        break;
      case 44:
        e.x = g.asReal();
        break;
      case 45:
        e.y = g.asReal();
        break;
      case 9:
        e.text = g.text;
        break;
      case 340: {
        std::uint64_t handle = 0;
        // The handle is resolved in the record's own database; without one, or with an unreadable
        // handle, the style stays null.
        if (db && gcdbParseHandle(g.text, handle)) (void)db->getGcDbObjectId(e.style, false, GcDbHandle(handle));
        break;
      }
      default:
        break;
    }
  }
  return out;
}

}  // namespace gcdb_linetype
