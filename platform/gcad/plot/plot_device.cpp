#include "gcad/plot/plot_device.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "gcad/ge/gcge_curves.h"

namespace gcad_plot {

namespace {

using gcge::kPi;
// Steps gathered before they are drawn anyway: bounds the memory of a long run in one pen.
constexpr std::size_t kGatheredSteps = 1 << 16;

bool Finite(Paper_Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// A finite number times zero is a zero and anything else a NaN, so one test a step tells them all: every stroke of
// a sheet is checked, and a test a number cost as much as the stroke's gathering. Only an arc's centre, radius and
// angles are read: a path makes them zero in its other steps.
bool Path_Finite(const Path& path) {
  for (const Path_Step& s : path.Steps()) {
    double zero = s.to.x * 0 + s.to.y * 0;
    if (s.kind == Path_Step::Kind::Arc)
      zero += s.centre.x * 0 + s.centre.y * 0 + s.radius * 0 + s.start_angle * 0 + s.sweep * 0;
    if (zero != 0) return false;
  }
  return true;
}

Paper_Point On_Arc(Paper_Point c, double r, double angle) {
  return {c.x + r * std::cos(angle), c.y + r * std::sin(angle)};
}

}  // namespace

Path& Path::Arc(Paper_Point centre, double radius, double start_angle, double sweep) {
  Path_Step s;
  s.kind = Path_Step::Kind::Arc;
  s.centre = centre;
  s.radius = radius;
  s.start_angle = start_angle;
  s.sweep = sweep;
  s.to = On_Arc(centre, radius, start_angle + sweep);
  steps_.push_back(s);
  current_ = s.to;
  return *this;
}

Path& Path::Bulge_To(Paper_Point p, double bulge) {
  const double dx = p.x - current_.x, dy = p.y - current_.y;
  const double chord = std::hypot(dx, dy);
  // A bulge too small to bend the segment by a visible amount is a straight line.
  if (std::fabs(bulge) < 1e-9 || chord < 1e-12) return Line_To(p);
  const double half = chord / 2;
  const double h = half * (1 - bulge * bulge) / (2 * bulge);
  const Paper_Point centre{current_.x + dx / 2 - dy / chord * h, current_.y + dy / 2 + dx / chord * h};
  const double radius = half * (1 + bulge * bulge) / (2 * std::fabs(bulge));
  const double start = std::atan2(current_.y - centre.y, current_.x - centre.x);
  Arc(centre, radius, start, 4 * std::atan(bulge));
  steps_.back().to = p;  // the exact end point, free of rounding
  current_ = p;
  return *this;
}

Path& Path::Close() {
  steps_.push_back({Path_Step::Kind::Close, current_, {}, 0, 0, 0});
  return *this;
}

Path& Path::Append(const Path& other) {
  const std::vector<Path_Step>& in = other.steps_;
  std::size_t i = 0;
  // A close before any figure closes nothing.
  while (i < in.size() && in[i].kind == Path_Step::Kind::Close) ++i;
  if (i == in.size()) return *this;
  // A path that does not begin with a move begins where its first step puts the pen (as cairo takes it).
  if (in[i].kind == Path_Step::Kind::Line) {
    Move_To(in[i++].to);
  } else if (in[i].kind == Path_Step::Kind::Arc) {
    Move_To(On_Arc(in[i].centre, std::fabs(in[i].radius), in[i].start_angle));
  }
  steps_.insert(steps_.end(), in.begin() + static_cast<std::ptrdiff_t>(i), in.end());
  current_ = other.current_;
  return *this;
}

void Path::Clear() {
  steps_.clear();
  current_ = {};
}

Path Path::Flattened(double tolerance_mm) const {
  Path out;
  for (const Path_Step& s : steps_) {
    switch (s.kind) {
      case Path_Step::Kind::Move:
        out.Move_To(s.to);
        break;
      case Path_Step::Kind::Line:
        out.Line_To(s.to);
        break;
      case Path_Step::Kind::Close:
        out.Close();
        break;
      case Path_Step::Kind::Arc: {
        const double r = std::fabs(s.radius);
        double step = r > tolerance_mm ? 2 * std::acos(1 - tolerance_mm / r) : kPi / 2;
        step = std::max(step, 1e-4);
        const int n = static_cast<int>(std::clamp(std::ceil(std::fabs(s.sweep) / step), 1.0, 4096.0));
        const Paper_Point first = On_Arc(s.centre, s.radius, s.start_angle);
        if (out.Empty())
          out.Move_To(first);
        else
          out.Line_To(first);
        for (int i = 1; i < n; ++i) out.Line_To(On_Arc(s.centre, s.radius, s.start_angle + s.sweep * i / n));
        out.Line_To(s.to);
        break;
      }
    }
  }
  return out;
}

void Device::Fail(Plot_Error code, std::wstring message) {
  if (error_.ok()) error_ = Status(code, std::move(message));
}

bool Device::Drawable(const wchar_t* what) {
  if (!Failed() && in_page_ && !finished_) return true;
  Refuse_Outside_Page(what);
  return false;
}

void Device::Refuse_Outside_Page(const wchar_t* what) {
  if (!Failed()) Fail(Plot_Error::Out_Of_Order, std::wstring(what) + L" outside a page");
}

void Device::Begin_Page(const Page& page) {
  if (Failed()) return;
  if (finished_ || in_page_) return Fail(Plot_Error::Out_Of_Order, L"a page begun inside a page or after the end");
  if (!(page.media_width_mm > 0) || !(page.media_length_mm > 0) || !std::isfinite(page.media_width_mm) ||
      !std::isfinite(page.media_length_mm) || page.media_width_px < 0 || page.media_length_px < 0)
    return Fail(Plot_Error::Bad_Argument, L"a page without a paper size");
  in_page_ = true;
  ++pages_;
  Do_Begin_Page(page);
}

void Device::Flush_Strokes() {
  if (gathered_.Empty()) return;
  if (!Failed()) Do_Stroke(gathered_);
  gathered_.Clear();
}

void Device::End_Page() {
  if (!Drawable(L"end of page")) return;
  Flush_Strokes();
  in_page_ = false;
  Do_End_Page();
}

void Device::Set_Pen(const Pen& pen) {
  if (!Drawable(L"a pen")) return;
  Flush_Strokes();
  if (!std::isfinite(pen.lineweight_mm) || pen.lineweight_mm < 0 || pen.colour > 0xFFFFFF)
    return Fail(Plot_Error::Bad_Argument, L"a pen with a negative lineweight or a colour beyond 0xFFFFFF");
  pen_ = pen;
  Do_Set_Pen(pen);
}

bool Device::Strokable(const Path& path) {
  if (!Drawable(L"a path")) return false;
  if (!Path_Finite(path)) {
    Fail(Plot_Error::Bad_Argument, L"a path with a coordinate that is not a number");
    return false;
  }
  return !path.Empty();
}

void Device::Stroke(const Path& path) {
  if (!Strokable(path)) return;
  if (!Gathers_Strokes()) return Do_Stroke(path);
  gathered_.Append(path);
  if (gathered_.Steps().size() >= kGatheredSteps) Flush_Strokes();
}

void Device::Stroke(Path&& path) {
  // A sheet of many pens gathers one stroke a pen: one that starts a run with a move is what Append would make of
  // it, so it is swapped in rather than copied.
  if (!gathered_.Empty() || path.Empty() || path.Steps().front().kind != Path_Step::Kind::Move)
    return Stroke(std::as_const(path));
  if (!Strokable(path)) return;
  if (!Gathers_Strokes()) return Do_Stroke(path);
  std::swap(gathered_, path);
  if (gathered_.Steps().size() >= kGatheredSteps) Flush_Strokes();
}

void Device::Stroke_Segment(Paper_Point from, Paper_Point to) {
  if (!Drawable(L"a path")) return;
  if (from.x * 0 + from.y * 0 + to.x * 0 + to.y * 0 != 0)
    return Fail(Plot_Error::Bad_Argument, L"a path with a coordinate that is not a number");
  if (!Gathers_Strokes()) {
    Path path;
    path.Move_To(from).Line_To(to);
    return Do_Stroke(path);
  }
  gathered_.Move_To(from).Line_To(to);
  if (gathered_.Steps().size() >= kGatheredSteps) Flush_Strokes();
}

void Device::Fill(const Path& path, Fill_Rule rule) {
  if (!Drawable(L"a fill")) return;
  Flush_Strokes();
  if (!Path_Finite(path)) return Fail(Plot_Error::Bad_Argument, L"a fill with a coordinate that is not a number");
  if (!path.Empty()) Do_Fill(path, rule);
}

void Device::Text(const Text_Item& text) {
  if (!Drawable(L"a text")) return;
  Flush_Strokes();
  if (!Finite(text.position) || !std::isfinite(text.rotation) || !(text.height_mm > 0) ||
      !std::isfinite(text.height_mm) || !(text.width_factor > 0) || !std::isfinite(text.width_factor))
    return Fail(Plot_Error::Bad_Argument, L"a text without a height, width factor or position");
  if (!text.text.empty()) Do_Text(text);
}

void Device::Image(const Image_Item& image) {
  if (!Drawable(L"an image")) return;
  Flush_Strokes();
  if (image.width <= 0 || image.height <= 0 ||
      image.argb.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) ||
      !Finite(image.origin) || !Finite(image.across) || !Finite(image.up))
    return Fail(Plot_Error::Bad_Argument, L"an image whose pixels do not match its size");
  Do_Image(image);
}

void Device::Do_Image(const Image_Item& image) {
  const Paper_Point o = image.origin, a = image.across, u = image.up;
  Path outline;
  outline.Move_To(o).Line_To({o.x + a.x, o.y + a.y}).Line_To({o.x + a.x + u.x, o.y + a.y + u.y});
  outline.Line_To({o.x + u.x, o.y + u.y}).Close();
  Do_Stroke(outline);
}

Status Device::Finish() {
  if (finished_) return Status(Plot_Error::Out_Of_Order, L"the plot was finished twice");
  finished_ = true;
  gathered_.Clear();
  if (!Failed() && in_page_) Fail(Plot_Error::Out_Of_Order, L"the last page was not ended");
  if (!Failed() && pages_ == 0) Fail(Plot_Error::Out_Of_Order, L"nothing was plotted: no page");
  if (Failed()) return error_;
  Status written = Do_Finish();
  if (!written.ok()) Fail(written.code(), written.message());
  return error_;
}

}  // namespace gcad_plot
