/*
 * Tracks the cursor of a document and records what point monitors draw for it. A cursor move
 * stores the world point, clears the earlier pieces and calls the monitors with a drawing context
 * that turns their draw calls into Monitor_Piece entries. Points in the current UCS are converted
 * to world before the move, and gcedGrRead converts back when it reports the stored cursor. A
 * recording context writes into a vector owned by its caller, so that vector must outlive it.
 */
#include "gcad/ed/input_points.h"

#include <algorithm>

#include "gcad/db/gcdb_entities.h"
#include "gcad/ed/documents.h"
#include "gcad/ed/prompts.h"
#include "gcad/ed/views.h"
#include "gcad/gccolor.h"
#include "win/script_input.h"
#include "win/transcript.h"

namespace gcad_host {
namespace {

// Index 7 until a monitor sets a colour: what the cursor's own graphics take on a dark screen.
constexpr std::uint32_t kDefaultColour = 0xFFFFFF;

// Keeps what the monitors draw for one cursor position.
class Recording_Viewport_Draw final : public GcGiViewportDraw, private GcGiSubEntityTraits, private GcGiWorldGeometry {
 public:
  explicit Recording_Viewport_Draw(std::vector<Monitor_Piece>& pieces) : pieces_(pieces) {}

  GcGiSubEntityTraits& subEntityTraits() override { return *this; }
  GcGiWorldGeometry& geometry() override { return *this; }
  bool isPlotGeneration() const override { return false; }

 private:
  void setColor(Gc::UInt16 colorIndex) override {
    // Indices 1 to 255 are looked up; others, such as 0 or 256, fall back to the default colour.
    colour_ = colorIndex >= 1 && colorIndex <= 255 ? Aci_Colour(colorIndex) : kDefaultColour;
  }
  // The mask keeps the low 24 bits: 0xFF123456 is stored as 0x123456.
  void setTrueColor(std::uint32_t rgb) override { colour_ = rgb & 0xFFFFFF; }
  void setLayer(const GcDbObjectId&) override {}
  void setLineWeight(int) override {}
  void setFillType(bool) override {}

  // The returned reference points into pieces_ and may dangle once another piece is added, so
  // callers fill it at once.
  Monitor_Piece& Add(Monitor_Piece::Kind kind) {
    Monitor_Piece piece;
    piece.kind = kind;
    piece.colour = colour_;
    pieces_.push_back(std::move(piece));
    return pieces_.back();
  }
  GcGePoint3d World(const GcGePoint3d& p) const { return transforms_.empty() ? p : transforms_.back() * p; }
  GcGeVector3d World(const GcGeVector3d& v) const { return transforms_.empty() ? v : transforms_.back() * v; }

  bool polyline(std::uint32_t count, const GcGePoint3d* points) override {
    Monitor_Piece& piece = Add(Monitor_Piece::Kind::Polyline);
    for (std::uint32_t i = 0; i < count; ++i) piece.points.push_back(World(points[i]));
    return true;
  }
  bool polygon(std::uint32_t count, const GcGePoint3d* points) override {
    Monitor_Piece& piece = Add(Monitor_Piece::Kind::Polygon);
    for (std::uint32_t i = 0; i < count; ++i) piece.points.push_back(World(points[i]));
    return true;
  }
  bool circle(const GcGePoint3d& centre, double radius, const GcGeVector3d&) override {
    Monitor_Piece& piece = Add(Monitor_Piece::Kind::Circle);
    piece.points.push_back(World(centre));
    piece.size = radius;
    return true;
  }
  // Arcs are kept as their circle: no monitor of the plug-in draws one.
  bool circularArc(const GcGePoint3d& centre, double radius, const GcGeVector3d& normal, const GcGeVector3d&,
                   double) override {
    return circle(centre, radius, normal);
  }
  bool text(const GcGePoint3d& position, const GcGeVector3d&, const GcGeVector3d& direction, const wchar_t* text,
            const GcGiTextStyle& style) override {
    Monitor_Piece& piece = Add(Monitor_Piece::Kind::Text);
    piece.points.push_back(World(position));
    piece.direction = World(direction);
    piece.size = style.height;
    piece.text = text ? text : L"";
    piece.font = style.font_file;
    piece.big_font = style.big_font_file;
    return true;
  }
  bool image(const std::wstring&, const GcGePoint3d&, const GcGeVector3d&, const GcGeVector3d&,
             const std::vector<GcGePoint3d>&) override {
    // Reported as drawn, but no piece is kept for an image.
    return true;
  }
  bool pline(const GcDbPolyline& source, Gc::UInt32 fromIndex, Gc::UInt32 numSegs) override {
    Monitor_Piece& piece = Add(Monitor_Piece::Kind::Pline);
    const GcGeMatrix3d to_world = source.Plane_To_World();
    const unsigned int n = source.numVerts();
    // A run of numSegs segments has one vertex more: with 10 vertices, fromIndex 2 and numSegs 3,
    // last is 6 and vertices 2 to 5 are kept. A numSegs of 0 runs to the last vertex.
    const unsigned int last = numSegs == 0 ? n : std::min(n, fromIndex + numSegs + 1);
    for (unsigned int i = fromIndex; i < last; ++i) {
      GcGePoint2d p;
      double start = 0, end = 0;
      (void)source.getPointAt(i, p);
      (void)source.getWidthsAt(i, start, end);
      // The plane point takes the polyline's elevation as z, goes to world, then through the
      // pushed model transform.
      piece.points.push_back(World(to_world * GcGePoint3d(p.x, p.y, source.elevation())));
      piece.start_widths.push_back(start);
      piece.end_widths.push_back(end);
    }
    return true;
  }
  bool pushModelTransform(const GcGeMatrix3d& matrix) override {
    // Each entry is the product of the matrices pushed so far, with the newest applied to a point
    // first, so World needs only the top one.
    transforms_.push_back(transforms_.empty() ? matrix : transforms_.back() * matrix);
    return true;
  }
  bool popModelTransform() override {
    // A pop without a matching push is refused and changes nothing.
    if (transforms_.empty()) return false;
    transforms_.pop_back();
    return true;
  }

  std::vector<Monitor_Piece>& pieces_;
  std::uint32_t colour_ = kDefaultColour;
  std::vector<GcGeMatrix3d> transforms_;
};

}  // namespace

std::unique_ptr<GcGiViewportDraw> Make_Recording_Draw(std::vector<Monitor_Piece>& pieces) {
  return std::make_unique<Recording_Viewport_Draw>(pieces);
}

void Move_Cursor_To_Ucs_Point(const double point[3]) {
  GcApDocument* document = gcDocManagerPtr()->curDocument();
  if (document == nullptr) return;
  GcGeMatrix3d ucs;
  // Without a usable UCS the point is taken as world coordinates.
  if (gcedGetCurrentUCS(ucs) != Gcad::eOk) ucs = GcGeMatrix3d();
  document->inputPointManager()->Move_Cursor(ucs * GcGePoint3d(point[0], point[1], point[2]));
}

}  // namespace gcad_host

Gcad::ErrorStatus GcEdInputPointManager::addPointMonitor(GcEdInputPointMonitor* monitor) {
  if (monitor == nullptr) return Gcad::eNullObjectPointer;
  monitors_.push_back(monitor);
  return Gcad::eOk;
}

Gcad::ErrorStatus GcEdInputPointManager::removePointMonitor(GcEdInputPointMonitor* monitor) {
  const auto before = monitors_.size();
  std::erase(monitors_, monitor);
  // An unchanged size means the monitor was not in the list.
  return monitors_.size() == before ? Gcad::eKeyNotFound : Gcad::eOk;
}

int GcEdInputPointManager::Monitor_Count(const GcEdInputPointMonitor* monitor) const {
  return static_cast<int>(std::count(monitors_.begin(), monitors_.end(), monitor));
}

void GcEdInputPointManager::Move_Cursor(const GcGePoint3d& raw) {
  cursor_ = raw;
  // The old pieces go before any monitor draws, because the context appends to drawn_.
  drawn_.clear();
  gcad_host::Recording_Viewport_Draw context(drawn_);
  const GcEdInputPoint input(document_, &context, raw);
  // A monitor may take itself off while it is told.
  const std::vector<GcEdInputPointMonitor*> monitors = monitors_;
  for (std::size_t i = 0; i < monitors.size(); ++i) {
    // The live list is checked again, so a monitor taken off by an earlier one in this round is
    // not called. One added meanwhile is not in the copy and waits for the next move.
    if (std::count(monitors_.begin(), monitors_.end(), monitors[i]) == 0) continue;
    GcEdInputPointMonitorResult result;
    (void)monitors[i]->monitorInputPoint(input, result);
  }
}

int gcedGrRead(int, int* type, resbuf* result) {
  GcApDocument* document = gcDocManagerPtr()->curDocument();
  if (document == nullptr || type == nullptr || result == nullptr) return RTERROR;
  double point[3] = {0, 0, 0};
  const win::Script_Line* next = win::Script_Peek();
  if (next != nullptr && next->action && next->verb == L"move") {
    // Copied so that the line's text and numbers can still be used after Script_Skip.
    const win::Script_Line move = *next;
    win::Script_Skip();
    std::vector<double> n;
    // Action_Numbers has already reported the bad form as a script failure, so the call ends as a
    // cancel.
    if (!gcad_host::Action_Numbers(move, 2, 3, n, L"@move X Y [Z]")) return RTCAN;
    // With two numbers given, Z keeps its 0.
    for (std::size_t i = 0; i < n.size(); ++i) point[i] = n[i];
    win::Transcript_Write(L"@" + move.text + L"\n");
    gcad_host::Move_Cursor_To_Ucs_Point(point);
  } else {
    GcGeMatrix3d ucs;
    if (gcedGetCurrentUCS(ucs) != Gcad::eOk) ucs = GcGeMatrix3d();
    // The cursor is stored in world coordinates, so the inverse UCS matrix brings it to the system
    // the caller gets.
    const GcGePoint3d local = ucs.inverse() * document->inputPointManager()->Cursor();
    point[0] = local.x;
    point[1] = local.y;
    point[2] = local.z;
  }
  *type = 5;
  result->restype = RT3DPOINT;
  for (int i = 0; i < 3; ++i) result->resval.rpoint[i] = point[i];
  return RTNORM;
}
