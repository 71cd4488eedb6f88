// The install path the user typed, checked before anything is created or written.
#pragma once

#include <string>

// The default install folder: under Program Files, where only administrators can replace the modules that
// every user's host loads.
constexpr const char* kDefault_Install_Path = "C:\\Program Files\\Kovrin";

// On success folder is the typed path without one trailing backslash and with "\K-BatchPlot" appended. An empty
// path, a path that is not absolute, and one whose files would not fit the installer's 260-character buffers
// are refused: message then says why, in the system's code page, naming the path.
[[nodiscard]] bool Check_Install_Path(const std::string& typed, std::string& folder, std::string& message);
