// The frame-type batch dialog's catalogue table (button 900) and its two reports of the list menu.
#include <vector>

#include "dialogs/catalogue_reports.h"
#include "dialogs/catalogue_table.h"
#include "dialogs/dlg_bplot2.h"
#include "foundations/document_lock.h"
#include "frames/tk_definitions.h"
#include "plot/rubber_band_jigs.h"

void Dlg_BPlot2::On_Make_Catalogue() {
  if (Catalogue_Columns_Missing(this)) return;
  Document_Lock lock;
  BeginEditorCommand();
  const int rows = Count_Catalogue_Rows(Job);
  // The jig empties the array it gets: the library's own widths must not be it.
  std::vector<double> widths = Catalogue_Widths();
  GcGePoint3d point(0, 0, 0);
  const bool picked = Rec_TEMP2::Run(point, rows, G_TK_Library.Row_Height, widths);
  CompleteEditorCommand();
  if (picked) Draw_Catalogue(Job, point);
}

void Dlg_BPlot2::On_Export_File_List() { Write_File_List(Job, this); }

void Dlg_BPlot2::On_Export_Catalogue() { Write_Catalogue_List(Job, this); }
