// DWG extracts: the entities of a window of the current drawing written as a drawing file of their own, paper-space
// viewports with their clip boundaries and frozen layers, and one extract per frame of a batch.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gcad/db/gcdb_types.h"
#include "gcad/ge/gcge.h"
#include "mfc/cstring.h"

class Batch_Dialog_Link;
class Batch_Sheets;
class GcDbBlockTableRecord;
class GcDbDatabase;
class Plot_Job;
class Plot_Job2;

// One paper-space viewport taken out of an extract's set.
class ViewPort_Infor {
 public:
  GcDbObjectId Viewport;
  GcDbObjectId Clip_Entity;  // null when it has no non-rectangular clip boundary
  std::vector<CString> Frozen_Layers;
};
using Viewport_Infos = std::vector<std::unique_ptr<ViewPort_Infor>>;

void Free_Viewport_Infos(Viewport_Infos& infos);

// One extract per sheet, named after the sheet's file, in the output folder (handed back and made when
// missing), with the dialog's progress and stop button; the source's "Standard" styles and its current space
// are restored on every way out. A file that cannot be replaced (open in another program) is reported and its
// frame skipped; a failed save is reported and the batch goes on. True when at least one extract was written.
[[nodiscard]] bool Export_Frames_Dwg(Batch_Sheets& sheets, CString& folder);
// The selected frames of a batch job; without arguments G_Plot_Job and the batch dialog to files.
[[nodiscard]] bool Export_Frames_Dwg(Plot_Job& job, Batch_Dialog_Link& dialog, CString& folder);
[[nodiscard]] bool Export_Frames_Dwg(CString& folder);
// The frames of a frame-type job, named with the library's separator; without arguments G_Plot_Job2 and the
// frame-type dialog.
[[nodiscard]] bool Export_Frames2_Dwg(Plot_Job2& job, Batch_Dialog_Link& dialog, CString& folder);
[[nodiscard]] bool Export_Frames2_Dwg(CString& folder);

// The window's entities of the current space (view-aligned corners) as a drawing at the path; with open the
// drawing then opens as a document, with rename_layout a layout extract's layout takes the file's base name.
// True when the file was written. The caller brackets it with the style renames (Style_Rename_Guard).
bool Export_Window_Dwg(const GcGePoint2d& corner1, const GcGePoint2d& corner2, const CString& path, bool open,
                       bool rename_layout);
bool Export_Window_Dwg_3D(const GcGePoint3d& corner1, const GcGePoint3d& corner2, const CString& path, bool open,
                          bool rename_layout);
// Writes the given entities of the working drawing (the list is emptied) about the middle of the corners.
bool Export_Selection_Dwg(const GcGePoint3d& corner1, const GcGePoint3d& corner2, GcDbObjectIdArray& ids,
                          const CString& path, bool open, bool rename_layout);

// Records the viewports of the set and takes them and their clip entities out of it.
void Collect_Viewport_Infos(GcDbObjectIdArray& ids, Viewport_Infos& infos);
// Makes each recorded viewport again in the target space (open for write) of the target drawing.
void Rebuild_Viewports(GcDbDatabase* target, GcDbBlockTableRecord* space, const GcGePoint3d& base,
                       const Viewport_Infos& infos);
// The source's model space as one "temp_block" reference in the target's model space, coordinates kept.
bool Copy_Model_Space_Block(GcDbDatabase* target);
// The viewports an extract never copies: each layout's own viewport.
GcDbObjectIdArray Paper_Viewport_Ids(GcDbDatabase* db);
// The first layer of that name without regard to case; null when none.
GcDbObjectId Find_Layer_By_Name(GcDbDatabase* db, const CString& name);
// Called by the host in its application context with the path (a const wchar_t*): opens it as a document.
void Open_Document_Callback(void* path);

// The entities of one space a window extract may take, walked once with their view-aligned boxes; a window's
// set is then taken from the candidates whose boxes reach the window, in walk order.
class Window_Index {
 public:
  void Build(GcDbObjectId space);
  GcDbObjectIdArray Window_Set(const GcGePoint3d& corner1, const GcGePoint3d& corner2) const;
  std::size_t Size() const { return entries_.size(); }

 private:
  struct Entry {
    GcDbObjectId id;
    double min_x, min_y, max_x, max_y;
    bool curve;  // a line or a lightweight polyline
  };
  int Column(double x) const;
  int Row(double y) const;
  std::vector<Entry> entries_;
  double origin_x_ = 0, origin_y_ = 0, cell_w_ = 1, cell_h_ = 1;
  int columns_ = 0, rows_ = 0;
  std::vector<std::vector<std::uint32_t>> cells_;
  std::vector<std::uint32_t> large_;  // entries spanning too many cells, tried for every window
};
