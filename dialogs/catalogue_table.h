// The catalogue table of a frame-type job drawn into the current space: a row per frame in plot order (more
// when its title wraps), a column per catalogue column of the frame library, the grid on layer "Defpoints".
#pragma once

#include <vector>

#include "gcad/ge/gcge.h"

class CWnd;
class Plot_Job2;

// The library's catalogue columns as far as both its widths and its kinds go.
std::vector<double> Catalogue_Widths();
std::vector<int> Catalogue_Kinds();

// True, after telling the owner (the host's main window when null), when the library has no catalogue column.
bool Catalogue_Columns_Missing(CWnd* owner);

// The table's rows: one per frame, or as many as its title makes lines in the title column. Makes the
// catalogue text style when the drawing lacks it, as drawing does.
int Count_Catalogue_Rows(const Plot_Job2& job);

// Draws the table with its top-left corner at the point; the caller holds the document lock.
void Draw_Catalogue(const Plot_Job2& job, const GcGePoint3d& top_left);
