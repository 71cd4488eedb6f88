// The record names the writer's walks and the drawing's summary give, made once a class.
#pragma once

#include <deque>
#include <string>
#include <utility>

#include "gcad/db/gcdb_groups_rb.h"
#include "gcad/db/gcdb_object.h"

namespace gcdxf {

// Records' names for walks over a whole drawing. The stand-in's classes name their records the same way every
// time (a fixed name, or one given to the record, which is asked for), so a class's name is made once instead of
// once a record; classes registered at run time are asked every time.
class Record_Names {
 public:
  const std::wstring& Of(const GcDbObject* o) {
    if (o->Has_Own_Record_Name() || gcdbFilesOwnFields(o)) {
      asked_ = o->dxfRecordName();
      return asked_;
    }
    const GcRxClass* cls = o->isA();
    if (cls == last_class_) return *last_name_;
    last_class_ = cls;
    for (const auto& [c, name] : classes_)
      if (c == cls) return *(last_name_ = &name);
    classes_.emplace_back(cls, o->dxfRecordName());
    return *(last_name_ = &classes_.back().second);
  }

 private:
  std::deque<std::pair<const GcRxClass*, std::wstring>> classes_;  // a deque keeps the names where they are
  const GcRxClass* last_class_ = nullptr;                          // records of a class come in runs
  const std::wstring* last_name_ = nullptr;
  std::wstring asked_;
};

}  // namespace gcdxf
