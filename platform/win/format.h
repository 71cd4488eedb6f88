// printf-style formatting with the rules of the Windows wide printf family.
#pragma once

#include <cstdarg>
#include <string>

namespace win {

// %s and %c take wide arguments, %S and %C narrow ones (in the ANSI code page), %I64d a 64-bit integer.
std::wstring Format_V(const wchar_t* format, va_list args);
std::wstring Format(const wchar_t* format, ...);

}  // namespace win
