// Frame records of the geometric frame search: found frames, candidates and line segments.
#pragma once

#include <memory>
#include <vector>

#include "gcad/db/gcdb_types.h"
#include "gcad/ge/gcge.h"
#include "mfc/cstring.h"

class MyPaper;

// One frame found in the drawing, with its marker; corners in the view-aligned system of the search.
class Plot_Drawing1 {
 public:
  int Kind = 0;         // 0 polyline rectangle, 1 four loose lines, 2 block reference
  GcDbObjectId Entity;  // kind 1: the bottom line
  GcDbObjectId Top_Line;
  GcDbObjectId Left_Line;
  GcDbObjectId Right_Line;
  GcDbObjectId Space;  // null when found in a user selection
  GcDbObjectId Marker;
  int Selection_Index = 0;
  double Unit_Factor = 1.0;  // a block frame's |x scale|
  bool Upright = false;
  GcGePoint2d Min_Corner{0, 0};
  GcGePoint2d Max_Corner{0, 0};
  double Width = 1.0;
  double Height = 1.0;
  CString File_Name = L"1.PDF";
  CString Paper_Name = L"KV_A1";
  double Scale = 100.0;
  int Copies = 1;
  double Tolerance = -1.0;  // <= 0: not computed yet
  double Area = 0;          // <= 0: not computed yet
  bool Has_Content = false;
  bool Inner_Box_Done = false;
  double Inner_Min_X = 0, Inner_Max_X = 0, Inner_Min_Y = 0, Inner_Max_Y = 0;
  bool Remove = false;
  int Copies_Left = 0;

  Plot_Drawing1() = default;
  Plot_Drawing1(const Plot_Drawing1&) = delete;
  Plot_Drawing1& operator=(const Plot_Drawing1&) = delete;
  // Erases the marker with the reactor's list link off; never the frame's own entities.
  virtual ~Plot_Drawing1();

  // Takes the geometry from the extents and, with a layer, makes the unnumbered marker there. A frame no paper
  // and scale could plot (a size that is not finite, or beyond the largest paper at the coarsest scale) is not
  // made: its entity's handle goes to Frames_Set_Aside.
  [[nodiscard]] bool Set_Up(GcDbObjectId layer, const GcDbExtents& extents, double unit_factor);
  // The paper on which the frame fits at the scale (drawing units per paper millimetre); false, and the
  // paper untouched, when the scale or the unit factor is not positive.
  [[nodiscard]] bool Choose_Paper(MyPaper& paper, double scale, bool search) const;
  void Compute_Inner_Box();
  // Both points strictly inside the inner box (computed before).
  bool Inner_Box_Holds(double x1, double y1, double x2, double y2) const {
    return x1 > Inner_Min_X && x1 < Inner_Max_X && y1 > Inner_Min_Y && y1 < Inner_Max_Y && x2 > Inner_Min_X &&
           x2 < Inner_Max_X && y2 > Inner_Min_Y && y2 < Inner_Max_Y;
  }
  static void Check_Nested(Plot_Drawing1& p, Plot_Drawing1& q);
  // Each negative argument leaves that value.
  void Set_Marker(int number, int state) const;
  void Redraw_Marker() const;
};

// An owning list of frames and a list that only points at them.
using Frame_List = std::vector<std::unique_ptr<Plot_Drawing1>>;
using Frame_Refs = std::vector<Plot_Drawing1*>;

// One candidate entity of a search.
class Temp_Id {
 public:
  int Kind = 0;  // 0 line, 1 polyline, 2 block reference
  GcDbObjectId Entity;
  GcDbExtents Extents;
  GcGePoint3d Min_Corner{0, 0, 0};
  GcGePoint3d Max_Corner{0, 0, 0};
  double Area = 0;
  bool Consumed = false;
  std::size_t Rank = 0;  // place in the list after the sort by area; later candidates rank higher
};
using Candidate_List = std::vector<std::unique_ptr<Temp_Id>>;

// One horizontal or vertical segment: start is the left or lower end.
class Temp_Line {
 public:
  Temp_Line(GcDbObjectId entity, const GcGePoint2d& start, const GcGePoint2d& end)
      : Entity(entity), Start(start), End(end) {}
  GcDbObjectId Entity;
  GcGePoint2d Start;
  GcGePoint2d End;
  bool Start_Joined = false;
  bool End_Joined = false;
  bool Removed = false;
};
using Segment_List = std::vector<std::unique_ptr<Temp_Line>>;

// Removes the frame from the list and deletes it; nothing when it is not there.
void Delete_Frame_From(Frame_List& frames, const Plot_Drawing1* frame);
// Deletes the frames from the front, one by one.
template <class List>
void Clear_Owned_List(List& list) {
  for (auto& element : list) element.reset();
  list.clear();
}

// The largest side, in millimetres at scale 1 (drawing units over the unit factor), a frame can have: the
// longest paper side a device takes (10 km) at the coarsest scale asked of a plot (1:1,000,000).
inline constexpr double kLargest_Frame_Side = 1e7 * 1e6;
// Handles of the entities whose frames Set_Up refused as unplottable since the list was last emptied.
std::vector<CString>& Frames_Set_Aside();
