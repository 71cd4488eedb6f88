#include <gtest/gtest.h>

#include <vector>

#include "gdi/wingdi.h"

namespace {

struct Frame_Case {
  const char* what;
  POINT viewport, window;
  bool clipped;
  RECT clip;   // logical, as asked
  RECT frame;  // logical
};

// A frame's pixels, by the rule: its one-pixel sides in device units, inside the clip and the bitmap.
std::vector<COLORREF> By_Rule(const Frame_Case& c, int width, int height, COLORREF ink, COLORREF paper) {
  const int dx = c.viewport.x - c.window.x, dy = c.viewport.y - c.window.y;
  const RECT f{c.frame.left + dx, c.frame.top + dy, c.frame.right + dx, c.frame.bottom + dy};
  const RECT k{c.clip.left + dx, c.clip.top + dy, c.clip.right + dx, c.clip.bottom + dy};
  std::vector<COLORREF> out;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const bool inside = x >= f.left && x < f.right && y >= f.top && y < f.bottom;
      const bool side = x == f.left || x == f.right - 1 || y == f.top || y == f.bottom - 1;
      const bool shown = !c.clipped || (x >= k.left && x < k.right && y >= k.top && y < k.bottom);
      out.push_back(inside && side && shown ? ink : paper);
    }
  return out;
}

// FrameRect writes its sides straight into a bitmap's pixels: exactly its one-pixel sides, moved by the origins
// and cut by the clip and the bitmap's edges, as cairo filled them.
TEST(Gdi_Context, AFrameCoversItsOnePixelSidesMovedByTheOriginsAndCutByTheClip) {
  const int width = 12, height = 9;
  const COLORREF ink = RGB(10, 120, 230), paper = RGB(255, 255, 255);
  const Frame_Case cases[] = {
      {"plain", {0, 0}, {0, 0}, false, {}, {1, 1, 8, 6}},
      {"viewport origin", {3, 2}, {0, 0}, false, {}, {0, 0, 5, 4}},
      {"window origin and a clip", {0, 0}, {2, 1}, true, {3, 2, 7, 5}, {2, 1, 10, 8}},
      {"past the bitmap's edges", {0, 0}, {0, 0}, false, {}, {-2, 3, 15, 12}},
      {"one pixel wide", {0, 0}, {0, 0}, false, {}, {4, 2, 5, 7}},
  };
  for (const Frame_Case& c : cases) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(nullptr, width, height);
    HGDIOBJ old = SelectObject(dc, bitmap);
    HBRUSH white = CreateSolidBrush(paper);
    const RECT all{0, 0, width, height};
    FillRect(dc, &all, white);
    SetViewportOrgEx(dc, c.viewport.x, c.viewport.y, nullptr);
    SetWindowOrgEx(dc, c.window.x, c.window.y, nullptr);
    if (c.clipped) IntersectClipRect(dc, c.clip.left, c.clip.top, c.clip.right, c.clip.bottom);
    HBRUSH brush = CreateSolidBrush(ink);
    EXPECT_EQ(FrameRect(dc, &c.frame, brush), 1) << c.what;
    std::vector<COLORREF> pixels;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) pixels.push_back(gdi::Bitmap_Pixel(bitmap, x, y));
    EXPECT_EQ(pixels, By_Rule(c, width, height, ink, paper)) << c.what;
    DeleteObject(brush);
    DeleteObject(white);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
}

}  // namespace
