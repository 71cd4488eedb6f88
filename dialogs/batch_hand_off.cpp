/*
 * Takes a batch dialog from its OK to the running plot: it settles the merged PDF's path, sends
 * the plot command, writes DWG extracts and swaps the dialog's buttons for a progress bar. The
 * free functions keep no state. Batch_Progress remembers from Begin to End which controls it hid
 * or locked, so the two calls belong in pairs on the same dialog.
 */
#include "dialogs/batch_hand_off.h"

#include "core/bplot_cfg.h"
#include "core/file_utils.h"
#include "core/plot_setting.h"
#include "core/text_helper.h"
#include "foundations/document_lock.h"
#include "foundations/drawing_helper.h"
#include "foundations/progress_window.h"
#include "gcad/ed/documents.h"
#include "plot/batch_plot.h"
#include "win/shell.h"
#include "win/win_files.h"

namespace {

constexpr int kProgress_Bar = 488;
constexpr int kStop_Button = 934;

// An id the dialog lacks is skipped.
void Show(CWnd& dialog, int id, bool show) {
  if (CWnd* control = dialog.GetDlgItem(id)) control->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

}  // namespace

bool Choose_Merge_Target(DWG_PLOT_SETTING& settings, CString& target) {
  // Emptied first, so target is empty both when nothing is merged (true) and when the user cancels
  // (false); only the result tells the two apart.
  target.Empty();
  if (settings.Output_Type != gcad_plot::Output_Type::Pdf || G_BPlot_Cfg.Merge_Pdf == 0) return true;
  const CString folder = Output_Folder(settings.Folder_Mode, settings.Output_Type, settings.Chosen_Folder, CString());
  (void)CreateDirectoryW(folder, nullptr);
  CString path;
  path.Format(L"%s\\%s.pdf", folder.GetString(), G_Drawing_Helper.Drawing_Name().GetString());
  if (!Choose_File_Simple(L"合并后的PDF文件保存为...", path, L"pdf")) return false;
  target = path;
  return true;
}

void Send_Plot_Command(const wchar_t* command) {
  GcApDocument* document = gcDocManager->curDocument();
  if (document == nullptr) return;
  (void)gcDocManager->sendStringToExecute(document, Esc_Esc_String(), true, false, false);
  (void)gcDocManager->sendStringToExecute(document, command, true, false, false);
}

void Write_Dwg_Extracts(bool& extracting, bool (*export_frames)(CString& folder)) {
  CString folder;
  bool written = false;
  {
    // The inner block releases the lock before the folder is opened, and extracting is true only
    // while export_frames runs.
    Document_Lock lock;
    extracting = true;
    written = export_frames(folder);
    extracting = false;
  }
  // An empty folder is not worth opening.
  if (written && G_BPlot_Cfg.Open_Folder_After != 0)
    (void)ShellExecuteW(nullptr, L"open", folder, nullptr, nullptr, SW_SHOWNORMAL);
}

void Batch_Progress::Begin(CWnd& dialog, CGradientProgressCtrl& bar, int lower, int upper,
                           std::initializer_list<int> buttons, std::initializer_list<int> editors) {
  Show(dialog, kProgress_Bar, true);
  Show(dialog, kStop_Button, true);
  buttons_.assign(buttons);
  for (int id : buttons_) Show(dialog, id, false);
  // A control disabled already stays so at the end.
  locked_.clear();
  for (int id : editors) {
    CWnd* control = dialog.GetDlgItem(id);
    if (control == nullptr || !control->IsWindowEnabled()) continue;
    control->EnableWindow(FALSE);
    locked_.push_back(id);
  }
  running_ = true;
  bar.SetRange(lower, upper);
  bar.SetStep(1);
  bar.SetPos(0);
}

void Batch_Progress::End(CWnd& dialog) {
  running_ = false;
  Show(dialog, kProgress_Bar, false);
  Show(dialog, kStop_Button, false);
  // Each button Begin hid is shown, whatever its state was before, so Begin's list should name
  // only buttons visible at that time.
  for (int id : buttons_) Show(dialog, id, true);
  for (int id : locked_)
    if (CWnd* control = dialog.GetDlgItem(id)) control->EnableWindow(TRUE);
  // Emptied so that a second End enables nothing.
  locked_.clear();
}
