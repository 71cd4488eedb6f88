// Frames of the frame-type batch: block references of frame-library blocks, with their title-block texts,
// stamp places and markers.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "gcad/db/gcdb_types.h"
#include "gcad/ge/gcge.h"
#include "mfc/afx_arrays.h"
#include "mfc/cstring.h"

class MyPaper;
class Plot_Job2;
class TK_Customization;

// The value of a placement point that is not set.
inline const GcGePoint2d kUnset_Placement{-123.123, 456.456};
// The layer of the frame markers.
inline constexpr const wchar_t* kMarker_Layer_Name = L"Temp_PlotLayer";

// One frame found by the frame-library search; corners in the view-aligned system of the search.
class Plot_Drawing2 : public CObject {
 public:
  GcDbObjectId Reference;                  // the frame's block reference
  GcDbObjectId Space;                      // null when the user picked the frames
  TK_Customization* Definition = nullptr;  // owned by the frame library
  GcDbObjectId Marker;
  int Number = 0;  // 1..n in the order of finding
  bool Upright = false;
  GcGePoint2d Min_Corner{0, 0};
  GcGePoint2d Max_Corner{0, 0};
  double Width = 1.0;
  double Height = 1.0;
  // Drawing number, revision, title, date, information 1 and 2.
  std::array<CString, 6> Texts;
  // The entities each text was read from, for writing a new text back.
  std::array<GcDbObjectIdArray, 6> Text_Entities;
  // Centres of the registration, plotting, project and completion stamp places (kinds 11 to 14), in world
  // coordinates.
  std::array<GcGePoint2d, 4> Placement_Points{kUnset_Placement, kUnset_Placement, kUnset_Placement, kUnset_Placement};
  double Stamp_Angle = 0.0;  // world rotation of the reference
  CString Rule_Name;
  CString File_Name = L"1.PDF";
  CString Paper_Name = L"KV_A1";
  double Scale = 0.0;  // 0: not known yet

  Plot_Drawing2() = default;
  Plot_Drawing2(const Plot_Drawing2&) = delete;
  Plot_Drawing2& operator=(const Plot_Drawing2&) = delete;
  // Erases the marker with the reactor's list link off.
  ~Plot_Drawing2() override;

  // Corners from the reference (or the definition's plot range mapped onto it) and, with a layer, the
  // unnumbered marker in the frame's space. False when the reference cannot be opened.
  [[nodiscard]] bool Set_Up(GcDbObjectId layer, GcDbObjectId space);
  // Texts A to F, the rule name and the placement points; false without a definition.
  bool Read_Fields();
  // The frame's paper at its scale, or the definition's paper (which fixes the scale); false when the frame has
  // neither.
  [[nodiscard]] bool Get_Paper_Size(MyPaper& paper);
  // Each negative argument leaves that value.
  void Set_Marker(int number, int state) const;
  void Redraw_Marker() const;
};

using Frame_List2 = std::vector<std::unique_ptr<Plot_Drawing2>>;

// Flag k is set when some frame of the job has placement point of kind 11 + k.
void Get_Placement_Flags(Plot_Job2& job, std::array<bool, 4>& flags);
