// The older batch plot to paper: the run over the areas of its record, one "-plot" per area and copy.
#pragma once

#include <vector>

#include "gcad/ge/gcge.h"
#include "mfc/cstring.h"

class KPLOT_SETTING2;

// Orders the areas, numbers them on screen, asks, and plots them to the layout's printer or to PLT files;
// true when the run went through.
[[nodiscard]] bool Run_Old_Batch_Plot(KPLOT_SETTING2& record);
// "base-00j.plt" for areas 1 to 9, "base-0j.plt" for 10 to 99, "base-j.plt" from 100 on.
CString Old_Plt_Path(const CString& base, int area);
// The orientation answer of an area: empty without auto-rotate, "L" when it is at least as wide as high.
CString Old_Orientation(bool auto_rotate, const GcGePoint3d& first, const GcGePoint3d& second);
// The answers after "-plot" for one area; the window comes from the page setup.
std::vector<CString> Old_Area_Answers(bool layout, bool to_file, const CString& orientation, const CString& path);
// One "-plot" of one area through the layout's own device and paper.
void Plot_Old_Area(const GcGePoint3d& first, const GcGePoint3d& second, const CString& orientation, bool layout,
                   bool to_file, const CString& path);
