// The host's view of the current drawing: view variables, the current view and coordinate transforms.
#pragma once

#include "gcad/ads/gcads.h"
#include "gcad/ge/gcge.h"

class GcDbViewport;

// A view as gcedSetCurrentView takes it. The stand-in keeps it as a value; it never enters a database.
class GcDbViewTableRecord {
 public:
  GcGePoint2d centerPoint() const { return center_; }
  void setCenterPoint(const GcGePoint2d& p) { center_ = p; }
  double height() const { return height_; }
  void setHeight(double v) { height_ = v; }
  double width() const { return width_; }
  void setWidth(double v) { width_ = v; }
  GcGeVector3d viewDirection() const { return direction_; }
  void setViewDirection(const GcGeVector3d& v) { direction_ = v; }
  GcGePoint3d target() const { return target_; }
  void setTarget(const GcGePoint3d& p) { target_ = p; }
  double viewTwist() const { return twist_; }
  void setViewTwist(double radians) { twist_ = radians; }
  double lensLength() const { return lens_; }
  void setLensLength(double v) { lens_ = v; }
  bool perspectiveEnabled() const { return perspective_; }
  void setPerspectiveEnabled(bool on) { perspective_ = on; }
  bool frontClipEnabled() const { return front_clip_; }
  void setFrontClipEnabled(bool on) { front_clip_ = on; }
  bool backClipEnabled() const { return back_clip_; }
  void setBackClipEnabled(bool on) { back_clip_ = on; }
  bool frontClipAtEye() const { return front_at_eye_; }
  void setFrontClipAtEye(bool on) { front_at_eye_ = on; }
  double frontClipDistance() const { return front_; }
  void setFrontClipDistance(double v) { front_ = v; }
  double backClipDistance() const { return back_; }
  void setBackClipDistance(double v) { back_ = v; }
  bool isPaperspaceView() const { return paper_; }
  void setIsPaperspaceView(bool on) { paper_ = on; }

 private:
  GcGePoint2d center_;
  double height_ = 1, width_ = 1, twist_ = 0, lens_ = 50, front_ = 0, back_ = 0;
  GcGeVector3d direction_{0, 0, 1};
  GcGePoint3d target_;
  bool perspective_ = false, front_clip_ = false, back_clip_ = false, front_at_eye_ = true, paper_ = false;
};

// Makes the view current in the viewport given (open for write), else in the current viewport of the
// current drawing: the "*Active" viewport record in model space, the layout's paper-space viewport, or the
// floating viewport CVPORT names. The view is widened or heightened to the screen's proportions.
Gcad::ErrorStatus gcedSetCurrentView(const GcDbViewTableRecord* view, GcDbViewport* viewport);
// Shows the viewport table of the current drawing in its viewports. The stand-in's display reads the
// "*Active" record itself, so there is nothing to copy.
Gcad::ErrorStatus gcedVportTableRecords2Vports();
// Brings the display up to date with the drawing. The stand-in draws nothing until a plot or snapshot
// reads the drawing, so there is nothing to redraw.
int gcedUpdateDisplay();
// Transforms a point (or with displacement set, a vector) between coordinate systems given as RTSHORT
// codes: 0 world, 1 the current UCS, 2 the display system of the current viewport.
int gcedTrans(const gds_point point, const resbuf* from, const resbuf* to, int displacement, gds_point result);
// The current UCS of the current viewport as the matrix from UCS to world coordinates.
Gcad::ErrorStatus gcedGetCurrentUCS(GcGeMatrix3d& mat);
// Makes the system of the matrix (origin and X and Y axes, no scale) the current UCS; with UCSFOLLOW 1
// the view turns to its plan view, the point at the view's centre staying there.
Gcad::ErrorStatus gcedSetCurrentUCS(const GcGeMatrix3d& mat);

namespace gcad_host {

// The screen the host draws on, in pixels (SCREENSIZE); 1600 by 900 until the host sets another.
void Set_Screen_Size(double width, double height);
// The matrix gcedTrans applies between two of its systems (0 world, 1 UCS, 2 display); false where it fails.
bool Transform_Matrix(int from, int to, GcGeMatrix3d& m);
// Defines VIEWCTR, VIEWSIZE, VIEWDIR, VIEWTWIST, TARGET, SCREENSIZE, VIEWMODE, LENSLENGTH, FRONTZ and BACKZ,
// read from the current drawing's current viewport, and UCSORG, UCSXDIR, UCSYDIR and WORLDUCS, read from
// its current UCS. Done once when the library loads.
void Define_View_Vars();
// Turns the current view to the plan view of a system given as UCS to world, keeping the world point at
// the view's centre there (the host's PLAN without its zoom).
Gcad::ErrorStatus Set_Plan_View(const GcGeMatrix3d& ucs_to_world);

}  // namespace gcad_host
