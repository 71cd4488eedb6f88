/*
 * Prepares the stamp pictures when a run begins and puts them on a sheet when asked. The
 * constructor clears old image definitions, sets up the folder and writes the pictures that are
 * switched on; Place then reads the same settings through G_Dwg_Plot_Setting and uses the pictures
 * kept in set_. That pointer must therefore be set before construction and stay valid through the
 * run.
 */
#include "plot/run_stamps.h"

#include <cstdlib>

#include "core/plot_setting.h"
#include "foundations/document_lock.h"
#include "foundations/drawing_helper.h"
#include "plot/batch_sheets.h"
#include "win/clock.h"

namespace {

bool Stamps_Plotted(const DWG_PLOT_SETTING& setting) {
  return setting.Output_Type != gcad_plot::Output_Type::Plt && setting.Plot_Stamps != 0;
}

}  // namespace

Run_Stamps::Run_Stamps(bool first_attempt) {
  DWG_PLOT_SETTING& setting = *G_Dwg_Plot_Setting;
  {
    // The lock covers the change to the drawing and ends before the file work below.
    Document_Lock lock;
    Remove_Stamp_Images();
  }
  if (setting.Output_Type == gcad_plot::Output_Type::Plt) return;
  (void)Make_Stamp_Temp_Folder(set_.Folder);
  if (setting.Plot_Stamps == 0) return;
  bool any = false;
  for (int kind = 1; kind <= kStamp_Kinds; ++kind) {
    if (Stamp_On(setting, kind) == 0) continue;
    Prepare_Stamp_Picture(set_, kind, Stamp_Name(setting, kind));
    any = true;
  }
  // A second attempt, or a run in which no kind is on, leaves IMAGEFRAME alone.
  if (!first_attempt || !any) return;
  // Toggled through 1 so the host redraws the images without their border even when it already reads 0.
  if (G_Drawing_Helper.Get_Int_Var(L"IMAGEFRAME") != 0 || setting.Image_Frame_Done == 0) {
    (void)G_Drawing_Helper.Set_Int_Var(L"IMAGEFRAME", 1);
    (void)G_Drawing_Helper.Set_Int_Var(L"IMAGEFRAME", 0);
    setting.Image_Frame_Done = 1;
    Document_Lock lock;
    setting.Save_To_Drawing();
  }
}

void Run_Stamps::Place(const Sheet_Frame& sheet) {
  DWG_PLOT_SETTING& setting = *G_Dwg_Plot_Setting;
  if (!Stamps_Plotted(setting)) return;
  // A random tilt of the stamps differs from run to run.
  std::srand(static_cast<unsigned>(GetTickCount() % 789));
  // Kinds count from 1 but Stamp_Places from 0, so kind 3 takes its place from index 2.
  for (int kind = 1; kind <= kStamp_Kinds; ++kind) {
    if (Stamp_On(setting, kind) != 0)
      Place_Stamp_Image(set_, kind, Stamp_Name(setting, kind), sheet.Stamp_Places[static_cast<std::size_t>(kind - 1)],
                        sheet.Scale, sheet.Stamp_Angle);
  }
}
