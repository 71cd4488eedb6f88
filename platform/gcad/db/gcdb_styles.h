// Style objects of the named-object dictionaries: table styles, multileader styles, multiline styles.
#pragma once

#include <array>
#include <string>

#include "gcad/db/gccm_color.h"
#include "gcad/db/gcdb_object.h"

namespace GcDb {
// Rows of a table style, as masks: several may be given at once to a setter.
enum RowType : int { kUnknownRow = 0, kDataRow = 1, kTitleRow = 2, kHeaderRow = 4, kAllRows = 7 };
enum FlowDirection : int { kTtoB = 0, kBtoT = 1 };
enum CellAlignment : int {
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
// Grid lines of a cell, as masks.
enum GridLineType : int {
  kInvalidGridLine = 0,
  kHorzTop = 1,
  kHorzInside = 2,
  kHorzBottom = 4,
  kVertLeft = 8,
  kVertInside = 16,
  kVertRight = 32,
  kAllGridLines = 63
};
}  // namespace GcDb

namespace GcValue {
enum DataType : int { kUnknown = 0, kLong = 1, kDouble = 2, kString = 4, kDate = 8, kPoint = 16 };
enum UnitType : int { kUnitless = 0, kDistance = 1, kAngle = 2, kArea = 4, kVolume = 8 };
}  // namespace GcValue

// TABLESTYLE. A getter given a mask of several rows (or grid lines) answers for the first one in the order data,
// title, header (top, inside horizontal, bottom, left, inside vertical, right).
class GcDbTableStyle : public GcDbObject {
 public:
  GCRX_DECLARE_MEMBERS(GcDbTableStyle);
  GcDbTableStyle();

  const GCHAR* description() const { return description_.c_str(); }
  Gcad::ErrorStatus setDescription(const GCHAR* text);
  Gc::UInt32 bitFlags() const { return static_cast<Gc::UInt32>(flags_); }
  Gcad::ErrorStatus setBitFlags(Gc::UInt32 flags);
  GcDb::FlowDirection flowDirection() const { return static_cast<GcDb::FlowDirection>(flow_); }
  Gcad::ErrorStatus setFlowDirection(GcDb::FlowDirection direction);
  double horzCellMargin() const { return horz_margin_; }
  Gcad::ErrorStatus setHorzCellMargin(double margin);
  double vertCellMargin() const { return vert_margin_; }
  Gcad::ErrorStatus setVertCellMargin(double margin);
  bool isTitleSuppressed() const { return title_suppressed_ != 0; }
  Gcad::ErrorStatus suppressTitleRow(bool suppress);
  bool isHeaderSuppressed() const { return header_suppressed_ != 0; }
  Gcad::ErrorStatus suppressHeaderRow(bool suppress);

  double textHeight(int rowType = GcDb::kDataRow) const { return Row(rowType).text_height; }
  Gcad::ErrorStatus setTextHeight(double height, int rowTypes = GcDb::kAllRows);
  GcDb::CellAlignment alignment(int rowType = GcDb::kDataRow) const {
    return static_cast<GcDb::CellAlignment>(Row(rowType).alignment);
  }
  Gcad::ErrorStatus setAlignment(GcDb::CellAlignment alignment, int rowTypes = GcDb::kAllRows);
  GcCmColor color(int rowType = GcDb::kDataRow) const { return Row(rowType).text_colour; }
  Gcad::ErrorStatus setColor(const GcCmColor& colour, int rowTypes = GcDb::kAllRows);
  GcCmColor backgroundColor(int rowType = GcDb::kDataRow) const { return Row(rowType).background; }
  Gcad::ErrorStatus setBackgroundColor(const GcCmColor& colour, int rowTypes = GcDb::kAllRows);
  bool isBackgroundColorNone(int rowType = GcDb::kDataRow) const { return Row(rowType).background_none != 0; }
  Gcad::ErrorStatus setBackgroundColorNone(bool none, int rowTypes = GcDb::kAllRows);
  Gcad::ErrorStatus getDataType(GcValue::DataType& type, GcValue::UnitType& unit, int rowType = GcDb::kDataRow) const;
  Gcad::ErrorStatus setDataType(GcValue::DataType type, GcValue::UnitType unit, int rowTypes = GcDb::kAllRows);
  const GCHAR* format(int rowType = GcDb::kDataRow) const { return Row(rowType).format.c_str(); }
  Gcad::ErrorStatus setFormat(const GCHAR* format, int rowTypes = GcDb::kAllRows);
  // The text style by name: the rows keep the name the file gives (code 7).
  const std::wstring& Text_Style_Name(int rowType = GcDb::kDataRow) const { return Row(rowType).text_style; }
  Gcad::ErrorStatus Set_Text_Style_Name(const std::wstring& name, int rowTypes = GcDb::kAllRows);

  GcDb::LineWeight gridLineWeight(int gridLineType, int rowType = GcDb::kDataRow) const;
  Gcad::ErrorStatus setGridLineWeight(GcDb::LineWeight weight, int gridLineTypes, int rowTypes);
  GcCmColor gridColor(int gridLineType, int rowType = GcDb::kDataRow) const;
  Gcad::ErrorStatus setGridColor(const GcCmColor& colour, int gridLineTypes, int rowTypes);
  GcDb::Visibility gridVisibility(int gridLineType, int rowType = GcDb::kDataRow) const;
  Gcad::ErrorStatus setGridVisibility(GcDb::Visibility visibility, int gridLineTypes, int rowTypes);

  std::wstring dxfRecordName() const override { return L"TABLESTYLE"; }
  const GcDbFieldTable& fieldTable() const override;

  struct Grid_Line {
    int weight = GcDb::kLnWtByBlock;
    GcCmColor colour;
    int visibility = GcDb::kVisible;
  };
  struct Row_Format {
    std::wstring text_style = L"Standard";
    double text_height = 0.18;
    int alignment = GcDb::kTopCenter;
    GcCmColor text_colour;
    GcCmColor background;
    int background_none = 1;
    int data_type = GcValue::kString;
    int unit = GcValue::kUnitless;
    std::wstring format;
    std::array<Grid_Line, 6> grid;
  };

 private:
  friend struct Table_Style_Fields;
  // Index of the first row of a mask (data 0, title 1, header 2); data for a mask of none.
  static int Row_Index(int rowType);
  const Row_Format& Row(int rowType) const { return rows_[static_cast<std::size_t>(Row_Index(rowType))]; }
  template <class Change>
  Gcad::ErrorStatus Each_Row(int rowTypes, Change change);
  template <class Change>
  Gcad::ErrorStatus Each_Grid_Line(int gridLineTypes, int rowTypes, Change change);

  int version_ = 0;
  std::wstring description_;
  int flow_ = GcDb::kTtoB;
  int flags_ = 0;
  double horz_margin_ = 0.06;
  double vert_margin_ = 0.06;
  int title_suppressed_ = 0;
  int header_suppressed_ = 0;
  // Data, title, header.
  std::array<Row_Format, 3> rows_;
};

// MLEADERSTYLE and MLINESTYLE: kept as the file gives them; the stand-in reads none of their settings. Their
// names are the keys of their dictionaries.
class GcDbMLeaderStyle : public GcDbObject {
 public:
  GCRX_DECLARE_MEMBERS(GcDbMLeaderStyle);
  std::wstring dxfRecordName() const override { return L"MLEADERSTYLE"; }
};

class GcDbMlineStyle : public GcDbObject {
 public:
  GCRX_DECLARE_MEMBERS(GcDbMlineStyle);
  std::wstring dxfRecordName() const override { return L"MLINESTYLE"; }
};

// The named-object dictionaries of the three kinds.
#define GCDB_TABLESTYLE_DICTIONARY L"ACAD_TABLESTYLE"
#define GCDB_MLEADERSTYLE_DICTIONARY L"ACAD_MLEADERSTYLE"
#define GCDB_MLINESTYLE_DICTIONARY L"ACAD_MLINESTYLE"

// Gives a new drawing the host's "Standard" table, multileader and multiline styles.
void gcdbAddDefaultStyles(GcDbDatabase* db);
