/*
 * Draws decorations beside the cursor while the host asks for a point. The host calls
 * monitorInputPoint, which hands the drawing context and raw cursor point to three routines, each
 * drawing only when its own switch is on. Sizes are meant in screen pixels: Get_Pixel_Size gives
 * the drawing units per pixel, and lengths are multiplied by it, so the decorations keep their
 * size at any zoom. G_Monitor_Document remembers only the last document given the monitor, and
 * attaching, detaching and closing documents must keep it current.
 */
#include "plugin/input_monitor.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "core/input_monitor_state.h"
#include "core/neighbour_services.h"
#include "core/window_watcher_state.h"
#include "foundations/drawing_helper.h"
#include "foundations/ucs_context.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/ed/documents.h"
#include "gcad/ed/sysvars.h"
#include "gcad/gi/gcgs.h"

MyInputPointMonitor G_Input_Point_Monitor;
MyInputContextReactor G_Input_Context_Reactor;
GcApDocument* G_Monitor_Document = nullptr;

bool G_Badge_Blink = true;

namespace {

// Packed as 0xRRGGBB, with red in the high byte, the reverse of a COLORREF made by RGB().
constexpr std::uint32_t kYellow = 0xFFFF00;
constexpr std::uint32_t kCyan = 0x00FFFF;
constexpr std::uint32_t kGreen = 0x5AB41E;  // (90, 180, 30)
constexpr std::uint32_t kBrown = 0x73410F;  // (115, 65, 15)

// Text height and its half, in pixels: 24 pixels × 0.9.
constexpr double kTextPixels = 21.6;
constexpr double kHalfTextPixels = 10.8;

struct Badge_Stroke {
  double width;
  double from_x, from_y, to_x, to_y;
};

// The badge's yellow strokes, in units of u; the two blinking strokes and the brown one follow them.
constexpr Badge_Stroke kYellow_Strokes[] = {
    {1.5, -16.25, -14, -16.25, 13},   {1.5, -8.75, -14, -8.75, 13}, {1.5, -15.5, -13.25, -9.5, -13.25},
    {1.5, -15.5, 12.25, -9.5, 12.25}, {1.5, -12.5, 13, -12.5, 18},  {1.5, -11.75, 17.25, -4.25, 17.25},
    {1.5, -5, 16.25, -5, -0.75},      {1.5, -4.25, 0, -1.5, 0},     {1.5, -0.75, 3, -0.75, -3},
    {1.5, 0, 2.25, 15, 2.25},         {1.5, 0, -2.25, 15, -2.25},   {1.5, 14.25, 1.5, 14.25, -1.5},
};
constexpr Badge_Stroke kBlink_A = {3, -14, -12.5, -14, 11.5};
constexpr Badge_Stroke kBlink_B = {3, -11, -12.5, -11, 11.5};
constexpr Badge_Stroke kBrown_Stroke = {3, 0, 0, 13.5, 0};

// The x and y axes of the view-aligned system as unit world directions.
void View_Axes(GcGeVector3d& x_axis, GcGeVector3d& y_axis) {
  x_axis = GcGeVector3d(1, 0, 0);
  y_axis = GcGeVector3d(0, 1, 0);
  G_Ucs_Context.Vector_To_Wcs(x_axis);
  G_Ucs_Context.Vector_To_Wcs(y_axis);
  // Callers multiply these axes by lengths, so each must have length 1.
  x_axis.normalize();
  y_axis.normalize();
}

void Draw_Stroke(GcGiViewportDraw* context, const GcGePoint3d& origin, double u, const Badge_Stroke& s,
                 std::uint32_t colour) {
  // The colour applies to whatever is drawn next, so it is set before the geometry.
  context->subEntityTraits().setTrueColor(colour);
  Draw_Badge_Icon(context, GcGePoint3d(origin.x + s.from_x * u, origin.y + s.from_y * u, origin.z),
                  GcGePoint3d(origin.x + s.to_x * u, origin.y + s.to_y * u, origin.z), s.width * u);
}

void Draw_Cursor_Label(GcGiViewportDraw* context, const GcGePoint3d& position, const GcGeVector3d& direction,
                       const CString& text, double pixel) {
  GcGiTextStyle style;
  style.font_file = L"kovrin_en.shx";
  style.big_font_file = L"kovrin_hz.shx";
  // Text height is given in drawing units, hence the factor: at 0.5 units per pixel it is 10.8
  // units.
  style.height = kTextPixels * pixel;
  context->subEntityTraits().setTrueColor(kGreen);
  context->geometry().text(position, GcGeVector3d(0, 0, 1), direction, text.GetString(), style);
}

// SCREENSIZE is a point holding width, then height. A failed read or another type gives 0, which
// Get_Pixel_Size treats as no known size.
double Screen_Height_Var() {
  resbuf rb{};
  if (gcedGetVar(L"SCREENSIZE", &rb) != RTNORM) return 0;
  if (rb.restype != RTPOINT && rb.restype != RT3DPOINT) return 0;
  return rb.resval.rpoint[1];
}

}  // namespace

Gcad::ErrorStatus MyInputPointMonitor::monitorInputPoint(const GcEdInputPoint& input, GcEdInputPointMonitorResult&) {
  GcGiViewportDraw* context = input.drawContext();
  const GcGePoint3d cursor = input.rawPoint();
  Draw_Cursor_Badge(context, cursor);
  Draw_Cursor_Text(context, cursor);
  Draw_Outline_Preview(context, cursor);
  return Gcad::eOk;
}

void Attach_Point_Monitor() {
  GcApDocument* document = gcDocManagerPtr()->curDocument();
  if (document == nullptr || document == G_Monitor_Document) return;
  // Removing before adding keeps the monitor from being registered twice. Going from document A to
  // B and back to A gets past the test above, because only B is remembered, although A still
  // carries the monitor.
  GcEdInputPointManager* manager = document->inputPointManager();
  (void)manager->removePointMonitor(&G_Input_Point_Monitor);
  (void)manager->addPointMonitor(&G_Input_Point_Monitor);
  G_Monitor_Document = document;
}

void Detach_Point_Monitor() {
  // The monitor stays on every document it was ever given, and goes away with the module.
  std::unique_ptr<GcApDocumentIterator> documents(gcDocManagerPtr()->newGcApDocumentIterator());
  for (; !documents->done(); documents->step())
    (void)documents->document()->inputPointManager()->removePointMonitor(&G_Input_Point_Monitor);
  // Without this, the next attach to the same document would return early and leave it without the
  // monitor.
  G_Monitor_Document = nullptr;
}

void Forget_Monitor_Document(const GcApDocument* document) {
  // Guards against a stale pointer: a later document allocated at the same address would otherwise
  // pass for one that already has the monitor.
  if (document == G_Monitor_Document) G_Monitor_Document = nullptr;
}

double Get_Pixel_Size() {
  double view = 0;
  if (G_Drawing_Helper.Get_Real_Var(L"VIEWSIZE", view) != RTNORM) view = 0;
  int width = 0, height = 0, aspect_width = 0, aspect_height = 0;
  gcgsGetDisplayInfo(width, height, aspect_width, aspect_height);
  // The display's reported height comes first, with SCREENSIZE as the fallback when none is
  // reported. A VIEWSIZE of 540 over 1080 pixels gives 0.5 units per pixel.
  const double pixels = height > 0 ? height : Screen_Height_Var();
  if (view <= 0 || pixels <= 0) return 0;
  return view / pixels;
}

void Draw_Badge_Icon(GcGiViewportDraw* context, const GcGePoint3d& from, const GcGePoint3d& to, double width) {
  // A temporary on the stack, used only for drawing and never added to a database.
  GcDbPolyline stroke(2);
  (void)stroke.addVertexAt(0, GcGePoint2d(from.x, from.y), 0, width, width);
  (void)stroke.addVertexAt(1, GcGePoint2d(to.x, to.y), 0, width, width);
  // The vertices are two-dimensional, so the height is carried by the elevation, taken from the
  // start point alone.
  stroke.setElevation(from.z);
  context->geometry().pline(stroke);
}

void Draw_Cursor_Badge(GcGiViewportDraw* context, const GcGePoint3d& cursor) {
  if (!G_Badge_On || context == nullptr) return;
  const double p = Get_Pixel_Size();
  // No known pixel size means no scale to draw at, so the badge is left out.
  if (p <= 0) return;
  GcGeVector3d x_axis, y_axis;
  View_Axes(x_axis, y_axis);
  // 24 × 0.03125 makes u three quarters of a pixel. The strokes' outer edges reach from -17 to 15,
  // and those 32 units come to 24 pixels.
  const double u = 24 * p * 0.03125;
  // Right of the pick box.
  const GcGePoint3d origin = cursor + x_axis * (25 * u + G_Drawing_Helper.Get_Int_Var(L"PICKBOX") * p);
  for (const Badge_Stroke& s : kYellow_Strokes) Draw_Stroke(context, origin, u, s, kYellow);
  // The two blinking strokes always differ and swap colours at every cursor move.
  const bool blink = G_Badge_Blink;
  G_Badge_Blink = !blink;
  Draw_Stroke(context, origin, u, kBlink_A, blink ? kCyan : kGreen);
  Draw_Stroke(context, origin, u, kBlink_B, !blink ? kCyan : kGreen);
  Draw_Stroke(context, origin, u, kBrown_Stroke, kBrown);
  // Starts 16 u from the origin, just past the badge's right edge at 15, and half a text height
  // lower, so the text is centred on the cursor's level.
  Draw_Cursor_Label(context, origin + x_axis * (16 * u) - y_axis * (kHalfTextPixels * p), x_axis, G_Badge_Text, p);
}

void Draw_Cursor_Text(GcGiViewportDraw* context, const GcGePoint3d& cursor) {
  if (!G_Cursor_Text_On || context == nullptr) return;
  const double p = Get_Pixel_Size();
  if (p <= 0) return;
  GcGeVector3d x_axis, y_axis;
  View_Axes(x_axis, y_axis);
  // Half a text height to the right and down: clear of the cursor point and vertically centred on
  // it.
  Draw_Cursor_Label(context, cursor + x_axis * (kHalfTextPixels * p) - y_axis * (kHalfTextPixels * p), x_axis,
                    G_Cursor_Text, p);
}

void Draw_Outline_Preview(GcGiViewportDraw* context, const GcGePoint3d& cursor) {
  if (!G_Outline_Preview_On || context == nullptr) return;
  std::vector<GcGePoint2d> points;
  points.reserve(G_Frame_Outline.size());
  // A turned copy is built, so the shared outline stays as it is. The bounds below are taken after
  // the turn, so width and height are those of the turned outline.
  for (const GcGePoint2d& p : G_Frame_Outline) points.push_back(Turn_Point(p, G_Frame_Turn));
  double min_x = 0, max_x = 0, min_y = 0, max_y = 0;
  G_Drawing_Helper.Bounds_Of_Points2d(points, min_x, max_x, min_y, max_y);
  const double width = max_x - min_x, height = max_y - min_y;
  const double pixel = Get_Pixel_Size();
  // A flat outline draws nothing; this test also keeps the division below away from zero.
  if (width <= 0 || height <= 0 || pixel <= 0) return;
  // The outline's larger side spans 100 pixels.
  const double s = 100 * pixel / std::max(width, height);
  Points_To_Wcs_2d(points);
  // Only the view's rotation is wanted, not where its origin lies.
  GcGePoint2d origin(0, 0);
  Point_To_Wcs_2d(origin);
  // The points are read in pairs, each a separate segment: 0 and 1, then 2 and 3. Testing i + 1
  // skips an odd last point and copes with an empty list, where size() - 1 would wrap around.
  for (std::size_t i = 0; i + 1 < points.size(); i += 2) {
    // Subtracting the converted origin cancels the shift and leaves the rotation; the scaled
    // offset is then added to the cursor, so the outline's own zero point sits on it.
    const GcGePoint3d segment[2] = {
        GcGePoint3d(cursor.x + s * (points[i].x - origin.x), cursor.y + s * (points[i].y - origin.y), cursor.z),
        GcGePoint3d(cursor.x + s * (points[i + 1].x - origin.x), cursor.y + s * (points[i + 1].y - origin.y),
                    cursor.z)};
    context->geometry().polyline(2, segment);
  }
}
