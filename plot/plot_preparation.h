// What the plotting commands prepare before they pick or search: the host's printer folders read again, a new
// time tag, the view-aligned coordinate system, SHX texts plotted as texts, plotting in the foreground without
// a log, the hidden layers noted and the plot-style tables in place.
#pragma once

struct Plot_Preparation {
  bool Time_Tag = true;         // a new time tag names this run's device files
  bool Shx_Off = true;          // PDFSHX and EPDFSHX set to 0
  bool Printer_Folders = true;  // the host's printer folders read again
  bool Style_Tables = true;     // missing plot-style tables copied from their templates
};

// The steps in their order; with the timing flag each prints its time.
void Prepare_Plotting(const Plot_Preparation& steps);
// Turns the host's plot stamp on or off as the settings say ("-plotstamp").
void Set_Host_Plot_Stamp();
