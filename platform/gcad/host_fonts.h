// The font files of a host installation and of the Windows Fonts folder, and the stand-in's SHX files.
#pragma once

#include <string>
#include <vector>

namespace gcad_host {

// One SHX font the host installation ships.
struct Shipped_Shx {
  const wchar_t* file;
  bool big;
};
const std::vector<Shipped_Shx>& Shipped_Shx_Fonts();

// The bytes of a stand-in SHX file (docs/text-metrics.md): a first line naming its kind, then its name.
std::string Shx_File_Bytes(const std::wstring& name, bool big);
// Writes an SHX file whole; false when it could not be written.
[[nodiscard]] bool Write_Shx_File(const std::wstring& path, const std::wstring& name, bool big);

// The support folders as the host lists them in ACADPREFIX: the profile's "ACAD" value when set, else the
// installation's list, each folder with its final "\" and the user's folders under %roamablerootfolder% and
// %localrootfolder%.
std::wstring Support_Path_List();
// The folders of the support path as the host searches them, the user's root folders put in for
// %RoamableRootFolder% and %LocalRootFolder%, in their order, without a closing "\".
std::vector<std::wstring> Support_Folders();

// Puts the host's SHX fonts into its Fonts folder, and the installed CJK collection and a few TrueType files
// into the Windows Fonts folder, where they are missing; false with the file that could not be written.
[[nodiscard]] bool Install_Font_Files(std::wstring& failed);

}  // namespace gcad_host
