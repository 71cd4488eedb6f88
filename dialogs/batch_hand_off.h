// What the batch dialogs to files share of their OK: the merged file asked for, the plot command sent, and the
// progress shown while the plot loop runs.
#pragma once

#include <initializer_list>
#include <vector>

#include "mfc/cstring.h"

class CGradientProgressCtrl;
class CWnd;
class DWG_PLOT_SETTING;

// The merged PDF's path when the settings plot PDF with "合并PDF" on, asked with the drawing's name in the output
// folder (made when missing) as default; empty otherwise. False when the user cancelled the file dialog.
[[nodiscard]] bool Choose_Merge_Target(DWG_PLOT_SETTING& settings, CString& target);
// Two ESC, then the plot command, to the current document.
void Send_Plot_Command(const wchar_t* command);
// Writes a batch's DWG extracts under the document lock, the dialog marked as extracting meanwhile so that the
// export reaches its progress and stop button, and opens the output folder when one was written and the
// settings ask.
void Write_Dwg_Extracts(bool& extracting, bool (*export_frames)(CString& folder));

// The bar and the stop button in place of the dialog's buttons while its plot loop runs, and every control that
// edits the job or the settings locked: the loop pumps messages between sheets.
class Batch_Progress {
 public:
  void Begin(CWnd& dialog, CGradientProgressCtrl& bar, int lower, int upper, std::initializer_list<int> buttons,
             std::initializer_list<int> editors);
  // Shows the buttons again and unlocks what Begin locked.
  void End(CWnd& dialog);
  bool Running() const { return running_; }

 private:
  std::vector<int> buttons_, locked_;
  bool running_ = false;
};
