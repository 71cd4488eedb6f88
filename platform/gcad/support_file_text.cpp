/*
 * Writes a support file through a temporary file beside it, and parses one number out of such a
 * file's text. Both report failure by returning false.
 */
#include "gcad/support_file_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "win/vfs.h"

namespace gcad_host {

bool Write_Whole_Text(const std::wstring& path, const std::string& text) {
  const std::string target = win::To_Host_Path(path);
  const std::string temporary = target + ".tmp";
  {
    // The block closes the stream before the rename.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << text;
    if (!out.flush()) {
      out.close();
      std::remove(temporary.c_str());
      return false;
    }
  }
  // The rename replaces the target in one step; if it fails, the old file stays.
  if (std::rename(temporary.c_str(), target.c_str()) == 0) return true;
  std::remove(temporary.c_str());
  return false;
}

bool Parse_Support_Number(std::string_view text, double& value) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  // from_chars takes neither blanks nor a leading '+', so they are cut off first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text has to be used: "1.5x" is refused, though `value` may have been set by then.
  return ec == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

}  // namespace gcad_host
