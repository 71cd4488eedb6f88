/*
 * Lets the user drag a frame's outline into place and then to size, and rounds the resulting scale
 * to the configured modulus. A drag function fills a jig, the jig moves one point of a preview
 * entity with the cursor, and the preview works out the placement each time it is drawn. That
 * drawing step also writes the global move and scale matrices, so after a drag they hold what was
 * drawn last. The current turn is read anew at each draw, which lets the frame's direction change
 * during a drag.
 */
#include "tools/frame_placing.h"

#include <algorithm>
#include <cmath>

#include "core/bplot_cfg.h"
#include "core/input_monitor_state.h"
#include "core/neighbour_services.h"
#include "core/window_watcher_state.h"
#include "foundations/drawing_helper.h"
#include "foundations/entity_classes.h"
#include "foundations/ucs_context.h"
#include "gcad/ads/gcads.h"
#include "gcad/gi/gcgi.h"

GcGeMatrix3d G_Frame_Move;
GcGeMatrix3d G_Frame_Scale;

namespace {

// Points are read as start and end pairs, the layout Analyse_Frame_Segments gives the outline; an
// odd last point is ignored.
void Draw_Pairs(GcGiWorldDraw* wd, const std::vector<GcGePoint2d>& points) {
  for (std::size_t i = 0; i + 1 < points.size(); i += 2) {
    const GcGePoint3d line[2] = {Point3d_Of(points[i]), Point3d_Of(points[i + 1])};
    wd->geometry().polyline(2, line);
  }
}

// Outlines and corner sets exist for turns 0 to 2, so another value falls back to 0 before it is
// used as an index.
int Current_Turn() { return G_Frame_Turn >= 0 && G_Frame_Turn <= 2 ? G_Frame_Turn : 0; }

}  // namespace

void Points_To_Wcs_2d(std::vector<GcGePoint2d>& points) {
  for (GcGePoint2d& point : points) G_Ucs_Context.To_Wcs_2d(point);
}

void Point_To_Wcs_2d(GcGePoint2d& point) { G_Ucs_Context.To_Wcs_2d(point); }

GcRxClass* My_PLine::gpDesc = nullptr;
GcRxClass* My_PLine::desc() {
  if (gpDesc == nullptr) gpDesc = gcrxFindClass(L"My_PLine");
  return gpDesc;
}
GcRxClass* My_PLine::isA() const { return desc(); }
GcRxObject* My_PLine::gcrxCreate() { return new My_PLine(); }
void My_PLine::rxInit() { Register_Entity_Class(gpDesc, L"My_PLine", &My_PLine::gcrxCreate); }

void Register_Outline_Class() { My_PLine::rxInit(); }

void Delete_Outline_Class() {
  deleteGcRxClass(My_PLine::gpDesc);
  // Without this reset desc() would go on returning the deleted class.
  My_PLine::gpDesc = nullptr;
}

// The turned outlines are prepared in advance, so a change of turn during the drag just selects
// another index.
My_PLine::My_PLine(int mode, const std::vector<GcGePoint2d>& outline, const GcGePoint2d corners[4]) : Mode(mode) {
  Outlines[0] = outline;
  for (int turn = 1; turn <= 2; ++turn) {
    Outlines[turn].reserve(outline.size());
    for (const GcGePoint2d& p : outline) Outlines[turn].push_back(Turn_Point(p, turn));
  }
  for (int k = 0; k < 4; ++k) {
    Corner_Sets[0][k] = corners[k];
    // Turned by +90 degrees the top-left corner becomes the bottom-left one; by -90 the bottom-right one does.
    Corner_Sets[1][k] = Turn_Point(corners[(k + 3) % 4], 1);
    Corner_Sets[2][k] = Turn_Point(corners[(k + 1) % 4], 2);
  }
  Position_Point = corners[0];
  Scale_Point = corners[2];
}

bool My_PLine::worldDraw(GcGiWorldDraw* wd) const {
  if (Mode == 1 || Mode == 3)
    Draw_Scale(wd);
  else
    Draw_Position(wd);
  return true;
}

void My_PLine::Draw_Position(GcGiWorldDraw* wd) const {
  const int n = Current_Turn();
  std::vector<GcGePoint2d> outline = Outlines[n];
  // The outline is centred on the origin, so the origin serves as anchor when placing by the
  // centre.
  GcGePoint2d anchor = Mode == 2 ? Corner_Sets[n][0] : GcGePoint2d(0, 0);
  Points_To_Wcs_2d(outline);
  Point_To_Wcs_2d(anchor);
  const GcGeVector2d move = Position_Point - anchor;
  // Written from a const drawing method on purpose of the result: the translation outlives the
  // preview, which is deleted when the drag ends.
  G_Frame_Move = GcGeMatrix3d::translation(GcGeVector3d(move.x, move.y, 0));
  for (GcGePoint2d& p : outline) p = p + move;
  Draw_Pairs(wd, outline);
}

void My_PLine::Draw_Scale(GcGiWorldDraw* wd) const {
  const int n = Current_Turn();
  const GcGePoint3d band[2] = {Point3d_Of(Position_Point), Point3d_Of(Scale_Point)};
  wd->geometry().polyline(2, band);
  GcGePoint2d position = Position_Point, cursor = Scale_Point;
  // The offset is measured in the UCS because the frame's width and height lie along its axes.
  G_Ucs_Context.To_Ucs_2d(position);
  G_Ucs_Context.To_Ucs_2d(cursor);
  const double dx = cursor.x - position.x, dy = cursor.y - position.y;
  // The quadrant of the cursor also names the corner that stays fixed: with the cursor up and to
  // the left, q is 1 and the bottom-right corner sits on the position point. A zero offset in
  // either direction leaves q at 0.
  int q = 0;
  if (dx < 0 && dy > 0)
    q = 1;
  else if (dx < 0 && dy < 0)
    q = 2;
  else if (dx > 0 && dy < 0)
    q = 3;
  GcGePoint2d anchor(0, 0);
  double width = 0, height = 0;
  if (Mode == 3) {
    const GcGePoint2d* c = Corner_Sets[n];
    anchor = c[q];
    width = (q == 1 || q == 3) ? std::fabs(c[1].x - c[3].x) : std::fabs(c[2].x - c[0].x);
    height = (q == 1 || q == 3) ? std::fabs(c[1].y - c[3].y) : std::fabs(c[2].y - c[0].y);
  } else {
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    G_Drawing_Helper.Bounds_Of_Points2d(Outlines[n], x0, x1, y0, y1);
    // Half the size, because a frame scaled about its centre grows to both sides.
    width = (x1 - x0) / 2;
    height = (y1 - y0) / 2;
  }
  // The larger ratio wins, so the frame reaches the cursor in one direction and at least as far in
  // the other. For a size of 420 by 297 and offsets of 840 and 297 the ratios are 2 and 1, giving
  // 2.
  double scale = std::max(width > 0 ? std::fabs(dx) / width : 0.0, height > 0 ? std::fabs(dy) / height : 0.0);
  // With the cursor on the position point there is nothing to scale; the matrices and the cursor
  // text keep their previous values.
  if (scale < 0.00001) return;
  const double decade = Snap_Scale_To_Modulus(scale);
  G_Cursor_Text = Format_Scale_Text(scale, decade);
  std::vector<GcGePoint2d> outline = Outlines[n];
  Points_To_Wcs_2d(outline);
  Point_To_Wcs_2d(anchor);
  const GcGeVector2d move = Position_Point - anchor;
  G_Frame_Move = GcGeMatrix3d::translation(GcGeVector3d(move.x, move.y, 0));
  // The scaling is about the position point in world coordinates, so it belongs after
  // G_Frame_Move, as in the loop below.
  G_Frame_Scale = GcGeMatrix3d::scaling(scale, Point3d_Of(Position_Point));
  for (GcGePoint2d& p : outline) {
    p = p + move;
    p = Position_Point + (p - Position_Point) * scale;
  }
  Draw_Pairs(wd, outline);
}

TK_TEMP::~TK_TEMP() { delete Preview; }

GcEdJig::DragStatus TK_TEMP::sampler() {
  GcGePoint3d point;
  const DragStatus status = acquirePoint(point);
  // An unmoved cursor reports no change, but any status other than normal is passed on, or a
  // cancel would be lost.
  if (point == Jig_Point) return status == kNormal ? kNoChange : status;
  Jig_Point = point;
  return status;
}

bool TK_TEMP::update() {
  if (Preview == nullptr) return true;
  if (Mode == 1 || Mode == 3)
    Preview->Scale_Point = GcGePoint2d(Jig_Point.x, Jig_Point.y);
  else
    Preview->Position_Point = GcGePoint2d(Jig_Point.x, Jig_Point.y);
  return true;
}

GcDbEntity* TK_TEMP::entity() const { return Preview; }

// The constructor takes both points from the corners, so they must be overwritten with the jig's
// fields afterwards. The jig owns the preview and replaces one left from an earlier run.
GcEdJig::DragStatus TK_TEMP::Run() {
  delete Preview;
  Preview = new My_PLine(Mode, Outline, Corners);
  Preview->Position_Point = Position_Point;
  Preview->Scale_Point = Scale_Point;
  return drag();
}

bool Drag_Frame_Position(const std::vector<GcGePoint2d>& outline, const GcGePoint2d corners[4], GcGePoint2d& point,
                         int mode) {
  gcutPrintf(L"\n点取图框的定位点：( 按Tab键-->改变图框方向 )");
  auto jig = std::make_unique<TK_TEMP>();
  jig->Outline = outline;
  std::copy(corners, corners + 4, jig->Corners);
  jig->Position_Point = corners[0];
  jig->Scale_Point = corners[2];
  jig->Jig_Point = GcGePoint3d(corners[0].x, corners[0].y, 0);
  jig->Mode = mode;
  G_Frame_Placing = true;
  const bool normal = jig->Run() == GcEdJig::kNormal;
  if (normal) point = GcGePoint2d(jig->Jig_Point.x, jig->Jig_Point.y);
  jig.reset();
  G_Frame_Placing = false;
  return normal;
}

bool Drag_Frame_Scale(const std::vector<GcGePoint2d>& outline, const GcGePoint2d corners[4],
                      const GcGePoint2d& position, GcGePoint2d& point, int mode) {
  gcutPrintf(L"\n点取图框的缩放点：( 按Tab键-->改变图框方向 )");
  auto jig = std::make_unique<TK_TEMP>();
  jig->Outline = outline;
  std::copy(corners, corners + 4, jig->Corners);
  jig->Position_Point = position;
  // Both points start together, so no scaled outline is drawn until the cursor moves away.
  jig->Scale_Point = position;
  jig->Jig_Point = GcGePoint3d(position.x, position.y, 0);
  jig->Mode = mode;
  G_Frame_Placing = true;
  G_Cursor_Text_On = true;
  const bool normal = jig->Run() == GcEdJig::kNormal;
  if (normal) point = GcGePoint2d(jig->Jig_Point.x, jig->Jig_Point.y);
  jig.reset();
  G_Frame_Placing = false;
  G_Cursor_Text_On = false;
  return normal;
}

// Choices 0 and 1 mean no rounding, 2 to 7 pick from the table, and other values use the typed
// percentage: 30 gives 0.3, while one outside 1 to 100 gives no rounding.
double Scale_Modulus() {
  static constexpr double kSteps[] = {0.01, 0.05, 0.1, 0.15, 0.2, 0.25};
  const int index = G_BPlot_Cfg.Modulus_Choice;
  if (index == 0 || index == 1) return 0;
  if (index >= 2 && index <= 7) return kSteps[index - 2];
  const int typed = G_BPlot_Cfg.Custom_Modulus;
  return typed >= 1 && typed <= 100 ? typed / 100.0 : 0;
}

double Decade_Of(double value) {
  if (value >= 100000) return 100000;
  if (value >= 10000) return 10000;
  if (value >= 1000) return 1000;
  if (value >= 100) return 100;
  if (value >= 10) return 10;
  if (value >= 0.1) return 1;
  if (value >= 0.01) return 0.1;
  if (value >= 0.001) return 0.01;
  if (value >= 0.0001) return 0.001;
  return 1;
}

void Round_To_Modulus(double& value) {
  const double step = Scale_Modulus();
  if (step <= 0 || value == 1) return;
  const double whole = std::trunc(value);
  // The fit way rounds up unless the value passes a step by at most a hundredth of it.
  const double bias = G_BPlot_Cfg.Insert_Mode == 2 ? 0.99 : 0.5;
  // With a step of 0.25, 1.3 becomes 1.5 in the fit way and 1.25 otherwise. The cap matters for
  // steps that do not divide 1: with 0.15 in the fit way, 1.95 would become 2.05 and is held at 2.
  value = std::min(std::trunc((value - whole) / step + bias) * step + whole, whole + 1);
  // A small value rounded down to zero would make the frame vanish, so it becomes one step.
  if (value == 0) value = step;
}

// With a step of 0.25 and nearest rounding, 37 has decade 10, its 3.7 units become 3.75, and the
// scale becomes 37.5.
double Snap_Scale_To_Modulus(double& scale) {
  const double decade = Decade_Of(scale);
  double units = scale / decade;
  Round_To_Modulus(units);
  scale = units * decade;
  return decade;
}

// A scale of 0.0025 has decade 0.01 and so gets two decimals, "0.25%".
CString Format_Scale_Text(double scale, double decade) {
  int decimals = decade >= 1 ? 0 : decade >= 0.1 ? 1 : decade >= 0.01 ? 2 : 3;
  if (G_BPlot_Cfg.Modulus_Choice == 1) ++decimals;
  CString text;
  text.Format(L"%.*f%%", decimals, scale * 100);
  return text;
}
