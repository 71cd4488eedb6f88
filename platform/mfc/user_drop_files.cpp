// Files dropped on a window: the drop record behind HDROP and the scripted drop.
#include <algorithm>
#include <cwchar>

#include "mfc/afx_window.h"
#include "mfc/ui_host.h"
#include "mfc/user_internal.h"

struct Drop_Files_Record {
  std::vector<std::wstring> names;
};

UINT DragQueryFileW(HDROP drop, UINT index, LPWSTR buffer, UINT size) {
  if (drop == nullptr) return 0;
  if (index == 0xFFFFFFFFu) return static_cast<UINT>(drop->names.size());
  if (index >= drop->names.size()) return 0;
  const std::wstring& name = drop->names[index];
  if (buffer == nullptr) return static_cast<UINT>(name.size());
  if (size == 0) return 0;
  const std::size_t n = std::min<std::size_t>(name.size(), size - 1);
  std::wmemcpy(buffer, name.c_str(), n);
  buffer[n] = 0;
  return static_cast<UINT>(n);
}

void DragFinish(HDROP drop) { delete drop; }

namespace ui {

// The receiver finishes the drop (DragFinish); a window that does not accept files gets nothing.
bool Drop_Files(HWND window, const std::vector<std::wstring>& names) {
  if (!IsWindow(window) || !(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_ACCEPTFILES)) return false;
  auto* drop = new Drop_Files_Record{names};
  SendMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
  return true;
}

}  // namespace ui
