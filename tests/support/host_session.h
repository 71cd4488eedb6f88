// A host session for unit tests: a fresh prefix, the host's variables and services, one document.
#pragma once

#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace test_support {

class Host_Session {
 public:
  explicit Host_Session(int year = 2025, const std::wstring& vernum = L"");
  ~Host_Session();
  const Temp_Folder& prefix() const { return prefix_; }
  // Names of the commands of a group, in the order they were added.
  std::vector<std::wstring> Group(const std::wstring& group) const;
  bool Knows(const std::wstring& command) const;

 private:
  Temp_Folder prefix_;
};

}  // namespace test_support
