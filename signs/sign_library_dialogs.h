// The signature library dialog with its working copy, the name-and-code dialog of a new signature, the preview
// dialog, and the preview painting they share.
#pragma once

#include <vector>

#include "dialogs/batch_list.h"
#include "foundations/link_label.h"
#include "foundations/modal_furniture.h"
#include "foundations/pic_button.h"
#include "foundations/plugin_icon.h"
#include "mfc/afx_controls.h"
#include "mfc/gcui_dialogs.h"
#include "signs/sign_libraries.h"

// Draws the record's outlines filled into the rectangle, centred and scaled to fit; nothing without outlines.
void Paint_Sign_Preview(const KV_Sign& record, CDC& dc, const CRect& rect);

// The library in a list: preview, rename, delete, code and enabled per row; new signatures, import, export and
// another library file. Works on a copy; only OK saves it and reloads the library in memory.
class Dlg_Sign_Lib : public CGcUiDialog {
 public:
  static constexpr int kTemplate = 823;

  explicit Dlg_Sign_Lib(CWnd* parent = nullptr);
  ~Dlg_Sign_Lib() override;

  Sign_Library Working;     // row i shows record i
  ListCtrl_BatchPlot List;  // control 1164
  CString Path;             // label 877
  int Fill = 0;             // radios 873, 874 (hidden)
  CToolTipCtrl Tips;

  void Fill_List();

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void OnMouseMove(UINT flags, CPoint point);
  void OnLButtonDown(UINT flags, CPoint point);
  HBRUSH OnCtlColor(CDC* dc, CWnd* window, UINT kind);
  void On_List_Click(NMHDR* header, LRESULT* result);
  void On_List_Double_Click(NMHDR* header, LRESULT* result);
  void On_New_Signature();
  void On_Import();
  void On_Export();

 private:
  void On_View(int row);
  void On_Rename(int row);
  void On_Delete(int row);
  void On_Change_Code(int row);
  void On_Toggle_Enabled(int row);
  void Show_Code(int row);
  void Show_Enabled(int row);
  KV_Sign* Record_At(int row) const;
  Pic_Button Buttons[5];
  Plugin_Icon Icon;
  Link_Label Path_Label{877};
};

// The name and code of a signature being made; its preview beside them.
class Dlg_Sign : public CDialog {
 public:
  static constexpr int kTemplate = 811;

  Dlg_Sign(KV_Sign& record, CWnd* parent = nullptr);

  CString Name;  // edit 914
  int Code = 0;  // edit 915, masked

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnPaint();
  HBRUSH OnCtlColor(CDC* dc, CWnd* window, UINT kind);

 private:
  KV_Sign& Record;
  Modal_Furniture Furniture;
};

// One signature shown large.
class Dlg_SignView : public CDialog {
 public:
  static constexpr int kTemplate = 815;

  Dlg_SignView(const KV_Sign& record, CWnd* parent = nullptr);

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL OnInitDialog() override;
  void OnPaint();

 private:
  const KV_Sign& Record;
  Pic_Button Close_Button;
  Plugin_Icon Icon;
};
