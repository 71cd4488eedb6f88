#include "gcad/ed/views.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_symtab.h"
#include "gcad/ed/documents.h"
#include "gcad/ed/sysvars.h"

namespace {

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
View_Extras g_extras;

double Screen_Aspect() { return g_screen.height > 0 && g_screen.width > 0 ? g_screen.width / g_screen.height : 1.0; }

GcDbObject* Object_Of(GcDbObjectId id) { return id.stub() ? id.stub()->object : nullptr; }

// The viewport a drawing shows now: the "*Active" record in model space, else a viewport entity.
struct Current_Viewport {
  GcDbObjectId id;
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
    view = {r->centerPoint(), r->height(), r->viewDirection(), r->target(), r->viewTwist()};
    return true;
  }
  auto* vp = GcDbViewport::cast(Object_Of(current.id));
  if (vp == nullptr) return false;
  view = {vp->viewCenter(), vp->viewHeight(), vp->viewDirection(), vp->viewTarget(), vp->twistAngle()};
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

bool Point_Var(const wchar_t* name, GcGeVector3d& value) {
  resbuf rb{};
  if (gcedGetVar(name, &rb) != RTNORM) return false;
  if (rb.restype != RTPOINT && rb.restype != RT3DPOINT) {
    if (rb.restype == RTSTR) std::free(rb.resval.rstring);
    return false;
  }
  value = {rb.resval.rpoint[0], rb.resval.rpoint[1], rb.restype == RT3DPOINT ? rb.resval.rpoint[2] : 0.0};
  return true;
}

// The current UCS from UCSORG, UCSXDIR and UCSYDIR where the host has them; the world system otherwise.
GcGeMatrix3d Ucs_To_World() {
  GcGeVector3d origin, x, y;
  if (!Point_Var(L"UCSORG", origin) || !Point_Var(L"UCSXDIR", x) || !Point_Var(L"UCSYDIR", y)) return {};
  if (x.length() == 0 || y.length() == 0) return {};
  const GcGeVector3d xn = x.normal(), yn = y.normal();
  return Frame(xn, yn, xn.crossProduct(yn).normal(), GcGePoint3d(origin.x, origin.y, origin.z));
}

// The display system: Z along the view direction, X by the arbitrary-axis rule, turned by the twist,
// origin at the target.
GcGeMatrix3d Display_To_World(const View_State& view) {
  const GcGeVector3d z = view.direction.length() > 0 ? view.direction.normal() : GcGeVector3d::kZAxis;
  const GcGeVector3d x = (std::fabs(z.x) < 1.0 / 64 && std::fabs(z.y) < 1.0 / 64)
                             ? GcGeVector3d::kYAxis.crossProduct(z).normal()
                             : GcGeVector3d::kZAxis.crossProduct(z).normal();
  const GcGeVector3d y = z.crossProduct(x).normal();
  return Frame(x, y, z, view.target) * GcGeMatrix3d::rotation(-view.twist, GcGeVector3d::kZAxis);
}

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
  GcGeMatrix3d a, b;
  ok = To_World(from, a) && To_World(to, b);
  if (!ok) return p;
  const GcGeMatrix3d m = b.inverse() * a;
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
    paper = viewport->number() == 1;
  }
  auto* vp = GcDbViewport::cast(target);
  // A host fits the whole window asked for: the height grows when the window is wider than the screen.
  const double aspect = (vp != nullptr && !paper && vp->height() > 0) ? vp->width() / vp->height() : Screen_Aspect();
  const double height = std::max(std::fabs(view->height()), std::fabs(view->width()) / aspect);
  const GcGePoint2d c = view->centerPoint();
  if (record) {
    auto* r = GcDbViewportTableRecord::cast(target);
    r->setCenterPoint(c);
    r->setHeight(height);
    r->setWidth(height * aspect);
    r->setViewDirection(view->viewDirection());
    r->setTarget(view->target());
  } else if (vp != nullptr) {
    (void)vp->setViewCenter(c);
    (void)vp->setViewHeight(height);
    (void)vp->setViewDirection(view->viewDirection());
    (void)vp->setViewTarget(view->target());
    if (paper) {
      (void)vp->setCenterPoint(GcGePoint3d(c.x, c.y, 0));
      (void)vp->setHeight(height);
      (void)vp->setWidth(height * aspect);
    }
  }
  g_extras.view_mode = (view->perspectiveEnabled() ? 1 : 0) | (view->frontClipEnabled() ? 2 : 0) |
                       (view->backClipEnabled() ? 4 : 0) | (view->frontClipAtEye() ? 0 : 16);
  g_extras.lens = view->lensLength();
  g_extras.front = view->frontClipDistance();
  g_extras.back = view->backClipDistance();
  if (opened) target->close();
  return Gcad::eOk;
}

Gcad::ErrorStatus gcedVportTableRecords2Vports() { return gcdbCurDwg() != nullptr ? Gcad::eOk : Gcad::eNotApplicable; }

int gcedTrans(const gds_point point, const resbuf* from, const resbuf* to, int displacement, gds_point result) {
  int a = 0, b = 0;
  if (point == nullptr || result == nullptr || !System_Code(from, a) || !System_Code(to, b)) return RTERROR;
  bool ok = false;
  const GcGePoint3d p = Transform(a, b, GcGePoint3d(point[0], point[1], point[2]), displacement != 0, ok);
  if (!ok) return RTERROR;
  result[0] = p.x;
  result[1] = p.y;
  result[2] = p.z;
  return RTNORM;
}

namespace gcad_host {

void Set_Screen_Size(double width, double height) { g_screen = {width, height}; }

void Define_View_Vars() {
  Hook_Read_Only(L"VIEWCTR", Var_Type::Point, [](resbuf& out) {
    View_State view;
    if (!Read_View(view)) return false;
    bool ok = false;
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
