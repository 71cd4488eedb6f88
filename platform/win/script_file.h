// The script file of a headless program (gcadhost, setup): read whole before anything runs, and refused when it
// is not text.
#pragma once

#include <string>

namespace win {

// The script at `path` ("-": standard input) as text; false with a message naming it for a folder, a file that
// cannot be read, or bytes that are not UTF-8 text (with the line of the first).
bool Read_Script(const std::string& path, std::wstring& text, std::string& error);

}  // namespace win
