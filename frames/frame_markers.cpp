/*
 * Draws frame markers and a table grid as custom entities, and adds, changes and redraws the
 * markers. A number is drawn top down: Draw_Number splits it and places the digit cells,
 * Draw_Digit picks the strokes, Draw_Segment scales one stroke and Draw_Bar makes its polygon,
 * which Filled_Polygon converts to world points. The classes must be registered before
 * Add_Frame_Marker is called, as it gives a null id while desc() finds no class.
 */
#include "frames/frame_markers.h"

#include <algorithm>
#include <cmath>

#include "core/neighbour_services.h"
#include "foundations/drawing_helper.h"
#include "foundations/entity_classes.h"
#include "foundations/ucs_context.h"
#include "gcad/ads/gcads.h"
#include "gcad/ed/views.h"
#include "gcad/gi/gcgi.h"

bool G_Marker_List_Link = true;

namespace {

struct Segment_Shape {
  double x, y, width, height;
};
// Centre offset and size of each stroke, in cell units from the digit's centre. 0, 5 and 6 are the
// middle, bottom and top bars, 1 to 4 the half-height sides, 7 to 9 the full-height left, middle
// and right bars. Together they span 80 by 180 units.
constexpr Segment_Shape kSegments[10] = {
    {0, 0, 80, 10},   {-35, -42.5, 10, 95}, {-35, 42.5, 10, 95}, {35, 42.5, 10, 95}, {35, -42.5, 10, 95},
    {0, -85, 80, 10}, {0, 85, 80, 10},      {-35, 0, 10, 180},   {0, 0, 10, 180},    {35, 0, 10, 180},
};

const std::vector<int>& Digit_Segments(int digit) {
  static const std::vector<int> kDigits[10] = {
      {7, 9, 6, 5},    {8},    {6, 3, 0, 1, 5}, {6, 0, 5, 9},    {2, 0, 9}, {6, 2, 0, 4, 5},
      {7, 6, 0, 4, 5}, {6, 9}, {7, 9, 6, 0, 5}, {9, 6, 2, 0, 5},
  };
  // Any value outside 0 to 9 gets the strokes of 0, so the index stays inside the table.
  return kDigits[digit >= 1 && digit <= 9 ? digit : 0];
}

// The points are taken by value because the conversion overwrites them in place.
void Filled_Polygon(GcGiWorldDraw* wd, const Temp_PlotRec& marker, std::vector<GcGePoint3d> points) {
  marker.To_World_Points(points);
  wd->geometry().polygon(static_cast<std::uint32_t>(points.size()), points.data());
}

}  // namespace

GcRxClass* Temp_PlotRec::gpDesc = nullptr;
GcRxClass* Temp_PlotRec::desc() {
  // A failed lookup is not remembered: the next call searches again, so registration may come
  // later.
  if (gpDesc == nullptr) gpDesc = gcrxFindClass(L"Temp_PlotRec");
  return gpDesc;
}
GcRxClass* Temp_PlotRec::isA() const { return desc(); }
GcRxObject* Temp_PlotRec::gcrxCreate() { return new Temp_PlotRec(); }
void Temp_PlotRec::rxInit() { Register_Entity_Class(gpDesc, L"Temp_PlotRec", &Temp_PlotRec::gcrxCreate); }

GcRxClass* Temp_PlotRec2::gpDesc = nullptr;
GcRxClass* Temp_PlotRec2::desc() {
  if (gpDesc == nullptr) gpDesc = gcrxFindClass(L"Temp_PlotRec2");
  return gpDesc;
}
GcRxClass* Temp_PlotRec2::isA() const { return desc(); }
GcRxObject* Temp_PlotRec2::gcrxCreate() { return new Temp_PlotRec2(); }
void Temp_PlotRec2::rxInit() { Register_Entity_Class(gpDesc, L"Temp_PlotRec2", &Temp_PlotRec2::gcrxCreate); }

void Register_Frame_Marker_Classes() {
  Temp_PlotRec::rxInit();
  Temp_PlotRec2::rxInit();
}

void Delete_Frame_Marker_Classes() {
  deleteGcRxClass(Temp_PlotRec::gpDesc);
  deleteGcRxClass(Temp_PlotRec2::gpDesc);
  // Once reset, desc() searches by name again instead of returning a deleted descriptor.
  Temp_PlotRec::gpDesc = nullptr;
  Temp_PlotRec2::gpDesc = nullptr;
}

void Split_Digits(int number, std::vector<int>& digits) {
  digits.clear();
  for (int place : {10000, 1000, 100, 10}) {
    if (number >= place) {
      digits.push_back(number / place);
      number %= place;
    } else if (!digits.empty()) {
      // Zeros count only after a leading digit: 305 skips two places, then gives 3, 0 and 5.
      digits.push_back(0);
    }
  }
  // The units digit is pushed unconditionally, so the result is never empty.
  digits.push_back(number);
}

double Digit_Unit(double width_limit, double height_limit, int digit_count) {
  if (digit_count <= 0) return 0;
  // A cell is 100 units wide and 200 high. Three digits within 400 by 300 give min(1.5, 1.33), so
  // here the width decides.
  return std::min(height_limit / 200, width_limit / (digit_count * 100.0));
}

void Temp_PlotRec::To_World_Points(std::vector<GcGePoint3d>& points) const {
  if (!View_Aligned) return;
  resbuf from{};
  from.restype = RTSHORT;
  // Codes 1 and 0 name the user and the world coordinate system, so a view-aligned marker follows
  // the user system current at drawing time.
  from.resval.rint = 1;
  resbuf to{};
  to.restype = RTSHORT;
  to.resval.rint = 0;
  for (GcGePoint3d& p : points) {
    gds_point in = {p.x, p.y, p.z};
    gds_point out = {p.x, p.y, p.z};
    // A point that cannot be converted keeps its coordinates.
    if (gcedTrans(in, &from, &to, 0, out) == RTNORM) p = GcGePoint3d(out[0], out[1], out[2]);
  }
}

void Temp_PlotRec::Draw_Bar(GcGiWorldDraw* wd, const GcGePoint2d& q, double a, double b) const {
  Filled_Polygon(wd, *this,
                 {{q.x - a / 2, q.y - b / 2, 0},
                  {q.x - a / 2, q.y + b / 2, 0},
                  {q.x + a / 2, q.y + b / 2, 0},
                  {q.x + a / 2, q.y - b / 2, 0},
                  {q.x - a / 2, q.y - b / 2, 0}});
}

void Temp_PlotRec::Draw_Segment(GcGiWorldDraw* wd, const GcGePoint2d& c, double u, int segment) const {
  const Segment_Shape s = segment >= 0 && segment <= 9 ? kSegments[segment] : Segment_Shape{0, 0, 0, 0};
  Draw_Bar(wd, GcGePoint2d(c.x + s.x * u, c.y + s.y * u), s.width * u, s.height * u);
}

void Temp_PlotRec::Draw_Digit(GcGiWorldDraw* wd, const GcGePoint2d& c, double u, int digit) const {
  for (int segment : Digit_Segments(digit)) Draw_Segment(wd, c, u, segment);
}

void Temp_PlotRec::Draw_Number(GcGiWorldDraw* wd, const GcGePoint2d& c, double a, double b, int n) const {
  std::vector<int> digits;
  Split_Digits(n, digits);
  const int k = static_cast<int>(digits.size());
  if (k == 0) return;
  const double u = Digit_Unit(a, b, k);
  // Centres the row of cells on c: three digits at u = 1 sit at -100, 0 and +100 from c.x.
  for (int i = 0; i < k; ++i)
    Draw_Digit(wd, GcGePoint2d(c.x - k * 0.5 * 100 * u + 50 * u + i * 100 * u, c.y), u, digits[i]);
}

bool Temp_PlotRec::worldDraw(GcGiWorldDraw* wd) const {
  // Returning true tells the host that no drawing per viewport is needed; an excluded marker thus
  // shows nothing at all.
  if (State == 2) return true;
  Set_Traits(wd);
  const double x0 = std::min(Min_Corner.x, Max_Corner.x), y0 = std::min(Min_Corner.y, Max_Corner.y);
  const double w = std::fabs(Max_Corner.x - Min_Corner.x), h = std::fabs(Max_Corner.y - Min_Corner.y);
  // The band is a 75th of the shorter side, and a sixth of that without a number: 42000 by 29700
  // gives 396 or 66.
  double m = std::min(w, h) / 75;
  if (Number <= 0) m /= 6;
  // Must follow Set_Traits, whose colour it replaces with red, or magenta when highlighted.
  if (State == 0) wd->subEntityTraits().setColor(1);
  if (State == 1) wd->subEntityTraits().setColor(6);
  wd->subEntityTraits().setFillType(true);
  // One outline shaped like an upside-down U covers the left, top and right bands; the next
  // polygon closes the bottom between its legs.
  Filled_Polygon(wd, *this,
                 {{x0, y0, 0},
                  {x0 + m, y0, 0},
                  {x0 + m, y0 + h - m, 0},
                  {x0 + w - m, y0 + h - m, 0},
                  {x0 + w - m, y0, 0},
                  {x0 + w, y0, 0},
                  {x0 + w, y0 + h, 0},
                  {x0, y0 + h, 0},
                  {x0, y0, 0}});
  Filled_Polygon(wd, *this,
                 {{x0 + m, y0, 0}, {x0 + w - m, y0, 0}, {x0 + w - m, y0 + m, 0}, {x0 + m, y0 + m, 0}, {x0 + m, y0, 0}});
  if (Number >= 1) {
    const GcGePoint2d centre((Min_Corner.x + Max_Corner.x) / 2, (Min_Corner.y + Max_Corner.y) / 2);
    Draw_Number(wd, centre, 0.9 * (w - 2 * m), 0.9 * (h - 2 * m), Number);
  } else {
    // A marker without a number shows the two diagonals instead. Each line is copied, as the
    // conversion changes it and list elements are const.
    for (std::vector<GcGePoint3d> line : {std::vector<GcGePoint3d>{{x0, y0, 0}, {x0 + w, y0 + h, 0}},
                                          std::vector<GcGePoint3d>{{x0, y0 + h, 0}, {x0 + w, y0, 0}}}) {
      To_World_Points(line);
      wd->geometry().polyline(2, line.data());
    }
  }
  return true;
}

bool Temp_PlotRec2::worldDraw(GcGiWorldDraw* wd) const {
  Set_Traits(wd);
  double total = 0;
  for (double w : Column_Widths) total += w;
  const double x = Position.x, y = Position.y;
  // One line more than there are rows, going down from Position; the column loop likewise runs
  // once more for the right edge.
  for (int i = 0; i <= Row_Count; ++i) {
    const GcGePoint3d line[2] = {{x, y - i * Row_Height, 0}, {x + total, y - i * Row_Height, 0}};
    wd->geometry().polyline(2, line);
  }
  double offset = 0;
  for (std::size_t c = 0; c <= Column_Widths.size(); ++c) {
    const GcGePoint3d line[2] = {{x + offset, y, 0}, {x + offset, y - Row_Count * Row_Height, 0}};
    wd->geometry().polyline(2, line);
    if (c < Column_Widths.size()) offset += Column_Widths[c];
  }
  return true;
}

GcDbObjectId Add_Frame_Marker(const GcGePoint2d& min_corner, const GcGePoint2d& max_corner, GcDbObjectId layer,
                              GcDbObjectId space) {
  if (layer.isNull() || Temp_PlotRec::desc() == nullptr) return GcDbObjectId();
  auto* marker = new Temp_PlotRec();
  // Replaces the member default of 1, so the new marker shows diagonals, not a number.
  marker->Number = 0;
  marker->Min_Corner = min_corner;
  marker->Max_Corner = max_corner;
  marker->State = 0;
  // Remembered per marker, since the corners stay in the system that was active at creation.
  marker->View_Aligned = G_Ucs_Context.Active;
  const GcDbObjectId id = G_Drawing_Helper.Append_Entity(marker, kKeep_Colour, true, layer, space);
  if (id.isNull()) {
    // A marker that was not appended still belongs to this function.
    delete marker;
    return id;
  }
  (void)G_Drawing_Helper.Set_Undo_Recording(id, false);
  return id;
}

void Set_Frame_Marker(GcDbObjectId id, int number, int state) {
  Temp_PlotRec* marker = nullptr;
  if (gcdbOpenObject(marker, id, GcDb::kForWrite) != Gcad::eOk) return;
  if ((number >= 0 && number != marker->Number) || (state >= 0 && state != marker->State)) {
    if (number >= 0) marker->Number = number;
    if (state >= 0) marker->State = state;
  }
  marker->close();
}

void Redraw_Frame_Marker(GcDbObjectId id) {
  GcDbObject* marker = nullptr;
  if (gcdbOpenObject(marker, id, GcDb::kForWrite) != Gcad::eOk) return;
  marker->close();
}
