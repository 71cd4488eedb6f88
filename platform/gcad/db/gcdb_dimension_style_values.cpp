/*
 * Works out the sizes, colours and linked records an annotation is drawn with. Values_Of starts
 * from the defaults of Values, lets the style record's groups replace them and then the entity's
 * own override list, so the later source wins. Both passes go through Apply, which ignores codes
 * it does not know. The overload taking a name only finds the style's id first.
 */
#include "gcad/db/gcdb_dimension_style_values.h"

#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_entity_fields.h"
#include "gcad/db/gcdb_symtab.h"

namespace gcdb_dimstyle {
namespace {

GcDbObjectId Id_Of(GcDbDatabase* db, const GcDbGroup& g) {
  std::uint64_t handle = 0;
  GcDbObjectId id;
  // A missing database, an unreadable handle or handle 0 leaves the id null, which stands for the
  // default.
  if (db != nullptr && gcdbParseHandle(g.text, handle) && handle != 0)
    (void)db->getGcDbObjectId(id, false, GcDbHandle(handle));
  return id;
}

// One variable by its group code in a DIMSTYLE record; an override names the code in a 1070 group and gives
// the value in the group after it.
void Apply(GcDbDatabase* db, int code, const GcDbGroup& value, Values& v) {
  switch (code) {
    case 40:
      v.scale = value.asReal();
      break;
    case 41:
      v.arrow_size = value.asReal();
      break;
    case 42:
      v.extension_offset = value.asReal();
      break;
    case 44:
      v.extension_beyond = value.asReal();
      break;
    case 140:
      v.text_height = value.asReal();
      break;
    case 147:
      v.gap = value.asReal();
      break;
    case 271:
      v.decimals = static_cast<int>(value.asInt());
      break;
    case 90:
      v.arc_symbol = static_cast<int>(value.asInt());
      break;
    case 176:
      v.line_colour = static_cast<int>(value.asInt());
      break;
    case 178:
      v.text_colour = static_cast<int>(value.asInt());
      break;
    case 340:
      v.text_style = Id_Of(db, value);
      break;
    case 341:
      v.leader_arrow_block = Id_Of(db, value);
      break;
    case 342:
      v.arrow_block = Id_Of(db, value);
      break;
    default:
      break;
  }
}

}  // namespace

std::wstring Values::Text_Style_Name() const {
  auto* record = GcDbTextStyleTableRecord::cast(gcad_host::Object_Of(text_style));
  return record != nullptr ? record->Name() : std::wstring(L"Standard");
}

Values Values_Of(GcDbDatabase* db, GcDbObjectId style, const GcDbGroups& xdata) {
  Values v;
  if (const GcDbObject* record = gcad_host::Object_Of(style); db != nullptr && record != nullptr) {
    bool in_record = false;
    for (const GcDbGroup& g : record->keptGroups()) {
      // The same codes may mean other things under another marker, so groups count only after this
      // one.
      if (g.code == 100)
        in_record = g.text == L"AcDbDimStyleTableRecord";
      else if (in_record)
        Apply(db, g.code, g, v);
    }
  }
  // The ACAD application's DSTYLE list: { code value code value ... }.
  bool acad = false, dstyle = false;
  // For example 1001 ACAD, 1000 DSTYLE, 1002 {, 1070 140, 1040 2.5, 1002 } sets text_height to
  // 2.5.
  for (std::size_t i = 0; i < xdata.size(); ++i) {
    const GcDbGroup& g = xdata[i];
    if (g.code == 1001) {
      acad = g.text == L"ACAD";
      dstyle = false;
    } else if (acad && g.code == 1000) {
      dstyle = g.text == L"DSTYLE";
    } else if (dstyle && g.code == 1002 && g.text == L"}") {
      dstyle = false;
    } else if (dstyle && g.code == 1070 && i + 1 < xdata.size()) {
      Apply(db, static_cast<int>(g.asInt()), xdata[i + 1], v);
      // Skips the value, which may itself be a 1070 group (a colour, say) and would be taken for
      // the next code.
      ++i;
    }
  }
  // Written as a negation so that NaN becomes 1 too, like zero and negative scales.
  if (!(v.scale > 0)) v.scale = 1;
  return v;
}

Values Values_Of(GcDbDatabase* db, const std::wstring& style, const GcDbGroups& xdata) {
  return Values_Of(db, db != nullptr ? gcdb_field::Named(db, db->dimStyleTableId(), style) : GcDbObjectId(), xdata);
}

}  // namespace gcdb_dimstyle
