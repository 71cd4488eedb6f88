// The modeless frame-type batch dialog: the frames of the frame library found in the drawing with the texts of
// their title blocks, the numbering and order of their file names, and the output options.
#pragma once

#include <vector>

#include "core/plot_setting.h"
#include "dialogs/batch_hand_off.h"
#include "dialogs/batch_list.h"
#include "dialogs/batch_output_dialog.h"
#include "dialogs/batch_rows.h"
#include "dialogs/output_options.h"
#include "dialogs/plot_job2.h"
#include "foundations/pic_button.h"
#include "foundations/plugin_icon.h"
#include "foundations/progress_window.h"
#include "mfc/gcui_dialogs.h"

struct TK_Numbering_Setting;

class Dlg_BPlot2 : public Batch_Output_Dialog {
 public:
  static constexpr UINT kTemplate = 806;
  // List columns.
  enum Column {
    kNumber,
    kPreview,
    kFileName,
    kRemove,
    kPaper,
    kScale,
    kDrawingNumber,
    kRevision,
    kDate,
    kRemark,
    kColumnCount
  };

  Dlg_BPlot2();
  ~Dlg_BPlot2() override;

  Plot_Job2 Job;
  int Plot_Stamps = 1;  // check 864
  // Some frame of the job has a stamp place; set by the batch command.
  bool Has_Stamp_Place = false;

  // Filling by the batch command, between the base's Init_Plot_Style and Init_Storage_Path.
  void Fill_List();

  int Row_Count() const override { return static_cast<int>(Job.Frames.size()); }

  // Rows and their marks.
  void Remove_Rows(int row, bool erase_markers, std::vector<int> rows);
  void Mark_Duplicate_Drawing_Numbers();
  void Mark_Duplicate_Names();
  // Red remarks of blank and repeated titles in column 9.
  void Check_Titles();
  // Column 2 of a row: two blanks and the file name with the library's title separator for each line token.
  void Show_File_Name(int row);
  // Columns 2, 4, 5, 6, 7 and 8 of every row from its frame.
  void Show_Row_Texts(int row);

  // Names: the sequence number of the library's numbering settings and the frame's rule name.
  void Make_File_Names();
  void Make_Row_File_Name(Plot_Drawing2& frame, int row);
  // The numbering and order dialog's choices: the order kind and picture go into the settings copy and the
  // numbering into the frame library; the rows are re-sorted and renamed as far as the choices changed.
  void Apply_Numbering_And_Order(const TK_Numbering_Setting& numbering, int order_mode, int order_picture);

  // Papers and scales.
  void Recompute_Papers(bool reassign) override;
  // Column 4 and 5 of a row for its frame's paper, the scale recomputed from that paper.
  void Show_Row_Paper(int row);
  void Unify_Paper(int row, const std::vector<int>& rows);
  void Unify_Scale(int row, const std::vector<int>& rows);
  void Preview_Row(int row);
  void Count_Papers(int standard) override;

  // Text edits written back into the title blocks.
  void Edit_File_Name(int row);
  void Edit_Drawing_Number(int row);
  void Renumber_Drawing_Numbers(const std::vector<int>& rows);
  void Edit_Revision(int row, const std::vector<int>& rows);
  void Edit_Date(int row, const std::vector<int>& rows);
  // Re-sorts by priority and drawing number after an edit; the edited frames stay selected.
  void Reorder_After_Edit(const std::vector<const Plot_Drawing2*>& edited);

  // Output options.
  void Fill_Storage_Path_Combo(bool reassign, bool recompute) override;

  // With the stamp check too.
  void Take_Output_Choices() override;

  // What the plot loop calls.
  void Begin_Progress(int lower, int upper);
  void Step_Progress();
  void End_Progress();

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  bool Loop_Running() const override { return Progress_State.Running(); }
  void Erase_Job_Markers() override { Job.Erase_Markers(); }

  void Click_Cell(int row, int column, const std::vector<int>& rows) override;
  bool Column_Acts(int column) const override;
  // Every row is selected first, so that the frames the action touches are lit.
  void Click_Column(int column, const std::vector<int>& rows) override;
  // Button 899: the numbering and order dialog.
  void On_Numbering_Sort();
  // Button 900 and the list menu's file list and catalogue (dlg_bplot2_catalogue.cpp).
  void On_Make_Catalogue();
  void On_Export_File_List();
  void On_Export_Catalogue();
  void On_Output_Format_Change();
  void OnPaint();

 private:
  void Set_Column_Sets();
  void Set_Ok_And_Catalogue();
  // OK's checks: empty file names and papers above 200 inches, with their messages.
  bool Check_Rows();
  // The stamp choice into the copy of the settings; false when the user stopped.
  bool Choose_Stamps(DWG_PLOT_SETTING& chosen);

  Check_Places Check_Places_At_Start;
  Batch_Progress Progress_State;
  Equal_Cells Equal_Names{kFileName};
  Equal_Cells Equal_Numbers{kDrawingNumber};
};

// The open frame-type batch dialog, or null; at most one exists.
extern Dlg_BPlot2* G_Dlg_BPlot2;
