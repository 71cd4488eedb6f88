// Placing a library signature by hand: picker, corners, drag preview and the signature entity.
#include "signs/sign_placing.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "core/file_utils.h"
#include "core/module_instance.h"
#include "core/neighbour_services.h"
#include "core/window_watcher_state.h"
#include "foundations/drawing_helper.h"
#include "foundations/option_picker.h"
#include "foundations/ucs_context.h"
#include "gcad/ads/gcads.h"
#include "gcad/ed/prompts.h"
#include "gcad/gi/gcgi.h"
#include "gcad/host_services.h"
#include "signs/sign_entities.h"
#include "signs/sign_libraries.h"
#include "win/message_box.h"

// Insert_Library_Sign opens the picker on this position and stores a new one only after an
// accepted choice within the list.
int G_Sign_Pick_Index = 0;

namespace {

constexpr const wchar_t* kCaption = L"签名管理";
constexpr int kColumn_Width = 120;
constexpr int kLayer_Colour = 118;

}  // namespace

// Whole division: 24 names add no column, 25 add one, 60 add two, and from 175 on the count stays
// at seven.
int Sign_Picker_Extra_Columns(int count) { return std::min(count / 25, 7); }

void Fit_Sign_Points(std::vector<GcGePoint3d>& points, const GcGePoint3d& p1, const GcGePoint3d& p2, double width,
                     double height, const GcGePoint3d& centre) {
  // Sides of the box as they lie after the turn; they differ from width and height only when a
  // quarter turn is applied.
  double across = width, up = height;
  if (G_Sign_Turn > 0) {
    const double turn = G_Sign_Turn == 1 ? 1 : -1;  // +90 or -90 degrees about the centre
    for (GcGePoint3d& p : points) {
      const double dx = p.x - centre.x, dy = p.y - centre.y;
      // The offsets dx and dy are taken before p is overwritten. With turn 1 a point 10 to the
      // right of the centre goes to 10 above it, with turn -1 to 10 below it.
      p = GcGePoint3d(centre.x - turn * dy, centre.y + turn * dx, p.z);
    }
    std::swap(across, up);
  }
  // The absolute differences let the corners be given in any order. A side of zero length counts
  // as scale 1, which avoids dividing by zero and also holds the common scale to 1 at most. For a
  // 40 by 20 box about the origin and corners (0,0) and (100,30), the ratios are 2.5 and 1.5; the
  // smaller one wins, giving 60 by 30 around (50,15).
  const double sx = across > 0 ? std::abs(p2.x - p1.x) / across : 1;
  const double sy = up > 0 ? std::abs(p2.y - p1.y) / up : 1;
  const double scale = std::min(sx, sy);
  const GcGeVector3d move((p1.x + p2.x) / 2 - centre.x, (p1.y + p2.y) / 2 - centre.y, 0);
  const GcGePoint3d about = GcGePoint3d::kOrigin + move;
  for (GcGePoint3d& p : points) {
    p += move;
    p = about + (p - about) * scale;
  }
}

// ---- the preview

bool Temp_Sign::worldDraw(GcGiWorldDraw* wd) const {
  // The first corner comes from gcedGetPoint in UCS coordinates, the dragged one from the jig in
  // world coordinates. Both must be in the UCS before the fit; each line is turned back to world
  // coordinates just before it is drawn.
  GcGePoint3d second = Second_Point;
  if (G_Ucs_Context.Active) G_Ucs_Context.To_Ucs(second);
  // Fitted on a copy, because this runs at every redraw and Points must stay in their original
  // place and size. G_Sign_Turn is read again by each fit, so a turn changed during the drag shows
  // at the next redraw.
  std::vector<GcGePoint3d> fitted = Points;
  Fit_Sign_Points(fitted, First_Point, second, Width, Height, Centre);
  Set_Traits(wd);
  std::size_t a = 0;
  for (int size : Loop_Sizes) {
    // Only the magnitude of a loop size counts here, and the end is held to the number of points.
    // Sizes 5 and -4 take points 0 to 4 and then 5 to 8.
    const std::size_t b = std::min(fitted.size(), a + static_cast<std::size_t>(std::abs(size)));
    // Stops one short of the loop's end, so no line joins two loops and a loop of a single point
    // draws nothing.
    for (std::size_t k = a; k + 1 < b; ++k) {
      GcGePoint3d line[2] = {fitted[k], fitted[k + 1]};
      if (G_Ucs_Context.Active) {
        G_Ucs_Context.To_Wcs(line[0]);
        G_Ucs_Context.To_Wcs(line[1]);
      }
      wd->geometry().polyline(2, line);
    }
    a = b;
  }
  return true;
}

Jig_Sign::Jig_Sign(const GcGePoint3d& first, const std::vector<int>& loop_sizes, const std::vector<GcGePoint3d>& points)
    : First_Point(first), Points(points), Loop_Sizes(loop_sizes) {}

// The jig owns the preview, which is not added to the drawing here and so has to be freed with the
// jig.
Jig_Sign::~Jig_Sign() { delete Preview; }

GcEdJig::DragStatus Jig_Sign::sampler() {
  GcGePoint3d point;
  const DragStatus status = acquirePoint(point);
  // An unmoved cursor is reported as no change to spare a redraw, but any other status, such as a
  // cancel, must still get through to end the drag.
  if (point == Current_Point) return status == kNormal ? kNoChange : status;
  Current_Point = point;
  return status;
}

// Hands over the corner only; the fitting itself happens in Temp_Sign::worldDraw.
bool Jig_Sign::update() {
  if (Preview) Preview->Second_Point = Current_Point;
  return true;
}

GcDbEntity* Jig_Sign::entity() const { return Preview; }

GcEdJig::DragStatus Jig_Sign::Run() {
  // Frees the preview of an earlier run. The new one must be complete before drag() starts, since
  // entity() and update() work on it from then on.
  delete Preview;
  Preview = new Temp_Sign();
  Preview->First_Point = First_Point;
  Preview->Points = Points;
  Preview->Loop_Sizes = Loop_Sizes;
  G_Drawing_Helper.Size_Of_Points3d(Points, Preview->Width, Preview->Height, Preview->Centre);
  Preview->Second_Point = Current_Point;
  return drag();
}

bool Drag_Sign_Second_Point(const std::vector<int>& loop_sizes, const std::vector<GcGePoint3d>& points,
                            const GcGePoint3d& first, GcGePoint3d& second) {
  gcutPrintf(L"\n选择第二点 [按Tab键-->改变签名方向] :");
  // The flag covers exactly the life of the jig. Keep a return from slipping in before it is
  // cleared below, and copy the corner out before the jig is destroyed. On any other status the
  // caller's second point stays untouched.
  G_Sign_Placing = true;
  auto jig = std::make_unique<Jig_Sign>(first, loop_sizes, points);
  const bool normal = jig->Run() == GcEdJig::kNormal;
  if (normal) second = jig->Current_Point;
  jig.reset();
  G_Sign_Placing = false;
  return normal;
}

// ---- the entity

GcDbObjectId Insert_Sign(const KV_Sign& record) {
  if (record.Outlines.IsEmpty()) return GcDbObjectId();
  // A record read from another library may hold more than an entity can file: refused before any pick.
  if (!Sign_Fits_Entity(record)) return GcDbObjectId();
  std::vector<int> sizes;
  std::vector<GcGePoint3d> points;
  record.To_Loops(sizes, points);
  gds_point picked;
  if (gcedGetPoint(nullptr, L"\n选择第一点:", picked) != RTNORM) return GcDbObjectId();
  const GcGePoint3d first(picked[0], picked[1], picked[2]);
  GcGePoint3d second;
  if (!Drag_Sign_Second_Point(sizes, points, first, second)) return GcDbObjectId();
  // The drag gives a world point while the first corner is already in UCS coordinates. The fit is
  // done in the UCS, and the finished points then go to world coordinates for the entity.
  if (G_Ucs_Context.Active) G_Ucs_Context.To_Ucs(second);
  Fit_Sign_Points(points, first, second, record.Width, record.Height, GcGePoint3d::kOrigin);
  if (G_Ucs_Context.Active)
    for (GcGePoint3d& p : points) G_Ucs_Context.To_Wcs(p);
  int existed = 0;
  const GcDbObjectId layer = G_Drawing_Helper.Find_Or_Add_Layer(L"KV_Sign", existed);
  // Coloured only when the layer has just been made, so a colour the user later gives it is kept.
  if (!layer.isNull() && existed == 0) G_Drawing_Helper.Set_Layer_Colour(layer, kLayer_Colour);
  auto* sign = new KV_Sign_Class(record.Staff_Number, record.Name, sizes, points);
  (void)sign->Check_Authorisation();
  const GcDbObjectId id = G_Drawing_Helper.Append_Entity(sign, -1, true, layer);
  // A null id means the drawing did not take the entity, so it still belongs to this function.
  if (id.isNull()) delete sign;
  return id;
}

// ---- the command

void Insert_Library_Sign() {
  if (G_Sign_Library.Records.IsEmpty()) {
    MessageBoxW(Main_Window_Handle(), L"签名库为空 !\n\n请先到签名库进行签名录入 !", kCaption,
                MB_OK | MB_ICONINFORMATION);
    return;
  }
  // The picker's positions count enabled records only, so this same list must both fill the picker
  // and resolve the choice.
  std::vector<const KV_Sign*> enabled;
  for (const KV_Sign* record : G_Sign_Library.Records)
    if (record->Enabled != 0) enabled.push_back(record);
  if (enabled.empty()) {
    MessageBoxW(Main_Window_Handle(), L"无可用签名，所有签名均被禁用 !\n\n请到签名库进行查看 !", kCaption,
                MB_OK | MB_ICONINFORMATION);
    return;
  }
  int chosen = -1;
  {
    Plugin_Resource_Scope resources;
    Dlg_Options picker(gdsw_gcadMainWnd());
    picker.Title = L"签  名";
    for (const KV_Sign* record : enabled) picker.Items.Add(record->Name);
    picker.Extra_Columns = Sign_Picker_Extra_Columns(static_cast<int>(enabled.size()));
    // For example, 60 names give two extra columns and a width of 360.
    picker.Width = kColumn_Width * (picker.Extra_Columns + 1);
    picker.Current = G_Sign_Pick_Index;
    if (picker.DoModal() == IDOK) chosen = picker.Current;
  }
  // Catches a cancelled picker, which leaves -1, and any position outside the list before it is
  // used as an index.
  if (chosen < 0 || chosen >= static_cast<int>(enabled.size())) return;
  G_Sign_Pick_Index = chosen;
  // Must come before Insert_Sign, which reads G_Ucs_Context to decide how the picked corners are
  // converted.
  G_Ucs_Context.Enter_View_Ucs(true);
  (void)Insert_Sign(*enabled[static_cast<std::size_t>(chosen)]);
}
