// Single-sheet plotting: one window, picked by two corners or as the extents of picked objects, plotted as a
// one-frame job to a file (or written as a DWG extract), and the second attempt of a sheet that failed.
#pragma once

#include "core/plot_setting.h"
#include "gcad/ge/gcge.h"
#include "mfc/cstring.h"
#include "plot/page_setup.h"

// Plots the window between two points (view-aligned) with the plot settings G_Dwg_Plot_Setting points at.
void Plot_Single_Window(const GcGePoint3d& p1, const GcGePoint3d& p2);
// The output path of a single sheet of the active output type: chosen by the user when the settings ask for
// it (always for PLT and EPS), otherwise a time-stamped name in the emptied temporary folder. False when the
// user cancelled.
[[nodiscard]] bool Ask_Output_File(CString& path);

// A sheet whose file was not written, parked for SinglePlot_Plot_Standby; the path is empty when none is.
extern CString G_Single_Deferred_Path;
extern CString G_Single_Deferred_Media;
extern bool G_Single_Deferred_Upright;
extern int G_Single_Deferred_Sign;
// The sheet's own space (a layout), its settings and the layout device as the single sheet found it.
extern bool G_Single_Deferred_Layout;
extern DWG_PLOT_SETTING G_Single_Deferred_Setting;
extern Layout_Device G_Single_Deferred_Device;
