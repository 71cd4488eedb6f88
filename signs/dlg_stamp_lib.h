// The stamp library manager "印章库管理": a working copy of the library listed with its stamps' properties
// edited in their cells, new stamps, import, export, another library file, the plot-time options, and OK
// writing settings and library.
#pragma once

#include "dialogs/batch_list.h"
#include "dialogs/output_options.h"
#include "foundations/modal_furniture.h"
#include "signs/stamp_library.h"

class Dlg_Stamp_Lib : public CDialog {
 public:
  static constexpr int kTemplate = 824;
  explicit Dlg_Stamp_Lib(CWnd* parent = nullptr);

  Stamp_Library Working;    // loaded from Path when the dialog opens
  ListCtrl_BatchPlot List;  // control 1164
  CString Path;             // label 877
  int Random_Rotation = 0;  // check 929
  int Behind = 0;           // check 930
  int Today = 0;            // yyyymmdd, taken when the dialog opens

  // Rebuilds every row from the working copy.
  void Fill_List();
  // The cells of one row from its stamp.
  void Show_Row(int row);
  BOOL PreTranslateMessage(MSG* message) override;

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void On_List_Click(NMHDR* header, LRESULT* result);
  void On_List_Double_Click(NMHDR* header, LRESULT* result);
  void On_New_Stamp();
  void On_Import();
  void On_Export();
  void OnMouseMove(UINT flags, CPoint point);
  void OnLButtonDown(UINT flags, CPoint point);
  HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind);

 private:
  KV_Stamp* Stamp_At(int row) const;
  void Delete_Row(int row);
  void Choose_Type(int row);
  void Toggle_State(int row);

  CToolTipCtrl Tool_Tip;
  Pic_Button Buttons[3];  // export, import, new stamp
  Path_Link Path_Label{877};
  Modal_Furniture Furniture;
};

// The cell texts of the list: validity (expired marked against today), code, size and kind.
CString Stamp_Date_Text(int valid_until, int today);
CString Stamp_Code_Text(int code);
CString Stamp_Size_Text(const KV_Stamp& stamp);
CString Stamp_Type_Text(int type);
