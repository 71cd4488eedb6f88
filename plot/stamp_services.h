// Stamp pictures on plotted sheets and the stamp choice before a frame-type plot: what the plot loops and the
// frame-type dialog use of the stamps, defined with them in signs/.
#pragma once

#include <array>

#include "gcad/db/gcdb_types.h"
#include "gcad/ge/gcge.h"
#include "mfc/cstring.h"

class CWnd;
class DWG_PLOT_SETTING;

// Stamp kinds of the plot settings and of these operations: 1 registration, 2 plotting (issue), 3 project,
// 4 completion.
inline constexpr int kStamp_Kinds = 4;

// The stamp pictures of one plot run (or re-plot run). Ending it erases every image placed in the run, the image
// definitions "Temp_Pic1" to "Temp_Pic4" and the picture files written for the run; end it in the run's drawing,
// locked, as the images are placed.
class Stamp_Picture_Set {
 public:
  CString Folder;                                  // the run's picture folder, "<data folder>\Kovrin_Temp"
  std::array<CString, kStamp_Kinds> Picture_Path;  // per kind 1..4 (index kind - 1); empty when none
  GcDbObjectIdArray Placed;                        // every image placed in the run

  Stamp_Picture_Set() = default;
  Stamp_Picture_Set(const Stamp_Picture_Set&) = delete;
  Stamp_Picture_Set& operator=(const Stamp_Picture_Set&) = delete;
  ~Stamp_Picture_Set();
};

// Erases the image definitions "Temp_Pic1" to "Temp_Pic4" of the working drawing (with their dictionary
// entries), so that no picture of an earlier run is reused.
void Remove_Stamp_Images();
// Makes "<data folder>\Kovrin_Temp" (an existing folder is no error), empties it and gives its path; false when
// the folder could not be made.
bool Make_Stamp_Temp_Folder(CString& folder);
// Writes the picture of the library's stamp of that name into the set's folder for the kind (1..4) and keeps
// its path; a name not in the library, or a kind out of range, does nothing.
void Prepare_Stamp_Picture(Stamp_Picture_Set& set, int kind, const CString& name);
// Puts the kind's prepared picture on the current sheet: centred on the place, the stamp's size times the
// frame's scale (whole drawing units), turned by the frame's angle (radians). Nothing for the unset place
// (-123.123, 456.456), a name not in the library or a kind without a picture. The image joins the set.
void Place_Stamp_Image(Stamp_Picture_Set& set, int kind, const CString& name, const GcGePoint2d& place, double scale,
                       double angle);

// The on flag and the stamp name of a kind (1..4) in the plot settings; another kind gives those of kind 1.
int& Stamp_On(DWG_PLOT_SETTING& setting, int kind);
CString& Stamp_Name(DWG_PLOT_SETTING& setting, int kind);

// True when the stamp library holds no stamp (the frame-type dialog then asks whether to plot without).
bool Stamp_Library_Empty();
// The stamp choice "印章授权" over parent: per kind the enabled stamps of that type and the unclassified ones,
// places[k] telling whether some frame has a place for kind k + 1. OK (codes checked) writes the chosen names
// and the four on flags into setting; Cancel writes nothing. IDOK or IDCANCEL.
int Choose_Stamps(DWG_PLOT_SETTING& setting, const std::array<bool, kStamp_Kinds>& places, CWnd* parent);
