/*
 * Builds the catalogue of fonts found on the machine and looks up names in it. TrueType entries
 * come from the Windows Fonts folder, with the faces of TTC collections added under names read
 * from the files; SHX entries come from that folder and the host's support folders, split into
 * normal and big fonts by their first line. Lists are sorted by key, the lower-case name without
 * extension, and the SHX lists then lose their duplicates. Refresh must run before a lookup can
 * find anything, and it replaces all entries.
 */
#include "tools/font_catalogue.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>

#include "core/file_utils.h"
#include "core/folders.h"
#include "gcad/ed/sysvars.h"
#include "win/code_page.h"
#include "win/shell.h"
#include "win/unicode.h"
#include "win/win_files.h"

namespace {

// The first line of an SHX file is at most this long; a longer one tells nothing of the file.
constexpr DWORD kFirst_Line_Room = 255;

// Without a backslash ReverseFind gives -1, so Mid(0) returns the whole text.
CString Name_Of(const CString& path) { return path.Mid(path.ReverseFind(L'\\') + 1); }

// "Romans.SHX" gives "romans". Only the last dot counts, so dots inside a name survive.
CString Key_Of(const CString& file_name) {
  const int dot = file_name.ReverseFind(L'.');
  CString key = dot < 0 ? file_name : file_name.Left(dot);
  key.MakeLower();
  return key;
}

// The name is passed apart from the path because the two need not agree: a collection face has its
// own name but the path of the whole collection.
std::unique_ptr<TTF_SHX> Make_Entry(const CString& path, const CString& file_name) {
  auto entry = std::make_unique<TTF_SHX>();
  entry->Path = path;
  entry->File_Name = file_name;
  entry->Key = Key_Of(file_name);
  return entry;
}

bool Has_Extension(const CString& name, const wchar_t* extension) {
  // The extension is passed with its dot and must be four characters long.
  return name.GetLength() > 3 && name.Right(4).CompareNoCase(extension) == 0;
}

// The Windows Fonts folder as the shell names it; empty when it cannot.
CString Windows_Fonts_Folder() {
  wchar_t buffer[MAX_PATH] = {};
  if (SHGetFolderPathW(nullptr, CSIDL_FONTS, nullptr, SHGFP_TYPE_CURRENT, buffer) != S_OK) return CString();
  CString folder = buffer;
  Normalise_Path(folder);
  return folder;
}

// The host's support folders; the whole value is read, however long the list.
CString Support_Path_List() {
  resbuf rb{};
  if (gcedGetVar(L"ACADPREFIX", &rb) != RTNORM) return CString();
  CString list;
  if (rb.restype == RTSTR && rb.resval.rstring != nullptr) list = rb.resval.rstring;
  // The host allocates the string of a text variable and the caller has to free it; the text has
  // been copied into the list by now.
  if (rb.restype == RTSTR) std::free(rb.resval.rstring);
  return list;
}

// Pieces before each semicolon; once none is left, or the rest starts with one, the rest is the last piece.
std::vector<CString> Split_Support_List(const CString& list) {
  // "A;B;" gives "A", "B" and an empty last piece, and an empty list gives one empty piece. The
  // caller's path check decides which pieces are used.
  std::vector<CString> pieces;
  int start = 0;
  while (true) {
    const int semicolon = list.Find(L';', start);
    if (semicolon < 0 || semicolon == start) {
      pieces.push_back(list.Mid(start));
      return pieces;
    }
    pieces.push_back(list.Mid(start, semicolon - start));
    start = semicolon + 1;
  }
}

// A big font says "bigfont" in its first line; a file whose first line cannot be read is a normal font.
bool Is_Big_Font(const CString& path) {
  // Sharing read and write lets the file open while another program holds it open for either.
  const HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  char bytes[kFirst_Line_Room + 1] = {};
  DWORD read = 0;
  bool ok = ReadFile(file, bytes, kFirst_Line_Room, &read, nullptr) && read > 0;
  std::size_t length = read;
  if (ok) {
    const char* feed = std::find(bytes, bytes + read, '\n');
    if (feed != bytes + read) {
      length = static_cast<std::size_t>(feed - bytes);
    } else if (read == kFirst_Line_Room) {
      // No line feed in the room: the line is longer unless the file ends here.
      char more = 0;
      DWORD extra = 0;
      ok = ReadFile(file, &more, 1, &extra, nullptr) && extra == 0;
    }
  }
  // Closed ahead of the result check, so a failed read releases the handle too.
  CloseHandle(file);
  if (!ok) return false;
  CString line(win::Ansi_To_Wide(std::string_view(bytes, length)));
  // Lower case makes the search below independent of how the file spells the word.
  line.MakeLower();
  return line.Find(L"bigfont") >= 0;
}

std::vector<CString> Files_In(const CString& folder) {
  std::vector<CString> files;
  List_Files_Recursive(folder, files, false);
  return files;
}

// ---- the collection reader: every number is big-endian, every offset from the start of the file

class Font_File_Reader {
 public:
  explicit Font_File_Reader(const CString& path) {
    file_ = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
    // The size stays 0 for a file that did not open, so reads of one or more bytes are refused by
    // the range check.
    if (file_ == INVALID_HANDLE_VALUE) return;
    DWORD high = 0;
    const DWORD low = GetFileSize(file_, &high);
    size_ = (static_cast<std::uint64_t>(high) << 32) | low;
  }
  ~Font_File_Reader() {
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
  }
  Font_File_Reader(const Font_File_Reader&) = delete;
  Font_File_Reader& operator=(const Font_File_Reader&) = delete;

  bool Is_Open() const { return file_ != INVALID_HANDLE_VALUE; }
  // True when count bytes at offset lie inside the file.
  bool Fits(std::uint64_t offset, std::uint64_t count) const { return offset <= size_ && count <= size_ - offset; }

  // Reads exactly count bytes at offset; false for any range outside the file.
  bool Read(std::uint64_t offset, std::size_t count, std::string& bytes) {
    bytes.clear();
    // The offset limit comes from SetFilePointer, which takes a signed 32-bit distance when no
    // high part is given. Within it, 0xFFFFFFFF can only mean failure.
    if (!Fits(offset, count) || offset > 0x7FFFFFFFu) return false;
    if (SetFilePointer(file_, static_cast<LONG>(offset), nullptr, FILE_BEGIN) == 0xFFFFFFFFu) return false;
    // The buffer grows after the range check, so a length field from a damaged file cannot demand
    // more memory than the file is long.
    bytes.resize(count);
    DWORD read = 0;
    if (count > 0 && (!ReadFile(file_, bytes.data(), static_cast<DWORD>(count), &read, nullptr) || read != count))
      return false;
    return true;
  }
  bool U16(std::uint64_t offset, std::uint32_t& value) { return Number(offset, 2, value); }
  bool U32(std::uint64_t offset, std::uint32_t& value) { return Number(offset, 4, value); }

 private:
  bool Number(std::uint64_t offset, std::size_t width, std::uint32_t& value) {
    std::string bytes;
    if (!Read(offset, width, bytes)) return false;
    value = 0;
    // The bytes 01 02 give 1 * 256 + 2 = 258. Taking each as unsigned char keeps values from 0x80
    // up from being sign-extended.
    for (unsigned char b : bytes) value = (value << 8) | b;
    return true;
  }

  HANDLE file_ = INVALID_HANDLE_VALUE;
  std::uint64_t size_ = 0;
};

// The first full-name record of the name table at table; false when the table does not fit in the file.
bool Read_Name_Table(Font_File_Reader& file, std::uint64_t table, CString& name) {
  name.Empty();
  std::uint32_t count = 0, storage = 0;
  if (!file.U16(table + 2, count) || !file.U16(table + 4, storage)) return false;
  // The header has 6 bytes and a record 12, so three records need 42 bytes. Checking the whole
  // array once rejects a false count before the loop starts.
  if (!file.Fits(table + 6, 12ull * count)) return false;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint64_t record = table + 6 + 12ull * i;
    std::uint32_t platform = 0, encoding = 0, name_id = 0, length = 0, offset = 0;
    if (!file.U16(record, platform) || !file.U16(record + 2, encoding) || !file.U16(record + 6, name_id) ||
        !file.U16(record + 8, length) || !file.U16(record + 10, offset))
      return false;
    // Name id 4 is the full font name. The first such record is used, whatever its language.
    if (name_id != 4) continue;
    std::string bytes;
    // A record's offset counts from the string storage, which itself counts from the start of the
    // table.
    if (!file.Read(table + storage + offset, length, bytes)) return false;
    // Platform 3 with encoding 1 is Windows Unicode; names of other kinds are converted as ANSI
    // text.
    if (platform == 3 && encoding == 1) {
      // UTF-16, high byte first; a pair of surrogates is one character.
      std::u16string units;
      // Stopping at k + 1 drops an odd last byte instead of reading past the end.
      for (std::size_t k = 0; k + 1 < bytes.size(); k += 2)
        units += static_cast<char16_t>((static_cast<unsigned char>(bytes[k]) << 8) |
                                       static_cast<unsigned char>(bytes[k + 1]));
      std::wstring text;
      for (std::size_t k = 0; k < units.size(); ++k) {
        const char32_t u = units[k];
        if (u >= 0xD800 && u <= 0xDBFF && k + 1 < units.size() && units[k + 1] >= 0xDC00 && units[k + 1] <= 0xDFFF) {
          // The pair D842 DFB7 gives 0x10000 + (0x42 << 10) + 0x3B7 = 0x20BB7.
          text += static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (units[k + 1] - 0xDC00));
          ++k;
        } else {
          text += static_cast<wchar_t>(u);
        }
      }
      name = CString(text);
    } else {
      name = CString(win::Ansi_To_Wide(bytes));
    }
    return true;
  }
  // A table without a full name is no error: the name stays empty and the caller passes over that
  // face.
  return true;
}

}  // namespace

// Orders texts as a comparison of UTF-16 units would. 0x20BB7 is weighed as 0xD842 and so comes
// before 0xE000, although its code is larger.
int Compare_Utf16(const CString& a, const CString& b) {
  // A character beyond the basic plane sorts as its leading surrogate would.
  const auto unit = [](wchar_t c) -> std::uint32_t {
    const auto u = static_cast<std::uint32_t>(c);
    return u >= 0x10000 ? 0xD800 + ((u - 0x10000) >> 10) : u;
  };
  const int n = std::min(a.GetLength(), b.GetLength());
  for (int i = 0; i < n; ++i) {
    const std::uint32_t x = unit(a[i]), y = unit(b[i]);
    if (x != y) return x < y ? -1 : 1;
    // Two characters can share a leading surrogate; their full codes then decide, so different
    // texts do not compare as equal.
    if (static_cast<std::uint32_t>(a[i]) != static_cast<std::uint32_t>(b[i]))
      return static_cast<std::uint32_t>(a[i]) < static_cast<std::uint32_t>(b[i]) ? -1 : 1;
  }
  // When one text is the beginning of the other, the shorter one comes first.
  return a.GetLength() == b.GetLength() ? 0 : (a.GetLength() < b.GetLength() ? -1 : 1);
}

void Sort_Font_List(Font_List& list) {
  // The sort must be stable: entries with equal keys keep the order in which they were scanned,
  // and Remove_Duplicate_Fonts depends on it.
  std::stable_sort(list.begin(), list.end(),
                   [](const auto& x, const auto& y) { return Compare_Utf16(x->Key, y->Key) < 0; });
}

// Keeps the last entry of each key. Walking backwards over a(1), a(2), b keeps b and a(2) and
// drops a(1); the final reverse restores the order a(2), b.
void Remove_Duplicate_Fonts(Font_List& list) {
  std::set<std::wstring> later;
  Font_List kept;
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if (!later.insert(win::To_Lower((*it)->Key.GetString())).second) continue;
    kept.push_back(std::move(*it));
  }
  std::reverse(kept.begin(), kept.end());
  list = std::move(kept);
}

// Fails as a whole: names are collected aside and handed over at the end, so a damaged face leaves
// the result empty rather than partial. A file without a single name also returns false.
bool Read_Font_Face_Names(const CString& path, std::vector<CString>& names) {
  names.clear();
  Font_File_Reader file(path);
  if (!file.Is_Open()) return false;
  std::uint32_t fonts = 0;
  // The number of faces is at offset 8, followed from offset 12 by one 4-byte directory offset per
  // face.
  if (!file.U32(8, fonts) || fonts == 0 || !file.Fits(12, 4ull * fonts)) return false;
  std::vector<CString> found;
  for (std::uint32_t f = 0; f < fonts; ++f) {
    std::uint32_t directory = 0, tables = 0;
    if (!file.U32(12 + 4ull * f, directory) || !file.U16(directory + 4ull, tables) ||
        !file.Fits(directory + 12ull, 16ull * tables))
      return false;
    for (std::uint32_t t = 0; t < tables; ++t) {
      // A face's directory has a 12-byte header and then 16-byte records with the tag at 0 and the
      // table offset at 8. Record 2 starts 12 + 32 = 44 bytes into the directory.
      const std::uint64_t record = directory + 12ull + 16ull * t;
      std::string tag;
      std::uint32_t offset = 0;
      if (!file.Read(record, 4, tag) || !file.U32(record + 8, offset)) return false;
      if (!win::Equal_No_Case(win::Ansi_To_Wide(tag), L"name")) continue;
      CString name;
      if (!Read_Name_Table(file, offset, name)) return false;
      // The added extension makes a face look like a file name for lookups, and Key_Of takes it
      // off again, so a dot within the face name is not mistaken for one.
      if (!name.IsEmpty()) found.push_back(name + L".ttf");
      break;
    }
  }
  names = std::move(found);
  return !names.empty();
}

void Scan_Shx_Fonts(Font_List& normal, Font_List& big) {
  normal.clear();
  big.clear();
  std::vector<CString> folders;
  const CString windows_fonts = Windows_Fonts_Folder();
  // The folder order matters: with equal keys the entry scanned last survives, so a support folder
  // wins over the Windows folder and a later support folder over an earlier one.
  if (!windows_fonts.IsEmpty()) folders.push_back(windows_fonts);
  CString list = Support_Path_List();
  Expand_Root_Prefix(list);
  for (CString folder : Split_Support_List(list)) {
    Normalise_Path(folder);
    if (Get_Path_Kind(folder) == 2) folders.push_back(folder);
  }
  for (const CString& folder : folders)
    for (const CString& path : Files_In(folder)) {
      const CString name = Name_Of(path);
      if (!Has_Extension(name, L".shx")) continue;
      (Is_Big_Font(path) ? big : normal).push_back(Make_Entry(path, name));
    }
  // The two kinds are treated separately, so the same key may remain once in each.
  for (Font_List* kind : {&normal, &big}) {
    Sort_Font_List(*kind);
    Remove_Duplicate_Fonts(*kind);
  }
}

void Scan_Ttc_Files(Collection_List& list) {
  list.clear();
  const CString folder = Windows_Fonts_Folder();
  if (folder.IsEmpty()) return;
  for (const CString& path : Files_In(folder)) {
    const CString name = Name_Of(path);
    if (!Has_Extension(name, L".ttc")) continue;
    std::vector<CString> faces;
    // A collection that cannot be read is left out without stopping the scan.
    if (!Read_Font_Face_Names(path, faces)) continue;
    auto collection = std::make_unique<TTC>();
    collection->Path = path;
    collection->File_Name = name;
    collection->Face_Names = std::move(faces);
    list.push_back(std::move(collection));
  }
}

void Scan_Ttf_Files(Font_List& list) {
  list.clear();
  const CString folder = Windows_Fonts_Folder();
  if (folder.IsEmpty()) return;
  for (const CString& path : Files_In(folder)) {
    const CString name = Name_Of(path);
    if (Has_Extension(name, L".ttf")) list.push_back(Make_Entry(path, name));
  }
  Collection_List collections;
  Scan_Ttc_Files(collections);
  // Faces of one collection share its path and differ in name and key. They are added before the
  // sort so that they mix with the single fonts.
  for (const auto& collection : collections)
    for (const CString& face : collection->Face_Names) list.push_back(Make_Entry(collection->Path, face));
  Sort_Font_List(list);
}

void Font_Catalogue::Refresh() {
  TrueType_Fonts.clear();
  Shx_Fonts.clear();
  Big_Fonts.clear();
  Scan_Ttf_Files(TrueType_Fonts);
  Scan_Shx_Fonts(Shx_Fonts, Big_Fonts);
}

// Compares the full name with its extension, ignoring case; TrueType fonts are searched first,
// then normal SHX, then big fonts. The pointer belongs to the catalogue and is valid until the
// next Refresh.
const TTF_SHX* Font_Catalogue::Find(const CString& file_name) const {
  for (const Font_List* kind : {&TrueType_Fonts, &Shx_Fonts, &Big_Fonts})
    for (const auto& entry : *kind)
      if (entry->File_Name.CompareNoCase(file_name) == 0) return entry.get();
  return nullptr;
}

bool Find_Font_File(const Font_Catalogue& catalogue, const CString& file_name) {
  // An empty name counts as found, so a style that names no font is not reported as missing one.
  return file_name.IsEmpty() || catalogue.Find(file_name) != nullptr;
}
