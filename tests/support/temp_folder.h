// A fresh folder per test, removed afterwards; optionally the virtual Windows prefix of the test.
#pragma once

#include <string>

namespace test_support {

class Temp_Folder {
 public:
  Temp_Folder();
  ~Temp_Folder();
  Temp_Folder(const Temp_Folder&) = delete;
  Temp_Folder& operator=(const Temp_Folder&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Makes this folder the prefix of the virtual Windows (C: drive, registry) with the default user.
void Use_As_Prefix(const Temp_Folder& folder);

std::string Read_File(const std::string& path);
void Write_File(const std::string& path, const std::string& bytes);
bool File_Exists(const std::string& path);
// Makes a file impossible to remove or replace, as a file open in a viewer is on Windows; false where the
// file system cannot.
bool Set_Locked(const std::string& path, bool locked);

}  // namespace test_support
