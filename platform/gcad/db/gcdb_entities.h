// The entity kinds as data: curves, texts, attributes, block references, hatch, images, viewports, proxies.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gcad/db/gcdb_entity.h"
#include "gcad/db/gcdb_hatch_pattern.h"
#include "gcad/db/gcdb_text_metrics.h"

#define GCDB_ACCESS(TYPE, GET, SET, MEMBER) \
  TYPE GET() const { return MEMBER; }       \
  Gcad::ErrorStatus SET(const TYPE& v) {    \
    assertWriteEnabled();                   \
    MEMBER = v;                             \
    return Gcad::eOk;                       \
  }

// The same for a property kept among the entity's rare parts.
#define GCDB_RARE_ACCESS(TYPE, GET, SET, RARE_GET, RARE_SET) \
  TYPE GET() const { return RARE_GET(); }                    \
  Gcad::ErrorStatus SET(const TYPE& v) {                     \
    assertWriteEnabled();                                    \
    RARE_SET(v);                                             \
    return Gcad::eOk;                                        \
  }

// Curves by parameter: a line by distance, arcs and ellipses by angle, polylines by vertex index (the
// fraction between two vertices along the segment), splines by knot value.
class GcDbCurve : public GcDbEntity {
 public:
  GCRX_DECLARE_MEMBERS(GcDbCurve);
  virtual bool isClosed() const { return false; }
  virtual Gcad::ErrorStatus getStartParam(double& param) const { return Gcad::eNotApplicable; }
  virtual Gcad::ErrorStatus getEndParam(double& param) const { return Gcad::eNotApplicable; }
  virtual Gcad::ErrorStatus getPointAtParam(double param, GcGePoint3d& point) const { return Gcad::eNotApplicable; }
  // Length along the curve from its start to the parameter.
  virtual Gcad::ErrorStatus getDistAtParam(double param, double& dist) const { return Gcad::eNotApplicable; }
  Gcad::ErrorStatus getStartPoint(GcGePoint3d& p) const;
  Gcad::ErrorStatus getEndPoint(GcGePoint3d& p) const;
  Gcad::ErrorStatus Length(double& length) const;
};

#define GCDB_CURVE_PARAMS                                                             \
  Gcad::ErrorStatus getStartParam(double& param) const override;                      \
  Gcad::ErrorStatus getEndParam(double& param) const override;                        \
  Gcad::ErrorStatus getPointAtParam(double param, GcGePoint3d& point) const override; \
  Gcad::ErrorStatus getDistAtParam(double param, double& dist) const override;

class GcDbLine : public GcDbCurve {
 public:
  GCRX_DECLARE_MEMBERS(GcDbLine);
  GcDbLine() = default;
  GcDbLine(const GcGePoint3d& a, const GcGePoint3d& b) : start_(a), end_(b) {}
  GCDB_ACCESS(GcGePoint3d, startPoint, setStartPoint, start_)
  GCDB_ACCESS(GcGePoint3d, endPoint, setEndPoint, end_)
  GCDB_RARE_ACCESS(GcGeVector3d, normal, setNormal, Rare_Normal, Set_Rare_Normal)
  GCDB_RARE_ACCESS(double, thickness, setThickness, Rare_Thickness, Set_Rare_Thickness)
  Gcad::ErrorStatus getGeomExtents(GcDbExtents& e) const override;
  Gcad::ErrorStatus transformBy(const GcGeMatrix3d& m) override;
  bool worldDraw(GcGiWorldDraw* wd) const override;
  GCDB_CURVE_PARAMS
  std::wstring dxfRecordName() const override { return L"LINE"; }
  const GcDbFieldTable& fieldTable() const override;

 private:
  friend struct Curve_Fields;
  GcGePoint3d start_, end_;  // the normal and thickness are among the rare parts
};

class GcDbCircle : public GcDbCurve {
 public:
  GCRX_DECLARE_MEMBERS(GcDbCircle);
  GcDbCircle() = default;
  GcDbCircle(const GcGePoint3d& c, const GcGeVector3d& n, double r) : center_(c), normal_(n), radius_(r) {}
  GCDB_ACCESS(GcGePoint3d, center, setCenter, center_)
  GCDB_ACCESS(double, radius, setRadius, radius_)
  GCDB_ACCESS(GcGeVector3d, normal, setNormal, normal_)
  GCDB_ACCESS(double, thickness, setThickness, thickness_)
  bool isClosed() const override { return true; }
  Gcad::ErrorStatus getGeomExtents(GcDbExtents& e) const override;
  Gcad::ErrorStatus transformBy(const GcGeMatrix3d& m) override;
  bool worldDraw(GcGiWorldDraw* wd) const override;
  GCDB_CURVE_PARAMS
  // Centre in world coordinates (the record keeps it in the plane of the normal, as DXF does).
  GcGePoint3d World_Center() const;
  std::wstring dxfRecordName() const override { return L"CIRCLE"; }
  const GcDbFieldTable& fieldTable() const override;

 protected:
  friend struct Curve_Fields;
  GcGePoint3d center_;
  GcGeVector3d normal_{0, 0, 1};
  double radius_ = 0;
  double thickness_ = 0;
};

// Angles in radians through the interface; the record keeps degrees as DXF does.
class GcDbArc : public GcDbCircle {
 public:
  GCRX_DECLARE_MEMBERS(GcDbArc);
  GcDbArc() = default;
  GcDbArc(const GcGePoint3d& c, double r, double start, double end);
  double startAngle() const;
  double endAngle() const;
  Gcad::ErrorStatus setStartAngle(double radians);
  Gcad::ErrorStatus setEndAngle(double radians);
  bool isClosed() const override { return false; }
  Gcad::ErrorStatus getGeomExtents(GcDbExtents& e) const override;
  Gcad::ErrorStatus transformBy(const GcGeMatrix3d& m) override;
  bool worldDraw(GcGiWorldDraw* wd) const override;
  GCDB_CURVE_PARAMS
  std::wstring dxfRecordName() const override { return L"ARC"; }
  const GcDbFieldTable& fieldTable() const override;

 private:
  friend struct Curve_Fields;
  double start_deg_ = 0, end_deg_ = 0;
};

class GcDbEllipse : public GcDbCurve {
 public:
  GCRX_DECLARE_MEMBERS(GcDbEllipse);
  GCDB_ACCESS(GcGePoint3d, center, setCenter, center_)
  GCDB_ACCESS(GcGeVector3d, majorAxis, setMajorAxis, major_)
  GCDB_ACCESS(GcGeVector3d, normal, setNormal, normal_)
  GCDB_ACCESS(double, radiusRatio, setRadiusRatio, ratio_)
  GCDB_ACCESS(double, startParam, setStartParam, start_)
  GCDB_ACCESS(double, endParam, setEndParam, end_)
  GcGePoint3d Point_At(double param) const;
  bool isClosed() const override;
  Gcad::ErrorStatus getGeomExtents(GcDbExtents& e) const override;
  Gcad::ErrorStatus transformBy(const GcGeMatrix3d& m) override;
  bool worldDraw(GcGiWorldDraw* wd) const override;
  GCDB_CURVE_PARAMS
  std::wstring dxfRecordName() const override { return L"ELLIPSE"; }
  const GcDbFieldTable& fieldTable() const override;

 private:
  friend struct Curve_Fields;
  GcGePoint3d center_;
  GcGeVector3d major_{1, 0, 0};
  GcGeVector3d normal_{0, 0, 1};
  double ratio_ = 1, start_ = 0, end_ = 6.283185307179586;
};

class GcDbPoint : public GcDbEntity {
 public:
  GCRX_DECLARE_MEMBERS(GcDbPoint);
  GcDbPoint() = default;
  explicit GcDbPoint(const GcGePoint3d& p) : position_(p) {}
  GCDB_ACCESS(GcGePoint3d, position, setPosition, position_)
  GCDB_ACCESS(double, thickness, setThickness, thickness_)
  GCDB_ACCESS(GcGeVector3d, normal, setNormal, normal_)
  Gcad::ErrorStatus getGeomExtents(GcDbExtents& e) const override;
  Gcad::ErrorStatus transformBy(const GcGeMatrix3d& m) override;
  bool worldDraw(GcGiWorldDraw* wd) const override;
  std::wstring dxfRecordName() const override { return L"POINT"; }
  const GcDbFieldTable& fieldTable() const override;

 private:
  friend struct Curve_Fields;
  GcGePoint3d position_;
  GcGeVector3d normal_{0, 0, 1};
  double thickness_ = 0, angle_ = 0;
};

// SOLID: four corners, the third and fourth swapped against drawing order as DXF keeps them.
class GcDbSolid : public GcDbEntity {
 public:
  GCRX_DECLARE_MEMBERS(GcDbSolid);
  Gcad::ErrorStatus getPointAt(Gc::UInt16 index, GcGePoint3d& p) const;
  Gcad::ErrorStatus setPointAt(Gc::UInt16 index, const GcGePoint3d& p);
  Gcad::ErrorStatus getGeomExtents(GcDbExtents& e) const override;
  Gcad::ErrorStatus transformBy(const GcGeMatrix3d& m) override;
  bool worldDraw(GcGiWorldDraw* wd) const override;
  std::wstring dxfRecordName() const override { return L"SOLID"; }
  const GcDbFieldTable& fieldTable() const override;

 private:
  friend struct Curve_Fields;
  GcGePoint3d corner_[4];
  GcGeVector3d normal_{0, 0, 1};
  double thickness_ = 0;
};

class GcDbText : public GcDbEntity {
 public:
  GCRX_DECLARE_MEMBERS(GcDbText);
  GcDbText() = default;
  GcDbText(const GcGePoint3d& position, const GCHAR* text, GcDbObjectId style = GcDbObjectId(), double height = 0,
           double rotation = 0);
  const GCHAR* textString() const { return text_.c_str(); }
  Gcad::ErrorStatus setTextString(const GCHAR* text);
  GCDB_ACCESS(GcGePoint3d, position, setPosition, position_)
  GCDB_ACCESS(GcGePoint3d, alignmentPoint, setAlignmentPoint, align_)
  GCDB_RARE_ACCESS(GcGeVector3d, normal, setNormal, Rare_Normal, Set_Rare_Normal)
  GCDB_ACCESS(double, height, setHeight, height_)
  GCDB_ACCESS(double, widthFactor, setWidthFactor, width_)
  GCDB_RARE_ACCESS(double, thickness, setThickness, Rare_Thickness, Set_Rare_Thickness)
  double rotation() const;
  Gcad::ErrorStatus setRotation(double radians);
  double oblique() const;
  Gcad::ErrorStatus setOblique(double radians);
  GcDb::TextHorzMode horizontalMode() const { return static_cast<GcDb::TextHorzMode>(halign_); }
  Gcad::ErrorStatus setHorizontalMode(GcDb::TextHorzMode m);
  GcDb::TextVertMode verticalMode() const { return static_cast<GcDb::TextVertMode>(valign_); }
  Gcad::ErrorStatus setVerticalMode(GcDb::TextVertMode m);
  bool isDefaultAlignment() const { return halign_ == 0 && valign_ == 0; }
  GcDbObjectId textStyle() const;
  Gcad::ErrorStatus setTextStyle(GcDbObjectId id);
  const std::wstring& Style_Name() const { return style_.str(); }
  Gcad::ErrorStatus getGeomExtents(GcDbExtents& e) const override;
  Gcad::ErrorStatus transformBy(const GcGeMatrix3d& m) override;
  bool worldDraw(GcGiWorldDraw* wd) const override;
  // Where the text's box lies by the metric model: baseline start, axes, width, height, oblique.
  gcdb_text::Placed_Text Placement() const;
  std::wstring dxfRecordName() const override { return L"TEXT"; }
  const GcDbFieldTable& fieldTable() const override;

 protected:
  friend struct Text_Fields;
  static const GcDbName& Standard() {
    static const GcDbName name(L"Standard");
    return name;
  }
  // The normal and thickness are among the rare parts; what only attributes have is theirs.
  std::wstring text_;
  GcDbName style_ = Standard();
  GcGePoint3d position_, align_;
  double height_ = 0, width_ = 1, rotation_deg_ = 0, oblique_deg_ = 0;
  int generation_ = 0, halign_ = 0, valign_ = 0;
  friend class GcDbAttribute;
  friend class GcDbMText;

 private:
  // The placement by the text's advance at height 1, found once by the caller that draws it.
  gcdb_text::Placed_Text Placement(double unit) const;
};

// What attributes and their definitions have beyond a text.
struct GcDbAttributeParts {
  std::wstring tag_, prompt_;
  int attr_flags_ = 0, field_length_ = 0, attr_version_ = 0, lock_position_ = 0, mtext_flag_ = 0;
  std::wstring embedded_contents_;
};

class GcDbAttributeDefinition : public GcDbText, protected GcDbAttributeParts {
  friend class GcDbAttribute;

 public:
  GCRX_DECLARE_MEMBERS(GcDbAttributeDefinition);
  const GCHAR* tag() const { return tag_.c_str(); }
  Gcad::ErrorStatus setTag(const GCHAR* tag);
  const GCHAR* prompt() const { return prompt_.c_str(); }
  Gcad::ErrorStatus setPrompt(const GCHAR* prompt);
  bool isInvisible() const { return (attr_flags_ & 1) != 0; }
  bool isConstant() const { return (attr_flags_ & 2) != 0; }
  bool isPreset() const { return (attr_flags_ & 8) != 0; }
  bool isMTextAttributeDefinition() const { return mtext_flag_ >= 2; }
  // A multi-line definition's text as its embedded mtext holds it.
  const std::wstring& Multiline_Contents() const { return embedded_contents_; }
  std::wstring dxfRecordName() const override { return L"ATTDEF"; }
  const GcDbFieldTable& fieldTable() const override;
};

class GcDbAttribute : public GcDbText, protected GcDbAttributeParts {
 public:
  GCRX_DECLARE_MEMBERS(GcDbAttribute);
  const GCHAR* tag() const { return tag_.c_str(); }
  Gcad::ErrorStatus setTag(const GCHAR* tag);
  bool isInvisible() const { return (attr_flags_ & 1) != 0; }
  bool isConstant() const { return (attr_flags_ & 2) != 0; }
  bool isMTextAttribute() const { return mtext_flag_ >= 2; }
  const std::wstring& Multiline_Contents() const { return embedded_contents_; }
  Gcad::ErrorStatus setAttributeFromBlock(const GcDbAttributeDefinition* def, const GcGeMatrix3d& blockTransform);
  std::wstring dxfRecordName() const override { return L"ATTRIB"; }
  const GcDbFieldTable& fieldTable() const override;
};

// MTEXT; contents as stored, formatting codes included.
class GcDbMText : public GcDbEntity {
 public:
  GCRX_DECLARE_MEMBERS(GcDbMText);
  enum AttachmentPoint : int {
    kTopLeft = 1,
    kTopCenter,
    kTopRight,
    kMiddleLeft,
    kMiddleCenter,
    kMiddleRight,
    kBottomLeft,
    kBottomCenter,
    kBottomRight
  };
  const GCHAR* contents() const { return contents_.c_str(); }
  Gcad::ErrorStatus setContents(const GCHAR* text);
  GCDB_ACCESS(GcGePoint3d, location, setLocation, location_)
  GCDB_ACCESS(GcGeVector3d, normal, setNormal, normal_)
  GCDB_ACCESS(GcGeVector3d, direction, setDirection, direction_)
  GCDB_ACCESS(double, textHeight, setTextHeight, height_)
  GCDB_ACCESS(double, width, setWidth, width_)
  double actualHeight() const { return defined_height_; }
  AttachmentPoint attachment() const { return static_cast<AttachmentPoint>(attachment_); }
  Gcad::ErrorStatus setAttachment(AttachmentPoint a);
  double rotation() const;
  Gcad::ErrorStatus setRotation(double radians);
  GcDbObjectId textStyle() const;
  Gcad::ErrorStatus setTextStyle(GcDbObjectId id);
  double lineSpacingFactor() const { return spacing_factor_; }
  // The contents laid out by the metric model, and the axes of the box (x along the text, y up).
  gcdb_text::Layout Lay_Out() const;
  void Axes(GcGeVector3d& x, GcGeVector3d& y) const;
  // The box's top-left corner for a layout of this width and height.
  GcGePoint3d Box_Origin(const gcdb_text::Layout& layout, double boxWidth) const;
  Gcad::ErrorStatus getGeomExtents(GcDbExtents& e) const override;
  Gcad::ErrorStatus transformBy(const GcGeMatrix3d& m) override;
  // One TEXT per line and format run.
  Gcad::ErrorStatus explode(GcDbVoidPtrArray& pieces) const override;
  bool worldDraw(GcGiWorldDraw* wd) const override;
  std::wstring dxfRecordName() const override { return L"MTEXT"; }
  const GcDbFieldTable& fieldTable() const override;

 private:
  friend struct Text_Fields;
  std::wstring contents_;
  std::wstring style_ = L"Standard";
  GcGePoint3d location_;
  GcGeVector3d normal_{0, 0, 1}, direction_{1, 0, 0};
  double height_ = 2.5, width_ = 0, defined_height_ = 0, rotation_deg_ = 0, spacing_factor_ = 1;
  int attachment_ = 1, drawing_direction_ = 1, spacing_style_ = 1;
  bool direction_read_ = false;
};

// LWPOLYLINE.
class GcDbPolyline : public GcDbCurve {
 public:
  GCRX_DECLARE_MEMBERS(GcDbPolyline);
  struct Vertex {
    GcGePoint2d point;
    double start_width = 0, end_width = 0, bulge = 0;
    std::int64_t id = 0;
    bool widths = false;
  };
  explicit GcDbPolyline(unsigned int reserve = 0) { vertices_.reserve(reserve); }
  unsigned int numVerts() const { return static_cast<unsigned int>(vertices_.size()); }
  Gcad::ErrorStatus addVertexAt(unsigned int index, const GcGePoint2d& p, double bulge = 0, double startWidth = -1,
                                double endWidth = -1);
  Gcad::ErrorStatus removeVertexAt(unsigned int index);
  Gcad::ErrorStatus getPointAt(unsigned int index, GcGePoint2d& p) const;
  Gcad::ErrorStatus getPointAt(unsigned int index, GcGePoint3d& p) const;
  Gcad::ErrorStatus setPointAt(unsigned int index, const GcGePoint2d& p);
  Gcad::ErrorStatus getBulgeAt(unsigned int index, double& bulge) const;
  Gcad::ErrorStatus setBulgeAt(unsigned int index, double bulge);
  Gcad::ErrorStatus getWidthsAt(unsigned int index, double& startWidth, double& endWidth) const;
  Gcad::ErrorStatus setWidthsAt(unsigned int index, double startWidth, double endWidth);
  bool isClosed() const override { return (flags_ & 1) != 0; }
  void setClosed(bool closed);
  // Linetype generation: the pattern runs on through the vertices rather than start again at each.
  bool hasPlinegen() const { return (flags_ & 128) != 0; }
  void setPlinegen(bool on) {
    assertWriteEnabled();
    flags_ = on ? (flags_ | 128) : (flags_ & ~128);
  }
  double elevation() const { return elevation_; }
  void setElevation(double v) {
    assertWriteEnabled();
    elevation_ = v;
  }
  GCDB_RARE_ACCESS(GcGeVector3d, normal, setNormal, Rare_Normal, Set_Rare_Normal)
  Gcad::ErrorStatus getConstantWidth(double& w) const {
    w = const_width_;
    return Gcad::eOk;
  }
  Gcad::ErrorStatus setConstantWidth(double w);
  Gcad::ErrorStatus getGeomExtents(GcDbExtents& e) const override;
  Gcad::ErrorStatus transformBy(const GcGeMatrix3d& m) override;
  Gcad::ErrorStatus explode(GcDbVoidPtrArray& pieces) const override;
  bool worldDraw(GcGiWorldDraw* wd) const override;
  GCDB_CURVE_PARAMS
  GcGeMatrix3d Plane_To_World() const;
  std::wstring dxfRecordName() const override { return L"LWPOLYLINE"; }
  const GcDbFieldTable& fieldTable() const override;

 private:
  friend struct Curve_Fields;
  std::vector<Vertex> vertices_;
  int flags_ = 0;
  double const_width_ = 0, elevation_ = 0;  // the thickness and normal are among the rare parts
};

// VERTEX of a POLYLINE.
class GcDbVertex : public GcDbEntity {
 public:
  GCRX_DECLARE_MEMBERS(GcDbVertex);
  GCDB_ACCESS(GcGePoint3d, position, setPosition, position_)
  GCDB_ACCESS(double, bulge, setBulge, bulge_)
  GCDB_ACCESS(double, startWidth, setStartWidth, start_width_)
  GCDB_ACCESS(double, endWidth, setEndWidth, end_width_)
  int Flags() const { return flags_; }
  Gcad::ErrorStatus getGeomExtents(GcDbExtents& e) const override;
  Gcad::ErrorStatus transformBy(const GcGeMatrix3d& m) override;
  std::wstring dxfRecordName() const override { return L"VERTEX"; }
  const GcDbFieldTable& fieldTable() const override;

 protected:
  friend struct Curve_Fields;
  GcGePoint3d position_;
  double start_width_ = 0, end_width_ = 0, bulge_ = 0, tangent_ = 0;
  int flags_ = 0;
};
class GcDb2dVertex : public GcDbVertex {
 public:
  GCRX_DECLARE_MEMBERS(GcDb2dVertex);
};
class GcDb3dPolylineVertex : public GcDbVertex {
 public:
  GCRX_DECLARE_MEMBERS(GcDb3dPolylineVertex);
};

class GcDbSequenceEnd : public GcDbEntity {
 public:
  GCRX_DECLARE_MEMBERS(GcDbSequenceEnd);
  std::wstring dxfRecordName() const override { return L"SEQEND"; }
};

// POLYLINE: the vertices are owned sub-entities; the class follows the flags (8: 3D, 16/64: meshes).
class GcDb2dPolyline : public GcDbCurve {
 public:
  GCRX_DECLARE_MEMBERS(GcDb2dPolyline);
  bool isClosed() const override { return (flags_ & 1) != 0; }
  Gcad::ErrorStatus appendVertex(GcDbObjectId& id, GcDbVertex* vertex) { return Append_Sub(id, vertex); }
  Gcad::ErrorStatus appendVertex(GcDbVertex* vertex) {
    GcDbObjectId id;
    return appendVertex(id, vertex);
  }
  GcDbObjectIterator* vertexIterator() const { return new GcDbObjectIterator(Sub_Entities()); }
  double elevation() const { return elevation_.z; }
  // The widths a vertex without its own takes.
  GCDB_ACCESS(double, defaultStartWidth, setDefaultStartWidth, start_width_)
  GCDB_ACCESS(double, defaultEndWidth, setDefaultEndWidth, end_width_)
  int Flags() const { return flags_; }
  void Set_Flags(int flags) { flags_ = flags; }
  Gcad::ErrorStatus getGeomExtents(GcDbExtents& e) const override;
  Gcad::ErrorStatus transformBy(const GcGeMatrix3d& m) override;
  // Lines and arcs, one per segment (a mesh: nothing).
  Gcad::ErrorStatus explode(GcDbVoidPtrArray& pieces) const override;
  bool worldDraw(GcGiWorldDraw* wd) const override;
  GCDB_CURVE_PARAMS
  // The live vertices' positions and bulges, in order.
  void Vertices(std::vector<GcGePoint3d>& points, std::vector<double>& bulges) const;
  std::wstring dxfRecordName() const override { return L"POLYLINE"; }
  const GcDbFieldTable& fieldTable() const override;

 protected:
  friend struct Curve_Fields;
  GcGePoint3d elevation_;
  GcGeVector3d normal_{0, 0, 1};
  double start_width_ = 0, end_width_ = 0, thickness_ = 0;
  int flags_ = 0, curve_type_ = 0, m_ = 0, n_ = 0, m_density_ = 0, n_density_ = 0, follow_ = 1;
};
class GcDb3dPolyline : public GcDb2dPolyline {
 public:
  GCRX_DECLARE_MEMBERS(GcDb3dPolyline);
};
class GcDbPolygonMesh : public GcDb2dPolyline {
 public:
  GCRX_DECLARE_MEMBERS(GcDbPolygonMesh);
};

class GcDbSpline : public GcDbCurve {
 public:
  GCRX_DECLARE_MEMBERS(GcDbSpline);
  int degree() const { return degree_; }
  int numControlPoints() const { return static_cast<int>(control_.size()); }
  Gcad::ErrorStatus getControlPointAt(int index, GcGePoint3d& p) const;
  int numFitPoints() const { return static_cast<int>(fit_.size()); }
  Gcad::ErrorStatus getFitPointAt(int index, GcGePoint3d& p) const;
  bool isClosed() const override { return (flags_ & 1) != 0; }
  bool isRational() const { return (flags_ & 4) != 0; }
  Gcad::ErrorStatus setNurbsData(int degree, bool rational, bool closed, bool periodic,
                                 const std::vector<GcGePoint3d>& controlPoints, const std::vector<double>& knots,
                                 const std::vector<double>& weights);
  Gcad::ErrorStatus setFitData(const std::vector<GcGePoint3d>& fitPoints);
  gcge::Nurbs Nurbs() const;
  // The polyline approximation: each knot span in `precision` pieces, at most `limit` points; a spline with
  // fit points only runs through them.
  Gcad::ErrorStatus Polyline_Approximation(int precision, int limit, std::vector<GcGePoint3d>& points) const;
  Gcad::ErrorStatus getGeomExtents(GcDbExtents& e) const override;
  Gcad::ErrorStatus transformBy(const GcGeMatrix3d& m) override;
  // A lightweight-free 3D polyline approximation as lines (precision 20, limit 10000).
  Gcad::ErrorStatus explode(GcDbVoidPtrArray& pieces) const override;
  bool worldDraw(GcGiWorldDraw* wd) const override;
  GCDB_CURVE_PARAMS
  std::wstring dxfRecordName() const override { return L"SPLINE"; }
  const GcDbFieldTable& fieldTable() const override;

 private:
  friend struct Curve_Fields;
  int flags_ = 0, degree_ = 3;
  std::vector<double> knots_, weights_;
  std::vector<GcGePoint3d> control_, fit_;
};

// One edge of a hatch's boundary loop, in the hatch's plane, with the fields a drawing file holds for it.
struct GcDbHatchEdge {
  enum Type { kLine = 1, kCirArc = 2, kEllArc = 3, kSpline = 4 };
  int type = kLine;
  // Line: start and end.
  GcGePoint2d start, end;
  // Circular arc: centre, radius; elliptic arc: centre, major axis end (from the centre), minor to major ratio.
  GcGePoint2d center;
  double radius = 0;
  GcGeVector2d majorAxis;
  double ratio = 1;
  // Arcs: start and end angle in degrees as filed (a clockwise edge files them negated), and its sense.
  double startAngle = 0, endAngle = 0;
  bool counterClockwise = true;
  // Spline: degree, flags, knots, control points, weights (one per control point when rational), fit data.
  int degree = 3;
  bool rational = false, periodic = false;
  std::vector<double> knots, weights;
  std::vector<GcGePoint2d> controlPoints, fitPoints;
  bool hasFitData = false, hasStartTangent = false, hasEndTangent = false;
  GcGeVector2d startTangent, endTangent;

  static GcDbHatchEdge Line(const GcGePoint2d& a, const GcGePoint2d& b);
  static GcDbHatchEdge Arc(const GcGePoint2d& c, double r, double startDeg, double endDeg, bool ccw = true);
  static GcDbHatchEdge Ellipse(const GcGePoint2d& c, const GcGeVector2d& major, double ratio, double startDeg,
                               double endDeg, bool ccw = true);
  static GcDbHatchEdge Spline(int degree, const std::vector<double>& knots, const std::vector<GcGePoint2d>& control,
                              const std::vector<double>& weights = {});
  bool operator==(const GcDbHatchEdge& o) const = default;
};

// One boundary loop: its type flags, a polyline's vertices or the edges, and the objects it was made from.
struct GcDbHatchLoop {
  std::int32_t type = 0;
  bool hasBulges = false, closed = true;  // polyline loops
  std::vector<GcGePoint2d> vertices;
  std::vector<double> bulges;
  std::vector<GcDbHatchEdge> edges;
  GcDbObjectIdArray sources;
  bool operator==(const GcDbHatchLoop& o) const = default;
};

// The boundary groups of hatch loops (91 and on), as a drawing file holds them.
void Write_Hatch_Boundary(const std::vector<GcDbHatchLoop>& loops, GcDbGroups& out);

// HATCH: boundary loops, seed points, pattern name and fill kept typed; the rest of the pattern data as read.
class GcDbHatch : public GcDbEntity {
 public:
  GCRX_DECLARE_MEMBERS(GcDbHatch);
  enum HatchLoopType : std::int32_t {
    kDefault = 0,
    kExternal = 1,
    kPolyline = 2,
    kDerived = 4,
    kTextbox = 8,
    kOutermost = 0x10,
    kNotClosed = 0x20,
    kSelfIntersecting = 0x40,
    kTextIsland = 0x80,
    kDuplicate = 0x100
  };
  enum HatchEdgeType { kLine = 1, kCirArc = 2, kEllArc = 3, kSpline = 4 };
  enum HatchPatternType { kUserDefined = 0, kPreDefined = 1, kCustomDefined = 2 };
  // A hatch built in code: its pattern ("SOLID" fills), plane, associativity and loops; evaluateHatch makes
  // it ready to draw.
  Gcad::ErrorStatus setPattern(HatchPatternType type, const GCHAR* name);
  Gcad::ErrorStatus setNormal(const GcGeVector3d& normal);
  Gcad::ErrorStatus setElevation(double elevation);
  Gcad::ErrorStatus setAssociative(bool associative);
  Gcad::ErrorStatus evaluateHatch(bool underEstimateNumLines = false);
  GcGeVector3d normal() const { return normal_; }
  double elevation() const { return elevation_.z; }
  const GCHAR* patternName() const { return pattern_.c_str(); }
  bool isSolidFill() const { return solid_ != 0; }
  bool associative() const { return associative_ != 0; }
  enum HatchStyle { kNormal = 0, kOuter = 1, kIgnore = 2 };
  // Pattern data as the record keeps it after the boundary: island style, angle (radians), scale or spacing,
  // double flag, and the pattern's line families with angle and scale applied.
  HatchStyle style() const;
  double patternAngle() const;
  double patternScale() const;
  bool patternDouble() const;
  int numPatternDefinitions() const { return static_cast<int>(Pattern_Lines().size()); }
  std::vector<gcdb_hatch::Pattern_Line> Pattern_Lines() const;
  // The record's own pattern lines; without them a user-defined pattern's lines at the angle and spacing, or the
  // named pattern of the installation's pattern file at the hatch's angle and scale.
  std::vector<gcdb_hatch::Pattern_Line> Own_Or_Named_Pattern() const;
  // A gradient fill's first colour: an index (1-255) or, when true_colour >= 0, 0xRRGGBB; false for no gradient.
  bool Gradient_First_Colour(int& index, std::int64_t& true_colour) const;

  // The boundary loops, in the hatch's plane (its elevation and normal).
  int numLoops() const { return static_cast<int>(loops_.size()); }
  std::int32_t loopTypeAt(int index) const;
  // An edge loop's edges; eInvalidInput for a polyline loop.
  Gcad::ErrorStatus getLoopAt(int index, std::int32_t& loopType, std::vector<GcDbHatchEdge>& edges) const;
  // A polyline loop's vertices and bulges; eInvalidInput for an edge loop.
  Gcad::ErrorStatus getLoopAt(int index, std::int32_t& loopType, std::vector<GcGePoint2d>& vertices,
                              std::vector<double>& bulges) const;
  // The objects a loop was made from, as the file names them.
  Gcad::ErrorStatus getAssocObjIdsAt(int index, GcDbObjectIdArray& ids) const;
  // Appends an edge loop (kPolyline is cleared) or a polyline loop (kPolyline is set; bulges empty or one a
  // vertex).
  Gcad::ErrorStatus appendLoop(std::int32_t loopType, const std::vector<GcDbHatchEdge>& edges);
  Gcad::ErrorStatus appendLoop(std::int32_t loopType, const std::vector<GcGePoint2d>& vertices,
                               const std::vector<double>& bulges);
  const std::vector<GcDbHatchLoop>& Boundary_Loops() const { return loops_; }
  const std::vector<GcGePoint2d>& Seed_Points() const { return seeds_; }

  // The boundary loops as point lists in world coordinates (arcs, ellipses and splines approximated).
  std::vector<std::vector<GcGePoint3d>> Loops() const;
  Gcad::ErrorStatus getGeomExtents(GcDbExtents& e) const override;
  Gcad::ErrorStatus transformBy(const GcGeMatrix3d& m) override;
  // The boundary edges: polylines, lines, arcs, ellipses.
  Gcad::ErrorStatus explode(GcDbVoidPtrArray& pieces) const override;
  bool worldDraw(GcGiWorldDraw* wd) const override;
  std::wstring dxfRecordName() const override { return L"HATCH"; }
  const GcDbFieldTable& fieldTable() const override;
  // The boundary (groups 91 to the last loop's sources) and the seed points (98 and its points) are read into
  // typed data and written from it where the record held them; the other groups as the fields read them.
  using GcDbObject::dxfInGroups;
  void dxfInGroups(const GcDbGroup* record, std::size_t count) override;
  void Repoint_Read(GcDbObjectId from, GcDbObjectId to) override;

 private:
  friend struct Curve_Fields;
  GcGePoint3d elevation_;
  GcGeVector3d normal_{0, 0, 1};
  std::wstring pattern_ = L"SOLID";
  int solid_ = 1, associative_ = 0;
  std::vector<GcDbHatchLoop> loops_;
  std::vector<GcGePoint2d> seeds_;
  // A record read without a boundary count or seed count is written without one.
  bool file_loops_ = true, file_seeds_ = true;
};

class GcDbRasterImage : public GcDbEntity {
 public:
  GCRX_DECLARE_MEMBERS(GcDbRasterImage);
  enum ImageDisplayOpt : int { kShow = 1, kShowUnAligned = 2, kClip = 4, kTransparent = 8 };
  GcDbObjectId imageDefId() const { return def_; }
  Gcad::ErrorStatus setImageDefId(GcDbObjectId id);
  // Lower-left corner and the u (width) and v (height) vectors of the whole picture.
  bool setOrientation(const GcGePoint3d& origin, const GcGeVector3d& u, const GcGeVector3d& v);
  void getOrientation(GcGePoint3d& origin, GcGeVector3d& u, GcGeVector3d& v) const;
  void setDisplayOpt(ImageDisplayOpt option, bool on);
  bool isSetDisplayOpt(ImageDisplayOpt option) const { return (display_ & option) != 0; }
  GcGePoint2d imageSize() const { return size_; }
  const std::vector<GcGePoint2d>& Clip_Boundary() const { return clip_; }
  Gcad::ErrorStatus getGeomExtents(GcDbExtents& e) const override;
  Gcad::ErrorStatus transformBy(const GcGeMatrix3d& m) override;
  bool worldDraw(GcGiWorldDraw* wd) const override;
  // The clip boundary (or the whole picture) as world points, without the closing repeat of the first.
  std::vector<GcGePoint3d> World_Boundary() const;
  std::wstring dxfRecordName() const override { return L"IMAGE"; }
  const GcDbFieldTable& fieldTable() const override;

 protected:
  friend struct Image_Fields;
  int class_version_ = 0, display_ = 7, clip_type_ = 1;
  int clipping_ = 0, brightness_ = 50, contrast_ = 50, fade_ = 0, clip_mode_ = 0;
  GcGePoint3d origin_;
  GcGeVector3d u_{1, 0, 0}, v_{0, 1, 0};
  GcGePoint2d size_{1, 1};
  GcDbObjectId def_, def_reactor_;
  std::vector<GcGePoint2d> clip_;
};

class GcDbWipeout : public GcDbRasterImage {
 public:
  GCRX_DECLARE_MEMBERS(GcDbWipeout);
  bool worldDraw(GcGiWorldDraw* wd) const override;
  std::wstring dxfRecordName() const override { return L"WIPEOUT"; }
  const GcDbFieldTable& fieldTable() const override;
};

// DIMENSION: measurement and text typed; the picture lives in its anonymous block.
class GcDbDimension : public GcDbEntity {
 public:
  GCRX_DECLARE_MEMBERS(GcDbDimension);
  GcDbObjectId dimBlockId() const;
  const std::wstring& Block_Name() const { return block_; }
  const GCHAR* dimensionText() const { return text_.c_str(); }
  Gcad::ErrorStatus setDimensionText(const GCHAR* text);
  GcGePoint3d textPosition() const { return text_mid_; }
  GcGePoint3d Definition_Point() const { return def_point_; }
  double Measurement() const { return measurement_; }
  int Dimension_Type() const { return type_; }
  // The dimension style is the record, so a renamed style stays the dimension's style; files name it by the
  // record's current name.
  GcDbObjectId dimensionStyle() const;
  Gcad::ErrorStatus setDimensionStyle(GcDbObjectId style);
  std::wstring Style_Name() const;
  // A copy made from another drawing takes the record of its style's name in the drawing given.
  void Resolve_Style(GcDbDatabase* db);
  Gcad::ErrorStatus getGeomExtents(GcDbExtents& e) const override;
  Gcad::ErrorStatus transformBy(const GcGeMatrix3d& m) override;
  Gcad::ErrorStatus explode(GcDbVoidPtrArray& pieces) const override;
  bool worldDraw(GcGiWorldDraw* wd) const override;
  std::wstring dxfRecordName() const override { return L"DIMENSION"; }
  const GcDbFieldTable& fieldTable() const override;

 private:
  friend struct Dimension_Fields;
  int version_ = 0, type_ = 0, attachment_ = 5, spacing_style_ = 1;
  std::wstring block_, text_, style_ = L"Standard";
  GcDbObjectId style_id_;
  GcGePoint3d def_point_, text_mid_;
  GcGeVector3d normal_{0, 0, 1};
  double measurement_ = 0, spacing_ = 1, rotation_ = 0;
  // A moved copy outside any database draws its block through this matrix.
  GcGeMatrix3d block_move_;
};

// INSERT (and MINSERT rows and columns in GcDbMInsertBlock). Attributes are owned sub-entities.
class GcDbBlockReference : public GcDbEntity {
 public:
  GCRX_DECLARE_MEMBERS(GcDbBlockReference);
  GcDbBlockReference() = default;
  GcDbBlockReference(const GcGePoint3d& position, GcDbObjectId blockTableRecord);
  GcDbObjectId blockTableRecord() const;
  Gcad::ErrorStatus setBlockTableRecord(GcDbObjectId id);
  const std::wstring& Block_Name() const { return block_; }
  GCDB_ACCESS(GcGePoint3d, position, setPosition, position_)
  GCDB_ACCESS(GcGeVector3d, normal, setNormal, normal_)
  GcGeVector3d Scale() const { return {sx_, sy_, sz_}; }
  Gcad::ErrorStatus setScaleFactors(const GcGeVector3d& scale);
  double rotation() const;
  Gcad::ErrorStatus setRotation(double radians);
  // Block coordinates to world: scale, rotate about the normal, move to the position.
  GcGeMatrix3d blockTransform() const;
  Gcad::ErrorStatus setBlockTransform(const GcGeMatrix3d& m);
  Gcad::ErrorStatus appendAttribute(GcDbObjectId& id, class GcDbAttribute* attribute);
  Gcad::ErrorStatus appendAttribute(class GcDbAttribute* attribute) {
    GcDbObjectId id;
    return appendAttribute(id, attribute);
  }
  GcDbObjectIterator* attributeIterator() const { return new GcDbObjectIterator(Sub_Entities()); }
  // The dynamic block this reference shows (its anonymous block's definition), else its own block.
  GcDbObjectId Dynamic_Block_Record() const;
  bool Is_Dynamic() const;
  // The clip boundary of the extension dictionary's ACAD_FILTER/SPATIAL entry, in block coordinates.
  bool Spatial_Clip(std::vector<GcGePoint2d>& boundary, bool& enabled) const;
  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  double Column_Spacing() const { return column_spacing_; }
  double Row_Spacing() const { return row_spacing_; }
  Gcad::ErrorStatus getGeomExtents(GcDbExtents& e) const override;
  Gcad::ErrorStatus transformBy(const GcGeMatrix3d& m) override;
  Gcad::ErrorStatus explode(GcDbVoidPtrArray& pieces) const override;
  bool worldDraw(GcGiWorldDraw* wd) const override;
  // The box of the block's contents and attributes under the block transform, clip not applied.
  Gcad::ErrorStatus Unclipped_Extents(GcDbExtents& e) const;
  std::wstring dxfRecordName() const override { return L"INSERT"; }
  const GcDbFieldTable& fieldTable() const override;
  // The database's side: attributes appended while the reference was in no database join it in its database.
  void Add_Held_Attributes();

 protected:
  friend struct Insert_Fields;
  // Attributes appended while the reference is in no database (the nested references an explode gives), moved
  // with it until it is added to a database.
  std::vector<std::unique_ptr<GcDbAttribute>> held_attributes_;
  std::wstring block_;
  GcGePoint3d position_;
  GcGeVector3d normal_{0, 0, 1};
  double sx_ = 1, sy_ = 1, sz_ = 1, rotation_deg_ = 0;
  int attribs_follow_ = 0, columns_ = 1, rows_ = 1;
  double column_spacing_ = 0, row_spacing_ = 0;
};

class GcDbMInsertBlock : public GcDbBlockReference {
 public:
  GCRX_DECLARE_MEMBERS(GcDbMInsertBlock);
  Gc::UInt16 columns() const { return static_cast<Gc::UInt16>(columns_); }
  Gc::UInt16 rows() const { return static_cast<Gc::UInt16>(rows_); }
  double columnSpacing() const { return column_spacing_; }
  double rowSpacing() const { return row_spacing_; }
  Gcad::ErrorStatus setColumns(Gc::UInt16 n) {
    assertWriteEnabled();
    columns_ = n;
    return Gcad::eOk;
  }
  Gcad::ErrorStatus setRows(Gc::UInt16 n) {
    assertWriteEnabled();
    rows_ = n;
    return Gcad::eOk;
  }
  Gcad::ErrorStatus setColumnSpacing(double v) {
    assertWriteEnabled();
    column_spacing_ = v;
    return Gcad::eOk;
  }
  Gcad::ErrorStatus setRowSpacing(double v) {
    assertWriteEnabled();
    row_spacing_ = v;
    return Gcad::eOk;
  }
  Gcad::ErrorStatus getGeomExtents(GcDbExtents& e) const override;
  Gcad::ErrorStatus explode(GcDbVoidPtrArray& pieces) const override;
  bool worldDraw(GcGiWorldDraw* wd) const override;
  const GcDbFieldTable& fieldTable() const override;
};

class GcDbViewport : public GcDbEntity {
 public:
  GCRX_DECLARE_MEMBERS(GcDbViewport);
  GCDB_ACCESS(GcGePoint3d, centerPoint, setCenterPoint, center_)
  GCDB_ACCESS(double, width, setWidth, width_)
  GCDB_ACCESS(double, height, setHeight, height_)
  GCDB_ACCESS(GcGePoint2d, viewCenter, setViewCenter, view_center_)
  GCDB_ACCESS(double, viewHeight, setViewHeight, view_height_)
  GCDB_ACCESS(GcGeVector3d, viewDirection, setViewDirection, view_dir_)
  GCDB_ACCESS(GcGePoint3d, viewTarget, setViewTarget, view_target_)
  double twistAngle() const { return twist_; }
  Gc::Int16 number() const { return static_cast<Gc::Int16>(number_); }
  // The host numbers a shown layout's viewports; 1 is the layout's own (paper-space) viewport. The status
  // follows as files keep it: the stacking order, 0 while the layout is not current.
  void Set_Number(int number) {
    assertWriteEnabled();
    number_ = number;
    status_ = number;
  }
  bool isOn() const { return status_ > 0 || (flags_ & 131072) == 0; }
  bool isNonRectClipOn() const { return (flags_ & 65536) != 0; }
  void setNonRectClipOn();
  void setNonRectClipOff();
  GcDbObjectId nonRectClipEntityId() const { return clip_entity_; }
  // Any entity of the viewport's drawing; the host clips by it only while non-rectangular clipping is on.
  Gcad::ErrorStatus setNonRectClipEntityId(GcDbObjectId id);
  // Layers frozen in this viewport, as the file lists them.
  const std::vector<GcDbObjectId>& Frozen_Layers() const { return frozen_; }
  Gcad::ErrorStatus getFrozenLayerList(GcDbObjectIdArray& ids) const {
    ids = frozen_;
    return Gcad::eOk;
  }
  bool isLayerFrozenInViewport(GcDbObjectId layer) const;
  // Layers of the viewport's drawing (or of the drawing its copy comes from); one listed twice is kept once.
  Gcad::ErrorStatus freezeLayersInViewport(const GcDbObjectIdArray& layers);
  Gcad::ErrorStatus thawLayersInViewport(const GcDbObjectIdArray& layers);
  Gcad::ErrorStatus thawAllLayersInViewport();
  double customScale() const { return view_height_ != 0 ? height_ / view_height_ : 1.0; }
  Gcad::ErrorStatus getGeomExtents(GcDbExtents& e) const override;
  Gcad::ErrorStatus transformBy(const GcGeMatrix3d& m) override;
  bool worldDraw(GcGiWorldDraw* wd) const override;
  std::wstring dxfRecordName() const override { return L"VIEWPORT"; }
  const GcDbFieldTable& fieldTable() const override;

 private:
  friend struct Viewport_Fields;
  GcGePoint3d center_;
  double width_ = 0, height_ = 0, view_height_ = 1, twist_ = 0;
  int status_ = 1, number_ = 2, flags_ = 0;
  GcGePoint2d view_center_;
  GcGeVector3d view_dir_{0, 0, 1};
  GcGePoint3d view_target_;
  GcDbObjectId clip_entity_;
  std::vector<GcDbObjectId> frozen_;
};

// A proxy entity: kept exactly as read and written back; its original class is named in CLASSES.
class GcDbProxyEntity : public GcDbEntity {
 public:
  GCRX_DECLARE_MEMBERS(GcDbProxyEntity);
  int proxyFlags() const { return 0; }
  std::wstring dxfRecordName() const override { return L"ACAD_PROXY_ENTITY"; }
};

// BLOCK and ENDBLK records of a block definition.
class GcDbBlockBegin : public GcDbEntity {
 public:
  GCRX_DECLARE_MEMBERS(GcDbBlockBegin);
  std::wstring dxfRecordName() const override { return L"BLOCK"; }
  const GcDbFieldTable& fieldTable() const override;
  std::wstring name, name3, xref_path, description;
  int flags = 0;
  GcGePoint3d base;
};
class GcDbBlockEnd : public GcDbEntity {
 public:
  GCRX_DECLARE_MEMBERS(GcDbBlockEnd);
  std::wstring dxfRecordName() const override { return L"ENDBLK"; }
};

// The spatial filter of a clipped block reference (extension dictionary ACAD_FILTER, entry SPATIAL).
class GcDbSpatialFilter : public GcDbObject {
 public:
  GCRX_DECLARE_MEMBERS(GcDbSpatialFilter);
  const std::vector<GcGePoint2d>& Boundary() const { return points_; }
  bool isEnabled() const { return enabled_ != 0; }
  // An inverted clip hides the inside; the stand-in's filters are never inverted.
  bool isInverted() const { return false; }
  // The boundary's box in the clipped reference's coordinates (block coordinates moved by its transform).
  void queryBounds(GcDbExtents& bounds, const GcGeMatrix3d& blockTransform) const;
  Gcad::ErrorStatus Set_Boundary(std::vector<GcGePoint2d> points, bool enabled);
  std::wstring dxfRecordName() const override { return L"SPATIAL_FILTER"; }
  const GcDbFieldTable& fieldTable() const override;

 private:
  friend struct Insert_Fields;
  std::vector<GcGePoint2d> points_;
  GcGeVector3d normal_{0, 0, 1};
  GcGePoint3d origin_;
  int enabled_ = 1;
};
