/*
 * Copies the caller's four texts, in the fixed order version, build date, minimum build, advice,
 * into a modal dialog.
 */
#include "plugin/load_message.h"

#include "plugin/dlg_load_msg.h"

void Show_Load_Message_Dialog(const CString texts[4]) {
  Dlg_LoadMsg dialog(gdsw_gcadMainWnd());
  dialog.Host_Version_Text = texts[0];
  dialog.Build_Date_Text = texts[1];
  dialog.Minimum_Build_Text = texts[2];
  dialog.Advice_Text = texts[3];
  dialog.DoModal();
}
