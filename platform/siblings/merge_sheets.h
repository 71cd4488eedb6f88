// The merge both PDF back-ends share: the sheets' pages in list order into one file, a bookmark per sheet.
#pragma once

#include <string>
#include <vector>

namespace siblings {

struct Merge_Sheet {
  std::wstring path;   // Windows path, as handed over
  std::wstring title;  // the bookmark's title
};

// Writes every page of every sheet, in order, into the target, with one bookmark per sheet pointing at its
// first page. The target is written whole or not at all: a sheet that is missing or no PDF, or a write that
// fails, leaves no target. Empty when written, else why (for the user, naming the file).
std::wstring Merge_Sheets(const std::vector<Merge_Sheet>& sheets, const std::wstring& target);

// True when "itextsharp.dll", which the suite's merge needs, lies in the folder (a Windows path).
bool Has_Support_File(const std::wstring& folder);

// Where a Windows path of the virtual drives lies; GCADHOST_PREFIX names the prefix, as for every program the
// host starts. False (and why) when a drive path is given and no prefix is known.
bool Use_Host_Prefix(std::wstring& why);

}  // namespace siblings
