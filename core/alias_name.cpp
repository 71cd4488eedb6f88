#include "core/alias_name.h"

#include "win/code_page.h"

namespace {

bool Is_Control(wchar_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// Blanks a user can type or paste besides the control characters: the ASCII and the full-width blank and
// the other spaces of Unicode.
bool Is_Blank(wchar_t c) {
  return c == L' ' || c == 0x3000 || c == 0x00A0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200B) || c == 0x2028 ||
         c == 0x2029 || c == 0x202F || c == 0x205F || c == 0xFEFF;
}

// Whether the settings file, written in the ANSI code page, gives the character back as it was.
bool Code_Page_Holds(wchar_t c) {
  if (GetACP() == CP_UTF8) return true;  // every character; Windows refuses the check for UTF-8
  BOOL substituted = FALSE;
  const int bytes = WideCharToMultiByte(CP_ACP, 0, &c, 1, nullptr, 0, nullptr, &substituted);
  return bytes > 0 && !substituted;
}

}  // namespace

CString Alias_Name_Fault(const CString& name) {
  CString fault;
  for (int i = 0; i < name.GetLength(); ++i) {
    const wchar_t c = name[i];
    if (c == L'[' || c == L']' || c == L';') {
      fault.Format(L"含有字符 \"%c\"", c);
    } else if (c == L' ') {
      fault = L"含有空格";
    } else if (c == 0x3000) {
      fault = L"含有全角空格";
    } else if (Is_Blank(c)) {
      fault.Format(L"含有空白字符 (U+%04X)", static_cast<unsigned>(c));
    } else if (Is_Control(c)) {
      fault.Format(L"含有控制字符 (U+%04X)", static_cast<unsigned>(c));
    } else if (!Code_Page_Holds(c)) {
      fault.Format(L"含有当前代码页无法保存的字符 \"%c\"", c);
    }
    if (!fault.IsEmpty()) return fault;
  }
  if (name.GetLength() > kMax_Alias_Length) fault.Format(L"超过 %d 个字符", kMax_Alias_Length);
  return fault;
}
