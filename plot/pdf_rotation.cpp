#include "plot/pdf_rotation.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "plot/command_guard.h"
#include "win/win_files.h"

namespace {

// Keys that start within this many bytes of either end are not searched.
constexpr std::size_t kEdge = 20;

// The first match starting at an offset in [kEdge, end), or npos.
std::size_t Find(std::string_view bytes, std::string_view pattern, std::size_t end) {
  const std::size_t found = bytes.find(pattern, kEdge);
  return found < end ? found : std::string_view::npos;
}

}  // namespace

void Rotate_Pdf(const wchar_t* path, int angle) {
  const Whole_File file = Read_Whole_File(path);
  if (file.Bytes == nullptr) return;
  const std::string_view bytes(reinterpret_cast<const char*>(file.Bytes.get()), file.Length);
  if (bytes.size() <= 2 * kEdge) return;
  const std::size_t end = bytes.size() - kEdge;

  std::size_t drops[2] = {std::string_view::npos, std::string_view::npos};
  drops[0] = Find(bytes, " /MediaBox", end);
  if (angle != 90) drops[1] = Find(bytes, " /Resources", end);
  const std::size_t rotate = Find(bytes, "/Rotate 0", end);
  if (rotate == std::string_view::npos) return;
  // A blank missing before the key would lengthen the file and move every offset the cross-reference
  // table records: such a file is left as it is.
  const std::size_t wanted = angle == 90 ? 1 : 2;
  for (std::size_t i = 0; i < wanted; ++i)
    if (drops[i] == std::string_view::npos || drops[i] >= rotate) return;

  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < rotate; ++i)
    if (i != drops[0] && i != drops[1]) out += bytes[i];
  out += angle == 90 ? "/Rotate 90" : "/Rotate 270";
  out.append(bytes.substr(rotate + 9));

  // Written beside the file and moved over it, so a failed write never leaves half a PDF.
  const std::wstring temp = std::wstring(path) + L".kvrot";
  std::FILE* handle = Open_File_For_Write(temp.c_str());
  if (handle == nullptr) return;
  bool ok = std::fwrite(out.data(), 1, out.size(), handle) == out.size();
  ok = std::fclose(handle) == 0 && ok;
  if (!ok || !MoveFileExW(temp.c_str(), path, MOVEFILE_REPLACE_EXISTING)) (void)DeleteFileW(temp.c_str());
}

void Rotate_Pdf_If_Needed(const wchar_t* path, int angle) { Rotate_Pdf(path, angle); }
