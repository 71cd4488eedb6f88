// Per-drawing paper and scale records: each frame's paper with its copies (PAPER_INFOR) or its scale
// (SC_INFOR), kept in the drawing and keyed by the frame's corners.
#pragma once

#include <vector>

#include "frames/frame_records.h"
#include "mfc/cstring.h"

class Plot_Job;

// One record in memory; the arrays run in parallel, copies filled from PAPER_INFOR and scales from SC_INFOR.
class Infor_Store {
 public:
  explicit Infor_Store(Plot_Job& job) : Job(job) {}

  Plot_Job& Job;  // its selected frames are written back
  std::vector<GcGePoint2d> Min_Corners;
  std::vector<GcGePoint2d> Max_Corners;
  std::vector<double> Scales;
  std::vector<int> Copies;
  std::vector<CString> Paper_Names;

  // The first entry with the frame's two corners, or -1.
  int Find_Entry(const Plot_Drawing1& frame) const;
  void Remove_Entry(const Plot_Drawing1& frame);
  void Clear();
};

// Each empties the store and reads its record of the working drawing; true when an entry was kept.
[[nodiscard]] bool Read_Paper_Infor(Infor_Store& store);
[[nodiscard]] bool Read_Sc_Infor(Infor_Store& store);
// Each writes its record: the job's selected frames first, then the store's entries of other frames.
void Write_Paper_Infor(Infor_Store& store);
void Write_Sc_Infor(Infor_Store& store);
