#include "frames/frame_papers.h"

#include <algorithm>
#include <cmath>

#include "core/text_helper.h"
#include "foundations/ucs_context.h"
#include "frames/frame_regions.h"
#include "frames/library_frames.h"
#include "frames/tk_definitions.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_entity.h"

namespace {

bool Is_Whole(double value) { return value - std::floor(value) < 0.001; }

// A positive value rounded to whole millimetres, kept within int.
int Round_Side(double value) { return static_cast<int>(std::min(value + 0.5, 2.0e9)); }

// Paper sides of a frame of w by h drawing units at scale drawing units per millimetre, at least 1 mm each.
MyPaper Paper_At_Scale(double w, double h, double scale) {
  const double longer = std::max(w, h);
  const double shorter = std::min(w, h);
  return MyPaper(Round_Side(std::max(longer / scale, 1.0)), Round_Side(std::max(shorter / scale, 1.0)), false);
}

// The |x scale| of a block reference as the view-aligned system sees it, and its extents there; false when it
// is not a block reference that can be read.
bool Read_Reference_In_View(GcDbObjectId id, double& scale, GcDbExtents& extents) {
  GcDbEntity* entity = nullptr;
  if (gcdbOpenObject(entity, id, GcDb::kForRead) != Gcad::eOk) return false;
  Ucs_Entity holder{entity, entity};
  GcDbEntity* copy = nullptr;
  if (G_Ucs_Context.Active && entity->getTransformedCopy(G_Ucs_Context.World_To_Ucs, copy) == Gcad::eOk &&
      copy != nullptr)
    holder.Copy = copy;
  const auto* reference = GcDbBlockReference::cast(entity);
  const auto* in_view = GcDbBlockReference::cast(holder.Copy);
  const bool found = reference != nullptr && in_view != nullptr;
  if (found) {
    scale = std::fabs(in_view->Scale().x);
    G_Ucs_Context.Entity_Extents_Ex(extents, reference, false, false);
  }
  holder.Release();
  entity->close();
  return found && !extents.isEmpty();
}

}  // namespace

bool Plot_Drawing1::Choose_Paper(MyPaper& paper, double scale, bool search) const {
  const double u = Unit_Factor;
  if (!(scale > 0) || !(u > 0)) return false;
  const double w = std::fabs(Max_Corner.x - Min_Corner.x);
  const double h = std::fabs(Max_Corner.y - Min_Corner.y);
  const double longer = std::max(w, h);
  const double shorter = std::min(w, h);
  const double lr = std::max(longer / scale / u, 1.0);
  const double sr = std::max(shorter / scale / u, 1.0);
  paper.Long_Side = Round_Side(lr);
  paper.Short_Side = Round_Side(sr);
  Normalise_Paper(paper);
  if (paper.Standard || !search) return true;

  // Among the standard papers of the frame's proportions, the one whose long side takes the frame at a
  // scale nearest the asked one; whole differences win over fractional ones.
  const double ratio = lr / sr;
  // floor rather than a cast to int: a huge scale must not overflow.
  double best = std::floor(1000.0 * scale) + 0.1;
  Paper_List standard;
  Fill_Standard_Papers(standard);
  for (const auto& candidate : standard) {
    const double lc = candidate->Long_Side;
    const double sc = candidate->Short_Side;
    if (std::fabs(ratio - lc / sc) > 0.002) continue;
    const double g = std::fabs(scale - longer / u / lc);
    const bool take = (Is_Whole(g) && !Is_Whole(best)) || (Is_Whole(g) == Is_Whole(best) && g < best);
    if (!take) continue;
    paper.Long_Side = candidate->Long_Side;
    paper.Short_Side = candidate->Short_Side;
    paper.Standard = true;
    best = g;
  }
  return true;
}

bool Plot_Drawing2::Get_Paper_Size(MyPaper& paper) {
  const double w = std::fabs(Max_Corner.x - Min_Corner.x);
  const double h = std::fabs(Max_Corner.y - Min_Corner.y);
  if (Scale > 0) {
    paper = Paper_At_Scale(w, h, Scale);
    Normalise_Paper(paper);
    return true;
  }
  if (Definition == nullptr) return false;
  int long_side = Definition->Paper.Long_Side;
  int short_side = Definition->Paper.Short_Side;
  if (Definition->Dynamic != 0)
    Dynamic_Frame_Paper(*Definition, Reference, long_side, short_side);
  else
    paper.Standard = Definition->Paper.Standard;
  paper.Long_Side = long_side;
  paper.Short_Side = short_side;
  // A damaged definition without sides fixes no scale: an infinite one would name no usable paper later.
  if (long_side <= 0 || short_side <= 0) return true;
  const double scale = Upright ? std::max(w / short_side, h / long_side) : std::max(w / long_side, h / short_side);
  if (std::isfinite(scale)) Scale = scale;
  return true;
}

void Dynamic_Frame_Paper(const TK_Customization& definition, GcDbObjectId reference, int& long_side, int& short_side) {
  const GcDbExtents& e = definition.Block_Extents;
  GcGeVector3d offset_min, offset_max;
  if (Is_Extent_Valid(definition.Plot_Range)) {
    offset_min = definition.Plot_Range.minPoint() - e.minPoint();
    offset_max = definition.Plot_Range.maxPoint() - e.maxPoint();
  }
  const GcGePoint3d defined_min = e.minPoint() + offset_min;
  const GcGePoint3d defined_max = e.maxPoint() + offset_max;
  const double d = std::max(defined_max.x - defined_min.x, defined_max.y - defined_min.y);

  double g = 0.0;
  GcDbExtents x;
  // A reference that cannot be read keeps the definition's sides.
  if (!Read_Reference_In_View(reference, g, x)) return;
  const double a = std::fabs(definition.Scale) > 0 ? std::fabs(definition.Scale) : 1.0;
  const GcGePoint3d actual_min = x.minPoint() + offset_min * (g / a);
  const GcGePoint3d actual_max = x.maxPoint() + offset_max * (g / a);
  double l = actual_max.x - actual_min.x;
  double m = actual_max.y - actual_min.y;
  if (g > 0) {
    l *= a / g;
    m *= a / g;
  }
  if (!(d > 0)) return;
  const double factor = std::max(long_side, short_side) / d;
  long_side = Round_Side(std::max(l, m) * factor);
  short_side = Round_Side(std::min(l, m) * factor);
}
