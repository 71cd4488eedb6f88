/*
 * Gives a test a directory of its own that goes away with its owner, lets that directory serve as
 * the root of the virtual Windows drive, and reads, writes, probes and locks files by their Linux
 * paths.
 */
#include "support/temp_folder.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "win/environment.h"
#include "win/vfs.h"
#include "win/win_registry.h"

namespace test_support {

Temp_Folder::Temp_Folder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kvtest-XXXXXX").string();
  // mkdtemp overwrites the six X's in the buffer it is given, so the name is stored only after the
  // call.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

Temp_Folder::~Temp_Folder() {
  std::error_code ec;
  // Rights come back first, because a folder left without them could be neither listed nor
  // emptied.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
  for (auto& entry : std::filesystem::recursive_directory_iterator(path_, ec))
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ec);
  std::filesystem::remove_all(path_, ec);
}

void Use_As_Prefix(const Temp_Folder& folder) {
  std::filesystem::create_directories(folder.path() + "/drive_c/users/gcad/AppData/Roaming");
  std::filesystem::create_directories(folder.path() + "/drive_c/users/gcad/Documents");
  win::Set_Prefix(folder.path());
  win::Set_Default_Environment(L"gcad");
  win::Load_Registry();
}

std::string Read_File(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  // A file that cannot be opened reads as an empty string, just like an empty file; File_Exists
  // tells them apart.
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void Write_File(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << bytes;
}

bool File_Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

bool Set_Locked(const std::string& path, bool locked) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
  int flags = 0;
  bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  // Only the immutable bit changes, the others staying as read. A file still locked cannot be
  // deleted with its folder, so unlock it first.
  flags = locked ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
  ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  ::close(fd);
  return ok;
}

}  // namespace test_support
