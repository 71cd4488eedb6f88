// The frame-library manager: a modal tab dialog working on the library in memory, with import, export, OK
// that saves the file and Cancel that gives the library back as it was when the dialog opened.
#pragma once

#include "foundations/pic_button.h"
#include "foundations/plugin_icon.h"
#include "framelib/catalogue_page.h"
#include "framelib/frame_list_page.h"
#include "framelib/naming_page.h"
#include "frames/tk_definitions.h"
#include "mfc/gcui_dialogs.h"

class Dlg_TK_Define : public CGcUiTabMainDialog {
 public:
  static constexpr int kTemplate = 804;

  explicit Dlg_TK_Define(CWnd* parent);
  ~Dlg_TK_Define() override;

  Dlg_TK_Define1 Frame_List;
  Dlg_TK_Define2 Catalogue;
  Dlg_TK_Define3 Naming;
  CTabCtrl Tab;  // control 902
  int Current_Tab = 0;

  // The pages show the library again (after an import).
  void Refresh_Pages();

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnTabChanged(int index) override;
  void On_Tab_Changing(NMHDR* header, LRESULT* result);
  void On_Import();
  void On_Export();
  void On_New_Frame();
  LRESULT On_Hide(WPARAM, LPARAM);
  LRESULT On_Show(WPARAM, LPARAM);

 private:
  // The pages' values into the library; false when the catalogue page is current and its check refuses.
  bool Take_Pages();
  TK_Library Opening;  // the library as it was when the dialog opened
  Pic_Button Buttons[5];
  Plugin_Icon Icon;
};
