#include "plot/stamp_services.h"

#include "win/message_box.h"

Stamp_Picture_Set::~Stamp_Picture_Set() = default;

void Remove_Stamp_Images() {}

bool Make_Stamp_Temp_Folder(CString& folder) {
  folder = CString();
  return false;
}

void Prepare_Stamp_Picture(Stamp_Picture_Set&, int, const CString&) {}

void Place_Stamp_Image(Stamp_Picture_Set&, int, const CString&, const GcGePoint2d&, double, double) {}

bool Stamp_Library_Empty() { return true; }

int Choose_Stamps(DWG_PLOT_SETTING&, const std::array<bool, kStamp_Kinds>&, CWnd*) { return IDCANCEL; }
