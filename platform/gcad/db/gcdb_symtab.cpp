/*
 * Implements the drawing's symbol tables and their records, with case-blind name lookup that
 * avoids scanning. A table keeps its records in order in records_, with two indexes beside it:
 * place_ from id to position, and by_name_ from folded name to ascending positions. Records enter
 * through add or Append_Read, both ending in Index_Record, and setName reports to Renamed so the
 * name index follows. Record classes describe their file fields in tables built once on first use.
 * Block records also hold their entities in draw order, and list_generation_ counts removals and
 * reorderings of that list.
 */
#include "gcad/db/gcdb_symtab.h"

#include <algorithm>
#include <cwctype>

#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_entity_fields.h"
#include "gcad/db/gcdb_groups_rb.h"
#include "gcad/db/gcdb_object.h"

using namespace gcdb_field;

GCDB_DEFINE_MEMBERS(GcDbSymbolTable, GcDbObject, L"TABLE")
GCDB_DEFINE_MEMBERS(GcDbSymbolTableRecord, GcDbObject, L"")
GCDB_DEFINE_MEMBERS(GcDbLayerTableRecord, GcDbSymbolTableRecord, L"LAYER")
GCDB_DEFINE_MEMBERS(GcDbLinetypeTableRecord, GcDbSymbolTableRecord, L"LTYPE")
GCDB_DEFINE_MEMBERS(GcDbTextStyleTableRecord, GcDbSymbolTableRecord, L"STYLE")
GCDB_DEFINE_MEMBERS(GcDbAbstractViewTableRecord, GcDbSymbolTableRecord, L"")
GCDB_DEFINE_MEMBERS(GcDbViewportTableRecord, GcDbAbstractViewTableRecord, L"VPORT")
GCDB_DEFINE_MEMBERS(GcDbRegAppTableRecord, GcDbSymbolTableRecord, L"APPID")
GCDB_DEFINE_MEMBERS(GcDbDimStyleTableRecord, GcDbSymbolTableRecord, L"DIMSTYLE")
GCDB_DEFINE_MEMBERS(GcDbGenericTableRecord, GcDbSymbolTableRecord, L"")
GCDB_DEFINE_MEMBERS(GcDbBlockTableRecord, GcDbSymbolTableRecord, L"BLOCK_RECORD")
GCDB_DEFINE_MEMBERS(GcDbBlockTable, GcDbSymbolTable, L"")
GCDB_DEFINE_MEMBERS(GcDbLayerTable, GcDbSymbolTable, L"")
GCDB_DEFINE_MEMBERS(GcDbLinetypeTable, GcDbSymbolTable, L"")
GCDB_DEFINE_MEMBERS(GcDbTextStyleTable, GcDbSymbolTable, L"")
GCDB_DEFINE_MEMBERS(GcDbViewportTable, GcDbSymbolTable, L"")
GCDB_DEFINE_MEMBERS(GcDbRegAppTable, GcDbSymbolTable, L"")
GCDB_DEFINE_MEMBERS(GcDbDimStyleTable, GcDbSymbolTable, L"")
GCDB_DEFINE_MEMBERS(GcDbBlockBegin, GcDbEntity, L"BLOCK")
GCDB_DEFINE_MEMBERS(GcDbBlockEnd, GcDbEntity, L"ENDBLK")

namespace {
using gcad_host::Object_Of;

// A name as names compare: each character upper-cased as gcdbCompareNoCase does, so two names compare equal
// exactly when their folds are equal.
wchar_t Fold_Char(wchar_t c) {
  // ASCII letters are folded here without a library call; other characters go to towupper. One
  // character always yields one character, so a name and its fold have the same length, which
  // Folded_Equal relies on.
  if (c < 0x80) return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - (L'a' - L'A')) : c;
  return static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
}

std::wstring Fold(std::wstring_view name) {
  std::wstring folded(name);
  for (auto& c : folded) c = Fold_Char(c);
  return folded;
}

// FNV-1a over the characters; a stored key hashes as it is, an asked name as it folds.
constexpr std::size_t kFnv_Basis = 14695981039346656037ull, kFnv_Prime = 1099511628211ull;
// Takes in a whole character at a time, not its bytes. The product is meant to wrap, which is well
// defined for the unsigned type.
std::size_t Mix(std::size_t h, wchar_t c) { return (h ^ static_cast<std::size_t>(c)) * kFnv_Prime; }
}  // namespace

std::size_t GcDbSymbolTable::Folded_Hash::operator()(const std::wstring& folded) const {
  std::size_t h = kFnv_Basis;
  for (const wchar_t c : folded) h = Mix(h, c);
  return h;
}

// Has to give the same value as the overload for stored keys: asking for "Wall" mixes W, A, L, L,
// just as the stored key "WALL" does. It folds while hashing, so a lookup needs no temporary
// string.
std::size_t GcDbSymbolTable::Folded_Hash::operator()(Asked_Name asked) const {
  std::size_t h = kFnv_Basis;
  for (const wchar_t c : asked.text) h = Mix(h, Fold_Char(c));
  return h;
}

// Only the asked name is folded, since the key was folded when stored. The length test comes first
// and also keeps the loop inside both strings.
bool GcDbSymbolTable::Folded_Equal::operator()(Asked_Name asked, const std::wstring& folded) const {
  if (asked.text.size() != folded.size()) return false;
  for (std::size_t i = 0; i < folded.size(); ++i)
    if (Fold_Char(asked.text[i]) != folded[i]) return false;
  return true;
}

// ---- tables

const GcDbFieldTable& GcDbSymbolTable::fieldTable() const {
  static const GcDbFieldTable t = {
      {L"", {Make(2, &GcDbSymbolTable::table_name_)}},
      {L"AcDbSymbolTable",
       {List(
           {70}, [](GcDbObject*, const GcDbGroupList&) {},
           [](const GcDbObject* o, GcDbGroups& out) {
             out.push_back(GcDbGroup::Int(70, static_cast<const GcDbSymbolTable*>(o)->Records().size()));
           })}},
  };
  return t;
}

// Finds a name through the index. One name may have several places, because add lets an erased
// record's name be used again: with an erased "A" at place 3 and a live "a" at place 7, the answer
// is 7, or 3 when erased records are wanted. A name whose records are all passed over gives
// eKeyNotFound, and id is left alone on every failure.
Gcad::ErrorStatus GcDbSymbolTable::getAt(const GCHAR* name, GcDbObjectId& id, bool getErased) const {
  if (name == nullptr) return Gcad::eInvalidInput;
  const auto it = by_name_.find(Asked_Name{name});
  if (it == by_name_.end()) return Gcad::eKeyNotFound;
  // The first record of the name in table order that counts, as a scan of the table would find it.
  for (const std::uint32_t place : it->second) {
    const GcDbObjectId r = records_[place];
    // Ids without a record object behind them are passed over, as are erased records unless asked
    // for. Erasing doesn't touch the index, so this test has to be made at each lookup.
    if (GcDbSymbolTableRecord::cast(Object_Of(r)) == nullptr || (r.isErased() && !getErased)) continue;
    id = r;
    return Gcad::eOk;
  }
  return Gcad::eKeyNotFound;
}

// A null name is simply not found, because getAt reports it as an error.
bool GcDbSymbolTable::has(const GCHAR* name) const {
  GcDbObjectId id;
  return getAt(name, id) == Gcad::eOk;
}

// Needs the erased test as well as the index, since an erased record keeps its entry in place_.
bool GcDbSymbolTable::has(GcDbObjectId id) const { return !id.isErased() && place_.find(id.stub()) != place_.end(); }

// Lists a record that already has its id, without the name and duplicate checks that add makes.
void GcDbSymbolTable::Append_Read(GcDbObjectId id) {
  records_.push_back(id);
  Index_Record(id);
}

void GcDbSymbolTable::Index_Record(GcDbObjectId id) {
  // Assumes the record was just pushed, so its place is the last one. Calling this at any other
  // moment would index the wrong position.
  const auto place = static_cast<std::uint32_t>(records_.size() - 1);
  // A record listed twice is found at its first place, as a scan would find it.
  if (!place_.emplace(id.stub(), place).second) return;
  auto* record = GcDbSymbolTableRecord::cast(Object_Of(id));
  // The id keeps its entry in place_ but gets no name, so it can be found by id and not by name.
  if (record == nullptr) return;
  // The way back from the record to its table; setName uses it to keep the name index right.
  record->listed_in_ = objectId();
  // The new place is higher than any already in the list, so appending keeps the places ascending,
  // which getAt and Renamed depend on.
  by_name_[Fold(record->Name())].push_back(place);
  if (GcDbDatabase* db = database()) db->Count_Change();  // a name found now that was not
}

// Moves one record's place from its old name to its new one. Without this, getAt would go on
// finding the record under the old name. An id that the table doesn't list is ignored.
void GcDbSymbolTable::Renamed(GcDbObjectId id, const std::wstring& before, const std::wstring& after) {
  const auto at = place_.find(id.stub());
  if (at == place_.end()) return;
  const std::uint32_t place = at->second;
  const std::wstring old_key = Fold(before), new_key = Fold(after);
  // A change of case alone, such as "Wall" to "WALL", leaves the key as it is, so there is nothing
  // to move or count.
  if (old_key == new_key) return;
  if (auto it = by_name_.find(old_key); it != by_name_.end()) {
    std::erase(it->second, place);
    // Empty lists are dropped so that names no longer used don't pile up in the index.
    if (it->second.empty()) by_name_.erase(it);
  }
  std::vector<std::uint32_t>& places = by_name_[new_key];
  // Inserted in order, not appended, because a renamed record may stand before others of that
  // name: place 5 added to {2, 9} gives {2, 5, 9}, and getAt still meets the earliest record
  // first.
  places.insert(std::lower_bound(places.begin(), places.end(), place), place);
  if (GcDbDatabase* db = database()) db->Count_Change();
}

// Returns the ids in table order, leaving out those without an object and, unless asked for, the
// erased ones.
GcDbObjectIdArray GcDbSymbolTable::Records(bool withErased) const {
  GcDbObjectIdArray out;
  for (const auto& r : records_)
    if (Object_Of(r) != nullptr && (withErased || !r.isErased())) out.push_back(r);
  return out;
}

Gcad::ErrorStatus GcDbSymbolTable::add(GcDbSymbolTableRecord* record) {
  GcDbObjectId id;
  return add(id, record);
}

// Adds a new record to the database and to this table. The checks come before the database call,
// so a null, unnamed or duplicate record is refused with nothing changed. The record is not closed
// here, even on success.
Gcad::ErrorStatus GcDbSymbolTable::add(GcDbObjectId& id, GcDbSymbolTableRecord* record) {
  if (record == nullptr) return Gcad::eNullObjectPointer;
  if (!isWriteEnabled()) return Gcad::eNotOpenForWrite;
  if (record->Name().empty()) return Gcad::eInvalidSymbolTableName;
  if (has(record->Name().c_str())) return Gcad::eDuplicateRecordName;
  GcDbDatabase* db = database();
  // Comes before the listing because Index_Record needs the id, and needs to reach the record
  // object through it.
  const Gcad::ErrorStatus es = db->addGcDbObject(id, record);
  if (es != Gcad::eOk) return es;
  record->Set_Owner_Raw(objectId());
  records_.push_back(id);
  Index_Record(id);
  assertWriteEnabled();
  // A block needs its BLOCK and ENDBLK records for the file.
  if (auto* btr = GcDbBlockTableRecord::cast(record)) {
    // Both markers are owned by the new block and closed here, since no pointer to them is handed
    // out; the block keeps just their ids.
    auto* begin = new GcDbBlockBegin();
    auto* end = new GcDbBlockEnd();
    GcDbObjectId b, e;
    (void)db->addGcDbObject(b, begin);
    (void)db->addGcDbObject(e, end);
    begin->Set_Owner_Raw(id);
    end->Set_Owner_Raw(id);
    begin->close();
    end->close();
    btr->Set_Begin_End(b, e);
  }
  return Gcad::eOk;
}

// ---- records

Gcad::ErrorStatus GcDbSymbolTableRecord::setName(const GCHAR* name) {
  if (name == nullptr || name[0] == 0) return Gcad::eInvalidSymbolTableName;
  // Names the host refuses as symbol names.
  for (const GCHAR* c = name; *c; ++c)
    if (std::wstring_view(L"<>/\\\":;?*|,=`").find(*c) != std::wstring_view::npos && !(name[0] == L'*'))
      return Gcad::eInvalidSymbolTableName;
  assertWriteEnabled();
  const std::wstring before = name_;  // copied: the name given may point into it
  name_ = name;
  // Comes after the assignment so the table gets both names. A record not yet listed in a table
  // has nothing to update, and Index_Record will use the name it has by then.
  if (auto* table = GcDbSymbolTable::cast(Object_Of(listed_in_))) table->Renamed(objectId(), before, name_);
  return Gcad::eOk;
}

const GcDbFieldTable& GcDbSymbolTableRecord::fieldTable() const {
  static const GcDbFieldTable t = {
      {L"AcDbSymbolTableRecord", {}},
      {L"*", {Make(2, &GcDbSymbolTableRecord::name_), Make(70, &GcDbSymbolTableRecord::flags_)}},
  };
  return t;
}

std::vector<GcDbField> GcDbSymbolTableRecord::Name_Fields() {
  return {Make(2, &GcDbSymbolTableRecord::name_), Make(70, &GcDbSymbolTableRecord::flags_)};
}

// Builds the usual two-part layout: an empty AcDbSymbolTableRecord section, then the given
// marker's section with name and flags first and the class's own fields after them.
GcDbFieldTable GcDbSymbolTableRecord::Record_Table(const wchar_t* marker, std::vector<GcDbField> own) {
  std::vector<GcDbField> fields = Name_Fields();
  fields.insert(fields.end(), own.begin(), own.end());
  return {{L"AcDbSymbolTableRecord", {}}, {marker, std::move(fields)}};
}

// ---- layers

const GcDbFieldTable& GcDbLayerTableRecord::fieldTable() const {
  static const GcDbFieldTable t = Record_Table(
      L"AcDbLayerTableRecord", {Make(62, &GcDbLayerTableRecord::color_, 7.0), Make(6, &GcDbLayerTableRecord::linetype_),
                                Make(290, &GcDbLayerTableRecord::plottable_, 1.0, 1015),
                                Make(370, &GcDbLayerTableRecord::lineweight_, -3.0, 1015),
                                // Written only when set: 420 with 0 is black, not "no true colour".
                                List(
                                    {420},
                                    [](GcDbObject* o, const GcDbGroupList& g) {
                                      auto* layer = static_cast<GcDbLayerTableRecord*>(o);
                                      // Keeps the low 24 bits, one byte each for red, green and
                                      // blue. The separate flag is what tells black from an unset
                                      // colour.
                                      layer->true_color_ = g.front().asInt() & 0xFFFFFF;
                                      layer->true_color_set_ = true;
                                    },
                                    [](const GcDbObject* o, GcDbGroups& out) {
                                      auto* layer = static_cast<const GcDbLayerTableRecord*>(o);
                                      if (layer->true_color_set_)
                                        out.push_back(GcDbGroup::Int(420, layer->true_color_));
                                    })});
  return t;
}

// The sign of color_ holds the off state: 7 is on, -7 is off. Taking the absolute value first
// makes repeated calls harmless, so switching an off layer off again doesn't turn it on.
void GcDbLayerTableRecord::setIsOff(bool off) {
  assertWriteEnabled();
  const int c = color_ < 0 ? -color_ : color_;
  color_ = off ? -c : c;
}
Gcad::ErrorStatus GcDbLayerTableRecord::setIsFrozen(bool frozen) {
  assertWriteEnabled();
  // Frozen is bit 1 and locked is bit 4 of the same flags, and each setter leaves the other bits
  // alone: unlocking a layer with flags 5 leaves 1, still frozen.
  flags_ = frozen ? (flags_ | 1) : (flags_ & ~1);
  return Gcad::eOk;
}
void GcDbLayerTableRecord::setIsLocked(bool locked) {
  assertWriteEnabled();
  flags_ = locked ? (flags_ | 4) : (flags_ & ~4);
}
Gcad::ErrorStatus GcDbLayerTableRecord::setIsPlottable(bool plottable) {
  assertWriteEnabled();
  plottable_ = plottable;
  return Gcad::eOk;
}
void GcDbLayerTableRecord::setColorIndex(Gc::UInt16 index) {
  assertWriteEnabled();
  // The sign is carried over, so an off layer given index 1 stores -1 and stays off. Choosing an
  // index also drops any true colour, which would otherwise win in color().
  color_ = isOff() ? -static_cast<int>(index) : static_cast<int>(index);
  true_color_ = 0;
  true_color_set_ = false;
}
// The true colour comes first when one is set, split from its packed form: 0xFF8000 gives red 255,
// green 128, blue 0. Otherwise the index is used.
GcCmColor GcDbLayerTableRecord::color() const {
  GcCmColor colour;
  if (true_color_set_)
    (void)colour.setRGB(static_cast<std::uint8_t>(true_color_ >> 16 & 0xFF),
                        static_cast<std::uint8_t>(true_color_ >> 8 & 0xFF),
                        static_cast<std::uint8_t>(true_color_ & 0xFF));
  else
    (void)colour.setColorIndex(colorIndex());
  return colour;
}
void GcDbLayerTableRecord::setColor(const GcCmColor& colour) {
  // Colours that aren't true colours go through setColorIndex, which also clears the true colour.
  if (!colour.isByColor()) {
    setColorIndex(colour.colorIndex());
    return;
  }
  assertWriteEnabled();
  // An index is stored beside the true colour, with the off sign kept, because code 62 and the
  // on/off state still live in color_.
  const int index = colour.colorIndex();
  color_ = isOff() ? -index : index;
  true_color_ = colour.Rgb();
  true_color_set_ = true;
}
// The layer holds its linetype by name, so the id is looked up on each call. The id comes back
// null when the layer is in no database or the name isn't found.
GcDbObjectId GcDbLayerTableRecord::linetypeObjectId() const {
  GcDbDatabase* db = database();
  if (db == nullptr) return GcDbObjectId();
  auto* table = GcDbSymbolTable::cast(Object_Of(db->linetypeTableId()));
  GcDbObjectId id;
  if (table != nullptr) (void)table->getAt(linetype_.c_str(), id);
  return id;
}
Gcad::ErrorStatus GcDbLayerTableRecord::setLinetypeObjectId(GcDbObjectId id) {
  auto* lt = GcDbLinetypeTableRecord::cast(Object_Of(id));
  // Checked before the write check, so an id that is not a linetype leaves the layer as it was.
  if (lt == nullptr) return Gcad::eWrongObjectType;
  assertWriteEnabled();
  linetype_ = lt->Name();
  return Gcad::eOk;
}
Gcad::ErrorStatus GcDbLayerTableRecord::setLineWeight(GcDb::LineWeight weight) {
  assertWriteEnabled();
  lineweight_ = weight;
  return Gcad::eOk;
}

// ---- linetypes, styles, viewports

const GcDbFieldTable& GcDbLinetypeTableRecord::fieldTable() const {
  static const GcDbFieldTable t =
      Record_Table(L"AcDbLinetypeTableRecord", {Make(3, &GcDbLinetypeTableRecord::description_),
                                                Make(72, &GcDbLinetypeTableRecord::alignment_, 65.0),
                                                Make(40, &GcDbLinetypeTableRecord::pattern_length_)});
  return t;
}

// Code 49 is not in the field table above; the dash lengths stay among the kept groups and are
// collected from there in file order.
std::vector<double> GcDbLinetypeTableRecord::Dashes() const {
  std::vector<double> dashes;
  for (const GcDbGroup& g : keptGroups())
    if (g.code == 49) dashes.push_back(g.asReal());
  return dashes;
}
// An index outside the pattern gives 0.0 and no error. The whole list is collected again for each
// call, so a loop over many dashes is better served by Dashes().
double GcDbLinetypeTableRecord::dashLengthAt(int index) const {
  const std::vector<double> dashes = Dashes();
  return index >= 0 && index < static_cast<int>(dashes.size()) ? dashes[static_cast<std::size_t>(index)] : 0.0;
}

const GcDbFieldTable& GcDbTextStyleTableRecord::fieldTable() const {
  static const GcDbFieldTable t =
      Record_Table(L"AcDbTextStyleTableRecord",
                   {Make(40, &GcDbTextStyleTableRecord::height_), Make(41, &GcDbTextStyleTableRecord::width_, 1.0),
                    Make(50, &GcDbTextStyleTableRecord::oblique_), Make(71, &GcDbTextStyleTableRecord::generation_),
                    Make(42, &GcDbTextStyleTableRecord::prior_size_), Make(3, &GcDbTextStyleTableRecord::font_),
                    Make(4, &GcDbTextStyleTableRecord::big_font_)});
  return t;
}

// Reads the font from the extended data. The outputs are cleared first, so a style without such
// data gives an empty typeface and zeros, still with eOk.
Gcad::ErrorStatus GcDbTextStyleTableRecord::font(std::wstring& typeface, bool& bold, bool& italic, int& charset,
                                                 int& pitchAndFamily) const {
  typeface.clear();
  bold = italic = false;
  charset = pitchAndFamily = 0;
  bool in = false;
  for (const auto& g : xDataGroups()) {
    // Each code 1001 opens the section of one application; values are taken only while the section
    // is ACAD's, so other applications' 1000 and 1071 groups can't be mistaken for the font.
    if (g.code == 1001)
      in = g.text == L"ACAD";
    else if (in && g.code == 1000)
      typeface = g.text;
    else if (in && g.code == 1071) {
      // Flags: charset in bits 8..15, pitch and family in 0..7, italic 0x1000000, bold 0x2000000.
      const auto v = static_cast<std::uint32_t>(g.integer);
      pitchAndFamily = static_cast<int>(v & 0xFF);
      charset = static_cast<int>((v >> 8) & 0xFF);
      italic = (v & 0x1000000) != 0;
      bold = (v & 0x2000000) != 0;
    }
  }
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbTextStyleTableRecord::setFont(const GCHAR* typeface, bool bold, bool italic, int charset,
                                                    int pitchAndFamily) {
  // Packs the flags in the layout font() unpacks. Pitch and family 34 with charset 238 and italic
  // gives 0x22 | 0xEE00 | 0x1000000 = 0x100EE22. The masks keep an oversized charset or pitch from
  // spilling into the neighbouring bits.
  const std::uint32_t v = (static_cast<std::uint32_t>(pitchAndFamily) & 0xFF) |
                          ((static_cast<std::uint32_t>(charset) & 0xFF) << 8) | (italic ? 0x1000000u : 0) |
                          (bold ? 0x2000000u : 0);
  GcDbGroups g = {GcDbGroup::Text(1001, L"ACAD"), GcDbGroup::Text(1000, typeface ? typeface : L""),
                  GcDbGroup::Int(1071, static_cast<std::int32_t>(v))};
  resbuf* rb = gcdbGroupsToRb(g);
  const Gcad::ErrorStatus es = setXData(rb);
  // The list was made here and is released here, whether or not setXData succeeded; the status is
  // saved first so it can still be returned.
  gcutRelRb(rb);
  return es;
}

const GcDbFieldTable& GcDbViewportTableRecord::fieldTable() const {
  static const GcDbFieldTable t =
      Record_Table(L"AcDbViewportTableRecord",
                   {Make(10, &GcDbViewportTableRecord::lower_left_), Make(11, &GcDbViewportTableRecord::upper_right_),
                    Make(12, &GcDbViewportTableRecord::center_), Make(16, &GcDbViewportTableRecord::view_dir_),
                    Make(17, &GcDbViewportTableRecord::target_), Make(40, &GcDbViewportTableRecord::height_, 1.0),
                    Make(41, &GcDbViewportTableRecord::aspect_, 1.0), Make(51, &GcDbViewportTableRecord::twist_)});
  return t;
}

// ---- blocks

GcDbBlockTableRecord::~GcDbBlockTableRecord() = default;

const GcDbFieldTable& GcDbBlockTableRecord::fieldTable() const {
  static const GcDbFieldTable t = Record_Table(
      L"AcDbBlockTableRecord", {Make(340, &GcDbBlockTableRecord::layout_), Make(70, &GcDbBlockTableRecord::units_)});
  return t;
}

const GcDbFieldTable& GcDbBlockBegin::fieldTable() const {
  static const GcDbFieldTable t =
      With_Entity({{L"AcDbBlockBegin",
                    {Make(2, &GcDbBlockBegin::name), Make(70, &GcDbBlockBegin::flags), Make(10, &GcDbBlockBegin::base),
                     Make(3, &GcDbBlockBegin::name3), Make(1, &GcDbBlockBegin::xref_path),
                     Make(4, &GcDbBlockBegin::description)}}});
  return t;
}

// Puts a new entity at the end of this block's list, which is the front of the draw order. The
// block must already be in a database and open for writing, and the entity must be in none. All of
// that is checked before anything changes, and a failed database add leaves the list as it was.
Gcad::ErrorStatus GcDbBlockTableRecord::appendGcDbEntity(GcDbObjectId& id, GcDbEntity* entity) {
  if (entity == nullptr) return Gcad::eNullEntityPointer;
  GcDbDatabase* db = database();
  if (db == nullptr) return Gcad::eMustFirstAddBlockToDb;
  if (!isWriteEnabled()) return Gcad::eNotOpenForWrite;
  if (entity->database() != nullptr) return Gcad::eAlreadyInDb;
  const Gcad::ErrorStatus es = db->addGcDbObject(id, entity);
  if (es != Gcad::eOk) return es;
  entity->Set_Owner_Raw(objectId());
  entities_.push_back(id);
  // Done last, when the reference already has its id, its owner and its place in the list.
  if (auto* reference = GcDbBlockReference::cast(entity)) reference->Add_Held_Attributes();
  assertWriteEnabled();
  return Gcad::eOk;
}

void GcDbBlockTableRecord::Make_Room_For_Read() {
  const std::size_t size = entities_.size();
  const GcDbDatabase* db = database();
  if (size < 4096 || db == nullptr) return;  // push_back doubles a small list
  // Reserves for the larger of the present size and the database's own figure: 10000 entities with
  // room for 3000 reserve 20000, with room for 50000 they reserve 60000. Large lists thus at least
  // double and are copied less often while reading.
  entities_.reserve(size + std::max(size, db->Room_For_Objects()));
}

GcDbObjectIdArray GcDbBlockTableRecord::Entities(bool withErased) const {
  GcDbObjectIdArray out;
  Append_Entities(out, withErased);
  return out;
}

void GcDbBlockTableRecord::Append_Entities(GcDbObjectIdArray& out, bool withErased) const {
  // Grown as push_back grows it when it holds something already: callers add block after block.
  if (out.capacity() < out.size() + entities_.size())
    out.reserve(std::max(out.size() + entities_.size(), 2 * out.capacity()));
  for (const auto& e : entities_)
    if (Object_Of(e) != nullptr && (withErased || !e.isErased())) out.push_back(e);
}

void GcDbBlockTableRecord::Remove_Entity(GcDbObjectId id) {
  // Drops every listing of the id. The generation moves only if something was removed, so asking
  // for an id that isn't here doesn't look like a change.
  if (std::erase(entities_, id) != 0) ++list_generation_;
}

// Walks the list on each call and stops at the first live match. The class name is compared
// exactly, so a class derived from the attribute definition would not count.
bool GcDbBlockTableRecord::hasAttributeDefinitions() const {
  for (const auto& e : entities_) {
    GcDbObject* o = Object_Of(e);
    if (o != nullptr && !e.isErased() && o->isA()->name() == std::wstring(L"GcDbAttributeDefinition")) return true;
  }
  return false;
}

// The whole name has to match, in any case.
bool GcDbBlockTableRecord::isModelSpace() const { return gcdbCompareNoCase(name_, L"*Model_Space") == 0; }
bool GcDbBlockTableRecord::isPaperSpace() const {
  // Compares only the first 12 characters, the length of "*Paper_Space", so numbered layouts such
  // as "*Paper_Space0" count too. A shorter name is compared as it is and doesn't match.
  return gcdbCompareNoCase(std::wstring_view(name_).substr(0, 12), L"*Paper_Space") == 0;
}

// Follows the handle kept in the block's extended data under AcDbBlockRepBTag to another object's
// id. The first usable handle wins; one that is zero or can't be parsed is passed over, and the id
// is null when none is left or the block is in no database.
GcDbObjectId GcDbBlockTableRecord::Dynamic_Definition() const {
  bool in = false;
  for (const auto& g : xDataGroups()) {
    if (g.code == 1001)
      in = g.text == L"AcDbBlockRepBTag";
    else if (in && g.code == 1005) {
      std::uint64_t h = 0;
      if (database() != nullptr && gcdbParseHandle(g.text, h) && h != 0) return database()->Id_Of_Handle(h);
    }
  }
  return GcDbObjectId();
}

// Moves the given entities to one end of the list, where last means in front. With A, B, C and B
// given, the front gives A, C, B and the back gives B, A, C. Ids that aren't in this block have no
// effect on the order.
Gcad::ErrorStatus GcDbBlockTableRecord::Move_In_Draw_Order(const GcDbObjectIdArray& ids, bool to_front) {
  assertWriteEnabled();
  // Counted on every call, even when the order turns out the same.
  ++list_generation_;
  // A linear search for each entity tested, so the cost grows with the block's size times the
  // number of ids given.
  auto listed = [&](const GcDbObjectId& id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
  // stable_partition keeps each side in its order, so the moved entities stay in theirs.
  if (to_front)
    std::stable_partition(entities_.begin(), entities_.end(), [&](const GcDbObjectId& id) { return !listed(id); });
  else
    std::stable_partition(entities_.begin(), entities_.end(), listed);
  return Gcad::eOk;
}
