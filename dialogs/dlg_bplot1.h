// The modeless batch dialog to files: the sheets found in the drawing, their per-sheet edits, the output
// options, and the hand-off to the plot loop.
#pragma once

#include <vector>

#include "core/plot_setting.h"
#include "dialogs/batch_list.h"
#include "dialogs/batch_output_dialog.h"
#include "dialogs/batch_rows.h"
#include "dialogs/output_options.h"
#include "dialogs/plot_job.h"
#include "foundations/pic_button.h"
#include "foundations/plugin_icon.h"
#include "foundations/progress_window.h"
#include "frames/infor_store.h"
#include "mfc/gcui_dialogs.h"

class Dlg_BPlot1 : public Batch_Output_Dialog {
 public:
  static constexpr UINT kTemplate = 712;
  // List columns.
  enum Column { kNumber, kPreview, kFileName, kRemove, kPaper, kScale, kSize, kRemark };

  Dlg_BPlot1();
  ~Dlg_BPlot1() override;

  Plot_Job Job;
  Infor_Store Stored_Scales{Job};

  // Filling by the batch command, between the base's Init_Plot_Style and Init_Storage_Path.
  void Fill_List(bool reorder);
  void Restore_Frame_Papers();

  // Row operations.
  void Remove_Rows(int row, bool erase_markers, std::vector<int> rows);
  void Rename_Row(int row);
  void Mark_Duplicate_Names();
  void Preview_Row(int row);
  int Row_Count() const override { return static_cast<int>(Job.Selected.size()); }

  // Papers and scales.
  void Recompute_Papers(bool reassign) override;
  void Apply_Paper(MyPaper& paper, Plot_Drawing1& frame, int row);
  void Unify_Paper(int row, const std::vector<int>& rows);
  void Unify_Scale(int row, const std::vector<int>& rows);
  CString Row_Remark(int row, const MyPaper* paper);

  void Count_Papers(int standard) override;

  // Names.
  void Make_File_Names();
  void Make_Row_File_Name(Plot_Drawing1& frame, int row, CString prefix, bool numbered);

  // Output options.
  void Fill_Storage_Path_Combo(bool reassign, bool recompute) override;

  // What the plot loop calls.
  void Begin_Progress(int lower, int upper);
  void Step_Progress();
  void End_Progress();

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL OnInitDialog() override;
  void OnOK() override;
  bool Loop_Running() const override { return Plotting; }
  void Erase_Job_Markers() override { Job.Erase_Markers(); }

  void Click_Cell(int row, int column, const std::vector<int>& rows) override;
  bool Column_Acts(int column) const override;
  void Click_Column(int column, const std::vector<int>& rows) override;
  void On_Naming_Sort();
  void On_Scale_Filter();
  void On_Output_Format_Change();
  void OnPaint();

 private:
  void Set_Column_Sets();
  void Show_Row_Paper(int row, const Plot_Drawing1& frame);
  void Show_Remark(int row, const CString& remark);
  void Size_Paper_Columns();
  void Place_Checks();
  bool Check_Sheet_Sizes();
  void Select_Rows(const std::vector<int>& rows);
  CString Size_Text(const Plot_Drawing1& frame) const;

  Check_Places Check_Places_At_Start;
  bool Plotting = false;
  Equal_Cells Equal_Names{kFileName};
};

// The open batch dialog to files, or null; at most one exists.
extern Dlg_BPlot1* G_Dlg_BPlot1;

// "%dx%d" of a frame's rounded sides, or more decimals for small frames, chosen by the smaller side.
CString Frame_Size_Text(double width, double height);
// The remark for a paper by output type: too large over 5080 mm (not for DWF), too small under 50 mm.
CString Paper_Remark(gcad_plot::Output_Type output_type, const MyPaper* paper);
