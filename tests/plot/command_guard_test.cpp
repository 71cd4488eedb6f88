/*
 * Checks that a command changes host variables only for its own duration, and that the file
 * helpers handle binary data, short files and unrepresentable paths. Tests open a host session
 * first, because the variables, the C: paths and the transcript are used through it. The file
 * tests write with one helper and read back with the other, so both must agree on the bytes.
 */
#include "plot/command_guard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "gcad/ed/sysvars.h"
#include "support/host_session.h"
#include "win/code_page.h"
#include "win/transcript.h"
#include "win/win_files.h"

namespace {

// CMDECHO is sampled between Begin_Command and End_Command and returned, so the caller can check
// the value inside after the guard has ended. Both exits call End_Command themselves.
int Guarded_Command(bool early) {
  Command_Guard guard;
  Begin_Command(guard);
  const int inside = gcad_host::Int_Var(L"CMDECHO");
  if (early) {
    End_Command(guard);
    return inside;
  }
  End_Command(guard);
  return inside;
}

TEST(Command_Guard, EchoIsOffInsideAndRestoredOnEveryWayOut) {
  test_support::Host_Session host;
  for (const int before : {0, 1}) {
    for (const bool early : {false, true}) {
      // Starting from 0 as well as 1 tells a true restore from code that simply switches echo back
      // on.
      gcad_host::Force_Int_Var(L"CMDECHO", before);
      EXPECT_EQ(Guarded_Command(early), 0);
      EXPECT_EQ(gcad_host::Int_Var(L"CMDECHO"), before) << early;
    }
  }
}

TEST(Command_Guard, FilediaComesBackAfterTheScope) {
  test_support::Host_Session host;
  gcad_host::Force_Int_Var(L"FILEDIA", 0);
  {
    Restore_Filedia guard;
    EXPECT_EQ(gcad_host::Int_Var(L"FILEDIA"), 0);
  }
  // The variable started at 0 yet ends at 1: the guard's destructor sets FILEDIA on rather than
  // putting the earlier value back.
  EXPECT_EQ(gcad_host::Int_Var(L"FILEDIA"), 1);
}

// A failed ASSERT leaves only this helper, so the calling test still runs on.
void Write(const wchar_t* path, const std::string& bytes) {
  std::FILE* file = Open_File_For_Write(path);
  ASSERT_NE(file, nullptr) << path;
  ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
  ASSERT_EQ(std::fclose(file), 0);
}

TEST(File_Helpers, FilesOfMoreThanTwentyBytesAreReadWhole) {
  test_support::Host_Session host;
  // The limit lies between 20 and 21 bytes; a file at or below it yields null Bytes and Length 0,
  // just as an empty one does.
  const std::pair<std::size_t, bool> cases[] = {{0, false}, {20, false}, {21, true}, {5000, true}};
  for (const auto& [length, read] : cases) {
    std::string bytes(length, 'x');
    // Since 7 is odd, 256 steps pass through every byte value, so the long case includes zeros and
    // line ends that text handling would damage.
    for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>(i * 7);
    Write(L"C:\\图纸.bin", bytes);
    const Whole_File file = Read_Whole_File(L"C:\\图纸.bin");
    EXPECT_EQ(file.Bytes != nullptr, read) << length;
    EXPECT_EQ(file.Length, read ? length : 0u);
    if (read) {
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.Bytes.get()), file.Length), bytes);
    }
  }
  EXPECT_EQ(Read_Whole_File(L"C:\\missing.bin").Bytes, nullptr);
}

TEST(File_Helpers, WritingTruncatesAnOlderLongerFile) {
  test_support::Host_Session host;
  Write(L"C:\\a.bin", std::string(100, 'a'));
  // Appending would give 130 bytes and overwriting in place 100; only truncation gives 30, which
  // is still long enough to be read.
  Write(L"C:\\a.bin", std::string(30, 'b'));
  const Whole_File file = Read_Whole_File(L"C:\\a.bin");
  EXPECT_EQ(file.Length, 30u);
}

TEST(File_Helpers, APathTheCodePageCannotHoldIsNotOpenedAndIsReported) {
  test_support::Host_Session host;
  // Code page 936 has no Thai letters, so the path below cannot be converted without loss.
  win::Set_Ansi_Code_Page(936);
  const wchar_t* path = L"C:\\ไทย.bin";
  win::Transcript_Clear();
  EXPECT_EQ(Open_File_For_Write(path), nullptr);
  // A lossy conversion would put a question mark for each of the three letters and create a file
  // under that wrong name.
  EXPECT_EQ(GetFileAttributesW(L"C:\\???.bin"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetFileAttributesW(path), INVALID_FILE_ATTRIBUTES);
  const std::wstring said = win::Transcript_Text();
  EXPECT_NE(said.find(path), std::wstring::npos) << said;
  // Cleared again so that the line count below covers the failed read alone.
  win::Transcript_Clear();
  EXPECT_EQ(Read_Whole_File(path).Bytes, nullptr);
  const std::wstring again = win::Transcript_Text();
  EXPECT_EQ(std::count(again.begin(), again.end(), L'\n'), 2) << again;
}

}  // namespace
