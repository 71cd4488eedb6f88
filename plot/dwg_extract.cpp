/*
 * Cuts the contents of a window out of the current drawing and saves them as a DWG of their own.
 * Window_Index sorts the boxes of a space's entities into a grid, and Window_Set answers a window
 * from it, so Build has to come first. Export_Selection_Dwg writes the chosen entities to a
 * temporary database, inserts that as a block into a new one, explodes it unless the settings keep
 * the block, and saves. Paper space viewports take a separate path: they leave the selection
 * before the write-out and are rebuilt one by one afterwards. Window corners are view-aligned
 * throughout, while write-outs use world points.
 */
#include "plot/dwg_extract.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_set>

#include "core/bplot_cfg.h"
#include "core/file_utils.h"
#include "foundations/drawing_helper.h"
#include "foundations/ucs_context.h"
#include "frames/frame_markers.h"
#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_dictionary.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_symtab.h"
#include "gcad/ed/documents.h"
#include "plot/dwg_boxes.h"
#include "plot/dwg_styles.h"
#include "win/message_box.h"

namespace {

// An entity's box must cover this much of the window, or the window this much of the box.
constexpr double kOverlap_Fraction = 0.01;

void Show_Extract_Error() {
  MessageBoxW(Main_Window_Handle(), L"导出dwg出错，可能文件内含有代理对象等不可操作对象 !", L"错误提醒",
              MB_OK | MB_ICONINFORMATION);
}

// The base name of a path: between the last "\" and the last ".".
CString Base_Name(const CString& path) {
  // Without a "\" the search gives -1, so Mid starts at 0 and takes the whole string.
  // "D:\out\A1.v2.dwg" gives "A1.v2".
  const int slash = path.ReverseFind(L'\\');
  CString name = path.Mid(slash + 1);
  const int dot = name.ReverseFind(L'.');
  return dot >= 0 ? name.Left(dot) : name;
}

// Inserts the written-out drawing as a block of that name and deletes it; null when no block results.
GcDbObjectId Insert_As_Block(GcDbDatabase* target, GcDbDatabase* written, const CString& name) {
  GcDbObjectId block;
  const Gcad::ErrorStatus inserted = target->insert(block, name.GetString(), written, true);
  // The insert was told to leave the written drawing intact, so it is still ours to delete. It is
  // gone on success and on failure alike, and callers must not touch their pointer again.
  delete written;
  return inserted == Gcad::eOk ? block : GcDbObjectId();
}

// A reference to the block at the origin, appended to the space so that it finds its block when exploded; its
// pieces are the caller's, and exploded tells whether the explosion succeeded (an empty block gives none).
GcDbBlockReference* Append_Reference(GcDbBlockTableRecord* space, GcDbObjectId block, std::vector<void*>& pieces,
                                     bool& exploded) {
  exploded = false;
  auto* reference = new GcDbBlockReference(GcGePoint3d::kOrigin, block);
  if (space->appendGcDbEntity(reference) != Gcad::eOk) {
    delete reference;
    return nullptr;
  }
  exploded = reference->explode(pieces) == Gcad::eOk;
  if (!exploded) pieces.clear();
  // The reference comes back still open, and the caller has to close it, after erasing it where
  // the pieces replace it. On null there is nothing to close.
  return reference;
}

}  // namespace

void Free_Viewport_Infos(Viewport_Infos& infos) { infos.clear(); }

// ---- the set of a window

int Window_Index::Column(double x) const {
  // Clamped while still a double, because converting NaN or an out-of-range double to int is
  // undefined. With origin 0, cells 10 wide and 5 columns, 37 falls in column 3, 50 in column 4
  // and -3 in column 0. Needs at least one column.
  const double at = std::floor((x - origin_x_) / cell_w_);
  return std::isnan(at) ? 0 : static_cast<int>(std::clamp(at, 0.0, static_cast<double>(columns_ - 1)));
}

int Window_Index::Row(double y) const {
  // Like Column, this must never decrease as the coordinate grows; otherwise the cell ranges in
  // Window_Set would miss boxes.
  const double at = std::floor((y - origin_y_) / cell_h_);
  return std::isnan(at) ? 0 : static_cast<int>(std::clamp(at, 0.0, static_cast<double>(rows_ - 1)));
}

void Window_Index::Build(GcDbObjectId space) {
  // Emptied before anything can fail, so a space that does not open leaves an index that finds
  // nothing rather than the previous space's entities.
  entries_.clear();
  cells_.clear();
  large_.clear();
  columns_ = rows_ = 0;
  GcDbBlockTableRecord* record = nullptr;
  if (gcdbOpenObject(record, space, GcDb::kForRead) != Gcad::eOk) return;
  GcDbDatabase* db = record->database();
  std::unordered_set<const GcDbStub*> skip;
  for (const auto& id : Paper_Viewport_Ids(db)) skip.insert(id.stub());
  std::unordered_set<const GcDbStub*> frozen;
  // Taken from the helper at this moment: its frozen layer list has to be current before Build,
  // and a later change shows only after the next Build.
  for (const auto& id : G_Drawing_Helper.Frozen_Layer_Ids) frozen.insert(id.stub());

  for (const auto& id : record->Entities()) {
    if (skip.count(id.stub()) > 0) continue;
    GcDbEntity* entity = nullptr;
    if (gcdbOpenObject(entity, id, GcDb::kForRead) != Gcad::eOk) continue;
    const bool left_out = Temp_PlotRec::cast(entity) != nullptr || Temp_PlotRec2::cast(entity) != nullptr ||
                          entity->visibility() == GcDb::kInvisible || frozen.count(entity->layerId().stub()) > 0;
    GcDbExtents box;
    if (!left_out) G_Ucs_Context.Entity_Extents(box, entity);
    // Noted while the entity is open, so that Window_Set reopens only lines and polylines for the
    // finer test.
    const bool curve = GcDbLine::cast(entity) != nullptr || GcDbPolyline::cast(entity) != nullptr;
    entity->close();
    // An entity with no extents reaches no window.
    if (left_out || box.isEmpty()) continue;
    // Two corners in any order, as the box tests take them.
    const GcGePoint3d& a = box.minPoint();
    const GcGePoint3d& b = box.maxPoint();
    const Entry entry{id, std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y), curve};
    // One infinite or NaN coordinate would spoil the extents, and with them the cell size for all
    // entries.
    if (!std::isfinite(entry.min_x) || !std::isfinite(entry.min_y) || !std::isfinite(entry.max_x) ||
        !std::isfinite(entry.max_y))
      continue;
    entries_.push_back(entry);
  }
  record->close();
  if (entries_.empty()) return;

  double min_x = entries_[0].min_x, min_y = entries_[0].min_y, max_x = entries_[0].max_x, max_y = entries_[0].max_y;
  for (const Entry& e : entries_) {
    min_x = std::min(min_x, e.min_x), min_y = std::min(min_y, e.min_y);
    max_x = std::max(max_x, e.max_x), max_y = std::max(max_y, e.max_y);
  }
  // About two entities a cell where they spread evenly; at most a million cells.
  const int side = std::clamp(static_cast<int>(std::sqrt(static_cast<double>(entries_.size()) / 2)), 1, 1000);
  columns_ = rows_ = side;
  origin_x_ = min_x;
  origin_y_ = min_y;
  // Where all entries share one x there is no span to divide, and a width of 1 keeps Column from
  // dividing by zero; they all land in column 0.
  cell_w_ = max_x > min_x ? (max_x - min_x) / side : 1.0;
  cell_h_ = max_y > min_y ? (max_y - min_y) / side : 1.0;
  // Coordinates so far apart that their span overflows share one cell.
  if (!std::isfinite(cell_w_) || !std::isfinite(cell_h_) || !(cell_w_ > 0) || !(cell_h_ > 0)) {
    columns_ = rows_ = 1;
    cell_w_ = cell_h_ = 1.0;
  }
  cells_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), {});
  constexpr int kLarge_Cells = 64;
  for (std::uint32_t i = 0; i < entries_.size(); ++i) {
    const Entry& e = entries_[i];
    const int c0 = Column(e.min_x), c1 = Column(e.max_x), r0 = Row(e.min_y), r1 = Row(e.max_y);
    // A box over many cells is listed once in large_, which every query checks, instead of in each
    // cell; this bounds the memory. 8 by 8 cells still go into the grid, 9 by 8 do not.
    if ((c1 - c0 + 1) * (r1 - r0 + 1) > kLarge_Cells) {
      large_.push_back(i);
      continue;
    }
    for (int r = r0; r <= r1; ++r)
      for (int c = c0; c <= c1; ++c)
        cells_[static_cast<std::size_t>(r) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(c)]
            .push_back(i);
  }
}

GcDbObjectIdArray Window_Index::Window_Set(const GcGePoint3d& corner1, const GcGePoint3d& corner2) const {
  GcDbObjectIdArray ids;
  // An empty index has no columns, rows or cells, so Column and Row must not be called on it.
  if (entries_.empty()) return ids;
  // Every box touching the window shares a cell with it: a cell is found from a coordinate the same way for
  // both, and touching boxes overlap.
  std::vector<std::uint32_t> candidates = large_;
  const double w_min_x = std::min(corner1.x, corner2.x), w_max_x = std::max(corner1.x, corner2.x);
  const double w_min_y = std::min(corner1.y, corner2.y), w_max_y = std::max(corner1.y, corner2.y);
  const int c0 = Column(w_min_x), c1 = Column(w_max_x), r0 = Row(w_min_y), r1 = Row(w_max_y);
  for (int r = r0; r <= r1; ++r)
    for (int c = c0; c <= c1; ++c) {
      const auto& cell =
          cells_[static_cast<std::size_t>(r) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(c)];
      candidates.insert(candidates.end(), cell.begin(), cell.end());
    }
  // Walk order, each once.
  std::sort(candidates.begin(), candidates.end());
  // A box spanning several of the window's cells was collected once from each. unique drops only
  // neighbouring repeats, hence the sort before it.
  candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
  for (const std::uint32_t i : candidates) {
    const Entry& e = entries_[i];
    const GcGePoint3d b1(e.min_x, e.min_y, 0), b2(e.max_x, e.max_y, 0);
    if (!Boxes_Overlap_Either(corner1, corner2, b1, b2, kOverlap_Fraction)) continue;
    // The box of a slanting line can overlap a window the line itself misses: from (0,30) to
    // (30,0) it passes the window 0..10 by 0..10 with all corners on one side. The inside test
    // keeps curves lying along the window's edge, which have no corner beyond them.
    if (e.curve && !Curve_Crosses_Window(e.id, corner1, corner2) && !Box_Inside_Box(corner1, corner2, b1, b2)) continue;
    ids.push_back(e.id);
  }
  return ids;
}

// ---- one extract

bool Export_Window_Dwg(const GcGePoint2d& corner1, const GcGePoint2d& corner2, const CString& path, bool open,
                       bool rename_layout) {
  return Export_Window_Dwg_3D(GcGePoint3d(corner1.x, corner1.y, 0), GcGePoint3d(corner2.x, corner2.y, 0), path, open,
                              rename_layout);
}

bool Export_Window_Dwg_3D(const GcGePoint3d& corner1, const GcGePoint3d& corner2, const CString& path, bool open,
                          bool rename_layout) {
  // This index serves a single window. For several windows of one space, one Build can answer each
  // Window_Set, with Export_Selection_Dwg called on each result.
  Window_Index index;
  index.Build(G_Drawing_Helper.Current_Space_Id());
  GcDbObjectIdArray ids = index.Window_Set(corner1, corner2);
  return Export_Selection_Dwg(corner1, corner2, ids, path, open, rename_layout);
}

// Consumes ids: the array is empty on return, whether the extract succeeded or not. The result is
// true only when the file was saved.
bool Export_Selection_Dwg(const GcGePoint3d& corner1, const GcGePoint3d& corner2, GcDbObjectIdArray& ids,
                          const CString& path, bool open, bool rename_layout) {
  GcDbDatabase* source = gcdbCurDwg();
  Viewport_Infos infos;
  auto target = std::make_unique<GcDbDatabase>(true, true);
  // Destroys the target, so it may be used only while nothing in the target is open. A new failure
  // exit after the space has been opened must close the space first.
  const auto fail = [&] {
    target.reset();
    Show_Extract_Error();
    Free_Viewport_Infos(infos);
    ids.clear();
    return false;
  };
  if (source == nullptr) return fail();
  const bool paper = G_Drawing_Helper.In_Paper_Space();
  // The middle of the window becomes the origin of the extract: corners (0,0) and (200,100) give
  // (100,50). Inserting the block at the origin then centres the contents there.
  GcGePoint3d base((corner1.x + corner2.x) / 2, (corner1.y + corner2.y) / 2, 0);
  // The corners are view-aligned; the write-out takes a world point.
  G_Ucs_Context.To_Wcs(base);

  // Has to run before the write-out, as it takes the viewports and their clipping entities out of
  // ids. In model space infos stays empty, which also turns off the model copy and the rebuilding
  // below.
  if (paper) Collect_Viewport_Infos(ids, infos);
  (void)target->setLtscale(source->ltscale());
  (void)target->setCeltscale(source->celtscale());
  Copy_Standard_Text_Style(target.get());
  Copy_Standard_Table_Style(target.get());
  // Viewports show model space, so the target needs the model's contents too; without viewports
  // that copy is spared.
  if (!infos.empty() && !Copy_Model_Space_Block(target.get())) return fail();

  GcDbDatabase* written = nullptr;
  if (source->wblock(written, ids, base) != Gcad::eOk || written == nullptr) return fail();
  const GcDbObjectId block = Insert_As_Block(target.get(), written, Make_Time_Stamp_Name(L"BK"));
  if (block.isNull()) return fail();

  GcDbBlockTableRecord* space = nullptr;
  if (paper) {
    space = G_Drawing_Helper.Paper_Space(target.get(), true);
    GcDbLayout* layout = nullptr;
    if (space != nullptr && gcdbOpenObject(layout, space->getLayoutId(), GcDb::kForWrite) == Gcad::eOk) {
      if (rename_layout) (void)layout->setLayoutName(Base_Name(path).GetString());
      // Read back rather than assumed, because a refused rename is ignored; the layout is made
      // current under the name it really has.
      std::wstring name;
      (void)layout->getLayoutName(name);
      layout->close();
      (void)gcdbLayoutManager()->setCurrentLayout(name.c_str(), target.get());
    }
  } else {
    space = G_Drawing_Helper.Model_Space(target.get(), true);
  }
  if (space == nullptr) return fail();

  std::vector<void*> pieces;
  bool exploded = false;
  if (G_BPlot_Cfg.Dwg_As_Block != 0) {
    auto* reference = new GcDbBlockReference(GcGePoint3d::kOrigin, block);
    if (space->appendGcDbEntity(reference) == Gcad::eOk)
      reference->close();
    else
      delete reference;
  } else if (GcDbBlockReference* reference = Append_Reference(space, block, pieces, exploded)) {
    // The pieces take the reference's place; a reference that cannot be exploded stays.
    for (void*& slot : pieces) {
      auto* piece = static_cast<GcDbEntity*>(slot);
      if (space->appendGcDbEntity(piece) == Gcad::eOk) {
        piece->close();
        // The space now owns this piece. Clearing the slot keeps Delete_All from freeing it,
        // leaving only the pieces that could not be appended.
        slot = nullptr;
      }
    }
    if (exploded) (void)reference->erase();
    G_Drawing_Helper.Delete_All(pieces);
    reference->close();
  }
  // Uses the same world base point as the main write-out, so the viewports keep their place
  // relative to the other entities. The space must still be open here, since the viewports are
  // appended to it.
  Rebuild_Viewports(target.get(), space, base, infos);
  space->close();

  // Five per cent more than the window, so a width of 200 gives 210.
  Set_View_Size(target.get(), std::fabs(corner2.x - corner1.x) * 1.05, std::fabs(corner2.y - corner1.y) * 1.05, 0, 0,
                paper);
  const bool saved = target->saveAs(path.GetString(), false, GcDb::kDHL_1018, nullptr) == Gcad::eOk;
  target.reset();
  // A file that was not written is no extract: the user hears which one.
  if (!saved) Show_Write_Error(path);
  if (saved && open) {
    // The callback gets this string's own buffer, which lasts only to the end of the block. The
    // call therefore has to finish here; a deferred one would need its own copy.
    const std::wstring opened = path.GetString();
    gcDocManager->executeInApplicationContext(&Open_Document_Callback, const_cast<wchar_t*>(opened.c_str()));
  }
  Free_Viewport_Infos(infos);
  ids.clear();
  return saved;
}

void Open_Document_Callback(void* path) {
  // Documents can be opened this way only from the application context; elsewhere the request is
  // quietly dropped.
  if (path == nullptr || !gcDocManager->isApplicationContext()) return;
  (void)gcDocManager->appContextOpenDocument(static_cast<const wchar_t*>(path));
}

// ---- viewports

void Collect_Viewport_Infos(GcDbObjectIdArray& ids, Viewport_Infos& infos) {
  Free_Viewport_Infos(infos);
  for (const auto& id : ids) {
    GcDbViewport* viewport = nullptr;
    // Opening as a viewport fails for other kinds of entity, so this also filters the selection.
    if (gcdbOpenObject(viewport, id, GcDb::kForRead) != Gcad::eOk) continue;
    auto info = std::make_unique<ViewPort_Infor>();
    info->Viewport = id;
    info->Clip_Entity = viewport->nonRectClipEntityId();
    GcDbObjectIdArray layers;
    (void)viewport->getFrozenLayerList(layers);
    viewport->close();
    for (const auto& layer_id : layers) {
      GcDbLayerTableRecord* layer = nullptr;
      if (gcdbOpenObject(layer, layer_id, GcDb::kForRead) != Gcad::eOk) continue;
      // Kept by name, because a layer's id is valid only in the source database; Rebuild_Viewports
      // looks the name up in the target.
      info->Frozen_Layers.push_back(layer->Name().c_str());
      layer->close();
    }
    infos.push_back(std::move(info));
  }
  // Applied after the loop over ids has ended, as erasing inside it would invalidate its
  // iterators. A line, a viewport and its clipping polyline leave just the line. A clipping entity
  // outside the selection is no error: it is not found here, yet still goes along with its
  // viewport.
  const auto remove_first = [&ids](GcDbObjectId id) {
    if (id.isNull()) return;
    const auto it = std::find(ids.begin(), ids.end(), id);
    if (it != ids.end()) ids.erase(it);
  };
  for (const auto& info : infos) {
    remove_first(info->Viewport);
    remove_first(info->Clip_Entity);
  }
}

void Rebuild_Viewports(GcDbDatabase* target, GcDbBlockTableRecord* space, const GcGePoint3d& base,
                       const Viewport_Infos& infos) {
  GcDbDatabase* source = gcdbCurDwg();
  if (source == nullptr || target == nullptr || space == nullptr) return;
  for (std::size_t i = 0; i < infos.size(); ++i) {
    const ViewPort_Infor& info = *infos[i];
    // Each viewport travels alone with its clipping entity, so whatever else comes out of its
    // block must be its boundary. One that cannot be written or inserted is passed over and the
    // rest go on.
    GcDbObjectIdArray ids;
    if (!info.Viewport.isNull()) ids.push_back(info.Viewport);
    if (!info.Clip_Entity.isNull()) ids.push_back(info.Clip_Entity);
    if (ids.empty()) continue;
    GcDbDatabase* written = nullptr;
    if (source->wblock(written, ids, base) != Gcad::eOk || written == nullptr) continue;
    CString name;
    // The running number gives each viewport's block its own name within the target.
    name.Format(L"Kovrin_TempViewPort_%d", static_cast<int>(i));
    const GcDbObjectId block = Insert_As_Block(target, written, name);
    if (block.isNull()) continue;

    std::vector<void*> pieces;
    bool exploded = false;
    GcDbBlockReference* reference = Append_Reference(space, block, pieces, exploded);
    if (reference == nullptr) continue;
    GcDbObjectId boundary;
    // First pass: the boundary goes into the space before the viewport is set up, because clipping
    // refers to it by an id, which it gets only on being appended.
    for (void*& slot : pieces) {
      auto* piece = static_cast<GcDbEntity*>(slot);
      if (GcDbViewport::cast(piece) != nullptr) continue;
      GcDbObjectId id;
      if (space->appendGcDbEntity(id, piece) == Gcad::eOk) {
        piece->close();
        slot = nullptr;
        boundary = id;
      }
    }
    GcDbObjectIdArray frozen;
    for (const CString& layer : info.Frozen_Layers) {
      // Layers the target does not have are left out of the list.
      const GcDbObjectId found = Find_Layer_By_Name(target, layer);
      if (!found.isNull()) frozen.push_back(found);
    }
    for (void*& slot : pieces) {
      auto* viewport = GcDbViewport::cast(static_cast<GcDbEntity*>(slot));
      if (viewport == nullptr) continue;
      // Second pass, for the viewports. With no boundary appended, clipping is switched off and
      // the viewport shows its full rectangle.
      if (!boundary.isNull()) {
        (void)viewport->setNonRectClipEntityId(boundary);
        viewport->setNonRectClipOn();
      } else {
        viewport->setNonRectClipOff();
      }
      if (!frozen.empty()) (void)viewport->freezeLayersInViewport(frozen);
      if (space->appendGcDbEntity(viewport) == Gcad::eOk) {
        viewport->close();
        slot = nullptr;
      }
    }
    // Frees pieces the space did not take. The reference served only to unpack the block and is
    // erased in any case, unlike in Export_Selection_Dwg, where it can stay.
    G_Drawing_Helper.Delete_All(pieces);
    (void)reference->erase();
    reference->close();
  }
}

bool Copy_Model_Space_Block(GcDbDatabase* target) {
  GcDbDatabase* source = gcdbCurDwg();
  if (source == nullptr) return false;
  GcDbObjectIdArray ids;
  GcDbBlockTableRecord* model = G_Drawing_Helper.Model_Space(source, false);
  if (model == nullptr) return false;
  ids = model->Entities();
  model->close();
  GcDbDatabase* written = nullptr;
  // Written about the origin, not the window's middle, so model coordinates stay as they are and
  // the views of the viewports still fit. The whole model goes along, whatever the viewports show.
  if (source->wblock(written, ids, GcGePoint3d::kOrigin) != Gcad::eOk || written == nullptr) return false;
  const GcDbObjectId block = Insert_As_Block(target, written, L"temp_block");
  if (block.isNull()) return false;
  GcDbBlockTableRecord* target_model = G_Drawing_Helper.Model_Space(target, true);
  if (target_model == nullptr) return false;
  auto* reference = new GcDbBlockReference(GcGePoint3d::kOrigin, block);
  const bool appended = target_model->appendGcDbEntity(reference) == Gcad::eOk;
  if (appended)
    reference->close();
  else
    delete reference;
  target_model->close();
  return appended;
}

// Asks for the viewports with and without the paper's own and returns the difference: three ids
// against two leave one. Window_Index skips these, since they stand for the sheet itself and not
// for something drawn on it.
GcDbObjectIdArray Paper_Viewport_Ids(GcDbDatabase* db) {
  GcDbObjectIdArray with_paper, floating, result;
  if (db == nullptr) return result;
  (void)db->getViewportArray(with_paper, true);
  (void)db->getViewportArray(floating, false);
  for (const auto& id : with_paper)
    if (std::find(floating.begin(), floating.end(), id) == floating.end()) result.push_back(id);
  return result;
}

GcDbObjectId Find_Layer_By_Name(GcDbDatabase* db, const CString& name) {
  GcDbLayerTable* table = nullptr;
  if (db == nullptr || db->getLayerTable(table, GcDb::kForRead) != Gcad::eOk) return GcDbObjectId();
  GcDbObjectId found;
  for (const auto& id : table->Records()) {
    GcDbLayerTableRecord* layer = nullptr;
    if (gcdbOpenObject(layer, id, GcDb::kForRead) != Gcad::eOk) continue;
    // Layer names do not distinguish case. Each record is closed before the loop is left, and the
    // table after it, so no path keeps either open; no match gives a null id.
    const bool same = name.CompareNoCase(layer->Name().c_str()) == 0;
    layer->close();
    if (same) {
      found = id;
      break;
    }
  }
  table->close();
  return found;
}
