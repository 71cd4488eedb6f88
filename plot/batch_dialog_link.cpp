#include "plot/batch_dialog_link.h"

#include "gcad/ed/documents.h"
#include "mfc/afx_window.h"
#include "win/message_box.h"

namespace {

bool Ask_Interrupt() {
  CWnd* main = gdsw_gcadMainWnd();
  return MessageBoxW(main != nullptr ? main->GetSafeHwnd() : nullptr, L"是否中断打印 ？", L"Kovrin",
                     MB_YESNO | MB_ICONINFORMATION) == IDYES;
}

}  // namespace

bool Next_Run_Step(Batch_Dialog_Link& dialog) {
  // Closing the dialog stops the run as its stop button does; its job is gone with it.
  if (!dialog.Owns_Job()) return false;
  if (dialog.Abort_Requested()) {
    dialog.Clear_Abort();
    if (Ask_Interrupt()) {
      if (dialog.Owns_Job()) {
        dialog.End_Progress();
        dialog.Close_After_Plot();
      }
      return false;
    }
  }
  dialog.Step_Progress();
  return dialog.Owns_Job();
}
