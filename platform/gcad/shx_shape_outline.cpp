#include "gcad/shx_shape_outline.h"

#include <cmath>

#include "gcad/ge/gcge_curves.h"

namespace gcad_host {
namespace {

using gcge::kPi;
constexpr double kOctant = kPi / 4;
constexpr int kDeepest = 16;

// The 16 directions of a vector byte, from east counter-clockwise: the half steps lie on the square's edges,
// so a vector's length counts along its longer axis.
constexpr double kDirections[16][2] = {{1, 0},  {1, 0.5},  {1, 1},  {0.5, 1},   {0, 1},   {-0.5, 1},
                                       {-1, 1}, {-1, 0.5}, {-1, 0}, {-1, -0.5}, {-1, -1}, {-0.5, -1},
                                       {0, -1}, {0.5, -1}, {1, -1}, {1, -0.5}};

class Decoder {
 public:
  Decoder(const Shx_Shape_File& file, bool vertical, Shx_Outline& out, std::string& error)
      : file_(file), vertical_(vertical), out_(out), error_(error) {}

  bool Run(const Shx_Shape& shape, int depth) {
    if (depth > kDeepest) return Fail("subshapes nest deeper than " + std::to_string(kDeepest));
    const std::string& b = shape.bytes;
    std::size_t i = 0;
    while (i < b.size()) {
      bool execute = true;
      if (Byte(b, i) == 14) {
        // Only vertical text draws the command that follows.
        ++i;
        execute = vertical_;
        if (i >= b.size()) return Fail(Where(shape) + " ends after its code 14");
      }
      bool ended = false;
      if (!Command(shape, i, execute, depth, ended)) return false;
      if (ended) break;
    }
    out_.end_x = x_;
    out_.end_y = y_;
    return true;
  }

 private:
  static unsigned Byte(const std::string& b, std::size_t i) { return static_cast<unsigned char>(b[i]); }
  static int Signed(unsigned v) { return v >= 128 ? static_cast<int>(v) - 256 : static_cast<int>(v); }
  static std::string Where(const Shx_Shape& s) { return "shape " + std::to_string(s.number); }

  bool Fail(const std::string& what) {
    error_ = what;
    return false;
  }

  // The next `n` argument bytes of the command at `i`, or false when the definition ends first.
  bool Take(const Shx_Shape& shape, std::size_t& i, std::size_t n, unsigned* args) {
    if (shape.bytes.size() - i < n) return Fail(Where(shape) + " ends inside a command");
    for (std::size_t k = 0; k < n; ++k) args[k] = Byte(shape.bytes, i + k);
    i += n;
    return true;
  }

  void Move_To(double x, double y, double bulge) {
    if (pen_) {
      if (!open_) {
        out_.figures.push_back({x_, y_, {}});
        open_ = true;
      }
      out_.figures.back().segments.push_back({x, y, bulge});
    }
    x_ = x;
    y_ = y;
  }
  void Jump(double x, double y) {
    open_ = false;
    x_ = x;
    y_ = y;
  }
  // An arc from the current point about its centre by `sweep` radians (counter-clockwise > 0), in halves when
  // it is more than a half turn, as bulges need.
  void Arc(double start, double sweep, double radius) {
    const double cx = x_ - radius * std::cos(start), cy = y_ - radius * std::sin(start);
    const int pieces = std::fabs(sweep) > kPi + 1e-12 ? 2 : 1;
    for (int k = 1; k <= pieces; ++k) {
      const double a = start + sweep * k / pieces;
      Move_To(cx + radius * std::cos(a), cy + radius * std::sin(a), std::tan(sweep / pieces / 4));
    }
  }
  // A bulge arc to (dx, dy) away; bulge -127..127 stands for a bulge of -1..1.
  void Bulge(int dx, int dy, int bulge) { Move_To(x_ + dx * scale_, y_ + dy * scale_, bulge / 127.0); }

  bool Command(const Shx_Shape& shape, std::size_t& i, bool execute, int depth, bool& ended) {
    const unsigned code = Byte(shape.bytes, i++);
    unsigned a[5] = {};
    if (code >= 16) {
      if (execute) {
        const double length = (code >> 4) * scale_;
        const double* d = kDirections[code & 0xF];
        Move_To(x_ + d[0] * length, y_ + d[1] * length, 0);
      }
      return true;
    }
    switch (code) {
      case 0:
        ended = execute;
        return true;
      case 1:
        if (execute) pen_ = true;
        return true;
      case 2:
        if (execute) {
          pen_ = false;
          open_ = false;
        }
        return true;
      case 3:
      case 4:
        if (!Take(shape, i, 1, a)) return false;
        if (!execute) return true;
        if (a[0] == 0) return Fail(Where(shape) + " scales by 0");
        scale_ = code == 3 ? scale_ / a[0] : scale_ * a[0];
        return true;
      case 5:
        if (!execute) return true;
        if (stack_.size() >= kDeepest)
          return Fail(Where(shape) + " pushes its place more than " + std::to_string(kDeepest) + " times");
        stack_.push_back({x_, y_});
        return true;
      case 6:
        if (!execute) return true;
        if (stack_.empty()) return Fail(Where(shape) + " pops a place it did not push");
        Jump(stack_.back().first, stack_.back().second);
        stack_.pop_back();
        return true;
      case 7: {
        if (!Take(shape, i, 1, a)) return false;
        if (!execute) return true;
        const Shx_Shape* sub = file_.Find(static_cast<int>(a[0]));
        if (sub == nullptr)
          return Fail(Where(shape) + " draws subshape " + std::to_string(a[0]) + ", which the file lacks");
        return Run(*sub, depth + 1);
      }
      case 8:
        if (!Take(shape, i, 2, a)) return false;
        if (execute) Move_To(x_ + Signed(a[0]) * scale_, y_ + Signed(a[1]) * scale_, 0);
        return true;
      case 9:
      case 13:
        // Pairs (and for 13 a bulge after each) up to the pair 0,0.
        while (true) {
          if (!Take(shape, i, 2, a)) return false;
          if (a[0] == 0 && a[1] == 0) return true;
          if (code == 9) {
            if (execute) Move_To(x_ + Signed(a[0]) * scale_, y_ + Signed(a[1]) * scale_, 0);
            continue;
          }
          if (!Take(shape, i, 1, a + 2)) return false;
          if (execute) Bulge(Signed(a[0]), Signed(a[1]), Signed(a[2]));
        }
      case 10: {
        if (!Take(shape, i, 2, a)) return false;
        if (!execute) return true;
        // Radius, then the sense (the top bit: clockwise), the starting octant and the octants it spans
        // (0: all eight).
        const int octants = (a[1] & 7) == 0 ? 8 : static_cast<int>(a[1] & 7);
        const double sense = (a[1] & 0x80) != 0 ? -1 : 1;
        Arc((a[1] >> 4 & 7) * kOctant, sense * octants * kOctant, a[0] * scale_);
        return true;
      }
      case 11: {
        if (!Take(shape, i, 5, a)) return false;
        if (!execute) return true;
        // Start and end offsets in 256ths of an octant past their octants' boundaries, the radius (high byte,
        // low byte), then the octant byte of code 10.
        const int octants = (a[4] & 7) == 0 ? 8 : static_cast<int>(a[4] & 7);
        const int first = static_cast<int>(a[4] >> 4 & 7);
        const bool clockwise = (a[4] & 0x80) != 0;
        const int last = clockwise ? first - octants + 1 : first + octants - 1;
        const double start = (first + a[0] / 256.0) * kOctant;
        const double end = (last + (a[1] == 0 ? (clockwise ? 0.0 : 1.0) : a[1] / 256.0)) * kOctant;
        double sweep = end - start;
        if (clockwise) {
          while (sweep >= 0) sweep -= 2 * kPi;
        } else {
          while (sweep <= 0) sweep += 2 * kPi;
        }
        Arc(start, sweep, (a[2] * 256 + a[3]) * scale_);
        return true;
      }
      case 12:
        if (!Take(shape, i, 3, a)) return false;
        if (execute) Bulge(Signed(a[0]), Signed(a[1]), Signed(a[2]));
        return true;
      default:
        // 14 before a 14, and 15: commands the format does not define here; they take no bytes.
        return true;
    }
  }

  const Shx_Shape_File& file_;
  bool vertical_;
  Shx_Outline& out_;
  std::string& error_;
  double x_ = 0, y_ = 0, scale_ = 1;
  bool pen_ = true, open_ = false;
  std::vector<std::pair<double, double>> stack_;
};

}  // namespace

bool Shx_Shape_Outline(const Shx_Shape_File& file, const Shx_Shape& shape, bool vertical, Shx_Outline& outline,
                       std::string& error) {
  outline = Shx_Outline();
  Decoder decoder(file, vertical, outline, error);
  return decoder.Run(shape, 0);
}

}  // namespace gcad_host
