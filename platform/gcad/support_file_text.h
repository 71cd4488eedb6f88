// What the host's support files (linetypes, hatch patterns) share: written whole, numbers read strictly.
#pragma once

#include <string>
#include <string_view>

namespace gcad_host {

// Writes `text` to a host path through "<path>.tmp" renamed over it: a support file is whole or untouched.
bool Write_Whole_Text(const std::wstring& path, const std::string& text);

// A number with blanks around it and an optional '+'; nothing else, and not inf or nan.
bool Parse_Support_Number(std::string_view text, double& value);

}  // namespace gcad_host
