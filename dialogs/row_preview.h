// The preview of a batch list's row in the host's plot preview, and browsing on to the row the user asks for
// there, shared by the batch dialogs.
#pragma once

#include <functional>

#include "frames/paper_model.h"
#include "gcad/db/gcdb_types.h"
#include "gcad/ge/gcge.h"
#include "gcad/plot/output_type.h"

class CWnd;

struct Row_Preview_Options {
  int Dialog_Kind = 1;  // whose rows the preview steps through: 1 to files, 2 by frame type
  gcad_plot::Output_Type Output_Type = gcad_plot::Output_Type::Pdf;
  int Style_Index = -1;  // the plot style combo's index minus 1
  int Signatures = 1;    // the print-signatures check
  int Background = 0;    // red + 256 green + 65536 blue, for the raster types' preview
};

// What the preview reads of a row's frame.
struct Row_Preview_Sheet {
  GcDbObjectId Space;
  CString Paper_Name;
  bool Upright = false;
  GcGePoint2d Min_Corner{0, 0};
  GcGePoint2d Max_Corner{0, 0};
  double Scale = 1.0;
  std::function<void()> Redraw_Marker;
};

// Previews one row with the dialog hidden; false, with the user told and nothing previewed, when the row's
// paper is larger than the host plots.
bool Preview_One_Row(CWnd& dialog, const Row_Preview_Options& options, const Paper_List& papers,
                     const Row_Preview_Sheet& sheet, int row);
// The row the user browsed to during the preview of row, or -1.
int Browsed_Preview_Row(int dialog_kind, int row);
// Ends browsing: no preview runs any more, and the dialog is shown again.
void End_Row_Preview(CWnd& dialog);

// Previews the row of frames (a list of frame pointers) and then each row the user browses to.
template <class Frames>
void Preview_Rows(CWnd& dialog, int row, const Row_Preview_Options& options, const Paper_List& papers,
                  const Frames& frames) {
  while (row >= 0 && row < static_cast<int>(frames.size())) {
    auto& frame = *frames[static_cast<std::size_t>(row)];
    const Row_Preview_Sheet sheet{
        frame.Space, frame.Paper_Name, frame.Upright, frame.Min_Corner, frame.Max_Corner, frame.Scale, [&frame] {
          frame.Redraw_Marker();
        }};
    if (!Preview_One_Row(dialog, options, papers, sheet, row)) break;
    row = Browsed_Preview_Row(options.Dialog_Kind, row);
  }
  End_Row_Preview(dialog);
}
