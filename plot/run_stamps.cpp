#include "plot/run_stamps.h"

#include <cstdlib>

#include "core/plot_setting.h"
#include "foundations/document_lock.h"
#include "foundations/drawing_helper.h"
#include "plot/batch_sheets.h"
#include "win/clock.h"

namespace {

constexpr int kPlt = 4;

struct Stamp_Choice {
  bool On;
  const CString& Name;
};

// The four kinds' switches and stamp names, kinds 1 to 4.
std::array<Stamp_Choice, kStamp_Kinds> Choices(const DWG_PLOT_SETTING& s) {
  return {Stamp_Choice{s.Registration_Stamp_On != 0, s.Registration_Stamp},
          Stamp_Choice{s.Issue_Stamp_On != 0, s.Issue_Stamp}, Stamp_Choice{s.Project_Stamp_On != 0, s.Project_Stamp},
          Stamp_Choice{s.Completion_Stamp_On != 0, s.Completion_Stamp}};
}

bool Stamps_Plotted(const DWG_PLOT_SETTING& setting) { return setting.Output_Type != kPlt && setting.Plot_Stamps != 0; }

}  // namespace

Run_Stamps::Run_Stamps(bool first_attempt) {
  DWG_PLOT_SETTING& setting = *G_Dwg_Plot_Setting;
  {
    Document_Lock lock;
    Remove_Stamp_Images();
  }
  if (setting.Output_Type == kPlt) return;
  (void)Make_Stamp_Temp_Folder(set_.Folder);
  if (setting.Plot_Stamps == 0) return;
  bool any = false;
  for (int kind = 1; kind <= kStamp_Kinds; ++kind) {
    const Stamp_Choice choice = Choices(setting)[static_cast<std::size_t>(kind - 1)];
    if (!choice.On) continue;
    Prepare_Stamp_Picture(set_, kind, choice.Name);
    any = true;
  }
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
  const DWG_PLOT_SETTING& setting = *G_Dwg_Plot_Setting;
  if (!Stamps_Plotted(setting)) return;
  // A random tilt of the stamps differs from run to run.
  std::srand(static_cast<unsigned>(GetTickCount() % 789));
  for (int kind = 1; kind <= kStamp_Kinds; ++kind) {
    const Stamp_Choice choice = Choices(setting)[static_cast<std::size_t>(kind - 1)];
    if (choice.On)
      Place_Stamp_Image(set_, kind, choice.Name, sheet.Stamp_Places[static_cast<std::size_t>(kind - 1)], sheet.Scale,
                        sheet.Stamp_Angle);
  }
}
