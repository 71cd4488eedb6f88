// What the pages of the frame-library manager share: the messages that hide the manager around a pick in the
// drawing and show it again.
#pragma once

#include "mfc/gcui_dialogs.h"

constexpr UINT WM_TK_HIDE = WM_USER + 1;
constexpr UINT WM_TK_SHOW = WM_USER + 2;

class Library_Page : public CGcUiTabChildDialog {
 public:
  using CGcUiTabChildDialog::CGcUiTabChildDialog;

 protected:
  void Hide_Manager() { Send_To_Manager(WM_TK_HIDE); }
  void Show_Manager() { Send_To_Manager(WM_TK_SHOW); }

 private:
  void Send_To_Manager(UINT message) {
    if (CGcUiTabMainDialog* main = GetMainDialog()) main->SendMessage(message);
  }
};
