#include "gcad/plot/whole_file.h"

#include <unistd.h>

#include <cstdio>

#include "win/folder_cache.h"
#include "win/unicode.h"
#include "win/vfs.h"

namespace gcad_plot {

namespace {

std::wstring Named(const wchar_t* what, const std::string& path) { return what + win::Utf8_To_Wide(path); }

// The passing file removed after a failed write.
void Remove_Passing(const std::string& temp) {
  const win::Entry_Change gone({temp});
  std::remove(temp.c_str());
}

}  // namespace

Status Write_Whole_File(const std::string& path, std::string_view bytes) {
  const std::string temp = path + ".tmp" + std::to_string(::getpid());
  // The folder gains the passing name and, at the end, the file: its kept listing follows both.
  std::FILE* f = nullptr;
  if (!win::Take_Fault(win::Fault::Open)) {
    const win::Entry_Change made({temp});
    f = std::fopen(temp.c_str(), "wb");
  }
  if (!f) return Status(Plot_Error::Open_Failed, Named(L"cannot create the plot file ", path));
  // The bytes are all in memory: written in one call, with no buffer to make (nor the stat that sizes it).
  (void)std::setvbuf(f, nullptr, _IONBF, 0);
  const bool written =
      !win::Take_Fault(win::Fault::Write) && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  const bool closed = std::fclose(f) == 0;
  if (!written || !closed) {
    Remove_Passing(temp);
    return Status(Plot_Error::Write_Failed, Named(L"cannot write the plot file ", path));
  }
  bool renamed = false;
  if (!win::Take_Fault(win::Fault::Rename) && !win::Is_Held(path)) {
    const win::Entry_Change moved({temp, path});
    renamed = std::rename(temp.c_str(), path.c_str()) == 0;
  }
  if (!renamed) {
    Remove_Passing(temp);
    return Status(Plot_Error::Rename_Failed, Named(L"cannot give the plot file its name ", path));
  }
  return Status::Ok();
}

Status Read_Whole_File(const std::string& path, std::string& bytes) {
  bytes.clear();
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return Status(Plot_Error::Bad_File, Named(L"cannot read ", path));
  // Read in large blocks: the files are read again whenever their stamps cannot be trusted.
  char block[65536];
  std::size_t got = 0;
  while ((got = std::fread(block, 1, sizeof block, f)) > 0) bytes.append(block, got);
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) return Status(Plot_Error::Bad_File, Named(L"cannot read ", path));
  return Status::Ok();
}

}  // namespace gcad_plot
