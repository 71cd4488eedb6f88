// The world-draw context: what an entity draws, in world coordinates, with the traits of each piece.
// Entities know nothing of the device behind it (a plot driver, a preview, a recorder for tests).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gcad/gcadstd.h"
#include "gcad/ge/gcge.h"

class GcDbObjectId;
class GcDbPolyline;

// Properties of the pieces drawn from here on; an entity sets them before its geometry.
class GcGiSubEntityTraits {
 public:
  virtual ~GcGiSubEntityTraits() = default;
  // 0 by block, 256 by layer, 1 to 255 the palette.
  virtual void setColor(Gc::UInt16 colorIndex) = 0;
  // 0xRRGGBB; a true colour wins over the index until the next setColor.
  virtual void setTrueColor(std::uint32_t rgb) = 0;
  virtual void setLayer(const GcDbObjectId& layerId) = 0;
  // Hundredths of a millimetre; -1 by layer, -2 by block, -3 default.
  virtual void setLineWeight(int lineWeight) = 0;
  virtual void setFillType(bool filled) = 0;
  // The linetype of what follows (its ByLayer and ByBlock records included) and the entity's linetype scale.
  virtual void setLineType(const GcDbObjectId& linetypeId) {}
  virtual void setLineTypeScale(double scale) {}
  // An entity's own traits at once, in the setters' order; a context that draws many entities takes them in one
  // call. A null layer is left as it is.
  struct Entity_Traits {
    Gc::UInt16 color;
    std::int64_t true_color;  // -1: none
    const GcDbObjectId* layer;
    int lineweight;
    const GcDbObjectId* linetype;
    double linetype_scale;
  };
  virtual void Set_Entity_Traits(const Entity_Traits& t) {
    setColor(t.color);
    if (t.true_color >= 0) setTrueColor(static_cast<std::uint32_t>(t.true_color));
    if (t.layer != nullptr) setLayer(*t.layer);
    setLineWeight(t.lineweight);
    setLineType(*t.linetype);
    setLineTypeScale(t.linetype_scale);
    setFillType(false);
  }
};

// Text as the context lays it out: position of the baseline start, direction along the baseline.
struct GcGiTextStyle {
  std::wstring font_file;  // TrueType file or SHX name of the style
  std::wstring big_font_file;
  double height = 1.0;
  double width_factor = 1.0;
  double oblique = 0.0;  // radians
  // The text's width along its baseline as the text metrics lay it out (drawing units; 0 when not known): a
  // device draws the text to this width, so it stands where its extents say.
  double advance = 0.0;
  // The style's font is TrueType (a .ttf, .ttc or .otf file, or a typeface); else font_file names an SHX font,
  // drawn by the SHX model. Bold and italic ask a TrueType face for those forms.
  bool truetype = false;
  bool bold = false;
  bool italic = false;
};

class GcGiWorldGeometry {
 public:
  virtual ~GcGiWorldGeometry() = default;
  virtual bool polyline(std::uint32_t count, const GcGePoint3d* points) = 0;
  virtual bool polygon(std::uint32_t count, const GcGePoint3d* points) = 0;
  virtual bool circle(const GcGePoint3d& centre, double radius, const GcGeVector3d& normal) = 0;
  // Counter-clockwise about the normal from startAngle, in radians, measured from refVector.
  virtual bool circularArc(const GcGePoint3d& centre, double radius, const GcGeVector3d& normal,
                           const GcGeVector3d& refVector, double sweepAngle) = 0;
  virtual bool text(const GcGePoint3d& position, const GcGeVector3d& normal, const GcGeVector3d& direction,
                    const wchar_t* text, const GcGiTextStyle& style) = 0;
  // A raster picture given by its file, placed by its lower-left corner and the two edge vectors, shown only
  // within boundary (its clip boundary, or its four corners), along which its frame runs.
  virtual bool image(const std::wstring& file, const GcGePoint3d& origin, const GcGeVector3d& u, const GcGeVector3d& v,
                     const std::vector<GcGePoint3d>& boundary) = 0;
  // Filled loops by the odd-parity rule: a loop inside another is a hole. A context that has nothing better
  // fills each loop of two points or more by itself.
  virtual bool polyPolygon(const std::vector<std::vector<GcGePoint3d>>& loops);
  // The segments of a lightweight polyline, from a vertex (all of them when numSegs is 0), with their widths.
  // A context that has nothing better draws each segment straight: a line when both widths are 0, else the
  // filled band between them.
  virtual bool pline(const GcDbPolyline& polyline, Gc::UInt32 fromIndex = 0, Gc::UInt32 numSegs = 0);
  // A page of a PDF file (numbered from 1) placed by its lower-left corner and the vectors of its bottom and
  // left edges; a context that cannot show one draws nothing and answers false.
  virtual bool pdfPage(const std::wstring& file, int page, const GcGePoint3d& origin, const GcGeVector3d& u,
                       const GcGeVector3d& v) {
    return false;
  }
  // Draws another entity (a block's contents) through this context, transformed.
  virtual bool pushModelTransform(const GcGeMatrix3d& matrix) = 0;
  virtual bool popModelTransform() = 0;
  // Cuts what is drawn until the matching pop to a polygon in the current model coordinates (a clipped block
  // reference's boundary); inverted keeps what lies outside. Clips nest. False from a context that cannot clip:
  // it then draws everything.
  virtual bool pushClipBoundary(const std::vector<GcGePoint2d>& boundary, bool inverted) { return false; }
  virtual void popClipBoundary() {}
};

class GcGiWorldDraw {
 public:
  virtual ~GcGiWorldDraw() = default;
  virtual GcGiSubEntityTraits& subEntityTraits() = 0;
  virtual GcGiWorldGeometry& geometry() = 0;
  // True when the drawing is for a plot (entities may draw differently on paper).
  virtual bool isPlotGeneration() const = 0;
  virtual bool regenAbort() const { return false; }
  // The visits (as regenAbort counts them) the context still allows, and the claim of a count about to be
  // visited: true when it would pass the bound, and the context then gives up at once. An array claims its
  // cells before drawing any, so a huge one costs its count, not the bound's worth of drawing.
  virtual std::uint64_t Visits_Left() const { return UINT64_MAX; }
  virtual bool Expect_Visits(std::uint64_t coming) { return coming > Visits_Left(); }
  // The map from the current model coordinates (under the pushed transforms) to the device plane, and the
  // rectangle of that plane that shows; false when all that is drawn may show. An entity that repeats its
  // block (an array) draws only the repeats that can show.
  virtual bool Visible_Window(GcGeMatrix3d& toDevice, GcGePoint2d& low, GcGePoint2d& high) const { return false; }
};

// What a viewport draws for the moment (cursor decorations of input-point monitors): the same pieces as a
// world draw, gone at the next regeneration.
class GcGiViewportDraw : public GcGiWorldDraw {};
