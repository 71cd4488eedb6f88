#include "gdi/picture_reduction.h"

namespace gdi {
namespace {

// The first of n lines that falls in kept line k of kept lines.
int First_Line(int k, int n, int kept) {
  return static_cast<int>((static_cast<std::int64_t>(k) * n + kept - 1) / kept);
}

// Every how many lines of the picture one is summed in a kept line covering count of them.
int Step(int count) {
  return (count + Picture_Reducer::kMost_Lines_Per_Pixel - 1) / Picture_Reducer::kMost_Lines_Per_Pixel;
}

}  // namespace

Picture_Reducer::Picture_Reducer(const Pixel_Part& part, int width, int height)
    : part_(part),
      width_(width),
      height_(height),
      sums_(static_cast<std::size_t>(width)),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
  for (int kept = 0; kept < width; ++kept) {
    const int first = First_Line(kept, part.width, width), next = First_Line(kept + 1, part.width, width);
    for (int x = first, step = Step(next - first); x < next; x += step) columns_.push_back({part.x + x, kept});
  }
}

int Picture_Reducer::Row_Of(int y) const {
  return static_cast<int>(static_cast<std::int64_t>(y - part_.y) * height_ / part_.height);
}

bool Picture_Reducer::Wants(int y) const {
  if (y < part_.y || y >= part_.y + part_.height) return false;
  const int row = Row_Of(y);
  const int first = First_Line(row, part_.height, height_);
  return (y - part_.y - first) % Step(First_Line(row + 1, part_.height, height_) - first) == 0;
}

void Picture_Reducer::Add_Row(int y, const unsigned char* rgba) {
  if (!Wants(y)) return;
  const int row = Row_Of(y);
  if (row != row_) {
    Flush();
    row_ = row;
  }
  for (const Column& column : columns_) {
    const unsigned char* p = rgba + 4 * static_cast<std::size_t>(column.x);
    Sum& s = sums_[static_cast<std::size_t>(column.kept)];
    const std::uint32_t a = p[3];
    s.red += p[0] * a;
    s.green += p[1] * a;
    s.blue += p[2] * a;
    s.alpha += a;
    ++s.count;
  }
}

void Picture_Reducer::Flush() {
  if (row_ < 0) return;
  std::uint32_t* out = pixels_.data() + static_cast<std::size_t>(row_) * static_cast<std::size_t>(width_);
  for (Sum& s : sums_) {
    // Colours are weighted by alpha, so a transparent pixel lends its neighbours none of its colour.
    const auto mean = [&s](std::uint64_t c) {
      return s.alpha == 0 ? 0u : static_cast<std::uint32_t>((c + s.alpha / 2) / s.alpha);
    };
    const std::uint32_t a = s.count == 0 ? 0u : static_cast<std::uint32_t>((s.alpha + s.count / 2) / s.count);
    *out++ = a << 24 | mean(s.red) << 16 | mean(s.green) << 8 | mean(s.blue);
    s = Sum();
  }
  row_ = -1;
}

std::vector<std::uint32_t> Picture_Reducer::Take() {
  Flush();
  return std::move(pixels_);
}

}  // namespace gdi
