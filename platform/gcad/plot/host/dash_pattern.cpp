#include "gcad/plot/host/dash_pattern.h"

#include <algorithm>
#include <cmath>

namespace gcad_plot {

double Dash_Pattern::Length() const {
  double total = 0;
  for (double e : elements) total += std::fabs(e);
  return total;
}

bool Dash_Pattern::Solid() const {
  const bool gap = std::any_of(elements.begin(), elements.end(), [](double e) { return e < 0; });
  const double length = Length();
  return !gap || !std::isfinite(length) || length < kShortestPatternMm;
}

namespace {

// Patterns along one segment beyond which a double no longer places a dash within a pattern's length.
constexpr double kLongestDashedRun = 1e12;

// Walks the pattern along the figures of a path, writing the dashes.
class Dasher {
 public:
  Dasher(const Dash_Pattern& pattern, const Clip_Rect& clip, std::vector<Dash_Mark>* marks)
      : el_(pattern.elements), marked_(pattern.marked), marks_(marks), length_(pattern.Length()) {
    // The cut keeps a margin, so a dash's round cap at the window's edge is drawn as the stroke cut draws it.
    clip_ = {clip.x1 - 1, clip.y1 - 1, clip.x2 + 1, clip.y2 + 1};
  }

  bool Run(const Path& path) {
    Paper_Point figure_start{}, at{};
    for (const Path_Step& s : path.Steps()) {
      switch (s.kind) {
        case Path_Step::Kind::Move:
          Restart();
          figure_start = at = s.to;
          break;
        case Path_Step::Kind::Line:
          Line(at, s.to);
          at = s.to;
          break;
        case Path_Step::Kind::Close:
          Line(at, figure_start);
          at = figure_start;
          break;
        case Path_Step::Kind::Arc: {
          const Paper_Point from{s.centre.x + s.radius * std::cos(s.start_angle),
                                 s.centre.y + s.radius * std::sin(s.start_angle)};
          if (std::hypot(from.x - at.x, from.y - at.y) > 1e-9) Line(at, from);
          Arc(s);
          at = s.to;
          break;
        }
      }
      if (pieces_ > kMostDashesPerPath || lost_phase_) return false;
    }
    return true;
  }
  Path& Out() { return out_; }

 private:
  void Restart() {
    k_ = 0;
    into_ = 0;
    open_ = false;
  }

  // Moves the pattern on by a distance without drawing.
  void Skip(double distance) {
    // Past a run too long to keep the pattern's place, the pattern starts again where drawing resumes.
    if (!(distance < length_ * kLongestDashedRun)) {
      Restart();
      return;
    }
    double phase = into_;
    for (std::size_t i = 0; i < k_; ++i) phase += std::fabs(el_[i]);
    phase = std::fmod(phase + distance, length_);
    k_ = 0;
    while (k_ + 1 < el_.size() && phase >= std::fabs(el_[k_])) {
      phase -= std::fabs(el_[k_]);
      ++k_;
    }
    into_ = phase;
    open_ = false;
  }

  // Walks `length` along a piece whose point at distance d is point(d), from distance `from`.
  template <class Point_At, class Angle_At, class Emit>
  void Walk(double from, double length, Point_At point, Angle_At tangent, Emit emit) {
    // The element being left carries a text or shape: it stands where the element ends.
    auto leave = [&](double at) {
      if (marks_ != nullptr && k_ < marked_.size() && marked_[k_]) marks_->push_back({k_, point(at), tangent(at)});
    };
    double pos = from;
    std::size_t zeros = 0;  // dots in a row, so a pattern of dots only still moves on
    while (pos < length - 1e-12 || (el_[k_] == 0 && into_ == 0 && pos <= length)) {
      const double e = el_[k_];
      if (e == 0) {
        const Paper_Point p = point(pos);
        out_.Move_To(p);
        out_.Line_To(p);
        ++pieces_;
        open_ = false;
        leave(pos);
        Next();
        if (++zeros > el_.size() || pieces_ > kMostDashesPerPath) return;
        if (pos >= length - 1e-12) return;
        continue;
      }
      zeros = 0;
      const double step = std::min(std::fabs(e) - into_, length - pos);
      if (e > 0) {
        emit(pos, pos + step, open_);
        open_ = true;
      } else {
        open_ = false;
      }
      pos += step;
      into_ += step;
      if (into_ >= std::fabs(e) - 1e-12) {
        leave(pos);
        Next();
        if (e > 0 && el_[k_] <= 0) open_ = false;
      }
      if (pieces_ > kMostDashesPerPath) return;
    }
  }

  void Next() {
    k_ = (k_ + 1) % el_.size();
    into_ = 0;
  }

  void Line(Paper_Point a, Paper_Point b) {
    // Halves of the differences: a segment across most of the doubles' range still has a finite direction.
    const double hx = b.x * 0.5 - a.x * 0.5, hy = b.y * 0.5 - a.y * 0.5;
    const double half = std::hypot(hx, hy);
    if (!(half > 0)) return;
    const double length = 2 * half;
    // Only the part that can show is cut into dashes; the pattern runs on through the rest unseen.
    double t0 = 0, t1 = 0;
    if (!Clip_Segment(a, b, clip_, t0, t1)) {
      Skip(length);
      return;
    }
    // A run so long that the pattern's place along it is lost to rounding cannot be dashed faithfully.
    if (!(length < length_ * kLongestDashedRun)) {
      lost_phase_ = true;
      return;
    }
    if (t0 > 0) Skip(t0 * length);
    const double ux = hx / half, uy = hy / half;
    auto point = [&](double d) { return Paper_Point{a.x + ux * d, a.y + uy * d}; };
    const double direction = std::atan2(uy, ux);
    Walk(
        t0 * length, t1 * length, point, [&](double) { return direction; },
        [&](double s0, double s1, bool joined) {
          if (!joined) out_.Move_To(point(s0));
          out_.Line_To(point(s1));
          ++pieces_;
        });
    if (t1 < 1) Skip((1 - t1) * length);
  }

  void Arc(const Path_Step& s) {
    const double r = std::fabs(s.radius);
    const double length = r * std::fabs(s.sweep);
    if (!(length > 0)) return;
    const double dir = s.sweep < 0 ? -1 : 1;
    auto angle = [&](double d) { return s.start_angle + dir * d / r; };
    auto point = [&](double d) {
      const double a = angle(d);
      return Paper_Point{s.centre.x + r * std::cos(a), s.centre.y + r * std::sin(a)};
    };
    auto tangent = [&](double d) { return angle(d) + dir * 1.5707963267948966; };
    Walk(0, length, point, tangent, [&](double s0, double s1, bool joined) {
      if (!joined) out_.Move_To(point(s0));
      out_.Arc(s.centre, r, angle(s0), dir * (s1 - s0) / r);
      ++pieces_;
    });
  }

  const std::vector<double>& el_;
  const std::vector<bool>& marked_;
  std::vector<Dash_Mark>* marks_;
  double length_;
  Clip_Rect clip_;
  Path out_;
  std::size_t k_ = 0;  // the element the pattern is in
  double into_ = 0;    // how far into it
  bool open_ = false;  // a dash is being drawn and ends where the next piece starts
  std::uint64_t pieces_ = 0;
  bool lost_phase_ = false;  // a run too long for the pattern to be placed along it
};

}  // namespace

Path Dash_Path(const Path& path, const Dash_Pattern& pattern, const Clip_Rect& clip, std::vector<Dash_Mark>* marks) {
  if (pattern.Solid()) return path;
  const std::size_t marks_before = marks ? marks->size() : 0;
  Dasher dasher(pattern, clip, marks);
  if (!dasher.Run(path)) {
    // Drawn solid: no element has a place along it.
    if (marks) marks->resize(marks_before);
    return path;
  }
  return std::move(dasher.Out());
}

}  // namespace gcad_plot
