/*
 * Frames a load under test: the first call resets the transcript and the ".bad" copy, and the
 * second judges what has appeared in both since.
 */
#include "support/damaged_files.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "support/temp_folder.h"
#include "win/transcript.h"
#include "win/vfs.h"

namespace test_support {

void Put_Damaged_File(const std::wstring& path, const std::string& bytes) {
  win::Transcript_Clear();
  Write_File(win::To_Host_Path(path), bytes);
  (void)std::remove(win::To_Host_Path(path + L".bad").c_str());
}

void Expect_Damage_Told(const std::wstring& path, const std::string& bytes, bool damaged, const std::string& what) {
  const std::wstring said = win::Transcript_Text();
  const std::size_t line = said.find(L"< " + path + L" > 已损坏");
  EXPECT_EQ(line != std::wstring::npos, damaged) << what;
  // With nothing said, the inner find gives npos, and npos + 1 wraps to 0, so the outer search
  // simply finds nothing again.
  EXPECT_EQ(said.find(L"已损坏", said.find(L"已损坏") + 1), std::wstring::npos) << what << ": one line";
  const std::string copy = win::To_Host_Path(path + L".bad");
  EXPECT_EQ(File_Exists(copy), damaged) << what;
  if (damaged) {
    EXPECT_EQ(Read_File(copy), bytes) << what;
  }
}

}  // namespace test_support
