/*
 * Derives the view variables, the current UCS and the transforms between world, UCS and display
 * from the current drawing. Find_Current_Viewport picks the viewport, Read_View brings either kind
 * of viewport object into one View_State, and Current_Ucs reads the axes from the header; To_World
 * turns both into matrices that meet in world coordinates. Nothing is cached, so a change of view
 * or UCS shows in the next read. Only the screen size and the perspective, lens and clipping
 * settings are kept in globals here. The view variables are hooked as read-only, so changes go
 * through gcedSetCurrentView, gcedSetCurrentUCS or Set_Plan_View.
 */
#include "gcad/ed/views.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_fields.h"
#include "gcad/db/gcdb_object.h"
#include "gcad/db/gcdb_symtab.h"
#include "gcad/ed/documents.h"
#include "gcad/ed/sysvars.h"
#include "gcad/gi/gcgs.h"

namespace {

// In pixels. The default of 1600 by 900 gives an aspect of about 1.78.
struct Screen {
  double width = 1600;
  double height = 900;
};
Screen g_screen;

// Perspective, clipping and lens have no place in the stand-in's viewport records: the host keeps them here.
struct View_Extras {
  int view_mode = 0;
  double lens = 50, front = 0, back = 0;
};
// One set for the whole session, not one for each viewport: gcedSetCurrentView overwrites it, and
// VIEWMODE, LENSLENGTH, FRONTZ and BACKZ report it.
View_Extras g_extras;

// Falls back to 1 for an empty screen, because callers divide by the result.
double Screen_Aspect() { return g_screen.height > 0 && g_screen.width > 0 ? g_screen.width / g_screen.height : 1.0; }

using gcad_host::Object_Of;

// The viewport a drawing shows now: the "*Active" record in model space, else a viewport entity.
struct Current_Viewport {
  GcDbObjectId id;
  // Tells whether the id names a viewport table record or a viewport entity, and so which class to
  // cast to.
  bool record = false;
  bool paper = false;  // the layout's own paper-space viewport
};

bool Find_Current_Viewport(GcDbDatabase* db, Current_Viewport& out) {
  if (db == nullptr) return false;
  out = Current_Viewport();
  if (db->tilemode()) {
    auto* table = GcDbSymbolTable::cast(Object_Of(db->viewportTableId()));
    if (table == nullptr || table->getAt(L"*Active", out.id) != Gcad::eOk) return false;
    out.record = true;
    return true;
  }
  // Numbers above 1 belong to floating viewports, which are found by searching the entities of
  // paper space. If none carries the number, the search falls through to the layout's own viewport
  // below.
  if (db->cvport() > 1) {
    auto* ps = GcDbBlockTableRecord::cast(Object_Of(db->paperSpaceId()));
    if (ps != nullptr)
      for (const auto& id : ps->Entities()) {
        auto* vp = GcDbViewport::cast(Object_Of(id));
        if (vp != nullptr && vp->number() == db->cvport()) {
          out.id = id;
          return true;
        }
      }
  }
  out.id = db->paperSpaceVportId();
  out.paper = true;
  return !out.id.isNull();
}

// The twist of a viewport record or entity: group 51, kept in degrees as drawing files hold it. Neither
// class offers a setter, so the field is reached through the class's own field table.
double* Twist_Field(GcDbObject* object) {
  if (object == nullptr) return nullptr;
  for (const auto& sub : object->fieldTable())
    for (const auto& f : sub.fields)
      if (f.code == 51 && f.kind == GcDbFieldKind::Real) return static_cast<double*>(f.at(object));
  return nullptr;
}

double Twist_Of(GcDbObject* object) {
  const double* degrees = Twist_Field(object);
  return degrees != nullptr ? *degrees * std::numbers::pi / 180 : 0.0;
}

void Set_Twist(GcDbObject* object, double radians) {
  double* degrees = Twist_Field(object);
  if (degrees == nullptr) return;
  object->assertWriteEnabled();
  // Brings the angle into 0 up to but not including 360. fmod keeps the sign, so minus a quarter
  // turn gives -90 and then 270. A tiny negative angle can round to 360 when 360 is added, which
  // the last test turns into 0.
  double d = std::fmod(radians * 180 / std::numbers::pi, 360.0);
  if (d < 0) d += 360;
  if (std::fabs(d - 360) < 1e-12) d = 0;
  *degrees = d;
}

// The common form of both viewport kinds. The centre is relative to the target, which is the
// origin of the display system, and the twist is already in radians.
struct View_State {
  GcGePoint2d centre;  // display coordinates
  double height = 1;
  GcGeVector3d direction{0, 0, 1};
  GcGePoint3d target;
  double twist = 0;
};

bool Read_View(View_State& view) {
  Current_Viewport current;
  if (!Find_Current_Viewport(gcdbCurDwg(), current)) return false;
  if (current.record) {
    auto* r = GcDbViewportTableRecord::cast(Object_Of(current.id));
    if (r == nullptr) return false;
    view = {r->centerPoint(), r->height(), r->viewDirection(), r->target(), Twist_Of(r)};
    return true;
  }
  auto* vp = GcDbViewport::cast(Object_Of(current.id));
  if (vp == nullptr) return false;
  view = {vp->viewCenter(), vp->viewHeight(), vp->viewDirection(), vp->viewTarget(), Twist_Of(vp)};
  return true;
}

// Columns x, y, z and the origin of a frame, as the matrix from the frame to the world.
GcGeMatrix3d Frame(const GcGeVector3d& x, const GcGeVector3d& y, const GcGeVector3d& z, const GcGePoint3d& origin) {
  GcGeMatrix3d m;
  const GcGeVector3d axes[3] = {x, y, z};
  for (int c = 0; c < 3; ++c) {
    m.entry[0][c] = axes[c].x;
    m.entry[1][c] = axes[c].y;
    m.entry[2][c] = axes[c].z;
  }
  m.entry[0][3] = origin.x;
  m.entry[1][3] = origin.y;
  m.entry[2][3] = origin.z;
  return m;
}

// The current UCS lives in the drawing's header, as drawing files keep it: $UCSORG, $UCSXDIR and $UCSYDIR
// for model space and floating viewports, $PUCS... while the paper space of a layout is current.
struct Ucs_Names {
  const wchar_t* origin;
  const wchar_t* x_axis;
  const wchar_t* y_axis;
};

// Variable number 1 outside model space means that the sheet itself is current. Reading and
// writing both choose their names here, so they stay on the same set.
Ucs_Names Ucs_Names_Of(const GcDbDatabase* db) {
  if (db != nullptr && !db->tilemode() && db->cvport() == 1) return {L"$PUCSORG", L"$PUCSXDIR", L"$PUCSYDIR"};
  return {L"$UCSORG", L"$UCSXDIR", L"$UCSYDIR"};
}

// Coordinates the header leaves out count as 0, and the fallback applies only when the variable is
// missing or has none of the three groups.
GcGeVector3d Header_Vector(GcDbDatabase* db, const wchar_t* name, const GcGeVector3d& fallback) {
  const GcDbGroups* groups = db->Header_Var(name);
  if (groups == nullptr) return fallback;
  GcGeVector3d v;
  bool any = false;
  for (const auto& g : *groups) {
    if (g.code == 10)
      v.x = g.asReal();
    else if (g.code == 20)
      v.y = g.asReal();
    else if (g.code == 30)
      v.z = g.asReal();
    else
      continue;
    any = true;
  }
  return any ? v : fallback;
}

void Set_Header_Vector(GcDbDatabase* db, const wchar_t* name, const GcGeVector3d& v) {
  db->Set_Header_Var(name, {GcDbGroup::Real(10, v.x), GcDbGroup::Real(20, v.y), GcDbGroup::Real(30, v.z)});
}

// The defaults are the world system, which Current_Ucs returns when there is no drawing or the
// axes are unusable.
struct Ucs {
  GcGePoint3d origin;
  GcGeVector3d x{1, 0, 0}, y{0, 1, 0};
};

Ucs Current_Ucs() {
  Ucs ucs;
  GcDbDatabase* db = gcdbCurDwg();
  if (db == nullptr) return ucs;
  const Ucs_Names names = Ucs_Names_Of(db);
  const GcGeVector3d o = Header_Vector(db, names.origin, {0, 0, 0});
  const GcGeVector3d x = Header_Vector(db, names.x_axis, GcGeVector3d::kXAxis);
  const GcGeVector3d y = Header_Vector(db, names.y_axis, GcGeVector3d::kYAxis);
  // Axes a file leaves degenerate mean the world system, as they cannot span a plane.
  if (x.length() == 0 || y.length() == 0 || x.isParallelTo(y)) return ucs;
  // Set only after the axes have passed, so a degenerate system gives up its origin too and the
  // result is wholly the world system.
  ucs.origin = {o.x, o.y, o.z};
  ucs.x = x.normal();
  ucs.y = y.normal();
  return ucs;
}

GcGeMatrix3d Ucs_To_World() {
  const Ucs ucs = Current_Ucs();
  return gcgeUcsToWorld(ucs.origin, ucs.x, ucs.y);
}

bool Is_World(const Ucs& ucs) {
  return ucs.origin.isEqualTo(GcGePoint3d::kOrigin, 1e-10) && ucs.x.isEqualTo(GcGeVector3d::kXAxis, 1e-10) &&
         ucs.y.isEqualTo(GcGeVector3d::kYAxis, 1e-10);
}

// The display system: Z along the view direction, X by the arbitrary-axis rule, turned by the twist,
// origin at the target.
GcGeMatrix3d Display_To_World(const View_State& view) {
  // A view direction of zero length cannot be normalised, so it counts as looking from straight
  // above.
  const GcGeVector3d z = view.direction.length() > 0 ? view.direction.normal() : GcGeVector3d::kZAxis;
  const GcGeVector3d x = (std::fabs(z.x) < 1.0 / 64 && std::fabs(z.y) < 1.0 / 64)
                             ? GcGeVector3d::kYAxis.crossProduct(z).normal()
                             : GcGeVector3d::kZAxis.crossProduct(z).normal();
  // For direction (0,0,1) the world Y axis is the helper, giving x = (1,0,0) and y = (0,1,0). For
  // (1,0,0) the world Z axis is, giving x = (0,1,0) and y = (0,0,1), so world Z points up on the
  // screen.
  const GcGeVector3d y = z.crossProduct(x).normal();
  // The rotation stands on the right, so it acts on display coordinates before the frame carries
  // them to the world. The sign is negative because a positive twist turns the picture, not the
  // axes, counterclockwise.
  return Frame(x, y, z, view.target) * GcGeMatrix3d::rotation(-view.twist, GcGeVector3d::kZAxis);
}

// World is the common middle of all transforms, so each system needs just this one matrix. Code 2
// fails without a current viewport, and any code other than 0, 1 and 2 fails as well.
bool To_World(int system, GcGeMatrix3d& m) {
  if (system == 0) {
    m = GcGeMatrix3d();
    return true;
  }
  if (system == 1) {
    m = Ucs_To_World();
    return true;
  }
  if (system == 2) {
    View_State view;
    if (!Read_View(view)) return false;
    m = Display_To_World(view);
    return true;
  }
  return false;
}

bool System_Code(const resbuf* rb, int& code) {
  if (rb == nullptr || rb->restype != RTSHORT) return false;
  code = rb->resval.rint;
  return true;
}

GcGePoint3d Transform(int from, int to, const GcGePoint3d& p, bool displacement, bool& ok) {
  GcGeMatrix3d m;
  ok = gcad_host::Transform_Matrix(from, to, m);
  if (!ok) return p;
  // A displacement has a length and direction but no place, so below it is transformed as a vector
  // instead of as a point.
  if (!displacement) return m * p;
  const GcGeVector3d v = m.apply(GcGeVector3d(p.x, p.y, p.z));
  return {v.x, v.y, v.z};
}

void Point_Result(resbuf& out, const GcGePoint3d& p, short type) {
  out.rbnext = nullptr;
  out.restype = type;
  out.resval.rpoint[0] = p.x;
  out.resval.rpoint[1] = p.y;
  out.resval.rpoint[2] = p.z;
}

void Real_Result(resbuf& out, double value) {
  out.rbnext = nullptr;
  out.restype = RTREAL;
  out.resval.rreal = value;
}

using View_Reader = bool (*)(resbuf& out);

// UCSORG (0), UCSXDIR (1) or UCSYDIR (2) of the current UCS.
template <int Part>
bool Read_Ucs_Part(resbuf& out) {
  if (gcdbCurDwg() == nullptr) return false;
  const Ucs ucs = Current_Ucs();
  // An axis is returned as the point it reaches from the origin, since the result buffer carries
  // points.
  const GcGePoint3d p = Part == 0 ? ucs.origin : GcGePoint3d::kOrigin + (Part == 1 ? ucs.x : ucs.y);
  Point_Result(out, p, RT3DPOINT);
  return true;
}

// Define_Var comes first to fix the type and the read-only flag, as Hook_Var would otherwise
// create a writable Short. The reader is a plain function pointer, so lambdas passed here cannot
// capture anything.
void Hook_Read_Only(const wchar_t* name, gcad_host::Var_Type type, View_Reader reader) {
  gcad_host::Define_Var(name, type, true);
  gcad_host::Hook_Var(name, reader, [](const resbuf&) { return false; });
}

}  // namespace

Gcad::ErrorStatus gcedSetCurrentView(const GcDbViewTableRecord* view, GcDbViewport* viewport) {
  if (view == nullptr) return Gcad::eNullObjectPointer;
  GcDbObject* target = viewport;
  bool opened = false;
  bool record = false, paper = false;
  if (target == nullptr) {
    Current_Viewport current;
    if (!Find_Current_Viewport(gcdbCurDwg(), current)) return Gcad::eNotApplicable;
    const Gcad::ErrorStatus es = gcdbOpenObject(target, current.id, GcDb::kForWrite);
    if (es != Gcad::eOk) return es;
    opened = true;
    record = current.record;
    paper = current.paper;
  } else {
    // Viewport number 1 is the layout's own, here as in Ucs_Names_Of.
    paper = viewport->number() == 1;
  }
  auto* vp = GcDbViewport::cast(target);
  // A host fits the whole window asked for: the height grows when the window is wider than the screen.
  const double aspect = (vp != nullptr && !paper && vp->height() > 0) ? vp->width() / vp->height() : Screen_Aspect();
  // Takes the larger of the two heights that would hold the window. On a 1600 by 900 screen, a
  // window 32 wide and 9 high needs 32 / 1.778 = 18, so the height becomes 18 and the width 32.
  const double height = std::max(std::fabs(view->height()), std::fabs(view->width()) / aspect);
  const GcGePoint2d c = view->centerPoint();
  if (record) {
    auto* r = GcDbViewportTableRecord::cast(target);
    r->setCenterPoint(c);
    r->setHeight(height);
    r->setWidth(height * aspect);
    r->setViewDirection(view->viewDirection());
    r->setTarget(view->target());
    Set_Twist(r, view->viewTwist());
  } else if (vp != nullptr) {
    (void)vp->setViewCenter(c);
    (void)vp->setViewHeight(height);
    (void)vp->setViewDirection(view->viewDirection());
    (void)vp->setViewTarget(view->target());
    Set_Twist(vp, view->viewTwist());
    // The layout's own viewport also gets its place and size on the sheet from the view. That is
    // why its aspect is taken from the screen above and not from its own old width and height.
    if (paper) {
      (void)vp->setCenterPoint(GcGePoint3d(c.x, c.y, 0));
      (void)vp->setHeight(height);
      (void)vp->setWidth(height * aspect);
    }
  }
  // Adds up bits: 1 perspective, 2 front clipping, 4 back clipping, 16 when the front plane is not
  // at the eye. Perspective with a front plane at its own distance gives 1 + 2 + 16 = 19, and a
  // default view gives 0.
  g_extras.view_mode = (view->perspectiveEnabled() ? 1 : 0) | (view->frontClipEnabled() ? 2 : 0) |
                       (view->backClipEnabled() ? 4 : 0) | (view->frontClipAtEye() ? 0 : 16);
  g_extras.lens = view->lensLength();
  g_extras.front = view->frontClipDistance();
  g_extras.back = view->backClipDistance();
  // Closes only an object opened here; a viewport passed in stays open for its caller.
  if (opened) target->close();
  return Gcad::eOk;
}

int gcedUpdateDisplay() { return RTNORM; }

Gcad::ErrorStatus gcedGetCurrentUCS(GcGeMatrix3d& mat) {
  if (gcdbCurDwg() == nullptr) return Gcad::eNotApplicable;
  mat = Ucs_To_World();
  return Gcad::eOk;
}

Gcad::ErrorStatus gcedSetCurrentUCS(const GcGeMatrix3d& mat) {
  GcDbDatabase* db = gcdbCurDwg();
  if (db == nullptr) return Gcad::eNotApplicable;
  GcGePoint3d origin;
  GcGeVector3d x, y, z;
  mat.getCoordSystem(origin, x, y, z);
  // Tested before anything is written, so a rejected matrix leaves the current UCS as it was.
  if (x.length() == 0 || y.length() == 0 || x.isParallelTo(y)) return Gcad::eInvalidInput;
  const Ucs_Names names = Ucs_Names_Of(db);
  // The Y axis is made square to X, as the host keeps a UCS orthonormal.
  const GcGeVector3d xn = x.normal();
  // Crossing X with Y gives the normal, and the normal with X gives a Y in the same plane at a
  // right angle to X: for X (1,0,0) and Y (1,1,0) the normal is (0,0,1) and the new Y (0,1,0).
  const GcGeVector3d yn = xn.crossProduct(y).crossProduct(xn).normal();
  Set_Header_Vector(db, names.origin, origin - GcGePoint3d::kOrigin);
  Set_Header_Vector(db, names.x_axis, xn);
  Set_Header_Vector(db, names.y_axis, yn);
  // Must follow the writes, because Ucs_To_World reads the new axes back from the header. The
  // status is then that of the plan view, and the UCS stays set even if that fails.
  if (gcad_host::Int_Var(L"UCSFOLLOW") == 1) return gcad_host::Set_Plan_View(Ucs_To_World());
  return Gcad::eOk;
}

Gcad::ErrorStatus gcedVportTableRecords2Vports() { return gcdbCurDwg() != nullptr ? Gcad::eOk : Gcad::eNotApplicable; }

int gcedTrans(const gds_point point, const resbuf* from, const resbuf* to, int displacement, gds_point result) {
  int a = 0, b = 0;
  if (point == nullptr || result == nullptr || !System_Code(from, a) || !System_Code(to, b)) return RTERROR;
  bool ok = false;
  // The input is copied into a point before the result is written, so both arguments may be the
  // same array. On failure the result is left untouched.
  const GcGePoint3d p = Transform(a, b, GcGePoint3d(point[0], point[1], point[2]), displacement != 0, ok);
  if (!ok) return RTERROR;
  result[0] = p.x;
  result[1] = p.y;
  result[2] = p.z;
  return RTNORM;
}

// The drawing window fills the screen of SCREENSIZE, with square pixels.
void gcgsGetDisplayInfo(int& drawingWidth, int& drawingHeight, int& aspectWidth, int& aspectHeight) {
  drawingWidth = static_cast<int>(g_screen.width);
  drawingHeight = static_cast<int>(g_screen.height);
  aspectWidth = 1;
  aspectHeight = 1;
}

namespace gcad_host {

void Set_Screen_Size(double width, double height) { g_screen = {width, height}; }

bool Transform_Matrix(int from, int to, GcGeMatrix3d& m) {
  GcGeMatrix3d a, b;
  if (!To_World(from, a) || !To_World(to, b)) return false;
  // Read from right to left: a takes the point from its system to the world, and the inverse of b
  // takes it from there to the target system.
  m = b.inverse() * a;
  return true;
}

Gcad::ErrorStatus Set_Plan_View(const GcGeMatrix3d& ucs_to_world) {
  GcDbDatabase* db = gcdbCurDwg();
  Current_Viewport current;
  if (!Find_Current_Viewport(db, current)) return Gcad::eNotApplicable;
  // The paper space of a layout is always seen from above, untwisted.
  if (current.paper) return Gcad::eOk;
  View_State view;
  if (!Read_View(view)) return Gcad::eNotApplicable;
  // The centre is fixed in world coordinates under the old view, before the direction and twist
  // change, so that it can be found again under the new one.
  const GcGePoint3d centre = Display_To_World(view) * GcGePoint3d(view.centre.x, view.centre.y, 0);

  GcGePoint3d origin;
  GcGeVector3d x, y, z;
  ucs_to_world.getCoordSystem(origin, x, y, z);
  View_State plan = view;
  plan.direction = x.crossProduct(y).normal();
  // The twist that brings the UCS X axis to the right of the screen.
  const GcGeVector3d ax = plan.direction.perpVector();
  const GcGeVector3d ay = plan.direction.crossProduct(ax);
  const double a = std::atan2(x.dotProduct(ay), x.dotProduct(ax));
  // Twist is the negative of the angle a, brought into 0 to 2 pi. If the UCS X axis lies a quarter
  // turn counterclockwise from ax, a is pi/2 and the twist 3 pi/2, or 270 degrees.
  plan.twist = a > 0 ? 2 * std::numbers::pi - a : -a;
  // Target and height stay as they were; only the centre is expressed anew in the turned display
  // system. Its z is mere depth along the view direction and is dropped when the centre is stored.
  const GcGePoint3d shown = Display_To_World(plan).inverse() * centre;

  GcDbObject* object = nullptr;
  const Gcad::ErrorStatus es = gcdbOpenObject(object, current.id, GcDb::kForWrite);
  if (es != Gcad::eOk) return es;
  if (auto* r = GcDbViewportTableRecord::cast(object)) {
    r->setViewDirection(plan.direction);
    r->setCenterPoint(GcGePoint2d(shown.x, shown.y));
  } else if (auto* vp = GcDbViewport::cast(object)) {
    (void)vp->setViewDirection(plan.direction);
    (void)vp->setViewCenter(GcGePoint2d(shown.x, shown.y));
  }
  Set_Twist(object, plan.twist);
  object->close();
  return Gcad::eOk;
}

// Runs while statics are being initialised, so it may only register readers. Each reader does its
// work on a later gcedGetVar, and returning false there makes that call give RTERROR, as when no
// viewport is current.
void Define_View_Vars() {
  Hook_Read_Only(L"UCSORG", Var_Type::Point, Read_Ucs_Part<0>);
  Hook_Read_Only(L"UCSXDIR", Var_Type::Point, Read_Ucs_Part<1>);
  Hook_Read_Only(L"UCSYDIR", Var_Type::Point, Read_Ucs_Part<2>);
  Hook_Read_Only(L"WORLDUCS", Var_Type::Short, [](resbuf& out) {
    out.rbnext = nullptr;
    out.restype = RTSHORT;
    out.resval.rint = static_cast<short>(Is_World(Current_Ucs()) ? 1 : 0);
    return true;
  });
  Hook_Read_Only(L"VIEWCTR", Var_Type::Point, [](resbuf& out) {
    View_State view;
    if (!Read_View(view)) return false;
    bool ok = false;
    // The centre is stored in display coordinates but reported in the UCS, hence the transform
    // from 2 to 1.
    Point_Result(out, Transform(2, 1, GcGePoint3d(view.centre.x, view.centre.y, 0), false, ok), RT3DPOINT);
    return ok;
  });
  Hook_Read_Only(L"VIEWSIZE", Var_Type::Real, [](resbuf& out) {
    View_State view;
    if (!Read_View(view)) return false;
    Real_Result(out, view.height);
    return true;
  });
  Hook_Read_Only(L"VIEWDIR", Var_Type::Point, [](resbuf& out) {
    View_State view;
    if (!Read_View(view)) return false;
    // The direction is a vector, so it goes through apply, while TARGET below is a point and is
    // multiplied by the matrix.
    const GcGeVector3d d = Ucs_To_World().inverse().apply(view.direction);
    Point_Result(out, GcGePoint3d(d.x, d.y, d.z), RT3DPOINT);
    return true;
  });
  Hook_Read_Only(L"TARGET", Var_Type::Point, [](resbuf& out) {
    View_State view;
    if (!Read_View(view)) return false;
    Point_Result(out, Ucs_To_World().inverse() * view.target, RT3DPOINT);
    return true;
  });
  Hook_Read_Only(L"VIEWTWIST", Var_Type::Real, [](resbuf& out) {
    View_State view;
    if (!Read_View(view)) return false;
    Real_Result(out, view.twist);
    return true;
  });
  Hook_Read_Only(L"SCREENSIZE", Var_Type::Point, [](resbuf& out) {
    // Reported as a 2D point in pixels, though the variable is defined as a Point; the getter sets
    // the type code itself.
    Point_Result(out, GcGePoint3d(g_screen.width, g_screen.height, 0), RTPOINT);
    return true;
  });
  Hook_Read_Only(L"VIEWMODE", Var_Type::Short, [](resbuf& out) {
    out.rbnext = nullptr;
    out.restype = RTSHORT;
    out.resval.rint = static_cast<short>(g_extras.view_mode);
    return true;
  });
  Hook_Read_Only(L"LENSLENGTH", Var_Type::Real, [](resbuf& out) {
    Real_Result(out, g_extras.lens);
    return true;
  });
  Hook_Read_Only(L"FRONTZ", Var_Type::Real, [](resbuf& out) {
    Real_Result(out, g_extras.front);
    return true;
  });
  Hook_Read_Only(L"BACKZ", Var_Type::Real, [](resbuf& out) {
    Real_Result(out, g_extras.back);
    return true;
  });
}

}  // namespace gcad_host

namespace {
// The view variables read the current drawing, so they can exist from the moment the library loads.
[[maybe_unused]] const bool g_view_vars_defined = (gcad_host::Define_View_Vars(), true);
}  // namespace
