#include "plot/run_stamps.h"

#include "core/plot_setting.h"
#include "foundations/document_lock.h"
#include "foundations/drawing_helper.h"
#include "plot/batch_sheets.h"

namespace {

constexpr int kPlt = 4;

// Stamps asked for: the option, and at least one kind switched on.
bool Any_Stamp(const DWG_PLOT_SETTING& setting) {
  return setting.Plot_Stamps != 0 && (setting.Registration_Stamp_On != 0 || setting.Issue_Stamp_On != 0 ||
                                      setting.Project_Stamp_On != 0 || setting.Completion_Stamp_On != 0);
}

}  // namespace

Run_Stamps::Run_Stamps() = default;

Run_Stamps::~Run_Stamps() = default;

void Run_Stamps::Prepare(bool first_attempt) {
  DWG_PLOT_SETTING& setting = *G_Dwg_Plot_Setting;
  if (setting.Output_Type == kPlt || !first_attempt || !Any_Stamp(setting)) return;
  // Toggled through 1 so the host redraws the images without their border even when it already reads 0.
  if (G_Drawing_Helper.Get_Int_Var(L"IMAGEFRAME") != 0 || setting.Image_Frame_Done == 0) {
    (void)G_Drawing_Helper.Set_Int_Var(L"IMAGEFRAME", 1);
    (void)G_Drawing_Helper.Set_Int_Var(L"IMAGEFRAME", 0);
    setting.Image_Frame_Done = 1;
    Document_Lock lock;
    setting.Save_To_Drawing();
  }
}

void Run_Stamps::Place(const Sheet_Frame&) {}
