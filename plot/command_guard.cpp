#include "plot/command_guard.h"

#include <cstring>
#include <cwchar>
#include <string>

#include "foundations/drawing_helper.h"
#include "gcad/ed/sysvars.h"
#include "win/code_page.h"
#include "win/win_files.h"

Command_Guard& Begin_Command(Command_Guard& guard) {
  guard.Saved_Echo.restype = RTSHORT;
  guard.Saved_Echo.resval.rint = 0;
  if (gcedGetVar(L"CMDECHO", &guard.Saved_Echo) != RTNORM) {
    guard.Saved_Echo.restype = RTSHORT;
    guard.Saved_Echo.resval.rint = 1;
  }
  resbuf off{nullptr, RTSHORT, {}};
  off.resval.rint = 0;
  (void)gcedSetVar(L"CMDECHO", &off);
  Switch_To_Paper_Space();
  return guard;
}

void End_Command(const Command_Guard& guard) { (void)gcedSetVar(L"CMDECHO", &guard.Saved_Echo); }

Command_Frame::Command_Frame() { Begin_Command(guard_); }
Command_Frame::~Command_Frame() { End_Command(guard_); }

Restore_Filedia::~Restore_Filedia() { (void)G_Drawing_Helper.Set_Int_Var(L"FILEDIA", 1); }

namespace {

// The path as the ANSI file functions would see it, sized from the converted length. A character the code
// page lacks would name another file or none, so such a path is refused; the round trip finds it.
bool To_Ansi_Path(const wchar_t* path, std::string& out) {
  if (path == nullptr) return false;
  const int size = WideCharToMultiByte(CP_ACP, 0, path, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return false;
  out.assign(static_cast<std::size_t>(size), '\0');
  if (WideCharToMultiByte(CP_ACP, 0, path, -1, out.data(), size, nullptr, nullptr) != size) return false;
  out.resize(std::strlen(out.c_str()));
  if (win::Ansi_To_Wide(out) != std::wstring_view(path)) {
    gcutPrintf(L"\n路径含系统代码页无法表示的字符，已跳过此文件：%s\n", path);
    return false;
  }
  return true;
}

// The narrow C runtime hands the ANSI name back to the wide file system.
std::FILE* Open_Ansi(const std::string& ansi, const wchar_t* mode) {
  const std::wstring wide = win::Ansi_To_Wide(ansi);
  return _wfopen(wide.c_str(), mode);
}

}  // namespace

std::FILE* Open_File_For_Write(const wchar_t* path) {
  std::string ansi;
  if (!To_Ansi_Path(path, ansi)) return nullptr;
  return Open_Ansi(ansi, L"wb");
}

Whole_File Read_Whole_File(const wchar_t* path) {
  Whole_File result;
  std::string ansi;
  if (!To_Ansi_Path(path, ansi)) return result;
  std::FILE* file = Open_Ansi(ansi, L"rb");
  if (file == nullptr) return result;
  long length = -1;
  if (std::fseek(file, 0, SEEK_END) == 0) length = std::ftell(file);
  if (length > 20 && std::fseek(file, 0, SEEK_SET) == 0) {
    auto bytes = std::make_unique<unsigned char[]>(static_cast<std::size_t>(length));
    if (std::fread(bytes.get(), 1, static_cast<std::size_t>(length), file) == static_cast<std::size_t>(length)) {
      result.Bytes = std::move(bytes);
      result.Length = static_cast<std::size_t>(length);
    }
  }
  std::fclose(file);
  return result;
}
