// ANSI code pages of the virtual Windows: conversions between multibyte text and wide strings.
#pragma once

#include <string>
#include <string_view>

#include "win/win_types.h"

#define CP_ACP 0
#define CP_OEMCP 1
#define CP_UTF8 65001

UINT GetACP();
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int length, LPWSTR out, int outLength);
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR text, int length, LPSTR out, int outLength,
                        LPCSTR defaultChar, BOOL* usedDefaultChar);

namespace win {

// The system's ANSI code page (936 unless the host is told otherwise).
void Set_Ansi_Code_Page(UINT codePage);

// Whole-string conversions; a character the code page lacks becomes its default character "?".
std::wstring Ansi_To_Wide(std::string_view text, UINT codePage = CP_ACP);
// usedDefaultChar, when given, tells whether any character was missing.
std::string Wide_To_Ansi(std::wstring_view text, UINT codePage = CP_ACP, bool* usedDefaultChar = nullptr);

// Appends the longest leading part of `text` that the code page holds exactly (each character reads back as
// itself), converted in one pass, and returns how many characters that is; the character there, if any, is to be
// converted on its own (the code page may lack it).
std::size_t Wide_To_Ansi_Exact(std::wstring_view text, UINT codePage, std::string& out);

// True when the code page is one iconv can convert (e.g. 936, 1252, 1251, 65001).
bool Is_Code_Page_Known(UINT codePage);

}  // namespace win
