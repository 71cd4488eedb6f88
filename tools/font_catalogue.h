// The font files the host can find on this computer: TrueType files and collection faces, SHX and big fonts.
#pragma once

#include <memory>
#include <vector>

#include "mfc/afx_arrays.h"
#include "mfc/cstring.h"

// One font file that can be found, under the name a text style uses for it.
class TTF_SHX : public CObject {
 public:
  ~TTF_SHX() override = default;
  CString Path;       // the file holding the font (a face's collection file)
  CString File_Name;  // as found; a collection face is its full name plus ".ttf"
  CString Key;        // File_Name without its last extension, lower-cased
};

// One TrueType collection while the TrueType scan runs.
class TTC : public CObject {
 public:
  ~TTC() override = default;
  CString Path;
  CString File_Name;
  std::vector<CString> Face_Names;  // each a full face name plus ".ttf", in the collection's order
};

using Font_List = std::vector<std::unique_ptr<TTF_SHX>>;
using Collection_List = std::vector<std::unique_ptr<TTC>>;

class Font_Catalogue {
 public:
  Font_List TrueType_Fonts;  // sorted by key; equal keys all stay
  Font_List Shx_Fonts;       // sorted by key, one per key
  Font_List Big_Fonts;       // sorted by key, one per key

  // Scans the folders and reads the files again.
  void Refresh();
  // The first entry named so (without case): TrueType first, then SHX, then big fonts; null when none.
  const TTF_SHX* Find(const CString& file_name) const;
};

// True for an empty name (a style naming no file misses nothing) or a name the catalogue finds.
bool Find_Font_File(const Font_Catalogue& catalogue, const CString& file_name);

// The Windows Fonts folder, then every existing folder of ACADPREFIX; SHX files split by their first line.
void Scan_Shx_Fonts(Font_List& normal, Font_List& big);
// The .ttf files and the collection faces of the Windows Fonts folder.
void Scan_Ttf_Files(Font_List& list);
// One record per collection of the Windows Fonts folder that yields a face name.
void Scan_Ttc_Files(Collection_List& list);
// The full names of the collection's fonts plus ".ttf"; false (and no names) when none can be read. Every
// count, offset and length is checked against the file's size before it is followed: a damaged file gives none.
[[nodiscard]] bool Read_Font_Face_Names(const CString& path, std::vector<CString>& names);

// Stable, ascending by key as UTF-16 code units.
void Sort_Font_List(Font_List& list);
// Of each group of equal keys (without case) only the last entry stays.
void Remove_Duplicate_Fonts(Font_List& list);

// Orders texts by their UTF-16 code units, as the host's lists compare: negative, 0 or positive.
int Compare_Utf16(const CString& a, const CString& b);
