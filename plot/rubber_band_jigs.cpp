/*
 * Drives two drags in which the host asks sampler() for the cursor point and update() carries it
 * into a preview entity. The static Run functions build a jig, make its preview and start the
 * drag, in that order, because update() and entity() work on the preview. A point reaches the
 * caller's variable when the drag ends with kNormal. The previews belong to the jig and go with
 * it.
 */
#include "plot/rubber_band_jigs.h"

#include "frames/frame_markers.h"
#include "gcad/ads/gcads.h"

namespace {

// The polyline's four corners from the jig's two: (x1, y1), (x1, y2), (x2, y2), (x2, y1).
void Place_Corners(GcDbPolyline& rectangle, const GcGePoint3d& a, const GcGePoint3d& b) {
  const GcGePoint2d corners[4] = {{a.x, a.y}, {a.x, b.y}, {b.x, b.y}, {b.x, a.y}};
  for (unsigned int i = 0; i < 4; ++i) (void)rectangle.setPointAt(i, corners[i]);
}

}  // namespace

Rec_TEMP::Rec_TEMP(const GcGePoint3d& first) : first_(first) {}
Rec_TEMP::~Rec_TEMP() = default;

void Rec_TEMP::Make_Rectangle() {
  rectangle_ = std::make_unique<GcDbPolyline>(4);
  // Placeholder vertices come first, since setPointAt in Place_Corners moves existing vertices and
  // adds none.
  for (unsigned int i = 0; i < 4; ++i) (void)rectangle_->addVertexAt(i, GcGePoint2d(0, 0));
  Place_Corners(*rectangle_, first_, second_);
  rectangle_->setClosed(true);
}

GcEdJig::DragStatus Rec_TEMP::sampler() {
  GcGePoint3d point;
  const DragStatus status = acquirePoint(point, second_);
  // An unmoved cursor turns kNormal into kNoChange, so nothing is redrawn; another status, such as
  // a cancel, passes through and can still end the drag.
  if (point == second_) return status == kNormal ? kNoChange : status;
  second_ = point;
  return status;
}

bool Rec_TEMP::update() {
  if (rectangle_) Place_Corners(*rectangle_, first_, second_);
  return true;
}

GcDbEntity* Rec_TEMP::entity() const { return rectangle_.get(); }

bool Rec_TEMP::Run(const GcGePoint3d& first, GcGePoint3d& second) {
  gcutPrintf(L"\n选择第二点：");
  Rec_TEMP jig(first);
  jig.Make_Rectangle();
  if (jig.drag() != kNormal) return false;
  second = jig.Second_Corner();
  return true;
}

Rec_TEMP2::Rec_TEMP2() = default;
Rec_TEMP2::~Rec_TEMP2() = default;

void Rec_TEMP2::Make_Preview() {
  preview_ = std::make_unique<Temp_PlotRec2>();
  preview_->Position = Insertion_Point;
  preview_->Row_Count = Row_Count;
  preview_->Row_Height = Row_Height;
  preview_->Column_Widths = Column_Widths;
}

GcEdJig::DragStatus Rec_TEMP2::sampler() {
  GcGePoint3d point;
  const DragStatus status = acquirePoint(point, Insertion_Point);
  if (point == Insertion_Point) return status == kNormal ? kNoChange : status;
  Insertion_Point = point;
  return status;
}

bool Rec_TEMP2::update() {
  if (preview_) preview_->Position = Insertion_Point;
  return true;
}

GcDbEntity* Rec_TEMP2::entity() const { return preview_.get(); }

bool Rec_TEMP2::Run(GcGePoint3d& point, int rows, double row_height, std::vector<double>& widths) {
  gcutPrintf(L"\n选择插入点：");
  bool picked = false;
  {
    // The jig works on copies of the point and widths, so a cancelled drag leaves point alone.
    Rec_TEMP2 jig;
    jig.Insertion_Point = point;
    jig.Row_Count = rows;
    jig.Row_Height = row_height;
    jig.Column_Widths = widths;
    // The preview copies these fields once; during the drag update() changes its Position and
    // nothing else.
    jig.Make_Preview();
    if (jig.drag() == kNormal) {
      point = jig.Insertion_Point;
      picked = true;
    }
  }
  widths.clear();
  return picked;
}
