// Layers, linetypes, text styles, attributes and stamp pictures of Drawing_Helper.
#include <cstdlib>
#include <memory>
#include <numbers>

#include "core/bplot_cfg.h"
#include "foundations/drawing_helper.h"
#include "gcad/ads/gcads.h"
#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_dictionary.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_symtab.h"
#include "gcad/ed/command_line.h"
#include "gcad/ed/documents.h"
#include "gcad/ed/selection.h"
#include "gcad/ed/views.h"
#include "gcad/gccolor.h"
#include "gcad/linetype_files.h"

namespace {

constexpr int kLayer_Name_Limit = 299;
const wchar_t* const kStamp_Layer = L"KV_Stamp";
constexpr int kStamp_Colour = 118;

// The type parameter decides which kind of symbol table record the id has to open as. The name is
// emptied first, so a false result always comes with an empty name, and it is copied out before
// close, after which the record must not be touched.
template <class Record>
bool Record_Name(CString& name, GcDbObjectId id) {
  name.Empty();
  if (id.isNull()) return false;
  Record* record = nullptr;
  if (gcdbOpenObject(record, id, GcDb::kForRead) != Gcad::eOk) return false;
  name = record->Name().c_str();
  record->close();
  return true;
}

// Remembers a layer's off, frozen and locked states, clears them, and gives them back on leaving.
class Layer_Opened_Up {
 public:
  // Each state is read before it is cleared, and was_ keeps it under the same index as kStates,
  // which the destructor relies on.
  explicit Layer_Opened_Up(GcDbObjectId layer) : layer_(layer) {
    for (int i = 0; i < 3; ++i) {
      was_[i] = G_Drawing_Helper.Layer_Flag(layer_, kStates[i]);
      G_Drawing_Helper.Set_Layer_Flag(layer_, kStates[i], false);
    }
  }
  ~Layer_Opened_Up() {
    // A layer that was only frozen gets back false, true, false, in the order of kStates.
    for (int i = 0; i < 3; ++i) G_Drawing_Helper.Set_Layer_Flag(layer_, kStates[i], was_[i]);
  }
  Layer_Opened_Up(const Layer_Opened_Up&) = delete;
  Layer_Opened_Up& operator=(const Layer_Opened_Up&) = delete;

 private:
  static constexpr Layer_State kStates[3] = {Layer_State::Off, Layer_State::Frozen, Layer_State::Locked};
  GcDbObjectId layer_;
  bool was_[3] = {false, false, false};
};

}  // namespace

// ---- Layers ----

void Drawing_Helper::Snapshot_Hidden_Layers() {
  // Both lists are emptied before the table is opened, so a failure leaves them empty instead of
  // holding ids from an earlier snapshot.
  Frozen_Layer_Ids.clear();
  Off_Layer_Ids.clear();
  GcDbDatabase* db = gcdbCurDwg();
  GcDbLayerTable* table = nullptr;
  if (db == nullptr || db->getLayerTable(table, GcDb::kForRead) != Gcad::eOk) return;
  for (const auto& id : table->Records()) {
    GcDbLayerTableRecord* layer = nullptr;
    if (gcdbOpenObject(layer, id, GcDb::kForRead) != Gcad::eOk) continue;
    // The two tests are independent: a layer that is both frozen and off goes into both lists.
    if (layer->isFrozen()) Frozen_Layer_Ids.push_back(id);
    if (layer->isOff()) Off_Layer_Ids.push_back(id);
    layer->close();
  }
  table->close();
}

GcDbObjectId Drawing_Helper::Find_Or_Add_Layer(const CString& name, int& existed) const {
  existed = 0;
  GcDbDatabase* db = gcdbCurDwg();
  GcDbLayerTable* table = nullptr;
  if (db == nullptr || db->getLayerTable(table, GcDb::kForRead) != Gcad::eOk) return GcDbObjectId();
  CString wanted = name;
  // The cut comes before the search, so a name of 310 characters finds the layer that its first
  // 299 characters created earlier instead of trying to add it again.
  if (wanted.GetLength() > kLayer_Name_Limit) wanted.Truncate(kLayer_Name_Limit);
  for (const auto& id : table->Records()) {
    CString found;
    // A record that cannot be opened counts as no match, and the search goes on.
    if (Record_Name<GcDbLayerTableRecord>(found, id) && found.CompareNoCase(wanted) == 0) {
      table->close();
      existed = 1;
      return id;
    }
  }
  GcDbObjectId id;
  // Searching needs read access only; write access is requested once a layer really has to be
  // added. If it is refused, the id stays null and existed stays 0.
  if (table->upgradeOpen() == Gcad::eOk) {
    auto* layer = new GcDbLayerTableRecord;
    // The table owns the record once add succeeds, so it is then closed, never deleted. Until that
    // point it belongs to this method, which deletes it on failure and clears the id so that no
    // caller receives one for a deleted record.
    if (layer->setName(wanted) == Gcad::eOk && table->add(id, layer) == Gcad::eOk) {
      layer->close();
    } else {
      delete layer;
      id = GcDbObjectId();
    }
  }
  table->close();
  return id;
}

GcDbObjectId Drawing_Helper::Layer_Id(const CString& name) const {
  int existed = 0;
  return Find_Or_Add_Layer(name, existed);
}

GcDbObjectId Drawing_Helper::Make_Layer(const CString& name, int colour) const {
  const GcDbObjectId layer = Layer_Id(name);
  Set_Layer_Colour(layer, colour);
  return layer;
}

// A layer that cannot be opened is silently left alone, so Make_Layer returns its id whether or
// not the colour was applied.
void Drawing_Helper::Set_Layer_Colour(GcDbObjectId layer, int colour) const {
  GcDbLayerTableRecord* record = nullptr;
  if (gcdbOpenObject(record, layer, GcDb::kForWrite) != Gcad::eOk) return;
  // The index keeps the layer's off state, which the host stores in the colour's sign.
  const bool off = record->isOff();
  record->setColorIndex(static_cast<Gc::UInt16>(colour));
  record->setIsOff(off);
  record->close();
}

void Drawing_Helper::Set_Layer_Linetype(GcDbObjectId layer, const CString& linetype) const {
  GcDbDatabase* db = gcdbCurDwg();
  if (db == nullptr) return;
  // The results of both loads are ignored; the second lookup below decides whether the linetype is
  // now available.
  if (Linetype_Id(linetype).isNull()) {
    (void)gcad_host::Load_Linetype_File(db, linetype, L"acad.lin");
    (void)gcad_host::Load_Linetype_File(db, linetype, L"acadiso.lin");
  }
  const GcDbObjectId id = Linetype_Id(linetype);
  GcDbLayerTableRecord* record = nullptr;
  if (gcdbOpenObject(record, layer, GcDb::kForWrite) != Gcad::eOk) return;
  if (!id.isNull()) (void)record->setLinetypeObjectId(id);
  record->close();
}

void Drawing_Helper::Set_Layer_Lineweight(GcDbObjectId layer, GcDb::LineWeight weight) const {
  GcDbLayerTableRecord* record = nullptr;
  if (gcdbOpenObject(record, layer, GcDb::kForWrite) != Gcad::eOk) return;
  (void)record->setLineWeight(weight);
  record->close();
}

// ---- Linetypes and text styles ----

GcDbObjectId Drawing_Helper::Linetype_Id(const CString& name) const {
  GcDbDatabase* db = gcdbCurDwg();
  GcDbLinetypeTable* table = nullptr;
  if (db == nullptr || db->getLinetypeTable(table, GcDb::kForRead) != Gcad::eOk) return GcDbObjectId();
  GcDbObjectId id;
  // Callers test only for a null id, so the id is reset whatever getAt left in it.
  if (table->getAt(name, id) != Gcad::eOk) id = GcDbObjectId();
  table->close();
  return id;
}

bool Drawing_Helper::Linetype_Name(CString& name, GcDbObjectId linetype) const {
  return Record_Name<GcDbLinetypeTableRecord>(name, linetype);
}

bool Drawing_Helper::Text_Style_Name(CString& name, GcDbObjectId style) const {
  return Record_Name<GcDbTextStyleTableRecord>(name, style);
}

GcDbObjectId Drawing_Helper::Find_Or_Add_Text_Style(const CString& name, const CString& font_file,
                                                    const CString& big_font_file, double text_size, double width_factor,
                                                    bool shape_file) const {
  GcDbDatabase* db = gcdbCurDwg();
  GcDbTextStyleTable* table = nullptr;
  if (db == nullptr || gcdbOpenObject(table, db->textStyleTableId(), GcDb::kForWrite) != Gcad::eOk) return {};
  GcDbObjectId id;
  // An existing style is used as it stands, even one that cannot be opened now: a second record of the same
  // name would only shadow it.
  if (table->getAt(name, id) == Gcad::eOk) {
    table->close();
    return id;
  }
  // The record is filled in before it joins the table. The setters' results are dropped, so add
  // alone decides whether the caller gets a style.
  auto* style = new GcDbTextStyleTableRecord();
  (void)style->setName(name);
  (void)style->setFileName(font_file);
  (void)style->setBigFontFileName(big_font_file);
  (void)style->setTextSize(text_size);
  (void)style->setXScale(width_factor);
  style->setIsShapeFile(shape_file);
  // As with layers, ownership passes to the table on success: close the record then, delete it
  // otherwise.
  if (table->add(id, style) != Gcad::eOk) {
    delete style;
    id = GcDbObjectId();
  } else {
    style->close();
  }
  table->close();
  return id;
}

// ---- Display ----

void Drawing_Helper::Regen() const {
  // The stand-in has no transaction manager whose graphics could lag behind the drawing.
  (void)gcedUpdateDisplay();
}

// ---- Attributes ----

void Drawing_Helper::Set_Attributes(GcDbObjectIdArray ids, const CString& tag, const CString& value) const {
  for (const auto& id : ids) {
    GcDbBlockReference* reference = nullptr;
    // An id that does not open as a block reference is skipped, so the list may hold other
    // entities too.
    if (gcdbOpenObject(reference, id, GcDb::kForRead) != Gcad::eOk) continue;
    std::unique_ptr<GcDbObjectIterator> it(reference->attributeIterator());
    for (it->start(); !it->done(); it->step()) {
      GcDbAttribute* attribute = nullptr;
      // An attribute that cannot be opened for write is passed over; the remaining ones of the
      // same reference are still handled.
      if (gcdbOpenObject(attribute, it->objectId(), GcDb::kForWrite) != Gcad::eOk) continue;
      if (tag.CompareNoCase(attribute->tag()) == 0) (void)attribute->setTextString(value);
      attribute->close();
    }
    reference->close();
  }
}

// ---- Images ----

GcDbObjectId Drawing_Helper::Insert_Image(const CString& image_name, const CString& path, const GcGePoint3d& centre,
                                          int width, int height, double angle) const {
  GcDbDatabase* db = gcdbCurDwg();
  // The smart pointer owns the definition until the image dictionary accepts it, so each early
  // return frees it. The picture is loaded before the dictionary is touched, and a bad path
  // therefore leaves the drawing unchanged.
  auto definition = std::make_unique<GcDbRasterImageDef>();
  if (definition->setSourceFileName(path) != Gcad::eOk || definition->load() != Gcad::eOk) {
    gcutPrintf(L"\n Failed，未能生成ImageDef !\n");
    return GcDbObjectId();
  }
  // A drawing that has no image dictionary yet gets one here.
  GcDbObjectId dictionary_id = GcDbRasterImageDef::imageDictionary(db);
  if (dictionary_id.isNull() &&
      (GcDbRasterImageDef::createImageDictionary(db, dictionary_id) != Gcad::eOk || dictionary_id.isNull())) {
    gcutPrintf(L"\n Failed，未能生成imageDictionary !\n");
    return GcDbObjectId();
  }
  GcDbDictionary* dictionary = nullptr;
  if (gcdbOpenObject(dictionary, dictionary_id, GcDb::kForWrite) != Gcad::eOk) {
    gcutPrintf(L"\n Failed，不能打开imageDictionary !\n");
    return GcDbObjectId();
  }
  GcDbObjectId definition_id;
  // A name in use keeps its first picture: the new definition is discarded.
  if (dictionary->getAt(image_name, definition_id) != Gcad::eOk) {
    // The plain pointer is kept because the definition must still be closed after the smart
    // pointer has given it up.
    GcDbRasterImageDef* added = definition.get();
    Gcad::ErrorStatus es = dictionary->setAt(image_name, added, definition_id);
    if (es != Gcad::eOk) {
      // A host that has not loaded its image module yet knows no raster classes: register them and try again.
      GcDbRasterImageDef::rxInit();
      GcDbRasterImage::rxInit();
      GcDbRasterVariables::rxInit();
      gcrxBuildClassHierarchy();
      es = dictionary->setAt(image_name, added, definition_id);
    }
    // From here the drawing owns the definition, so it is released and closed; deleting it as well
    // would destroy an object the database still refers to.
    if (es == Gcad::eOk) {
      (void)definition.release();
      added->close();
    } else {
      // The null id carries the failure past the closing of the dictionary to the check below.
      definition_id = GcDbObjectId();
    }
  }
  dictionary->close();

  auto image = std::make_unique<GcDbRasterImage>();
  if (definition_id.isNull() || image->setImageDefId(definition_id) != Gcad::eOk) {
    gcutPrintf(L"\n Failed，未能生成AcDbRasterImage !\n");
    return GcDbObjectId();
  }

  const GcDbObjectId layer = Make_Layer(kStamp_Layer, kStamp_Colour);
  GcDbObjectId image_id;
  {
    // The stamp layer is on, thawed and unlocked only while the image is appended; its former
    // states return at the end of this block.
    Layer_Opened_Up opened(layer);
    image_id = Append_Entity(image.get(), kKeep_Colour, false, layer);
  }
  // After a failed append the image still belongs to the smart pointer, which destroys it on
  // return.
  if (image_id.isNull()) return GcDbObjectId();
  // The image was appended without closing, so it is still open for write and has to be closed on
  // every path from here.
  GcDbRasterImage* placed = image.release();

  // The orientation takes the lower left corner and the two edge vectors. A centre of (100, 50)
  // with width 40 and height 20 gives the corner (80, 40) and the edges (40, 0, 0) and (0, 20, 0).
  const GcGePoint3d corner(centre.x - width / 2, centre.y - height / 2, 0);
  if (!placed->setOrientation(corner, GcGeVector3d(width, 0, 0), GcGeVector3d(0, height, 0))) {
    placed->close();
    gcutPrintf(L"\n Failed，未能修改AcDbRasterImage参数 !\n");
    return GcDbObjectId();
  }
  placed->setDisplayOpt(GcDbRasterImage::kShow, true);
  placed->setDisplayOpt(GcDbRasterImage::kTransparent, true);
  // Closed before the rotations, which work from the id and could not open an object that is still
  // open for write.
  placed->close();

  Rotate_Entity(image_id, angle, centre);
  if (G_BPlot_Cfg.Stamp_Random_Rotation != 0) {
    // The remainder runs from 0 to 29, so the extra turn lies between -15 and 14 degrees: a
    // remainder of 7 gives -8. It is added to the angle already applied and converted to radians
    // first.
    const int degrees = std::rand() % 30 - 15;
    Rotate_Entity(image_id, degrees * std::numbers::pi / 180, centre);
  }
  gds_name selection = {0, 0};
  Selection_From_Ids({image_id}, selection);
  // The command takes a selection set, hence the set of one image. B sends the stamp behind the
  // other entities, F brings it to the front. The set must exist until the command has run and is
  // freed straight after.
  gcedCommandS(RTSTR, L"draworder", RTPICKS, selection, RTSTR, L"", RTSTR, G_BPlot_Cfg.Stamps_Behind != 0 ? L"B" : L"F",
               RTNONE);
  gcedSSFree(selection);
  return image_id;
}

void Drawing_Helper::Remove_Image_Name(const CString& image_name) const {
  const GcDbObjectId dictionary_id = GcDbRasterImageDef::imageDictionary(gcdbCurDwg());
  GcDbDictionary* dictionary = nullptr;
  // Without an image dictionary there is no name to remove, and none is created here.
  if (dictionary_id.isNull() || gcdbOpenObject(dictionary, dictionary_id, GcDb::kForWrite) != Gcad::eOk) return;
  if (dictionary->has(image_name)) (void)dictionary->remove(image_name);
  dictionary->close();
}

void Drawing_Helper::Colour_Rgb(int colour, int& red, int& green, int& blue) const {
  const std::uint32_t rgb = gcedGetRGB(colour);
  red = static_cast<int>(rgb >> 16 & 0xFF);
  green = static_cast<int>(rgb >> 8 & 0xFF);
  blue = static_cast<int>(rgb & 0xFF);
}
