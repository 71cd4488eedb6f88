// The host's tab dialog: pages are child dialogs laid over the tab control's display area.
#include "mfc/gcui_dialogs.h"

#include "win/script_input.h"

// A dialog destroyed in the middle of a command still takes back its hidden-dialog entry, so
// pushes and pops stay paired.
CGcUiDialog::~CGcUiDialog() {
  if (editing_) win::Script_Pop_Hidden_Dialog();
}

// The editing_ flag makes a second begin do nothing, so a dialog has at most one entry pushed.
// Without a window the caption in that entry stays empty and the template number identifies the
// dialog.
void CGcUiDialog::BeginEditorCommand() {
  if (editing_) return;
  editing_ = true;
  CString caption;
  if (m_hWnd != nullptr) GetWindowText(caption);
  win::Script_Push_Hidden_Dialog(L"dialog \"" + std::wstring(caption.GetString()) + L"\" (template " +
                                 std::to_wstring(m_nIDTemplate) + L")");
  if (m_hWnd != nullptr) ShowWindow(SW_HIDE);
}

// Does nothing unless a command was begun. FALSE ends the command but leaves the window hidden.
void CGcUiDialog::CompleteEditorCommand(BOOL restoreDialogs) {
  if (!editing_) return;
  editing_ = false;
  win::Script_Pop_Hidden_Dialog();
  if (restoreDialogs && m_hWnd != nullptr) ShowWindow(SW_SHOW);
}

void CGcUiDialog::CancelEditorCommand() { CompleteEditorCommand(TRUE); }

BEGIN_MESSAGE_MAP(CGcUiTabMainDialog, CGcUiDialog)
END_MESSAGE_MAP()

int CGcUiTabMainDialog::AddTab(int index, LPCWSTR title, UINT templateId, CGcUiTabChildDialog* page) {
  if (tab_ == nullptr || tab_->m_hWnd == nullptr || page == nullptr) return -1;
  // Set before Create, so code that runs during the page's creation can already use GetMainDialog.
  page->main_ = this;
  if (!page->Create(templateId, this)) return -1;
  const int at = tab_->InsertItem(index, title);
  // The vector follows the tab control's order, because Show_Page compares its positions with
  // GetCurSel.
  tabs_.insert(tabs_.begin() + std::clamp(at, 0, static_cast<int>(tabs_.size())), Tab{title, templateId, page});
  // The page covers the tab's display area, in this dialog's client coordinates.
  RECT area;
  tab_->GetWindowRect(&area);
  ScreenToClient(&area);
  tab_->AdjustRect(FALSE, &area);
  page->MoveWindow(&area, FALSE);
  Show_Page(tab_->GetCurSel());
  return at;
}

int CGcUiTabMainDialog::GetActiveTab() const { return tab_ ? tab_->GetCurSel() : -1; }

void CGcUiTabMainDialog::SetActiveTab(int index) {
  if (tab_ == nullptr) return;
  tab_->SetCurSel(index);
  Show_Page(index);
}

CGcUiTabChildDialog* CGcUiTabMainDialog::Page(int index) const {
  return index >= 0 && index < static_cast<int>(tabs_.size()) ? tabs_[static_cast<std::size_t>(index)].page : nullptr;
}

void CGcUiTabMainDialog::Show_Page(int index) {
  for (int i = 0; i < static_cast<int>(tabs_.size()); ++i) {
    CGcUiTabChildDialog* page = tabs_[static_cast<std::size_t>(i)].page;
    const bool active = i == index;
    // Only pages whose visibility must change are touched, so OnTabActivation is not repeated for
    // a page already in the right state.
    if (((page->GetStyle() & WS_VISIBLE) != 0) != active) {
      page->ShowWindow(active ? SW_SHOW : SW_HIDE);
      page->OnTabActivation(active);
    }
  }
}

BOOL CGcUiTabMainDialog::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* h = reinterpret_cast<const NMHDR*>(lParam);
  const bool switched = h && tab_ && h->hwndFrom == tab_->m_hWnd && h->code == TCN_SELCHANGE;
  if (switched) Show_Page(tab_->GetCurSel());
  const BOOL handled = CGcUiDialog::OnNotify(wParam, lParam, result);
  // Runs after the base handler and reads the selection again, since that handler may have moved
  // it.
  if (switched) OnTabChanged(tab_->GetCurSel());
  return handled || switched;
}
