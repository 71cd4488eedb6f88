// The modeless batch dialog to paper: the sheets found in the drawing with their copies and papers of the chosen
// printer, the printer and output mode, and the hand-off to the printer loop.
#pragma once

#include <vector>

#include "core/plot_setting.h"
#include "dialogs/batch_list_dialog.h"
#include "dialogs/plot_job.h"
#include "foundations/pic_button.h"
#include "foundations/plugin_icon.h"
#include "foundations/progress_window.h"
#include "frames/infor_store.h"

class Dlg_BPlot3 : public Batch_List_Dialog {
 public:
  static constexpr UINT kTemplate = 830;
  // List columns.
  enum Column { kNumber, kPreview, kCopies, kRemove, kPaper, kSize, kRemark };

  Dlg_BPlot3();
  ~Dlg_BPlot3() override;

  CString Device_Name;
  int Printer_Index = -1;
  // The chosen printer's papers as the host shows them and by canonical name, in the same order.
  std::vector<CString> Paper_Display_Names;
  std::vector<CString> Paper_Canonical_Names;
  DWG_PLOT_SETTING Settings;
  Plot_Job Job;
  Infor_Store Stored_Papers{Job};
  int Output_Mode = 0;      // radios 873/874: 0 paper, 1 PLT files
  int Auto_Rotate = 1;      // check 640
  int Collate = 1;          // check 916
  int Plot_Signatures = 1;  // check 915

  // Filling by the batch command, in this order after the frame search.
  void Fill_Printer_Combo(bool refill);
  void Init_Plot_Style();
  void Fill_List(bool reorder);
  void Init_Columns_For_Mode();
  void Restore_Frame_Copies();

  void Refresh_Copies_And_Papers(bool reset);
  CString Display_Paper_Name(const CString& canonical) const;
  CString Canonical_Paper_Name(const CString& display) const;

  // Row operations.
  void Unify_Copies(int row, const std::vector<int>& rows);
  void Unify_Paper(int row, const std::vector<int>& rows);
  void Remove_Rows(int row, bool erase_marker, std::vector<int> rows);
  void Preview_Row(int row);
  int Row_Count() const override { return static_cast<int>(Job.Selected.size()); }
  // Every frame's corners, copies and paper into the drawing's PAPER_INFOR.
  void Store_Frame_Copies();

  // What the printer loop calls.
  void Begin_Progress(int lower, int upper);
  void Step_Progress();
  void End_Progress();
  bool Abort_Requested() const { return Abort != 0; }
  void Clear_Abort() { Abort = 0; }
  // True from the OK that handed the plot to the loop until the dialog closes after it.
  bool Plot_Handed_Off() const { return Close_After != 0; }
  void Close_After_Plot();
  // A dialog destroyed without its Cancel (replaced, or at unload) erases its markers.
  void Release_Markers();

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

  bool Loop_Running() const override { return Plotting; }
  void Click_Cell(int row, int column, const std::vector<int>& rows) override;
  bool Column_Acts(int column) const override { return column == kCopies || column == kPaper; }
  void Click_Column(int column, const std::vector<int>& rows) override;
  void On_List_Right_Click(NMHDR* header, LRESULT* result);
  void On_Paper_Statistics();
  void On_Filter();
  void On_Sort();
  void On_Abort() { Abort = 1; }
  void On_Edit_Plot_Style();
  void On_Plot_Style_Change();
  void On_Plot_Style_Dropdown() {}
  void On_Printer_Change();
  void On_Print_To_Paper();
  void On_Output_Plt();
  void OnMouseMove(UINT flags, CPoint point);
  LRESULT On_Ping_Message(WPARAM, LPARAM) { return 1; }

 private:
  void Take_Choices();
  void Enable_Ok();
  void Select_Rows(const std::vector<int>& rows);
  void Show_Row(int row);
  int Text_Width(const CString& text);

  Pic_Button Ok_Button, Cancel_Button, Sort_Button, Filter_Button, Abort_Button;
  Ico_Button Style_Button;
  CGradientProgressCtrl Progress;
  CComboBox Printer_Combo, Style_Combo;
  int Style_Index = -1;
  unsigned char Abort = 0;
  unsigned char Close_After = 0;
  bool Plotting = false;
  Plugin_Icon Icon;
};

// The open batch dialog to paper, or null; at most one exists.
extern Dlg_BPlot3* G_Dlg_BPlot3;
