/*
 * Joins exactly four texts, one per line, into a warning box without an owner window.
 */
#include "core/load_message.h"

#include "mfc/cstring.h"
#include "win/message_box.h"

void Show_Load_Message_Dialog(const CString texts[4]) {
  const CString text = texts[0] + L"\n" + texts[1] + L"\n" + texts[2] + L"\n" + texts[3];
  MessageBoxW(nullptr, text, L"K-批打印提示", MB_OK | MB_ICONWARNING);
}
