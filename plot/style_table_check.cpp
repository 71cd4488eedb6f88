/*
 * Looks for a missing table under one lock, asks the user with the lock released, then locks again
 * to give the layout the default table, so the drawing is not held locked while the message box
 * waits.
 */
#include "plot/style_table_check.h"

#include "foundations/document_lock.h"
#include "plot/page_setup.h"
#include "win/message_box.h"

bool Check_Layout_Style_Table(HWND owner) {
  CString missing;
  {
    Document_Lock lock;
    Page_Setup setup;
    missing = setup.Missing_Style_Table();
  }
  if (missing.IsEmpty()) return true;
  CString text;
  text.Format(L"布局 <%s> 的打印样式表 %s 不存在 !\n\n是否改用默认打印样式表 %s 继续打印 ?",
              Active_Layout_Name(true).GetString(), missing.GetString(), Page_Setup::Default_Style_Table().GetString());
  if (MessageBoxW(owner, text, L"Kovrin打印", MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
  Document_Lock lock;
  Page_Setup setup;
  setup.Use_Default_Style_Table();
  return true;
}
