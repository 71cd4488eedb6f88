#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "gdi/wingdi.h"

namespace {

// A bitmap selected into a context of its own, every pixel painted first.
class Painted_Bitmap {
 public:
  Painted_Bitmap(int width, int height, const std::function<COLORREF(int, int)>& colour)
      : width_(width), height_(height) {
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateCompatibleBitmap(nullptr, width, height);
    old_ = SelectObject(dc_, bitmap_);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        HBRUSH brush = CreateSolidBrush(colour(x, y));
        const RECT one{x, y, x + 1, y + 1};
        FillRect(dc_, &one, brush);
        DeleteObject(brush);
      }
  }
  ~Painted_Bitmap() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  Painted_Bitmap(const Painted_Bitmap&) = delete;
  Painted_Bitmap& operator=(const Painted_Bitmap&) = delete;

  HDC Dc() const { return dc_; }
  std::vector<COLORREF> Pixels() const {
    std::vector<COLORREF> out;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) out.push_back(gdi::Bitmap_Pixel(bitmap_, x, y));
    return out;
  }

 private:
  int width_, height_;
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
};

constexpr COLORREF kPaper = RGB(255, 255, 255);

COLORREF Paper(int, int) { return kPaper; }

bool Inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

struct Frame_Case {
  const char* what;
  POINT viewport, window;
  bool clipped;
  RECT clip;   // logical, as asked
  RECT frame;  // logical
};

// FrameRect writes its sides straight into a bitmap's pixels: exactly its one-pixel sides, moved by the origins
// and cut by the clip and the bitmap's edges, as cairo filled them.
TEST(Gdi_Context, AFrameCoversItsOnePixelSidesMovedByTheOriginsAndCutByTheClip) {
  const int width = 12, height = 9;
  const COLORREF ink = RGB(10, 120, 230);
  const Frame_Case cases[] = {
      {"plain", {0, 0}, {0, 0}, false, {}, {1, 1, 8, 6}},
      {"viewport origin", {3, 2}, {0, 0}, false, {}, {0, 0, 5, 4}},
      {"window origin and a clip", {0, 0}, {2, 1}, true, {3, 2, 7, 5}, {2, 1, 10, 8}},
      {"past the bitmap's edges", {0, 0}, {0, 0}, false, {}, {-2, 3, 15, 12}},
      {"one pixel wide", {0, 0}, {0, 0}, false, {}, {4, 2, 5, 7}},
  };
  for (const Frame_Case& c : cases) {
    const Painted_Bitmap target(width, height, Paper);
    SetViewportOrgEx(target.Dc(), c.viewport.x, c.viewport.y, nullptr);
    SetWindowOrgEx(target.Dc(), c.window.x, c.window.y, nullptr);
    if (c.clipped) IntersectClipRect(target.Dc(), c.clip.left, c.clip.top, c.clip.right, c.clip.bottom);
    HBRUSH brush = CreateSolidBrush(ink);
    EXPECT_EQ(FrameRect(target.Dc(), &c.frame, brush), 1) << c.what;
    DeleteObject(brush);
    // By the rule: the frame's one-pixel sides at the logical point of each pixel, inside the clip.
    const int dx = c.viewport.x - c.window.x, dy = c.viewport.y - c.window.y;
    const RECT& f = c.frame;
    std::vector<COLORREF> by_rule;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const int lx = x - dx, ly = y - dy;
        const bool side = lx == f.left || lx == f.right - 1 || ly == f.top || ly == f.bottom - 1;
        const bool shown = !c.clipped || Inside(c.clip, lx, ly);
        by_rule.push_back(Inside(f, lx, ly) && side && shown ? ink : kPaper);
      }
    EXPECT_EQ(target.Pixels(), by_rule) << c.what;
  }
}

struct Copy_Case {
  const char* what;
  POINT dest_viewport, dest_window, source_window;
  bool clipped;
  RECT clip;  // logical, in the target
  int x, y, w, h, sx, sy;
};

// BitBlt copies a rectangle of the source's pixels into the target: moved by both contexts' origins, cut by the
// target's clip and edges, every other pixel left as it was.
TEST(Gdi_Context, ACopyTakesTheSourcesPixelsMovedByTheOriginsAndCutByTheClip) {
  const int sw = 8, sh = 6, tw = 10, th = 8;
  auto source_colour = [](int x, int y) { return RGB(20 * x, 30 * y, 7 * x + 11 * y); };
  const Copy_Case cases[] = {
      {"plain", {0, 0}, {0, 0}, {0, 0}, false, {}, 1, 2, 5, 3, 2, 1},
      {"the target's origins", {2, 1}, {1, 0}, {0, 0}, false, {}, 0, 0, 4, 4, 0, 0},
      {"the source's window origin and a clip", {0, 0}, {0, 0}, {1, 2}, true, {2, 1, 6, 5}, 0, 0, 8, 6, 1, 2},
      {"past the target's edges", {0, 0}, {0, 0}, {0, 0}, false, {}, 6, 5, 8, 6, 0, 0},
      {"one pixel", {0, 0}, {0, 0}, {0, 0}, false, {}, 9, 7, 1, 1, 7, 5},
  };
  for (const Copy_Case& c : cases) {
    const Painted_Bitmap source(sw, sh, source_colour);
    SetWindowOrgEx(source.Dc(), c.source_window.x, c.source_window.y, nullptr);
    const Painted_Bitmap target(tw, th, Paper);
    SetViewportOrgEx(target.Dc(), c.dest_viewport.x, c.dest_viewport.y, nullptr);
    SetWindowOrgEx(target.Dc(), c.dest_window.x, c.dest_window.y, nullptr);
    if (c.clipped) IntersectClipRect(target.Dc(), c.clip.left, c.clip.top, c.clip.right, c.clip.bottom);
    EXPECT_TRUE(BitBlt(target.Dc(), c.x, c.y, c.w, c.h, source.Dc(), c.sx, c.sy, SRCCOPY)) << c.what;
    // By the rule: the source's pixel for the logical point of each pixel inside the rectangle and the clip.
    const int dx = c.dest_viewport.x - c.dest_window.x, dy = c.dest_viewport.y - c.dest_window.y;
    const int ox = c.sx - c.source_window.x, oy = c.sy - c.source_window.y;
    const RECT copied{c.x, c.y, c.x + c.w, c.y + c.h};
    std::vector<COLORREF> by_rule;
    for (int y = 0; y < th; ++y)
      for (int x = 0; x < tw; ++x) {
        const int lx = x - dx, ly = y - dy;
        const bool shown = Inside(copied, lx, ly) && (!c.clipped || Inside(c.clip, lx, ly));
        by_rule.push_back(shown ? source_colour(lx - c.x + ox, ly - c.y + oy) : kPaper);
      }
    EXPECT_EQ(target.Pixels(), by_rule) << c.what;
  }
}

}  // namespace
