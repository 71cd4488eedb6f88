/*
 * Answers file dialogs from the script instead of a window, and names the module that calls in.
 * Both dialog functions go through Ask, which writes request and answer to the transcript and
 * stores the full Windows path in a result node. Ask_Command_File chooses between that dialog and
 * a command line prompt by the FILEDIA variable, and both ways give the same form of path.
 */
#include "gcad/ed/file_dialogs.h"

#include <dlfcn.h>

#include <cstdlib>
#include <cwchar>
#include <string>

#include "gcad/ed/command_line.h"
#include "gcad/ed/sysvars.h"
#include "win/file_dialogs.h"
#include "win/script_input.h"
#include "win/transcript.h"
#include "win/unicode.h"
#include "win/vfs.h"

namespace {

// The copy comes from malloc, terminator included, because the string is later released with free.
wchar_t* Copy(const std::wstring& text) {
  auto* out = static_cast<wchar_t*>(std::malloc((text.size() + 1) * sizeof(wchar_t)));
  std::wmemcpy(out, text.c_str(), text.size() + 1);
  return out;
}

int Ask(const GCHAR* title, const GCHAR* defaultName, resbuf* result) {
  const std::wstring shown = title ? title : L"";
  win::Transcript_Event(L"[文件对话框 " + shown + L"] " + (defaultName ? defaultName : L""));
  auto answer = win::Script_Take_Action({L"file"}, L"file dialog \"" + shown + L"\"");
  // No action, no argument and the word cancel all end here, before result is touched.
  if (!answer || answer->args.empty() || win::To_Lower(answer->args[0]) == L"cancel") return RTCAN;
  const std::wstring path = win::Full_Windows_Path(win::Script_Path(answer->args[0]));
  win::Transcript_Event(L"[文件对话框 " + shown + L"] -> " + path);
  // A string already in the node is freed before it is replaced, so restype must be set on entry.
  if (result->restype == RTSTR) std::free(result->resval.rstring);
  result->restype = RTSTR;
  result->resval.rstring = Copy(path);
  return RTNORM;
}

}  // namespace

int gcedGetFileD(const GCHAR* title, const GCHAR* defaultName, const GCHAR*, int, resbuf* result) {
  if (result == nullptr) return RTERROR;
  return Ask(title, defaultName, result);
}

int gcedGetFileNavDialog(const GCHAR* title, const GCHAR* defaultName, const GCHAR*, const GCHAR*, int,
                         resbuf** result) {
  if (result == nullptr) return RTERROR;
  if (*result == nullptr) *result = gcutNewRb(RTSTR);
  return Ask(title, defaultName, *result);
}

// The caller's own shared object names the module, as the host knows each module by its file.
__attribute__((noinline)) const GCHAR* gcedGetAppName() {
  // One buffer per thread: the returned pointer holds until the same thread calls again.
  thread_local std::wstring name;
  Dl_info info{};
  // Because the function is not inlined, its return address lies in the caller's module.
  if (::dladdr(__builtin_return_address(0), &info) != 0 && info.dli_fname != nullptr) {
    char resolved[4096];
    const char* path = ::realpath(info.dli_fname, resolved) ? resolved : info.dli_fname;
    name = win::To_Windows_Path(path);
  } else {
    name.clear();
  }
  return name.c_str();
}

namespace gcad_host {

bool Ask_Command_File(const std::wstring& title, const std::wstring& extensions, const std::wstring& prompt,
                      std::wstring& path) {
  if (Int_Var(L"FILEDIA") == 1) {
    // RTNONE marks the node as holding no string, so Ask frees nothing.
    resbuf answer{nullptr, RTNONE, {}};
    if (gcedGetFileD(title.c_str(), L"", extensions.c_str(), 0, &answer) != RTNORM) return false;
    path = answer.resval.rstring;
    std::free(answer.resval.rstring);
    return true;
  }
  auto typed = Read_Prompt_Answer(prompt);
  if (!typed || typed->empty()) return false;
  path = win::Full_Windows_Path(win::Script_Path(*typed));
  return true;
}

}  // namespace gcad_host
