#include "gcad/plot/host/plot_renderer.h"

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <utility>

#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_object.h"
#include "gcad/db/gcdb_symtab.h"
#include "gcad/db/gcdb_text_metrics.h"
#include "gcad/ge/gcge_curves.h"
#include "gcad/plot/host/dash_pattern.h"
#include "gcad/plot/host/entity_drawing.h"
#include "win/transcript.h"
#include "win/vfs.h"

namespace gcad_plot {
namespace {

using gcge::kPi;

using gcad_host::Object_Of;
GcDbObject* Object_Of(GcDbStub* stub) { return stub ? stub->object : nullptr; }

// What of a picture placed as item lies inside the window and the boxes of the clip boundaries, as fractions of
// the picture from its top-left corner, and the device pixels the whole picture spans; false when none of it
// shows.
bool Shown_Part(const Image_Item& item, const Clip_Rect& window, const std::vector<Clip_Polygon>& clips, double dpi,
                gdi::Picture_Request& request) {
  double x1 = window.x1, y1 = window.y1, x2 = window.x2, y2 = window.y2;
  for (const Clip_Polygon& clip : clips) {
    if (clip.inverted || clip.points.empty()) continue;
    double a = clip.points[0].x, b = clip.points[0].y, c = a, d = b;
    for (const Paper_Point& p : clip.points) {
      a = std::min(a, p.x), b = std::min(b, p.y), c = std::max(c, p.x), d = std::max(d, p.y);
    }
    x1 = std::max(x1, a), y1 = std::max(y1, b), x2 = std::min(x2, c), y2 = std::min(y2, d);
  }
  const Paper_Point a = item.across, u = item.up;
  const double det = a.x * u.y - a.y * u.x;
  if (!(x1 < x2) || !(y1 < y2) || !(std::fabs(det) > 0)) return false;
  // Each corner of the box in the picture's own coordinates: s across, t up, the picture 0 to 1.
  double s_low = 1, s_high = 0, t_low = 1, t_high = 0;
  for (const Paper_Point corner :
       {Paper_Point{x1, y1}, Paper_Point{x2, y1}, Paper_Point{x2, y2}, Paper_Point{x1, y2}}) {
    const double dx = corner.x - item.origin.x, dy = corner.y - item.origin.y;
    const double s = (dx * u.y - dy * u.x) / det, t = (a.x * dy - a.y * dx) / det;
    s_low = std::min(s_low, s), s_high = std::max(s_high, s), t_low = std::min(t_low, t), t_high = std::max(t_high, t);
  }
  if (!(s_high > 0) || !(s_low < 1) || !(t_high > 0) || !(t_low < 1)) return false;
  request.left = std::max(0.0, s_low);
  request.right = std::min(1.0, s_high);
  request.top = 1 - std::min(1.0, t_high);
  request.bottom = 1 - std::max(0.0, t_low);
  if (dpi > 0) {
    request.across = std::hypot(a.x, a.y) * dpi / 25.4;
    request.down = std::hypot(u.x, u.y) * dpi / 25.4;
  }
  return true;
}

constexpr int kByBlock = 0;
constexpr int kByLayer = 256;
constexpr int kLineweightByLayer = -1;
constexpr int kLineweightByBlock = -2;

}  // namespace

Plot_Renderer::Plot_Renderer(Device& device, const Paper_Transform& to_paper, const Clip_Rect& clip,
                             const Render_Settings& settings)
    : device_(device), paper_(to_paper), clip_(clip), settings_(settings) {}

const Plot_Renderer::Layer_Look& Plot_Renderer::Look_Of(GcDbStub* layer) {
  // A sheet's entities take turns among a few layers: a small memo answers before the map (whose entries stay
  // where they are).
  Layer_Slot& slot = layer_memo_[Memo_Slot(reinterpret_cast<std::uintptr_t>(layer))];
  if (slot.look != nullptr && slot.layer == layer) return *slot.look;
  auto it = layers_.find(layer);
  if (it != layers_.end()) {
    slot = {layer, &it->second};
    return it->second;
  }
  Layer_Look look;
  if (auto* record = GcDbLayerTableRecord::cast(Object_Of(layer))) {
    look.plotted = !record->isOff() && !record->isFrozen() && record->isPlottable();
    look.colour = record->colorIndex();
    look.lineweight = static_cast<int>(record->lineWeight());
    look.is_zero = record->Name() == L"0";
    look.linetype = record->linetypeObjectId().stub();
  }
  const Layer_Look& kept = layers_.emplace(layer, look).first->second;
  slot = {layer, &kept};
  return kept;
}

const Plot_Renderer::Linetype_Look& Plot_Renderer::Linetype_Of(GcDbStub* linetype) {
  auto it = linetypes_.find(linetype);
  if (it != linetypes_.end()) return it->second;
  Linetype_Look look;
  if (auto* record = GcDbLinetypeTableRecord::cast(Object_Of(linetype))) {
    std::wstring name = record->Name();
    for (auto& c : name) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
    if (name == L"BYLAYER")
      look.kind = Linetype_Look::Kind::By_Layer;
    else if (name == L"BYBLOCK")
      look.kind = Linetype_Look::Kind::By_Block;
    else
      look.dashes = record->Dashes();
    look.name = record->Name();
    for (const gcdb_linetype::Element& e : gcdb_linetype::Elements_Of(record))
      if (e.Has_Text() || e.Has_Shape()) {
        look.complex = gcdb_linetype::Elements_Of(record);
        break;
      }
  }
  return linetypes_.emplace(linetype, std::move(look)).first->second;
}

GcDbStub* Plot_Renderer::Effective_Layer() const {
  if (!blocks_.empty() && layer_ != nullptr) {
    auto* record = GcDbLayerTableRecord::cast(Object_Of(layer_));
    if (record != nullptr && record->Name() == L"0" && blocks_.back().layer != nullptr) return blocks_.back().layer;
  }
  return layer_;
}

bool Plot_Renderer::Ready() {
  if (!dirty_) return plotted_;
  dirty_ = false;
  // Outside references the outcome follows from the traits alone: entities sharing theirs share it.
  const bool top = blocks_.empty();
  const Traits_Key key{layer_,
                       colour_,
                       true_colour_ ? static_cast<std::int64_t>(*true_colour_) : -1,
                       lineweight_,
                       linetype_by_layer_,
                       linetype_by_layer_ ? nullptr : linetype_};
  if (top) {
    // A sheet's entities take turns among a few sets of traits: a small memo answers before the map.
    Resolved_Slot& slot = Resolved_Slot_Of(key);
    if (slot.resolved != nullptr && slot.key == key) return Take_Resolved(*slot.resolved);
    if (const auto it = resolved_.find(key); it != resolved_.end()) {
      slot = {key, &it->second};
      return Take_Resolved(it->second);
    }
  }
  const bool ready = Resolve();
  if (top) {
    Resolved& r = resolved_[key];
    r.plotted = plotted_;
    if (ready)
      r = {true, resolved_colour_, resolved_true_, resolved_lineweight_, dashes_, linetype_look_, resolved_pen_};
    Resolved_Slot_Of(key) = {key, &r};
  }
  return ready;
}

bool Plot_Renderer::Take_Resolved(const Resolved& r) {
  plotted_ = r.plotted;
  if (!plotted_) return false;
  resolved_colour_ = r.colour;
  resolved_true_ = r.true_colour;
  resolved_lineweight_ = r.lineweight;
  dashes_ = r.dashes;
  linetype_look_ = r.linetype;
  const Pen& current = device_.Current_Pen();
  if (r.pen.colour != current.colour || r.pen.lineweight_mm != current.lineweight_mm) device_.Set_Pen(r.pen);
  return true;
}

bool Plot_Renderer::Resolve() {
  GcDbStub* layer = Effective_Layer();
  const Layer_Look& look = Look_Of(layer);
  plotted_ =
      look.plotted && std::find(viewport_frozen_.begin(), viewport_frozen_.end(), layer) == viewport_frozen_.end();
  if (!plotted_) return false;
  const Block_Context* block = blocks_.empty() ? nullptr : &blocks_.back();
  // Colour: by layer takes the layer's, by block the reference's (black-white 7 at the top level).
  resolved_true_.reset();
  if (colour_ == kByLayer) {
    resolved_colour_ = look.colour;
  } else if (colour_ == kByBlock) {
    resolved_colour_ = block ? block->colour : 7;
    if (block) resolved_true_ = block->true_colour;
  } else {
    resolved_colour_ = colour_;
    resolved_true_ = true_colour_;
  }
  if (resolved_colour_ < 1 || resolved_colour_ > 255) resolved_colour_ = 7;
  if (lineweight_ == kLineweightByLayer)
    resolved_lineweight_ = look.lineweight;
  else if (lineweight_ == kLineweightByBlock)
    resolved_lineweight_ = block ? block->lineweight : -3;
  else
    resolved_lineweight_ = lineweight_;
  // Linetype: by layer takes the layer's, by block the reference's (continuous at the top level).
  const Linetype_Look* linetype = linetype_by_layer_ ? &Linetype_Of(look.linetype) : &Linetype_Of(linetype_);
  if (linetype->kind == Linetype_Look::Kind::By_Layer) linetype = &Linetype_Of(look.linetype);
  if (linetype->kind == Linetype_Look::Kind::By_Block) {
    dashes_ = block ? block->dashes : nullptr;
    linetype_look_ = block ? block->linetype : nullptr;
  } else if (linetype->kind == Linetype_Look::Kind::Own && !linetype->dashes.empty()) {
    dashes_ = &linetype->dashes;
    linetype_look_ = linetype;
  } else {
    dashes_ = nullptr;
    linetype_look_ = nullptr;
  }
  Entity_Look entity;
  entity.colour_index = resolved_colour_;
  entity.true_colour = resolved_true_;
  entity.lineweight_mm = resolved_lineweight_ >= 0 ? resolved_lineweight_ / 100.0 : -1;
  resolved_pen_ = Resolve_Pen(settings_.table, entity, settings_.look);
  const Pen& current = device_.Current_Pen();
  if (resolved_pen_.colour != current.colour || resolved_pen_.lineweight_mm != current.lineweight_mm)
    device_.Set_Pen(resolved_pen_);
  return true;
}

void Plot_Renderer::setColor(Gc::UInt16 colorIndex) {
  colour_ = colorIndex;
  true_colour_.reset();
  dirty_ = true;
}
void Plot_Renderer::setTrueColor(std::uint32_t rgb) {
  true_colour_ = rgb & 0xFFFFFF;
  if (colour_ == kByLayer || colour_ == kByBlock) colour_ = 7;
  dirty_ = true;
}
void Plot_Renderer::setLayer(const GcDbObjectId& layerId) {
  layer_ = layerId.stub();
  dirty_ = true;
}
void Plot_Renderer::setLineWeight(int lineWeight) {
  lineweight_ = lineWeight;
  dirty_ = true;
}
void Plot_Renderer::setLineType(const GcDbObjectId& linetypeId) {
  linetype_by_layer_ = false;
  linetype_ = linetypeId.stub();
  dirty_ = true;
}
void Plot_Renderer::setLineTypeScale(double scale) { ltscale_ = std::isfinite(scale) && scale > 0 ? scale : 1.0; }
// Every entity of a sheet sets its traits: one call, not seven through the interface. What the setters above do,
// in their order.
void Plot_Renderer::Set_Entity_Traits(const Entity_Traits& t) {
  colour_ = t.color;
  true_colour_.reset();
  if (t.true_color >= 0) {
    true_colour_ = static_cast<std::uint32_t>(t.true_color) & 0xFFFFFF;
    if (colour_ == kByLayer || colour_ == kByBlock) colour_ = 7;
  }
  if (t.layer != nullptr) layer_ = t.layer->stub();
  lineweight_ = t.lineweight;
  linetype_by_layer_ = false;
  linetype_ = t.linetype->stub();
  ltscale_ = std::isfinite(t.linetype_scale) && t.linetype_scale > 0 ? t.linetype_scale : 1.0;
  filled_ = false;
  dirty_ = true;
}

double Plot_Renderer::Linear_Scale() const {
  const Paper_Point o = To_Paper(GcGePoint3d(0, 0, 0));
  const Paper_Point x = To_Paper(GcGePoint3d(1, 0, 0));
  const Paper_Point y = To_Paper(GcGePoint3d(0, 1, 0));
  return std::sqrt(std::fabs((x.x - o.x) * (y.y - o.y) - (x.y - o.y) * (y.x - o.x)));
}

bool Plot_Renderer::Visible_Window(GcGeMatrix3d& toDevice, GcGePoint2d& low, GcGePoint2d& high) const {
  // Plan view: x and y of the drawing onto paper millimetres, z dropped.
  GcGeMatrix3d paper;
  paper.entry[0][0] = paper_.a;
  paper.entry[0][1] = paper_.c;
  paper.entry[0][3] = paper_.e;
  paper.entry[1][0] = paper_.b;
  paper.entry[1][1] = paper_.d;
  paper.entry[1][3] = paper_.f;
  toDevice = blocks_.empty() ? paper : paper * blocks_.back().matrix;
  low = {clip_.x1, clip_.y1};
  high = {clip_.x2, clip_.y2};
  return true;
}

Paper_Point Plot_Renderer::To_Paper(const GcGePoint3d& p) const {
  const GcGePoint3d w = blocks_.empty() ? p : blocks_.back().matrix * p;
  return paper_.Apply(w.x, w.y);
}

bool Plot_Renderer::Finite_Or_Left_Out(const Path& path) {
  auto finite = [](const Paper_Point& p) { return std::isfinite(p.x) && std::isfinite(p.y); };
  for (const Path_Step& step : path.Steps()) {
    const bool ok = step.kind == Path_Step::Kind::Arc ? finite(step.centre) && std::isfinite(step.radius) &&
                                                            std::isfinite(step.start_angle) && std::isfinite(step.sweep)
                                                      : step.kind == Path_Step::Kind::Close || finite(step.to);
    if (!ok) {
      left_out_ = true;
      return false;
    }
  }
  return true;
}

void Plot_Renderer::Emit_Stroke(Path& path) {
  if (!Finite_Or_Left_Out(path)) return;
  if (dashes_ == nullptr) {
    Emit_Solid(path);
    return;
  }
  // The pattern is measured on paper: its drawing-unit lengths under the entity's and the drawing's scales.
  const double factor = ltscale_ * global_ltscale_ * dash_unit_ * Linear_Scale();
  Dash_Pattern pattern;
  pattern.elements.reserve(dashes_->size());
  for (double e : *dashes_) pattern.elements.push_back(e * factor);
  const bool complex = linetype_look_ != nullptr && !linetype_look_->complex.empty();
  std::vector<Dash_Mark> marks;
  if (complex)
    for (const gcdb_linetype::Element& e : linetype_look_->complex)
      pattern.marked.push_back(e.Has_Text() || e.Has_Shape());
  Path dashed = Dash_Path(path, pattern, clip_, complex ? &marks : nullptr);
  if (!marks.empty()) Emit_Linetype_Marks(*linetype_look_, marks, factor);
  Emit_Solid(dashed);
}

void Plot_Renderer::Emit_Solid(Path& path) {
  // A stroke inside the window and no clip boundary (most of a sheet) goes to the device as it is.
  const bool inside = Path_Inside(path, clip_);
  if (inside && clips_.empty()) {
    if (path.Empty() || Given_Up()) return;
    ++pieces_;
    device_.Stroke(std::move(path));
    return;
  }
  Path cut = inside ? path : Clip_Stroke(path, clip_, settings_.tolerance_mm);
  for (const Clip_Polygon& polygon : clips_) cut = Clip_Stroke_To(cut, polygon, settings_.tolerance_mm);
  // Cutting a path that spans most of the doubles' range must not hand the device a point it cannot draw.
  if (cut.Empty() || Given_Up() || !Finite_Or_Left_Out(cut)) return;
  ++pieces_;
  device_.Stroke(std::move(cut));
}

void Plot_Renderer::Emit_Fill(const Path& path, Fill_Rule rule) {
  if (!Finite_Or_Left_Out(path)) return;
  Path cut = Clip_Fill(path, clip_, settings_.tolerance_mm);
  for (const Clip_Polygon& polygon : clips_) cut = Clip_Fill_To(cut, polygon, settings_.tolerance_mm);
  if (cut.Empty() || Given_Up()) return;
  ++pieces_;
  // Pieces cut by a boundary never overlap; an inverted cut takes its hole out by the even-odd rule.
  device_.Fill(cut, clips_.empty() ? rule : Fill_Rule::Even_Odd);
}

Path Plot_Renderer::Take_Scratch() {
  Path path = std::move(scratch_);
  path.Clear();
  return path;
}

bool Plot_Renderer::polyline(std::uint32_t count, const GcGePoint3d* points) {
  if (count < 2 || !Ready()) return true;
  // A line in a continuous linetype inside the window and no clip boundary (most of a sheet) goes to the device
  // as its two points; anything else takes the way of every stroke.
  if (count == 2 && dashes_ == nullptr && clips_.empty()) {
    const Paper_Point a = To_Paper(points[0]), b = To_Paper(points[1]);
    if (a.x * 0 + a.y * 0 + b.x * 0 + b.y * 0 == 0 && clip_.Contains(a) && clip_.Contains(b)) {
      if (Given_Up()) return true;
      ++pieces_;
      device_.Stroke_Segment(a, b);
      return true;
    }
  }
  Path path = Take_Scratch();
  path.Reserve(count);
  path.Move_To(To_Paper(points[0]));
  for (std::uint32_t i = 1; i < count; ++i) path.Line_To(To_Paper(points[i]));
  Emit_Stroke(path);
  scratch_ = std::move(path);
  return true;
}

bool Plot_Renderer::polygon(std::uint32_t count, const GcGePoint3d* points) {
  if (count < 2 || !Ready()) return true;
  Path path = Take_Scratch();
  path.Reserve(count + 1);
  path.Move_To(To_Paper(points[0]));
  for (std::uint32_t i = 1; i < count; ++i) path.Line_To(To_Paper(points[i]));
  path.Close();
  if (filled_ && count >= 3)
    Emit_Fill(path);
  else
    Emit_Stroke(path);
  scratch_ = std::move(path);
  return true;
}

bool Plot_Renderer::polyPolygon(const std::vector<std::vector<GcGePoint3d>>& loops) {
  if (!Ready()) return true;
  if (!filled_) return GcGiWorldGeometry::polyPolygon(loops);
  // One path of all the loops, so the device's odd-parity fill leaves the holes open.
  Path path;
  for (const auto& loop : loops) {
    if (loop.size() < 3) continue;
    path.Move_To(To_Paper(loop[0]));
    for (std::size_t i = 1; i < loop.size(); ++i) path.Line_To(To_Paper(loop[i]));
    path.Close();
  }
  if (!path.Empty()) Emit_Fill(path, Fill_Rule::Even_Odd);
  return true;
}

bool Plot_Renderer::circle(const GcGePoint3d& centre, double radius, const GcGeVector3d& normal) {
  return circularArc(centre, radius, normal, GcGeVector3d::kXAxis, 2 * kPi);
}

bool Plot_Renderer::circularArc(const GcGePoint3d& centre, double radius, const GcGeVector3d& normal,
                                const GcGeVector3d& refVector, double sweepAngle) {
  if (!(radius > 0) || !Ready()) return true;
  const double sweep = normal.z < 0 ? -sweepAngle : sweepAngle;
  const GcGeVector3d ref = GcGeVector3d(refVector.x, refVector.y, 0).normal();
  const double start = std::atan2(ref.y, ref.x);
  auto world_at = [&](double a) {
    return GcGePoint3d(centre.x + radius * std::cos(a), centre.y + radius * std::sin(a), centre.z);
  };
  // The whole map from the arc's plane to paper: a similarity keeps the arc an arc, anything else flattens it.
  const Paper_Point c = To_Paper(centre);
  const Paper_Point px = To_Paper(centre + GcGeVector3d(1, 0, 0));
  const Paper_Point py = To_Paper(centre + GcGeVector3d(0, 1, 0));
  const double ax = px.x - c.x, bx = px.y - c.y, ay = py.x - c.x, by = py.y - c.y;
  const double sx = std::hypot(ax, bx), sy = std::hypot(ay, by);
  const double det = ax * by - bx * ay;
  Path path = Take_Scratch();
  if (std::fabs(sx - sy) <= 1e-9 * std::max(sx, sy) && std::fabs(ax * ay + bx * by) <= 1e-9 * sx * sy) {
    const Paper_Point first = To_Paper(world_at(start));
    path.Move_To(first);
    path.Arc(c, radius * sx, std::atan2(first.y - c.y, first.x - c.x), det < 0 ? -sweep : sweep);
  } else {
    const double step =
        2 * std::acos(std::max(1 - settings_.tolerance_mm / std::max(radius * std::max(sx, sy), 1e-9), -1.0));
    const int n = static_cast<int>(std::clamp(std::ceil(std::fabs(sweep) / std::max(step, 1e-4)), 4.0, 4096.0));
    path.Move_To(To_Paper(world_at(start)));
    for (int i = 1; i <= n; ++i) path.Line_To(To_Paper(world_at(start + sweep * i / n)));
  }
  Emit_Stroke(path);
  scratch_ = std::move(path);
  return true;
}

bool Plot_Renderer::text(const GcGePoint3d& position, const GcGeVector3d&, const GcGeVector3d& direction,
                         const wchar_t* text, const GcGiTextStyle& style) {
  if (text == nullptr || *text == 0 || !Ready()) return true;
  const Paper_Point p = To_Paper(position);
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
    left_out_ = true;
    return true;
  }
  // Text that starts outside the window (or a clipped reference's boundary) is left out whole rather than cut
  // through its letters.
  if (!clip_.Contains(p) || !Clips_Keep(p)) return true;
  const GcGeVector3d along = GcGeVector3d(direction.x, direction.y, 0).normal();
  const GcGeVector3d up(-along.y, along.x, 0);
  const Paper_Point q = To_Paper(position + along);
  const Paper_Point r = To_Paper(position + up * style.height);
  Text_Item& item = text_item_;  // every field set below
  item.position = p;
  item.rotation = std::atan2(q.y - p.y, q.x - p.x);
  item.height_mm = std::hypot(r.x - p.x, r.y - p.y);
  const double along_scale = std::hypot(q.x - p.x, q.y - p.y);
  const double up_scale = style.height > 0 ? item.height_mm / style.height : along_scale;
  item.width_factor = style.width_factor * (up_scale > 0 ? along_scale / up_scale : 1);
  item.advance_mm = std::isfinite(style.advance) && style.advance > 0 ? style.advance * along_scale : 0;
  item.face = style.font_file;
  item.text = text;
  item.truetype = style.truetype;
  item.bold = style.bold;
  item.italic = style.italic;
  item.oblique = std::isfinite(style.oblique) ? style.oblique : 0;
  if (!std::isfinite(item.rotation) || !std::isfinite(item.height_mm) || !std::isfinite(item.width_factor)) {
    left_out_ = true;
    return true;
  }
  if (!(item.height_mm > 0) || Given_Up()) return true;
  ++pieces_;
  device_.Text(item);
  return true;
}

const gdi::Decoded_Picture& Plot_Renderer::Picture_Of(const std::wstring& file, const gdi::Picture_Request& request) {
  Picture_Key key{file, request.left, request.top, request.right, request.bottom, request.across, request.down};
  auto it = pictures_.find(key);
  if (it != pictures_.end()) return it->second;
  // The picture is read by its content (PNG, JPEG or BMP), whatever its name says.
  gdi::Decoded_Picture picture;
  if (!file.empty()) picture = gdi::Decode_Picture_File(win::To_Host_Path(file), request);
  if (!picture.Decoded() && pictures_reported_.insert(file).second) {
    if (picture.status == gdi::Picture_Status::Too_Many_Pixels)
      win::Transcript_Write(L"图像文件 " + file + L" 有 " + std::to_wstring(picture.file_width) + L" × " +
                            std::to_wstring(picture.file_height) + L" 像素，超过 " +
                            std::to_wstring(gdi::kMost_Picture_Pixels) + L" 像素或一边 " +
                            std::to_wstring(gdi::kMost_Picture_Side) + L" 像素，只打印其边框。\n");
    else
      win::Transcript_Write(L"找不到图像文件 " + file + L"，只打印其边框。\n");
  }
  return pictures_.emplace(std::move(key), std::move(picture)).first->second;
}

bool Plot_Renderer::image(const std::wstring& file, const GcGePoint3d& origin, const GcGeVector3d& u,
                          const GcGeVector3d& v, const std::vector<GcGePoint3d>& boundary) {
  if (!Ready()) return true;
  Image_Item item;
  item.origin = To_Paper(origin);
  const Paper_Point pu = To_Paper(origin + u), pv = To_Paper(origin + v);
  item.across = {pu.x - item.origin.x, pu.y - item.origin.y};
  item.up = {pv.x - item.origin.x, pv.y - item.origin.y};
  for (double c : {item.origin.x, item.origin.y, item.across.x, item.across.y, item.up.x, item.up.y})
    if (!std::isfinite(c)) {
      left_out_ = true;
      return true;
    }
  // The picture's own boundary cuts it as a clipped reference's does, while its pixels are decoded and kept.
  Clip_Polygon own;
  for (const GcGePoint3d& p : boundary) own.points.push_back(To_Paper(p));
  const bool clipped = own.points.size() >= 3;
  if (clipped) clips_.push_back(std::move(own));
  const bool read = Draw_Picture(file, item);
  if (clipped) clips_.pop_back();
  // The frame follows IMAGEFRAME and runs along the boundary; a picture that cannot be read shows where it would be.
  if (settings_.image_frame || !read) {
    const GcGePoint3d corners[4] = {origin, origin + u, origin + u + v, origin + v};
    const bool filled = filled_;
    filled_ = false;
    if (boundary.size() >= 2)
      polygon(static_cast<std::uint32_t>(boundary.size()), boundary.data());
    else
      polygon(4, corners);
    filled_ = filled;
  }
  return true;
}

bool Plot_Renderer::Draw_Picture(const std::wstring& file, Image_Item& item) {
  // Only the part inside the window is decoded, at the device's resolution.
  gdi::Picture_Request request;
  const bool shown = Shown_Part(item, clip_, clips_, device_.Picture_Dpi(), request);
  const gdi::Decoded_Picture* picture = shown ? &Picture_Of(file, request) : nullptr;
  if (picture == nullptr || Given_Up()) return true;
  if (!picture->Decoded()) return false;
  // The item spans the part decoded, not the whole picture.
  const gdi::Pixel_Part& part = picture->part;
  const double x0 = static_cast<double>(part.x) / picture->file_width;
  const double x1 = static_cast<double>(part.x + part.width) / picture->file_width;
  const double y0 = 1 - static_cast<double>(part.y + part.height) / picture->file_height;
  const double y1 = 1 - static_cast<double>(part.y) / picture->file_height;
  const Paper_Point across = item.across, up = item.up;
  item.origin = {item.origin.x + across.x * x0 + up.x * y0, item.origin.y + across.y * x0 + up.y * y0};
  item.across = {across.x * (x1 - x0), across.y * (x1 - x0)};
  item.up = {up.x * (y1 - y0), up.y * (y1 - y0)};
  item.width = picture->width;
  item.height = picture->height;
  item.argb = picture->argb;
  Emit_Picture(std::move(item));
  return true;
}

void Plot_Renderer::Emit_Picture(Image_Item item) {
  for (double c : {item.origin.x, item.origin.y, item.across.x, item.across.y, item.up.x, item.up.y})
    if (!std::isfinite(c)) {
      left_out_ = true;
      return;
    }
  // Pixels whose centre lies outside the window or a clip boundary are left clear.
  bool any = false;
  for (int row = 0; row < item.height; ++row)
    for (int col = 0; col < item.width; ++col) {
      const double fx = (col + 0.5) / item.width, fy = 1 - (row + 0.5) / item.height;
      const Paper_Point p{item.origin.x + item.across.x * fx + item.up.x * fy,
                          item.origin.y + item.across.y * fx + item.up.y * fy};
      std::uint32_t& pixel = item.argb[static_cast<std::size_t>(row) * item.width + col];
      if (!clip_.Contains(p) || !Clips_Keep(p))
        pixel = 0;
      else
        any = any || (pixel >> 24) != 0;
    }
  if (!any) return;
  ++pieces_;
  device_.Image(item);
}

bool Plot_Renderer::pushModelTransform(const GcGeMatrix3d& matrix) {
  Ready();
  Block_Context context;
  context.matrix = blocks_.empty() ? matrix : blocks_.back().matrix * matrix;
  context.colour = resolved_colour_;
  context.true_colour = resolved_true_;
  context.lineweight = resolved_lineweight_;
  context.layer = Effective_Layer();
  context.dashes = dashes_;
  context.linetype = linetype_look_;
  blocks_.push_back(context);
  dirty_ = true;
  return true;
}

bool Plot_Renderer::pushClipBoundary(const std::vector<GcGePoint2d>& boundary, bool inverted) {
  Clip_Polygon polygon;
  polygon.inverted = inverted;
  for (const GcGePoint2d& p : boundary) polygon.points.push_back(To_Paper(GcGePoint3d(p.x, p.y, 0)));
  clips_.push_back(std::move(polygon));
  return true;
}

void Plot_Renderer::popClipBoundary() {
  if (!clips_.empty()) clips_.pop_back();
}

bool Plot_Renderer::Clips_Keep(Paper_Point p) const {
  return std::all_of(clips_.begin(), clips_.end(), [&](const Clip_Polygon& c) { return c.Keeps(p); });
}

bool Plot_Renderer::popModelTransform() {
  if (!blocks_.empty()) blocks_.pop_back();
  dirty_ = true;
  return true;
}

void Plot_Renderer::Draw_Top(const GcDbEntity* entity) {
  layer_ = entity->layerId().stub();
  colour_ = kByLayer;
  true_colour_.reset();
  lineweight_ = kLineweightByLayer;
  linetype_by_layer_ = true;
  linetype_ = nullptr;
  ltscale_ = 1.0;
  filled_ = false;
  dirty_ = true;
  // A reference on a layer that does not plot takes its whole block with it.
  if (!Look_Of(layer_).plotted ||
      std::find(viewport_frozen_.begin(), viewport_frozen_.end(), layer_) != viewport_frozen_.end())
    return;
  ++drawn_;
  left_out_ = false;
  Draw_Entity(entity, this);
  blocks_.clear();
  clips_.clear();
  // One entity whose coordinates are not finite costs only its own pieces, not the sheet.
  if (left_out_) win::Transcript_Write(L"对象 " + entity->getDbHandle().text() + L" 的坐标不是有限数，未打印。\n");
}

void Plot_Renderer::Draw_Viewport(const GcDbViewport* vp) {
  if (!vp->isOn() || vp->number() == 1 || !(vp->viewHeight() > 0) || !(vp->height() > 0)) return;
  GcDbDatabase* db = vp->database();
  if (db == nullptr) return;
  const double s = vp->height() / vp->viewHeight();
  const GcGePoint3d c = vp->centerPoint();
  const GcGePoint2d vc = vp->viewCenter();
  // Paper space is mapped onto the paper; model space onto paper space by the viewport's scale.
  const Paper_Point a = paper_.Apply(c.x - vp->width() / 2, c.y - vp->height() / 2);
  const Paper_Point b = paper_.Apply(c.x + vp->width() / 2, c.y + vp->height() / 2);
  const Clip_Rect frame{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  const Clip_Rect inner = clip_.Intersect(frame);
  if (inner.Empty()) return;
  const Paper_Transform outer = paper_;
  const Clip_Rect outer_clip = clip_;
  const double tx = c.x - s * vc.x, ty = c.y - s * vc.y;
  paper_.a = outer.a * s;
  paper_.b = outer.b * s;
  paper_.c = outer.c * s;
  paper_.d = outer.d * s;
  paper_.e = outer.a * tx + outer.c * ty + outer.e;
  paper_.f = outer.b * tx + outer.d * ty + outer.f;
  paper_.mm_per_unit = outer.mm_per_unit * s;
  clip_ = inner;
  // With PSLTSCALE on, dashes keep their paper-space size whatever the viewport's scale.
  if (paper_ltscale_) dash_unit_ = 1 / s;
  viewport_frozen_.clear();
  for (const GcDbObjectId& id : vp->Frozen_Layers()) viewport_frozen_.push_back(id.stub());
  resolved_.clear();
  resolved_memo_ = {};
  const Box model{vc.x - vp->width() / 2 / s, vc.y - vp->height() / 2 / s, vc.x + vp->width() / 2 / s,
                  vc.y + vp->height() / 2 / s};
  for (const GcDbObjectId& id : gcad_host::Index_Of(db->modelSpaceId()).Query(model)) {
    if (auto* e = GcDbEntity::cast(Object_Of(id))) Draw_Top(e);
    if (Given_Up()) break;
  }
  viewport_frozen_.clear();
  resolved_.clear();
  resolved_memo_ = {};
  paper_ = outer;
  clip_ = outer_clip;
  dash_unit_ = 1.0;
}

void Plot_Renderer::Draw_Space(GcDbObjectId block, const Box& window) {
  // Drawing changes no table: each text style is looked up once a sheet (the database keeps its layers'
  // and linetypes' records while it is unchanged).
  gcdb_text::Style_Font_Memo fonts;
  if (auto* record = GcDbBlockTableRecord::cast(Object_Of(block)); record && record->database()) {
    const double ltscale = record->database()->ltscale();
    global_ltscale_ = std::isfinite(ltscale) && ltscale > 0 ? ltscale : 1.0;
    paper_ltscale_ = record->database()->Header_Int(L"$PSLTSCALE", 1) != 0;
  }
  // What an object is follows from its class, and a sheet holds a few: the class before answers for the next.
  const GcRxClass* last_class = nullptr;
  bool is_entity = false, is_viewport = false;
  for (const GcDbObjectId& id : gcad_host::Index_Of(block).Query(window)) {
    GcDbObject* object = Object_Of(id);
    if (object == nullptr) continue;
    if (const GcRxClass* c = object->isA(); c != last_class) {
      last_class = c;
      is_entity = c != nullptr && c->isDerivedFrom(GcDbEntity::desc());
      is_viewport = c != nullptr && c->isDerivedFrom(GcDbViewport::desc());
    }
    if (!is_entity) continue;
    auto* entity = static_cast<GcDbEntity*>(object);
    if (is_viewport) {
      Draw_Viewport(static_cast<GcDbViewport*>(entity));
      if (Given_Up()) return;
      continue;
    }
    Draw_Top(entity);
    if (!device_.First_Error().ok() || regenAbort()) return;
  }
}

}  // namespace gcad_plot
