// The ini file Kovrin.Ini: the host profiles the plug-in has started in and the scale proposals seen.
#pragma once

#include <vector>

#include "mfc/cstring.h"

class Ini_Record {
 public:
  std::vector<CString> First_List;    // carried through unchanged
  std::vector<CString> Profile_Keys;  // "year_PROFILE" of each start
  std::vector<CString> Third_List;    // carried through unchanged
  int Single_Scale_Asked = 0;
  int Batch_Scale_Asked = 0;

  Ini_Record() = default;
  Ini_Record(const Ini_Record&) = delete;
  Ini_Record& operator=(const Ini_Record&) = delete;
  // Writes the file back, so a user that leaves early still keeps it.
  ~Ini_Record();

  // Empties the lists and reads the file; a missing file leaves them empty.
  void Read();
  // Adds the current profile key when missing, then writes the whole file; failures go unnoticed.
  void Write();
};

// "%d_%s" of the host year and the host's profile name, blanks removed, upper case: 2025_MYPROFILE.
CString Make_Profile_Key(int host_year);
[[nodiscard]] bool Find_In_List_No_Case(const std::vector<CString>& list, const CString& text);
// True when the current profile key is not in the record's profile list.
[[nodiscard]] bool Is_New_Profile(const Ini_Record& record);
