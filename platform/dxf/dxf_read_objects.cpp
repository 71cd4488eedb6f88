// The OBJECTS section: each record made into an object of its class, the first being the named objects dictionary.
#include <string>

#include "dxf/dxf_reader.h"
#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_dictionary.h"
#include "gcad/db/gcdb_entity.h"

namespace gcdxf {

void Reader::Read_Objects() {
  bool first = true;
  std::wstring kind;
  Advance();
  while (!At_End_Of_Section()) {
    Kind_Of(kind);
    bool runtime = false;
    GcDbObject* o = gcdbCreateForRecord(kind, false, runtime);
    const GcDbObjectId id = Add(o, Handle_In());
    o->dxfInGroups(Groups(), u_->count);
    // The first object is the root: the named objects dictionary.
    if (first && GcDbDictionary::cast(o) != nullptr) db_->Set_Named_Objects(id);
    first = false;
    Advance();
  }
}

}  // namespace gcdxf
