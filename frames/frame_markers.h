// The numbered frame markers and the catalogue-grid preview: the plug-in's own entity classes.
#pragma once

#include <vector>

#include "gcad/db/gcdb_entity.h"
#include "gcad/ge/gcge.h"

// A frame's marker: a band along the inside of its border with its plot number in stroke digits.
class Temp_PlotRec : public GcDbEntity {
 public:
  GCRX_DECLARE_MEMBERS(Temp_PlotRec);

  int Number = 1;  // 0: not numbered yet
  GcGePoint2d Min_Corner{0, 0};
  GcGePoint2d Max_Corner{100, 100};
  int State = 0;  // 0 normal, 1 highlighted, 2 excluded (drawn as nothing)
  bool View_Aligned = false;

  bool worldDraw(GcGiWorldDraw* wd) const override;
  // Neither class files fields of its own: a copy or a saved marker has the default values.
  Gcad::ErrorStatus dwgInFields(GcDbDwgFiler* filer) override { return GcDbEntity::dwgInFields(filer); }
  Gcad::ErrorStatus dwgOutFields(GcDbDwgFiler* filer) const override { return GcDbEntity::dwgOutFields(filer); }

  void Draw_Number(GcGiWorldDraw* wd, const GcGePoint2d& centre, double width_limit, double height_limit,
                   int number) const;
  void Draw_Digit(GcGiWorldDraw* wd, const GcGePoint2d& centre, double unit, int digit) const;
  void Draw_Segment(GcGiWorldDraw* wd, const GcGePoint2d& centre, double unit, int segment) const;
  void Draw_Bar(GcGiWorldDraw* wd, const GcGePoint2d& centre, double width, double height) const;
  void To_World_Points(std::vector<GcGePoint3d>& points) const;
};

// The catalogue table's grid while it is dragged into place; never enters a drawing.
class Temp_PlotRec2 : public GcDbEntity {
 public:
  GCRX_DECLARE_MEMBERS(Temp_PlotRec2);

  GcGePoint3d Position{0, 0, 0};
  int Row_Count = 10;
  double Row_Height = 1000;
  std::vector<double> Column_Widths;

  bool worldDraw(GcGiWorldDraw* wd) const override;
  Gcad::ErrorStatus dwgInFields(GcDbDwgFiler* filer) override { return GcDbEntity::dwgInFields(filer); }
  Gcad::ErrorStatus dwgOutFields(GcDbDwgFiler* filer) const override { return GcDbEntity::dwgOutFields(filer); }
};

// A new marker, not numbered yet, over the rectangle, on the layer, appended to the space (the current one when
// null) with undo recording off. Null when the layer is null, the class is not registered or the append fails:
// the frame stays usable without its marker.
GcDbObjectId Add_Frame_Marker(const GcGePoint2d& min_corner, const GcGePoint2d& max_corner, GcDbObjectId layer,
                              GcDbObjectId space);
// The marker of the id takes the number and the state given (-1 keeps either); nothing when it does not open.
void Set_Frame_Marker(GcDbObjectId marker, int number, int state);
// Opens the marker for write and closes it, so that the host draws it again.
void Redraw_Frame_Marker(GcDbObjectId marker);
// While set, erasing a frame marker removes its row from the open batch dialog; code that erases markers
// itself clears it meanwhile.
extern bool G_Marker_List_Link;

// The decimal digits, most significant first, without leading zeros (0 gives one 0).
void Split_Digits(int number, std::vector<int>& digits);
// The digit cell's unit for k digits within the limits; 0 for no digits.
double Digit_Unit(double width_limit, double height_limit, int digit_count);
