// The command that turns true colours into the index colours the host maps them to.
#include "tools/true_colour.h"

#include <algorithm>

#include "foundations/drawing_helper.h"
#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_symtab.h"
#include "gcad/ed/documents.h"
#include "plot/command_guard.h"
#include "tools/tool_commands.h"

namespace {

// Gives picked entities index colours, follows block references down into their definitions, and
// finally converts the layers that ByLayer entities sit on. A round gathers blocks and layers in
// lists without duplicates, and the layers wait until last because every block walk may still add
// to their list. The command repeats rounds while entities are being picked and holds locked
// layers unlocked around all of them.
void Add_Once(std::vector<GcDbObjectId>& list, GcDbObjectId id) {
  if (!id.isNull() && std::find(list.begin(), list.end(), id) == list.end()) list.push_back(id);
}

// The locked layers are locked again however the passes end.
class Unlocked_Layers {
 public:
  Unlocked_Layers() : layers_(Unlock_Locked_Layers()) {}
  ~Unlocked_Layers() { Relock_Layers(layers_); }
  // Not copyable, since each copy's destructor would relock the same layers, possibly while
  // another still needs them open.
  Unlocked_Layers(const Unlocked_Layers&) = delete;
  Unlocked_Layers& operator=(const Unlocked_Layers&) = delete;

 private:
  std::vector<GcDbObjectId> layers_;
};

// The walk through nested definitions: the definitions on the way down.
class Colour_Walk {
 public:
  // The list is held by reference, so it must outlive the walk.
  explicit Colour_Walk(std::vector<GcDbObjectId>& layers) : layers_(layers) {}

  // Gives the entity the index colour the host reports for its colour, also to its sub-entities; returns
  // the definition of a block reference (null for anything else).
  GcDbObjectId Convert_Entity(GcDbObjectId id) {
    GcDbEntity* entity = nullptr;
    if (gcdbOpenObject(entity, id, GcDb::kForWrite) != Gcad::eOk) return GcDbObjectId();
    GcCmColor index_colour;
    (void)index_colour.setColorIndex(entity->color().colorIndex());
    (void)entity->setColor(index_colour, true);
    if (auto* mtext = GcDbMText::cast(entity)) Strip_Mtext_Colour_Codes(mtext);
    // Index 256 is ByLayer: the entity shows its layer's colour, so the layer must be converted
    // too.
    if (entity->colorIndex() == 256) Add_Once(layers_, entity->layerId());
    GcDbObjectId block;
    if (const auto* reference = GcDbBlockReference::cast(entity)) block = reference->blockTableRecord();
    entity->close();
    return block;
  }

  void Convert_Block(GcDbObjectId block_id) {
    // Without this test a definition that contains itself, directly or through others, would
    // recurse without end.
    if (std::find(path_.begin(), path_.end(), block_id) != path_.end()) return;
    GcDbBlockTableRecord* block = nullptr;
    if (gcdbOpenObject(block, block_id, GcDb::kForWrite) != Gcad::eOk) return;
    const GcDbObjectIdArray ids = block->Entities();
    // Closed before the descent, so no definition stays open for write while nested ones are
    // opened.
    block->close();
    path_.push_back(block_id);
    for (const GcDbObjectId& id : ids) {
      const GcDbObjectId nested = Convert_Entity(id);
      if (!nested.isNull()) Convert_Block(nested);
    }
    // Leaves only the ancestors on the path, so a sibling reference to the same definition is not
    // mistaken for a cycle.
    path_.pop_back();
  }

 private:
  std::vector<GcDbObjectId>& layers_;
  std::vector<GcDbObjectId> path_;
};

}  // namespace

bool Strip_Colour_Codes(CString& text) {
  bool removed = false;
  for (;;) {
    const int start = text.Find(L"\\c");
    if (start < 0) break;
    const int end = text.Find(L';', start);
    if (end < 0) break;
    // For "\c255;Red" start is 0 and end is 5, so six characters go and "Red" stays.
    text.Delete(start, end - start + 1);
    removed = true;
  }
  return removed;
}

void Strip_Mtext_Colour_Codes(GcDbMText* mtext) {
  CString contents = mtext->contents();
  if (Strip_Colour_Codes(contents)) (void)mtext->setContents(contents);
}

std::vector<GcDbObjectId> Unlock_Locked_Layers() {
  std::vector<GcDbObjectId> locked;
  GcDbDatabase* db = gcdbCurDwg();
  GcDbLayerTable* table = nullptr;
  if (db == nullptr || db->getLayerTable(table, GcDb::kForRead) != Gcad::eOk) return locked;
  for (const auto& id : table->Records()) {
    GcDbLayerTableRecord* layer = nullptr;
    if (gcdbOpenObject(layer, id, GcDb::kForRead) != Gcad::eOk) continue;
    if (layer->isLocked()) locked.push_back(id);
    layer->close();
  }
  table->close();
  // The table and layer records are closed by now, so none is still held open here when its flag
  // changes.
  for (const GcDbObjectId& id : locked) G_Drawing_Helper.Set_Layer_Flag(id, Layer_State::Locked, false);
  return locked;
}

void Relock_Layers(std::vector<GcDbObjectId>& layers) {
  for (const GcDbObjectId& id : layers) G_Drawing_Helper.Set_Layer_Flag(id, Layer_State::Locked, true);
  layers.clear();
}

void Convert_Block_Colours(GcDbObjectId block, std::vector<GcDbObjectId>& layers) {
  Colour_Walk walk(layers);
  walk.Convert_Block(block);
}

int Convert_Colours_Round(int pass) {
  GcDbObjectIdArray ids;
  int result = 0;
  // Only pass 0 offers the whole drawing; later passes yield 1 or 0.
  if (pass == 0)
    result = G_Drawing_Helper.Select_Or_All(L"\n选择图形：< 回车全选 >", ids);
  else
    result = G_Drawing_Helper.Select(L"\n选择图形：", ids, false, false) ? 1 : 0;
  if (result == 0) return 0;
  std::vector<GcDbObjectId> layers_to_convert;
  std::vector<GcDbObjectId> blocks_to_convert;
  Colour_Walk walk(layers_to_convert);
  // Add_Once drops the null ids of entities that are not block references, and a block picked five
  // times is listed once.
  for (const GcDbObjectId& id : ids) Add_Once(blocks_to_convert, walk.Convert_Entity(id));
  for (const GcDbObjectId& block : blocks_to_convert) Convert_Block_Colours(block, layers_to_convert);
  for (const GcDbObjectId& id : layers_to_convert) {
    GcDbLayerTableRecord* layer = nullptr;
    if (gcdbOpenObject(layer, id, GcDb::kForWrite) != Gcad::eOk) continue;
    GcCmColor index_colour;
    (void)index_colour.setColorIndex(layer->color().colorIndex());
    layer->setColor(index_colour);
    layer->close();
  }
  return result;
}

void Run_True_Colour_To_Index() {
  Command_Frame frame;
  // Declared after the frame, so it is destroyed first and the layers are relocked while the frame
  // still exists.
  Unlocked_Layers unlocked;
  // A result of 2 ends the loop as 0 does, since the whole drawing has been handled.
  for (int pass = 0; Convert_Colours_Round(pass) == 1; ++pass) {
  }
}
