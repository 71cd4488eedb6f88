// The page of a PDF underlay on the sheet: the part of it the window shows, rendered to pixels at a
// resolution for paper and placed as a picture.
#include <algorithm>
#include <cmath>

#include "gcad/pdf_pages.h"
#include "gcad/plot/host/plot_renderer.h"
#include "win/transcript.h"
#include "win/vfs.h"

namespace gcad_plot {

namespace {
// Dots per inch of paper the page is rendered at, and the most pixels a side (a page zoomed far into is
// rendered for the part the window shows, so this bounds only a window wider than 20 inches of paper).
constexpr double kUnderlayDpi = 200;
constexpr int kMostPixels = 4096;
}  // namespace

bool Plot_Renderer::pdfPage(const std::wstring& file, int page, const GcGePoint3d& origin, const GcGeVector3d& u,
                            const GcGeVector3d& v) {
  if (!Ready() || Given_Up()) return true;
  const Paper_Point o = To_Paper(origin), pu0 = To_Paper(origin + u), pv0 = To_Paper(origin + v);
  const Paper_Point pu{pu0.x - o.x, pu0.y - o.y}, pv{pv0.x - o.x, pv0.y - o.y};
  const double det = pu.x * pv.y - pu.y * pv.x;
  if (!std::isfinite(det) || det == 0) return true;
  // The part of the page (fractions of its width and height) that the window shows.
  double s0 = 1, s1 = 0, t0 = 1, t1 = 0;
  for (const Paper_Point& c : {Paper_Point{clip_.x1, clip_.y1}, Paper_Point{clip_.x2, clip_.y1},
                               Paper_Point{clip_.x2, clip_.y2}, Paper_Point{clip_.x1, clip_.y2}}) {
    const double dx = c.x - o.x, dy = c.y - o.y;
    const double s = (dx * pv.y - dy * pv.x) / det, t = (pu.x * dy - pu.y * dx) / det;
    s0 = std::min(s0, s), s1 = std::max(s1, s), t0 = std::min(t0, t), t1 = std::max(t1, t);
  }
  s0 = std::max(s0, 0.0), t0 = std::max(t0, 0.0), s1 = std::min(s1, 1.0), t1 = std::min(t1, 1.0);
  if (!(s1 > s0) || !(t1 > t0)) return true;
  const double width_mm = std::hypot(pu.x, pu.y) * (s1 - s0), height_mm = std::hypot(pv.x, pv.y) * (t1 - t0);
  const int width = std::clamp(static_cast<int>(std::ceil(width_mm * kUnderlayDpi / 25.4)), 1, kMostPixels);
  const int height = std::clamp(static_cast<int>(std::ceil(height_mm * kUnderlayDpi / 25.4)), 1, kMostPixels);
  Image_Item item;
  std::string error;
  if (!gcad_host::Render_Pdf_Page(win::To_Host_Path(file), page, s0, t0, s1, t1, width, height, item.argb, error)) {
    win::Transcript_Write(L"PDF 参考底图文件 " + file + L" 的第 " + std::to_wstring(page) + L" 页无法绘制，未打印。\n");
    return true;
  }
  item.width = width;
  item.height = height;
  item.origin = {o.x + pu.x * s0 + pv.x * t0, o.y + pu.y * s0 + pv.y * t0};
  item.across = {pu.x * (s1 - s0), pu.y * (s1 - s0)};
  item.up = {pv.x * (t1 - t0), pv.y * (t1 - t0)};
  Emit_Picture(std::move(item));
  return true;
}

}  // namespace gcad_plot
