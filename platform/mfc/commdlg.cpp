// The common dialogs, answered by the scripted user: "@file" and "@colour".
#include "mfc/commdlg.h"

#include <cstdlib>
#include <cwchar>

#include "win/script_input.h"
#include "win/transcript.h"
#include "win/unicode.h"
#include "win/vfs.h"

namespace {

// A bare action with no argument counts as a cancel, and the word itself matches in any case.
bool Is_Cancel(const win::Script_Line& a) { return a.args.empty() || win::To_Lower(a.args[0]) == L"cancel"; }

}  // namespace

CFileDialog::CFileDialog(BOOL open, LPCWSTR defaultExt, LPCWSTR fileName, DWORD flags, LPCWSTR filter, CWnd*)
    : open_(open), default_ext_(defaultExt), path_(fileName), filter_(filter) {
  m_ofn.Flags = flags;
}

// The path given to the constructor is logged first as the suggestion, and path_ is replaced only
// on success, so a cancel leaves it as it was.
std::intptr_t CFileDialog::DoModal() {
  const std::wstring title = m_ofn.lpstrTitle ? m_ofn.lpstrTitle : (open_ ? L"打开" : L"另存为");
  win::Transcript_Event(L"[文件对话框 " + title + L"] " + path_.Str());
  auto a = win::Script_Take_Action({L"file"}, L"file dialog \"" + title + L"\"");
  if (!a || Is_Cancel(*a)) return IDCANCEL;
  std::wstring path = win::Script_Path(a->args[0]);
  // A name without extension takes the default one, as the dialog adds it.
  const auto slash = path.find_last_of(L"\\/");
  // Only the part after the last slash is searched for a dot, since a folder may have one: with
  // default extension "txt", "C:\v1.2\plan" becomes "C:\v1.2\plan.txt".
  const auto name = slash == std::wstring::npos ? path : path.substr(slash + 1);
  if (!default_ext_.IsEmpty() && name.find(L'.') == std::wstring::npos) path += L"." + default_ext_.Str();
  path_ = CString(win::Full_Windows_Path(path));
  win::Transcript_Event(L"[文件对话框 " + title + L"] -> " + path_.Str());
  return IDOK;
}

// Without a backslash ReverseFind gives -1, so Mid(0) returns the whole path.
CString CFileDialog::GetFileName() const {
  const int slash = path_.ReverseFind(L'\\');
  return path_.Mid(slash + 1);
}

CString CFileDialog::GetFileExt() const {
  const CString name = GetFileName();
  const int dot = name.ReverseFind(L'.');
  return dot < 0 ? CString() : name.Mid(dot + 1);
}

// Cuts at the last dot only: "a.tar.gz" has the title "a.tar" and the extension "gz".
CString CFileDialog::GetFileTitle() const {
  const CString name = GetFileName();
  const int dot = name.ReverseFind(L'.');
  return dot < 0 ? name : name.Left(dot);
}

std::intptr_t CColorDialog::DoModal() {
  auto a = win::Script_Take_Action({L"colour"}, L"colour chooser");
  if (!a || Is_Cancel(*a)) return IDCANCEL;
  int rgb[3] = {};
  for (int i = 0; i < 3; ++i) {
    wchar_t* end = nullptr;
    const long v =
        i < static_cast<int>(a->args.size()) ? std::wcstol(a->args[static_cast<std::size_t>(i)].c_str(), &end, 10) : -1;
    // A missing argument leaves end null, which must be tested before *end is read. Trailing
    // characters, as in "12a", leave *end nonzero and are refused.
    if (end == nullptr || *end != 0 || v < 0 || v > 255) {
      win::Script_Fail(L"script line " + std::to_wstring(a->number) +
                       L": @colour takes R G B from 0 to 255, or cancel");
      return IDCANCEL;
    }
    rgb[i] = static_cast<int>(v);
  }
  // Set only after the three parts have passed, so a failed or cancelled choice keeps the earlier
  // colour.
  colour_ = RGB(rgb[0], rgb[1], rgb[2]);
  return IDOK;
}
