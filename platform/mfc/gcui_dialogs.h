// The host's dialog bases: a dialog, a tab dialog and its pages, as the host's UI kit offers them.
#pragma once

#include <algorithm>
#include <vector>

#include "mfc/afx_controls.h"

class CGcUiDialog : public CDialog {
 public:
  using CDialog::CDialog;
  ~CGcUiDialog() override;

  // A pick in the drawing from a modal dialog: begin hides the dialog and the command line takes the input;
  // complete shows it again and its loop goes on. Dialog actions meanwhile are script errors naming it.
  void BeginEditorCommand();
  void CompleteEditorCommand(BOOL restoreDialogs = TRUE);
  void CancelEditorCommand();
  bool Editor_Command_Active() const { return editing_; }

 private:
  bool editing_ = false;
};

class CGcUiTabChildDialog;

// A dialog holding a tab control whose pages are child dialogs; switching tabs shows one page.
class CGcUiTabMainDialog : public CGcUiDialog {
 public:
  using CGcUiDialog::CGcUiDialog;
  // Pages are made from their templates inside the tab control's area when the dialog opens.
  int AddTab(int index, LPCWSTR title, UINT templateId, CGcUiTabChildDialog* page);
  void SetAcadTabPointer(CTabCtrl* tab) { tab_ = tab; }
  CTabCtrl* GetTabControl() const { return tab_; }
  int GetActiveTab() const;
  void SetActiveTab(int index);
  CGcUiTabChildDialog* Page(int index) const;

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  // Called after the visible page changed.
  virtual void OnTabChanged(int index) {}

 private:
  struct Tab {
    CString title;
    UINT template_id;
    CGcUiTabChildDialog* page;
  };
  std::vector<Tab> tabs_;
  CTabCtrl* tab_ = nullptr;
  void Show_Page(int index);
};

class CGcUiTabChildDialog : public CGcUiDialog {
 public:
  using CGcUiDialog::CGcUiDialog;
  CGcUiTabMainDialog* GetMainDialog() const { return main_; }
  // The page becomes current (true) or another page does (false).
  virtual void OnTabActivation(BOOL active) {}

 private:
  friend class CGcUiTabMainDialog;
  CGcUiTabMainDialog* main_ = nullptr;
};
