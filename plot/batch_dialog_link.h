// The batch dialog as a plot loop sees it: progress, the stop button, and whether it still holds the job.
#pragma once

// Every call that pumps messages may close the dialog and free its job: ask Owns_Job again after it.
class Batch_Dialog_Link {
 public:
  virtual ~Batch_Dialog_Link() = default;
  // True while the dialog exists and G_Plot_Job is its job.
  virtual bool Owns_Job() = 0;
  virtual void Begin_Progress(int lower, int upper) = 0;
  // Pumps the pending window messages, then steps the bar.
  virtual void Step_Progress() = 0;
  virtual void End_Progress() = 0;
  virtual bool Abort_Requested() = 0;
  virtual void Clear_Abort() = 0;
  // Closes the dialog when its OK handed the plot off; the job goes with it.
  virtual void Close_After_Plot() = 0;
  // True while the dialog is still being edited: its device files, named by the time tag, are in place.
  virtual bool Holds_Device() { return false; }
  // While the dialog is still being edited, gives the layout the dialog's device again by writing its job's
  // device files anew (another plot in between deleted them); false when no dialog is being edited.
  virtual bool Give_Device_Back() { return false; }
};

// Before each sheet of a run: a press of the stop button asks whether to stop (yes ends the progress and closes a
// dialog whose OK handed the plot off), then one pump. False when the run ends here: the user stopped it, or the
// dialog closed and its job is gone.
[[nodiscard]] bool Next_Run_Step(Batch_Dialog_Link& dialog);

// The batch dialogs to files, by frame type and to paper; defined with the dialogs.
Batch_Dialog_Link& File_Dialog_Link();
Batch_Dialog_Link& Frame_Dialog_Link();
Batch_Dialog_Link& Paper_Dialog_Link();
