/*
 * Keeps named references to database objects in ordered entry lists, and maps dictionaries,
 * Xrecords, image definitions, plot settings and layouts to DXF group codes. Each of these classes
 * describes its data once in a static field table, whose group codes tie file groups to members.
 * Dictionary entries hold ids, not pointers, so an entry can outlive its object: lookups by name
 * and the writer pass over entries whose object is erased or not there, while the entry itself
 * stays in the list. A layout's name lives both in the layout and as its key in the owning
 * dictionary, and renaming the layout updates the two together.
 */
#include "gcad/db/gcdb_dictionary.h"

#include <algorithm>

#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_groups_rb.h"
#include "gcad/db/gcdb_object.h"
#include "gcad/db/gcdb_symtab.h"
#include "gcad/picture_file_search.h"
#include "win/vfs.h"

using namespace gcdb_field;

GCDB_DEFINE_MEMBERS(GcDbDictionary, GcDbObject, L"DICTIONARY")
GCDB_DEFINE_MEMBERS(GcDbDictionaryWithDefault, GcDbDictionary, L"ACDBDICTIONARYWDFLT")
GCDB_DEFINE_MEMBERS(GcDbXrecord, GcDbObject, L"XRECORD")
GCDB_DEFINE_MEMBERS(GcDbRasterVariables, GcDbObject, L"RASTERVARIABLES")

namespace {
// Process-wide and separate from the class descriptor: the setter can turn it off while the image
// definition class stays registered, and rxInit turns it on again.
bool g_image_classes_loaded = true;
}  // namespace

void gcad_host::Set_Image_Classes_Loaded(bool loaded) { g_image_classes_loaded = loaded; }
bool gcad_host::Image_Classes_Loaded() { return g_image_classes_loaded; }

// As GCDB_DEFINE_MEMBERS, but registering the class also loads the image classes.
GcRxClass* GcDbRasterImageDef::gpDesc = nullptr;
// Makes the descriptor on the first call and returns the same one afterwards. The base class is
// registered first because the new class names it as its parent.
GcRxClass* GcDbRasterImageDef::desc() {
  if (gpDesc == nullptr) {
    GcDbObject::desc();
    gpDesc =
        newGcRxClass(L"GcDbRasterImageDef", L"GcDbObject", 0, 0, 0, &GcDbRasterImageDef::gcrxCreate, L"IMAGEDEF", L"");
    gcdbStandInClasses().insert(gpDesc);
  }
  return gpDesc;
}
GcRxClass* GcDbRasterImageDef::isA() const { return desc(); }
GcRxObject* GcDbRasterImageDef::gcrxCreate() { return new GcDbRasterImageDef(); }
void GcDbRasterImageDef::rxInit() {
  desc();
  g_image_classes_loaded = true;
}
// Its initializer runs desc() at load, so the class is registered before anyone asks for it. It
// does not go through rxInit, so the loaded flag is not touched here.
[[maybe_unused]] static const bool GcDbRasterImageDef_registered_at_load = GcDbRasterImageDef::desc() != nullptr;
GCDB_DEFINE_MEMBERS(GcDbPlotSettings, GcDbObject, L"PLOTSETTINGS")
GCDB_DEFINE_MEMBERS(GcDbLayout, GcDbPlotSettings, L"LAYOUT")

namespace {
using gcad_host::Object_Of;
}  // namespace

// ---- dictionaries

void GcDbDictionary::Repoint_Read(GcDbObjectId from, GcDbObjectId to) {
  GcDbObject::Repoint_Read(from, to);
  // Ids are swapped in place, so each entry keeps its name, its group code and its position.
  for (auto& e : entries_)
    if (e.id == from) e.id = to;
}

// Entries are a repeating run of groups: 3 for the name, then 350 or 360 for the handle. They
// therefore need a reader and a writer of their own instead of a plain member binding.
const GcDbFieldTable& GcDbDictionary::fieldTable() const {
  static const GcDbFieldTable t = {
      {L"AcDbDictionary",
       {Make(280, &GcDbDictionary::hard_owner_), Make(281, &GcDbDictionary::cloning_, 1.0),
        List(
            {3, 350, 360},
            [](GcDbObject* o, const GcDbGroupList& groups) {
              auto* d = static_cast<GcDbDictionary*>(o);
              GcDbDatabase* db = gcdbResolveDatabase(o);
              Entry e;
              bool named = false;
              // A name is held until the next handle group completes the entry. Groups 3 "A", 350
              // "1F" give one entry A with code 350. A handle with no name before it is ignored,
              // and of two names in a row the later one counts.
              for (const auto& g : groups) {
                if (g.code == 3) {
                  e.name = g.text;
                  named = true;
                } else if (named) {
                  std::uint64_t h = 0;
                  e.code = g.code;
                  // Id_Of_Handle makes the stub when there is none, so an entry may name an object
                  // that comes later in the file. Without a database, or with a handle that is
                  // zero or cannot be parsed, the entry is still kept, with a null id.
                  e.id = (db && gcdbParseHandle(g.text, h) && h) ? db->Id_Of_Handle(h) : GcDbObjectId();
                  d->entries_.push_back(e);
                  named = false;
                }
              }
            },
            [](const GcDbObject* o, GcDbGroups& out) {
              for (const auto& e : static_cast<const GcDbDictionary*>(o)->entries_) {
                // Dead entries are left out of the output only; the list in memory is not changed.
                // The code written is the one the entry was read or made with, so 350 and 360 can
                // stand side by side.
                if (Object_Of(e.id) == nullptr || e.id.isErased()) continue;
                out.push_back(GcDbGroup::Text(3, e.name));
                out.push_back(GcDbGroup::Handle(e.code, e.id.handle()));
              }
            })}},
  };
  return t;
}

// Walks the entries in order, comparing names without regard to case. A match whose object is
// erased does not end the search, so a later live entry of the same name is still found. On
// failure id is left as it was.
Gcad::ErrorStatus GcDbDictionary::getAt(const GCHAR* name, GcDbObjectId& id) const {
  if (name == nullptr) return Gcad::eInvalidKey;
  for (const auto& e : entries_)
    if (gcdbCompareNoCase(e.name, name) == 0 && Object_Of(e.id) != nullptr && !e.id.isErased()) {
      id = e.id;
      return Gcad::eOk;
    }
  return Gcad::eKeyNotFound;
}

bool GcDbDictionary::has(const GCHAR* name) const {
  GcDbObjectId id;
  return getAt(name, id) == Gcad::eOk;
}

bool GcDbDictionary::has(GcDbObjectId id) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == id && !id.isErased(); });
}

// Unlike getAt, this does not look at the object's state, so it also gives the name under which an
// erased object is filed.
Gcad::ErrorStatus GcDbDictionary::nameAt(GcDbObjectId id, std::wstring& name) const {
  for (const auto& e : entries_)
    if (e.id == id) {
      name = e.name;
      return Gcad::eOk;
    }
  return Gcad::eKeyNotFound;
}

// Files the object under the name, adding it to this dictionary's database first if it belongs to
// none. The dictionary must itself be in a database and open for write. The argument checks come
// before any change, so a refused call leaves the entries alone.
Gcad::ErrorStatus GcDbDictionary::setAt(const GCHAR* name, GcDbObject* object, GcDbObjectId& id) {
  if (name == nullptr || name[0] == 0) return Gcad::eInvalidKey;
  if (object == nullptr) return Gcad::eNullObjectPointer;
  if (!isWriteEnabled()) return Gcad::eNotOpenForWrite;
  GcDbDatabase* db = database();
  if (db == nullptr) return Gcad::eNotApplicable;
  // The object needs an id before it can be filed. Adding it supplies one, an object already in
  // this database brings its own, and an object of another database is refused.
  if (object->database() == nullptr) {
    const Gcad::ErrorStatus es = db->addGcDbObject(id, object);
    if (es != Gcad::eOk) return es;
  } else if (object->database() != db) {
    return Gcad::eWrongDatabase;
  } else {
    id = object->objectId();
  }
  // The dictionary becomes both owner and persistent reactor of the object; remove undoes both.
  object->Set_Owner_Raw(objectId());
  object->addPersistentReactor(objectId());
  assertWriteEnabled();
  // The match includes entries whose object is erased, so such an entry is used again instead of a
  // second one being added under the same name.
  for (auto& e : entries_)
    if (gcdbCompareNoCase(e.name, name) == 0) {
      // The object replaced is erased, as the host erases a replaced entry.
      if (GcDbObject* old = Object_Of(e.id); old != nullptr && e.id != id && !e.id.isErased()) {
        // Erasing needs the old object open for write. If it cannot be opened it stays unerased,
        // but the entry is pointed at the new object all the same. Setting the same object again
        // under its name erases nothing.
        GcDbObject* opened = nullptr;
        if (gcdbOpenObject(opened, e.id, GcDb::kForWrite) == Gcad::eOk) {
          (void)opened->erase();
          opened->close();
        }
      }
      // Only the id changes: the entry keeps its place, its group code and the spelling of its
      // name.
      e.id = id;
      return Gcad::eOk;
    }
  Entry e;
  e.name = name;
  e.id = id;
  // 360 marks a hard owner reference and 350 a soft one. The code is fixed when the entry is made,
  // so a later change of the flag does not alter existing entries.
  e.code = hard_owner_ ? 360 : 350;
  entries_.push_back(e);
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbDictionary::remove(const GCHAR* name) {
  GcDbObjectId id;
  return remove(name, id);
}

Gcad::ErrorStatus GcDbDictionary::remove(const GCHAR* name, GcDbObjectId& id) {
  if (!isWriteEnabled()) return Gcad::eNotOpenForWrite;
  for (auto it = entries_.begin(); it != entries_.end(); ++it)
    if (gcdbCompareNoCase(it->name, name ? name : L"") == 0 && !it->id.isErased()) {
      // Copied out before the entry is erased, since the iterator is no longer valid after that.
      // The caller gets the id of the object taken out, which stays in the database.
      id = it->id;
      if (GcDbObject* o = Object_Of(id)) {
        o->removePersistentReactor(objectId());
        // Taken out, not erased: it no longer has an owner.
        o->Set_Owner_Raw(GcDbObjectId());
      }
      entries_.erase(it);
      assertWriteEnabled();
      return Gcad::eOk;
    }
  return Gcad::eKeyNotFound;
}

Gcad::ErrorStatus GcDbDictionary::remove(GcDbObjectId id) {
  std::wstring name;
  if (nameAt(id, name) != Gcad::eOk) return Gcad::eKeyNotFound;
  return remove(name.c_str());
}

Gcad::ErrorStatus GcDbDictionary::setName(const GCHAR* oldName, const GCHAR* newName) {
  if (!isWriteEnabled()) return Gcad::eNotOpenForWrite;
  if (newName == nullptr || newName[0] == 0) return Gcad::eInvalidKey;
  // has goes through getAt, so a name whose only entry refers to an erased object does not count
  // as taken.
  if (has(newName)) return Gcad::eDuplicateKey;
  for (auto& e : entries_)
    if (gcdbCompareNoCase(e.name, oldName ? oldName : L"") == 0) {
      e.name = newName;
      assertWriteEnabled();
      return Gcad::eOk;
    }
  return Gcad::eKeyNotFound;
}

// Makes no check for duplicates or write access; setLayoutName does the checking before it calls
// this.
void GcDbDictionary::Rename_Entry_Of(GcDbObjectId id, const std::wstring& name) {
  for (auto& e : entries_)
    if (e.id == id) e.name = name;
}

Gcad::ErrorStatus GcDbLayout::setLayoutName(const GCHAR* name) {
  const std::wstring wanted = name ? name : L"";
  auto* dict = GcDbDictionary::cast(Object_Of(ownerId()));
  GcDbObjectId other;
  // Finding the layout itself is no clash, so a change of case alone passes: renaming Layout1 to
  // LAYOUT1 finds this same layout. A layout whose owner is not a dictionary has only its own name
  // set.
  if (dict != nullptr && !wanted.empty() && dict->getAt(wanted.c_str(), other) == Gcad::eOk && other != objectId())
    return Gcad::eDuplicateKey;
  assertWriteEnabled();
  layout_name_ = wanted;
  if (dict != nullptr && !wanted.empty()) dict->Rename_Entry_Of(objectId(), wanted);
  return Gcad::eOk;
}

// Builds the whole list of live entries to count them, so fetch it once rather than calling this
// on every turn of a loop.
Gc::UInt32 GcDbDictionary::numEntries() const { return static_cast<Gc::UInt32>(Entries().size()); }

// Returns a copy, so the dictionary may be changed while a caller walks the result.
std::vector<std::pair<std::wstring, GcDbObjectId>> GcDbDictionary::Entries() const {
  std::vector<std::pair<std::wstring, GcDbObjectId>> out;
  for (const auto& e : entries_)
    if (Object_Of(e.id) != nullptr && !e.id.isErased()) out.emplace_back(e.name, e.id);
  return out;
}

const GcDbFieldTable& GcDbDictionaryWithDefault::fieldTable() const {
  static const GcDbFieldTable t = [] {
    // The qualified call picks the base class's table and not an override; the temporary is there
    // only to call it on. The base section is copied first, so the derived section follows it.
    GcDbFieldTable table = GcDbDictionary().GcDbDictionary::fieldTable();
    table.push_back({L"AcDbDictionaryWithDefault", {Make(340, &GcDbDictionaryWithDefault::default_)}});
    return table;
  }();
  return t;
}

// ---- Xrecords

const GcDbFieldTable& GcDbXrecord::fieldTable() const {
  static const GcDbFieldTable t = {
      {L"AcDbXrecord",
       {Make(280, &GcDbXrecord::cloning_, 1.0),
        List(
            [] {
              // Every group code an Xrecord may hold except the cloning flag, which comes first.
              std::vector<int> codes;
              // Codes run from 1 to 1071. Left out besides 280 are 5 and 105, which carry handles,
              // 100, the subclass marker, and 102, which brackets application groups.
              for (int c = 1; c < 1072; ++c)
                if (c != 5 && c != 100 && c != 102 && c != 105 && c != 280) codes.push_back(c);
              return codes;
            }(),
            [](GcDbObject* o, const GcDbGroupList& groups) { static_cast<GcDbXrecord*>(o)->data_ = groups.Copy(); },
            [](const GcDbObject* o, GcDbGroups& out) {
              const auto& d = static_cast<const GcDbXrecord*>(o)->data_;
              out.insert(out.end(), d.begin(), d.end());
            })}},
  };
  return t;
}

Gcad::ErrorStatus GcDbXrecord::rbChain(resbuf** chain, GcDbDatabase*) const {
  if (chain == nullptr) return Gcad::eInvalidInput;
  *chain = gcdbGroupsToRb(data_);
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbXrecord::setFromRbChain(const resbuf& chain, GcDbDatabase*) {
  // An Xrecord not yet in a database may be filled without being opened; one in a database must be
  // open for write.
  if (database() != nullptr && !isWriteEnabled()) return Gcad::eNotOpenForWrite;
  // The chain is converted into a local first, so one that cannot be converted leaves the present
  // data untouched.
  GcDbGroups groups;
  if (!gcdbRbToGroups(&chain, groups)) return Gcad::eInvalidResBuf;
  assertWriteEnabled();
  data_ = std::move(groups);
  return Gcad::eOk;
}

// ---- raster image definitions

const GcDbFieldTable& GcDbRasterImageDef::fieldTable() const {
  static const GcDbFieldTable t = {
      {L"AcDbRasterImageDef",
       {Make(90, &GcDbRasterImageDef::units_), Make(1, &GcDbRasterImageDef::path_),
        Make(10, &GcDbRasterImageDef::pixel_), Make(11, &GcDbRasterImageDef::size_),
        Make(280, &GcDbRasterImageDef::loaded_flag_, 1.0)}},
  };
  return t;
}

Gcad::ErrorStatus GcDbRasterImageDef::setSourceFileName(const GCHAR* path) {
  if (path == nullptr) return Gcad::eInvalidInput;
  assertWriteEnabled();
  path_ = path;
  // The new path has not been opened yet. The pixel size still describes the earlier file until
  // load runs again.
  loaded_ = false;
  return Gcad::eOk;
}

// Searches afresh on each call, starting from the stored path and the drawing's file name, and
// falls back to the stored path when nothing is found. The pointer returned is into active_, so
// copy the text if it must outlive the next call.
const GCHAR* GcDbRasterImageDef::activeFileName() const {
  const GCHAR* drawing = nullptr;
  if (database() == nullptr || database()->getFilename(drawing) != Gcad::eOk) drawing = nullptr;
  active_ = gcad_host::Find_Picture_File(path_, drawing ? drawing : L"");
  if (active_.empty()) active_ = path_;
  return active_.c_str();
}

Gcad::ErrorStatus GcDbRasterImageDef::load() {
  const std::string host = win::To_Host_Path(activeFileName());
  std::FILE* f = std::fopen(host.c_str(), "rb");
  if (f == nullptr) return Gcad::eFileNotFound;
  unsigned char head[32] = {};
  const std::size_t n = std::fread(head, 1, sizeof head, f);
  std::fclose(f);
  // PNG keeps its size in the header; other formats keep the default 1 x 1 until a decoder is needed.
  if (n >= 24 && head[1] == 'P' && head[2] == 'N' && head[3] == 'G') {
    // PNG stores its numbers with the high byte first: bytes 00 00 03 20 give 3 * 256 + 32 = 800.
    // Width starts at byte 16 and height at byte 20, which is why at least 24 bytes must have been
    // read.
    const auto be = [&](int at) {
      return (static_cast<std::uint32_t>(head[at]) << 24) | (static_cast<std::uint32_t>(head[at + 1]) << 16) |
             (static_cast<std::uint32_t>(head[at + 2]) << 8) | head[at + 3];
    };
    pixel_ = {static_cast<double>(be(16)), static_cast<double>(be(20))};
    size_ = pixel_;
  }
  // Any file that could be opened counts as loaded, whatever its format. loaded_flag_ is the one
  // that goes to the drawing, as group 280.
  loaded_ = true;
  loaded_flag_ = 1;
  return Gcad::eOk;
}

// Only looks the dictionary up; createImageDictionary is the call that makes it when missing.
GcDbObjectId GcDbRasterImageDef::imageDictionary(GcDbDatabase* db) {
  return db ? db->Named_Dictionary(L"ACAD_IMAGE_DICT", false) : GcDbObjectId();
}

Gcad::ErrorStatus GcDbRasterImageDef::createImageDictionary(GcDbDatabase* db, GcDbObjectId& id) {
  if (db == nullptr) return Gcad::eNotApplicable;
  id = db->Named_Dictionary(L"ACAD_IMAGE_DICT", true);
  return id.isNull() ? Gcad::eInvalidOpenState : Gcad::eOk;
}

// ---- plot settings and layouts

const GcDbFieldTable& GcDbPlotSettings::fieldTable() const {
  static const GcDbFieldTable t = {
      {L"AcDbPlotSettings",
       {Make(1, &GcDbPlotSettings::name_),
        Make(2, &GcDbPlotSettings::device_),
        Make(4, &GcDbPlotSettings::media_),
        Make(6, &GcDbPlotSettings::view_name_),
        Make(40, &GcDbPlotSettings::margin_0),
        Make(41, &GcDbPlotSettings::margin_1),
        Make(42, &GcDbPlotSettings::margin_2),
        Make(43, &GcDbPlotSettings::margin_3),
        Make(44, &GcDbPlotSettings::paper_w_),
        Make(45, &GcDbPlotSettings::paper_h_),
        Make(46, &GcDbPlotSettings::origin_x_),
        Make(47, &GcDbPlotSettings::origin_y_),
        Make(48, &GcDbPlotSettings::window_min_x_),
        Make(49, &GcDbPlotSettings::window_min_y_),
        Make(140, &GcDbPlotSettings::window_max_x_),
        Make(141, &GcDbPlotSettings::window_max_y_),
        Make(142, &GcDbPlotSettings::scale_num_, 1.0),
        Make(143, &GcDbPlotSettings::scale_den_, 1.0),
        Make(70, &GcDbPlotSettings::flags_, 688.0),
        Make(72, &GcDbPlotSettings::paper_units_, 1.0),
        Make(73, &GcDbPlotSettings::rotation_),
        Make(74, &GcDbPlotSettings::plot_type_, 5.0),
        Make(7, &GcDbPlotSettings::style_sheet_),
        Make(75, &GcDbPlotSettings::std_scale_type_, 16.0),
        Make(147, &GcDbPlotSettings::std_scale_, 1.0)}},
  };
  return t;
}

const GcDbFieldTable& GcDbLayout::fieldTable() const {
  static const GcDbFieldTable t = [] {
    // Layouts carry the plot settings section first and then their own. Codes such as 1 and 70
    // occur in both with different members, so the two must stay separate sections.
    GcDbFieldTable table = GcDbPlotSettings().GcDbPlotSettings::fieldTable();
    table.push_back(
        {L"AcDbLayout",
         {Make(1, &GcDbLayout::layout_name_), Make(70, &GcDbLayout::layout_flags_, 1.0),
          Make(71, &GcDbLayout::tab_order_), Make(10, &GcDbLayout::limmin_), Make(11, &GcDbLayout::limmax_),
          Make(12, &GcDbLayout::insbase_), Make(14, &GcDbLayout::extmin_), Make(15, &GcDbLayout::extmax_),
          Make(146, &GcDbLayout::elevation_), Make(13, &GcDbLayout::ucs_origin_), Make(16, &GcDbLayout::ucs_x_),
          Make(17, &GcDbLayout::ucs_y_), Make(76, &GcDbLayout::ucs_type_, 1.0), Make(330, &GcDbLayout::block_),
          Make(331, &GcDbLayout::last_viewport_)}});
    return table;
  }();
  return t;
}

// Collects the viewports among the entities of the layout's block; the result is empty when block_
// leads to no block record.
GcDbObjectIdArray GcDbLayout::getViewportArray() const {
  GcDbObjectIdArray out;
  auto* btr = GcDbBlockTableRecord::cast(Object_Of(block_));
  if (btr == nullptr) return out;
  for (const auto& id : btr->Entities())
    if (GcDbViewport::cast(Object_Of(id)) != nullptr) out.push_back(id);
  // Brings the layout's own viewport, number 1, to the front and leaves the rest in drawing order,
  // which needs a stable sort: numbers 3, 1, 2 become 1, 3, 2. The casts cannot give null here, as
  // the loop above let only viewports in.
  std::stable_sort(out.begin(), out.end(), [](GcDbObjectId a, GcDbObjectId b) {
    return GcDbViewport::cast(Object_Of(a))->number() == 1 && GcDbViewport::cast(Object_Of(b))->number() != 1;
  });
  return out;
}
