/*
 * Works out the affine map from a drawing window to paper millimetres and reads the scale text
 * that can feed it. Window_To_Paper settles the scale first, since centring depends on the scaled
 * extent, then the position, then the rotation. Errors return before out is touched.
 */
#include "gcad/plot/paper_transform.h"

#include <algorithm>
#include <cmath>

#include "gcad/plot/ini_text.h"
#include "win/unicode.h"

namespace gcad_plot {

Status Window_To_Paper(const Paper_Request& r, Paper_Transform& out) {
  const double x0 = std::min(r.x1, r.x2), y0 = std::min(r.y1, r.y2);
  const double w = std::fabs(r.x2 - r.x1), h = std::fabs(r.y2 - r.y1);
  const double pw = r.paper_width_mm - r.left_mm - r.right_mm, ph = r.paper_height_mm - r.bottom_mm - r.top_mm;
  if (!std::isfinite(w) || !std::isfinite(h) || !std::isfinite(pw) || !std::isfinite(ph) || pw <= 0 || ph <= 0 ||
      r.left_mm < 0 || r.bottom_mm < 0 || r.right_mm < 0 || r.top_mm < 0)
    return Status(Plot_Error::Bad_Argument, L"the paper's edges leave nothing to print on");
  const bool quarter = r.rotation == Plot_Rotation::R90 || r.rotation == Plot_Rotation::R270;
  // A quarter turn swaps the sides: a 400 by 100 window takes up 100 by 400 on paper.
  const double rw = quarter ? h : w, rh = quarter ? w : h;  // the window's extent as it lies on paper
  double s = r.mm_per_unit;
  if (r.fit) {
    if (rw <= 0 && rh <= 0) return Status(Plot_Error::Bad_Argument, L"the window has no extent to fit");
    // A side without extent counts as infinite, so the other side alone sets the scale. A 400 by
    // 100 window on 200 by 100 printable gives min(0.5, 1) = 0.5.
    s = std::min(rw > 0 ? pw / rw : INFINITY, rh > 0 ? ph / rh : INFINITY);
  }
  if (!(s > 0) || !std::isfinite(s)) return Status(Plot_Error::Bad_Argument, L"the plot scale is not positive");
  // Centring ignores the offset, as the plot dialog greys it out.
  const double px = r.left_mm + (r.centred ? (pw - s * rw) / 2 : r.offset.x);
  const double py = r.bottom_mm + (r.centred ? (ph - s * rh) / 2 : r.offset.y);
  // Rotate the window (moved to the origin) about the origin, then slide its box back to positive quadrant.
  double a, b, c, d, e, f;
  switch (r.rotation) {
    case Plot_Rotation::R90:
      a = 0, b = 1, c = -1, d = 0, e = h, f = 0;
      break;
    case Plot_Rotation::R180:
      a = -1, b = 0, c = 0, d = -1, e = w, f = h;
      break;
    case Plot_Rotation::R270:
      a = 0, b = -1, c = 1, d = 0, e = 0, f = w;
      break;
    default:
      a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
      break;
  }
  out.a = s * a;
  out.b = s * b;
  out.c = s * c;
  out.d = s * d;
  // Moves the window's lower left to the origin before turning and scaling. Unrotated with x0 =
  // 10, s = 2 and px = 5, e is -15, and x = 10 lands on 5.
  out.e = px + s * (e - a * x0 - c * y0);
  out.f = py + s * (f - b * x0 - d * y0);
  out.mm_per_unit = s;
  // The clip box is the printable area, not the window's own box.
  out.clip_x1 = r.left_mm;
  out.clip_y1 = r.bottom_mm;
  out.clip_x2 = r.paper_width_mm - r.right_mm;
  out.clip_y2 = r.paper_height_mm - r.top_mm;
  return Status::Ok();
}

// "1:100" gives 0.01, and a lone "5" gives 5. For a fit mm_per_unit is left alone, and on false
// neither output changes.
bool Parse_Plot_Scale(std::wstring_view text, bool& fit, double& mm_per_unit) {
  while (!text.empty() && text.front() == L' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == L' ') text.remove_suffix(1);
  if (win::Equal_No_Case(text, L"F") || win::Equal_No_Case(text, L"Fit")) {
    fit = true;
    return true;
  }
  const std::size_t sep = text.find_first_of(L":=");
  double paper = 1, units = 1;
  if (sep == std::wstring_view::npos) {
    if (!Parse_Real(text, paper)) return false;
  } else if (!Parse_Real(text.substr(0, sep), paper) || !Parse_Real(text.substr(sep + 1), units)) {
    return false;
  }
  // Written as !(x > 0) so that NaN is refused too; the quotient is tested as well because it can
  // overflow or vanish.
  if (!(paper > 0) || !(units > 0) || !std::isfinite(paper / units) || !(paper / units > 0)) return false;
  fit = false;
  mm_per_unit = paper / units;
  return true;
}

}  // namespace gcad_plot
