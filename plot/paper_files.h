// The paper-description file beside each generated plotter configuration: the batch's papers, both ways up.
#pragma once

#include "frames/paper_model.h"

class CString;
class Text_Writer;
class DWG_PLOT_SETTING;

// The margins a paper entry is written with: top, bottom, left, right in millimetres.
struct Pmp_Margins {
  int Landscape[4] = {0, 0, 0, 0};
  int Portrait[4] = {0, 0, 0, 0};
  bool Positive = false;  // the paper grows by its margins
};

Pmp_Margins Margins_Of(const DWG_PLOT_SETTING& setting);
// In the positive mode the paper grows by left + right across and top + bottom along.
void Add_Margins_To_Paper(double& width, double& length, bool positive, const int margins[4]);
// One [CustomPapersizeN] section; sizes in millimetres before margins.
void Write_Pmp_Paper(Text_Writer& out, int entry, const CString& name, double width, double length, bool positive,
                     const int margins[4]);
// Writes the file for the papers with the active plot settings; a failed write shows the write-error message.
[[nodiscard]] bool Write_Pmp_File(const Paper_List& papers, const CString& path);
