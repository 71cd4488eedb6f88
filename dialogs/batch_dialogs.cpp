// The modeless batch dialogs as the core and the plot loops reach them.
#include "core/bplot_cfg.h"
#include "core/module_instance.h"
#include "core/monitor.h"
#include "core/neighbour_services.h"
#include "core/step_time.h"
#include "dialogs/dlg_bplot1.h"
#include "dialogs/dlg_bplot2.h"
#include "dialogs/dlg_bplot3.h"
#include "foundations/drawing_helper.h"
#include "foundations/modal_furniture.h"
#include "frames/frame_filters.h"
#include "frames/frame_search.h"
#include "frames/library_search.h"
#include "gcad/ed/command_line.h"
#include "mfc/gcui_dialogs.h"
#include "plot/batch_dialog_link.h"
#include "plot/job_papers.h"
#include "plot/page_setup.h"
#include "plot/plot_preparation.h"

namespace {

void Destroy_Batch_To_File_Dialog() {
  if (G_Dlg_BPlot1 == nullptr) return;
  Dlg_BPlot1* dialog = G_Dlg_BPlot1;
  // Replaced or unloaded without its Cancel: the layout still gets its own device back.
  dialog->Release_Layout_Device();
  if (G_Plot_Job == &dialog->Job) G_Plot_Job = nullptr;
  if (G_Dwg_Plot_Setting == &dialog->Settings) G_Dwg_Plot_Setting = &G_Default_Plot_Setting;
  dialog->DestroyWindow();
  delete dialog;
  G_Dlg_BPlot1 = nullptr;
}

void Destroy_Batch_By_Frame_Dialog() {
  if (G_Dlg_BPlot2 == nullptr) return;
  Dlg_BPlot2* dialog = G_Dlg_BPlot2;
  // Replaced or unloaded without its Cancel: the layout still gets its own device back.
  dialog->Release_Layout_Device();
  if (G_Plot_Job2 == &dialog->Job) G_Plot_Job2 = nullptr;
  if (G_Dwg_Plot_Setting == &dialog->Settings) G_Dwg_Plot_Setting = &G_Default_Plot_Setting;
  dialog->DestroyWindow();
  delete dialog;
  G_Dlg_BPlot2 = nullptr;
}

void Destroy_Batch_To_Paper_Dialog() {
  if (G_Dlg_BPlot3 == nullptr) return;
  Dlg_BPlot3* dialog = G_Dlg_BPlot3;
  // Replaced or unloaded without its Cancel: its markers go with it; it made no device files.
  dialog->Release_Markers();
  if (G_Plot_Job == &dialog->Job) G_Plot_Job = nullptr;
  if (G_Dwg_Plot_Setting == &dialog->Settings) G_Dwg_Plot_Setting = &G_Default_Plot_Setting;
  dialog->DestroyWindow();
  delete dialog;
  G_Dlg_BPlot3 = nullptr;
}

bool Is_Open(const CWnd* dialog) {
  return dialog != nullptr && ::IsWindow(dialog->m_hWnd) && dialog->IsWindowVisible();
}

void Show_Dialog_At_Cursor(CWnd& dialog) {
  CRect place;
  dialog.GetWindowRect(&place);
  Clamp_To_Cursor_Monitor(place.left, place.top, place.right, place.bottom);
  dialog.MoveWindow(&place);
  dialog.ShowWindow(SW_SHOW);
}

}  // namespace

void Destroy_Batch_Dialogs() {
  Destroy_Batch_To_File_Dialog();
  Destroy_Batch_By_Frame_Dialog();
  Destroy_Batch_To_Paper_Dialog();
}

void Show_Batch_To_File_Dialog() {
  Plugin_Resource_Scope resources;
  Destroy_Batch_Dialogs();
  // Remembered once the replaced dialog gave the layout its own device back.
  G_Layout_Device.Save_Current();

  auto* dialog = new Dlg_BPlot1;
  G_Dlg_BPlot1 = dialog;
  dialog->Create(Dlg_BPlot1::kTemplate, gdsw_gcadMainWnd());
  dialog->Settings.Load_From_Drawing();
  G_Dwg_Plot_Setting = &dialog->Settings;
  G_Plot_Job = &dialog->Job;
  // The new dialog took the keyboard focus; the user picks the frames in the drawing.
  Focus_Drawing_View();
  Print_Step_Time(L"创建批打印对话框");

  const bool found = Search_Frames(dialog->Job);
  Print_Step_Time(L"查找图框");
  if (!found) {
    if (Is_Open(dialog)) dialog->SendMessage(WM_COMMAND, IDCANCEL);
    return;
  }
  Set_Host_Plot_Stamp();
  (void)dialog->Job.Filter_Small_Frames();
  (void)Propose_Majority_Scale(dialog->Job, true);
  Print_Step_Time(L"过滤图框及比例");

  dialog->Merge_Pdf = G_BPlot_Cfg.Merge_Pdf;
  dialog->Save_As_Block = G_BPlot_Cfg.Dwg_As_Block;
  dialog->Plot_Signatures = dialog->Settings.Plot_Signatures;
  dialog->UpdateData(FALSE);

  dialog->Init_Plot_Style();
  dialog->Fill_List(true);
  dialog->Init_Storage_Path();
  dialog->Init_Output_Format();
  dialog->Fill_Margin_Combo();
  dialog->Restore_Frame_Papers();
  Print_Step_Time(L"填充图框列表");

  Show_Dialog_At_Cursor(*dialog);
  Print_Step_Time(L"显示对话框");
}

void Show_Batch_To_File_By_Frame_Dialog() {
  Plugin_Resource_Scope resources;
  Destroy_Batch_Dialogs();
  // Remembered once the replaced dialog gave the layout its own device back.
  G_Layout_Device.Save_Current();

  auto* dialog = new Dlg_BPlot2;
  G_Dlg_BPlot2 = dialog;
  dialog->Create(Dlg_BPlot2::kTemplate, gdsw_gcadMainWnd());
  dialog->Settings.Load_From_Drawing();
  G_Dwg_Plot_Setting = &dialog->Settings;
  G_Plot_Job2 = &dialog->Job;
  Focus_Drawing_View();

  if (!Find_Frames(dialog->Job)) {
    if (Is_Open(dialog)) dialog->SendMessage(WM_COMMAND, IDCANCEL);
    return;
  }
  gcedCommandS(RTSTR, L"-plotstamp", RTSTR, G_BPlot_Cfg.Host_Plot_Stamp != 0 ? L"O" : L"OFF", RTSTR, L"", RTNONE);
  dialog->Merge_Pdf = G_BPlot_Cfg.Merge_Pdf;
  dialog->Save_As_Block = G_BPlot_Cfg.Dwg_As_Block;
  dialog->Plot_Signatures = dialog->Settings.Plot_Signatures;
  dialog->Plot_Stamps = dialog->Settings.Plot_Stamps;
  std::array<bool, 4> places{};
  Get_Placement_Flags(dialog->Job, places);
  dialog->Has_Stamp_Place = places[0] || places[1] || places[2] || places[3];
  if (!dialog->Has_Stamp_Place) dialog->Plot_Stamps = 0;
  dialog->UpdateData(FALSE);

  dialog->Init_Plot_Style();
  dialog->Fill_List();
  dialog->Init_Storage_Path();
  dialog->Init_Output_Format();
  dialog->Fill_Margin_Combo();
  Show_Dialog_At_Cursor(*dialog);
}

void Show_Batch_To_Paper_Dialog() {
  Plugin_Resource_Scope resources;
  Destroy_Batch_Dialogs();
  auto* dialog = new Dlg_BPlot3;
  G_Dlg_BPlot3 = dialog;
  dialog->Create(Dlg_BPlot3::kTemplate, gdsw_gcadMainWnd());
  dialog->Settings.Load_From_Drawing();
  G_Dwg_Plot_Setting = &dialog->Settings;
  G_Plot_Job = &dialog->Job;
  Focus_Drawing_View();

  if (!Search_Frames(dialog->Job)) {
    if (Is_Open(dialog)) dialog->SendMessage(WM_COMMAND, IDCANCEL);
    return;
  }
  Set_Host_Plot_Stamp();
  (void)dialog->Job.Filter_Small_Frames();

  dialog->Device_Name = dialog->Settings.Printer_Device;
  dialog->Plot_Signatures = dialog->Settings.Plot_Signatures;
  dialog->Output_Mode = dialog->Settings.Plot_To_File != 0 ? 1 : 0;
  dialog->Auto_Rotate = dialog->Settings.Auto_Rotate;
  dialog->UpdateData(FALSE);
  dialog->Fill_Printer_Combo(true);
  dialog->Init_Plot_Style();
  dialog->Fill_List(true);
  dialog->Init_Columns_For_Mode();
  dialog->Restore_Frame_Copies();
  Show_Dialog_At_Cursor(*dialog);
}

void Remove_Batch_Dialog_Row(int row) {
  if (G_Plot_Job != nullptr && G_Dlg_BPlot1 != nullptr && G_Plot_Job == &G_Dlg_BPlot1->Job)
    G_Dlg_BPlot1->Remove_Rows(row, false, {});
  else if (G_Plot_Job != nullptr && G_Dlg_BPlot3 != nullptr && G_Plot_Job == &G_Dlg_BPlot3->Job)
    G_Dlg_BPlot3->Remove_Rows(row, false, {});
  else if (G_Plot_Job2 != nullptr && G_Dlg_BPlot2 != nullptr && G_Plot_Job2 == &G_Dlg_BPlot2->Job)
    G_Dlg_BPlot2->Remove_Rows(row, false, {});
}

int Batch_Dialog_Row_Count(int kind) {
  if (kind == 1 && G_Dlg_BPlot1 != nullptr) return G_Dlg_BPlot1->Row_Count();
  if (kind == 2 && G_Dlg_BPlot2 != nullptr) return G_Dlg_BPlot2->Row_Count();
  if (kind == 3 && G_Dlg_BPlot3 != nullptr) return G_Dlg_BPlot3->Row_Count();
  return 0;
}

namespace {

// What every batch dialog's link does alike: the calls reach the open dialog only while it owns the job.
template <class Dialog>
class Dialog_Link : public Batch_Dialog_Link {
 public:
  explicit Dialog_Link(Dialog*& open) : open_(open) {}
  void Begin_Progress(int lower, int upper) override {
    if (Owns_Job()) open_->Begin_Progress(lower, upper);
  }
  void Step_Progress() override {
    if (Owns_Job()) open_->Step_Progress();
  }
  void End_Progress() override {
    if (Owns_Job()) open_->End_Progress();
  }
  bool Abort_Requested() override { return open_ != nullptr && open_->Abort_Requested(); }
  void Clear_Abort() override {
    if (open_ != nullptr) open_->Clear_Abort();
  }
  void Close_After_Plot() override {
    if (open_ != nullptr && ::IsWindow(open_->m_hWnd)) open_->Close_After_Plot();
  }

 protected:
  // Still being edited: after its OK or Cancel the device went with it.
  bool Being_Edited() const { return Is_Open(open_) && !open_->Plot_Handed_Off() && !open_->Extracting(); }
  // The layout takes the dialog's device again: its job's papers assigned anew under its own settings.
  template <class Assign>
  bool Device_Back(Assign assign) {
    if (!Being_Edited()) return false;
    DWG_PLOT_SETTING* previous = G_Dwg_Plot_Setting;
    G_Dwg_Plot_Setting = &open_->Settings;
    assign(*open_);
    G_Dwg_Plot_Setting = previous;
    return true;
  }

  Dialog*& open_;
};

// The batch dialog to files as its plot loop sees it.
class File_Dialog final : public Dialog_Link<Dlg_BPlot1> {
 public:
  File_Dialog() : Dialog_Link(G_Dlg_BPlot1) {}
  bool Owns_Job() override {
    // Only a dialog whose OK handed the plot off: Plot_Temp1 typed by hand would skip OK's checks and records.
    return Is_Open(G_Dlg_BPlot1) && (G_Dlg_BPlot1->Plot_Handed_Off() || G_Dlg_BPlot1->Extracting()) &&
           G_Plot_Job == &G_Dlg_BPlot1->Job && G_Dwg_Plot_Setting == &G_Dlg_BPlot1->Settings;
  }
  bool Holds_Device() override { return Being_Edited(); }
  bool Give_Device_Back() override {
    return Device_Back(
        [](Dlg_BPlot1& dialog) { Assign_Papers(dialog.Job, dialog.Settings.Default_Scale, false, true); });
  }
};

}  // namespace

Batch_Dialog_Link& File_Dialog_Link() {
  static File_Dialog link;
  return link;
}

namespace {

// The batch dialog to paper as its printer loop sees it.
class Paper_Dialog final : public Dialog_Link<Dlg_BPlot3> {
 public:
  Paper_Dialog() : Dialog_Link(G_Dlg_BPlot3) {}
  bool Owns_Job() override {
    // Only a dialog whose OK handed the plot off: Plot_Temp3 typed by hand would skip OK's records.
    return Is_Open(G_Dlg_BPlot3) && G_Dlg_BPlot3->Plot_Handed_Off() && G_Plot_Job == &G_Dlg_BPlot3->Job &&
           G_Dwg_Plot_Setting == &G_Dlg_BPlot3->Settings;
  }
};

}  // namespace

Batch_Dialog_Link& Paper_Dialog_Link() {
  static Paper_Dialog link;
  return link;
}

namespace {

// The frame-type batch dialog as its plot loop and the single-sheet plot see it.
class Frame_Dialog final : public Dialog_Link<Dlg_BPlot2> {
 public:
  Frame_Dialog() : Dialog_Link(G_Dlg_BPlot2) {}
  bool Owns_Job() override {
    // Only a dialog whose OK handed the plot off, after its checks and the stamp codes: Plot_Temp2 typed by
    // hand would print the stamps the drawing's stored choice names.
    return Is_Open(G_Dlg_BPlot2) && (G_Dlg_BPlot2->Plot_Handed_Off() || G_Dlg_BPlot2->Extracting()) &&
           G_Plot_Job2 == &G_Dlg_BPlot2->Job && G_Dwg_Plot_Setting == &G_Dlg_BPlot2->Settings;
  }
  bool Holds_Device() override { return Being_Edited(); }
  bool Give_Device_Back() override {
    return Device_Back([](Dlg_BPlot2& dialog) { Assign_Papers(dialog.Job, false); });
  }
};

}  // namespace

Batch_Dialog_Link& Frame_Dialog_Link() {
  static Frame_Dialog link;
  return link;
}
