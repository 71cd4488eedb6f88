// Plug-in files damaged on disk for unit tests: put in place, then checked for the one damage line and the copy.
#pragma once

#include <string>

namespace test_support {

// Puts the bytes at a Windows path of the session, with no ".bad" copy beside them and the transcript cleared.
void Put_Damaged_File(const std::wstring& path, const std::string& bytes);
// With damaged, that one command-line line named the file as damaged and "<path>.bad" holds the bytes; without,
// that nothing was said and no copy made.
void Expect_Damage_Told(const std::wstring& path, const std::string& bytes, bool damaged, const std::string& what);

}  // namespace test_support
