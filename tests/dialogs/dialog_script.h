// Driving the small dialogs from script lines in unit tests, and what the user was told.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mfc/afx_controls.h"
#include "mfc/ui_host.h"
#include "support/script.h"
#include "win/script_input.h"
#include "win/transcript.h"
#include "win/unicode.h"

namespace dialog_test {

using test_support::Script;

// Whether the transcript shows an information box of the plug-in with the text.
inline bool Told(const std::wstring& text, const std::wstring& caption = L"Kovrin") {
  return win::Transcript_Text().find(L"[消息框 " + caption + L"] " + text) != std::wstring::npos;
}

inline std::string Script_Error() { return win::Wide_To_Utf8(win::Script_Failure()); }

// The control that has the focus and its selection after each OK press, to see where a refusal leaves the user.
struct Focus_Record {
  int control = 0;
  int first = -1, last = -1;
};

template <class Dialog>
class Ok_Probe : public Dialog {
 public:
  std::vector<Focus_Record> after_ok;
  CString caption;

 protected:
  void OnOK() override {
    this->GetWindowText(caption);
    Dialog::OnOK();
    Focus_Record r;
    if (CWnd* focus = CWnd::GetFocus()) {
      r.control = focus->GetDlgCtrlID();
      const auto selection = static_cast<DWORD>(focus->SendMessage(EM_GETSEL));
      r.first = LOWORD(selection);
      r.last = HIWORD(selection);
    }
    after_ok.push_back(r);
  }
};

}  // namespace dialog_test
