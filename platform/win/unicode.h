// UTF-8 and wide strings of the virtual Windows (wide characters are whole code points here).
#pragma once

#include <string>
#include <string_view>

namespace win {

std::wstring Utf8_To_Wide(std::string_view text);
std::string Wide_To_Utf8(std::wstring_view text);
// UTF-16 code units, as a Windows wide string holds them: characters beyond U+FFFF become surrogate pairs; an
// unpaired surrogate is kept as it is, as Windows keeps it.
std::u16string Wide_To_Utf16(std::wstring_view text);
std::wstring Utf16_To_Wide(std::u16string_view units);

// Case folding as the file system and the registry compare names.
wchar_t Fold_Case(wchar_t c);
bool Equal_No_Case(std::wstring_view a, std::wstring_view b);
std::wstring To_Lower(std::wstring_view text);

}  // namespace win
