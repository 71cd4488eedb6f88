#include "signs/stamp_library.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "core/file_utils.h"
#include "core/neighbour_services.h"
#include "core/text_tokens.h"
#include "signs/name_sort.h"
#include "signs/sign_libraries.h"
#include "win/message_box.h"
#include "win/unicode.h"

namespace {

// A record beside its picture and name: version, picture length, name length, two reals and four integers.
constexpr std::size_t kRecord_Fixed_Bytes = 44;
constexpr std::size_t kAfter_Name_Bytes = 32;

void Put_Int(std::string& out, int value) {
  const auto v = static_cast<std::uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

void Put_Real(std::string& out, double value) {
  std::uint64_t v = 0;
  std::memcpy(&v, &value, sizeof v);
  for (int shift = 0; shift < 64; shift += 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

// Little-endian fields read from a byte string; every read checks the bytes left first.
class Field_Reader {
 public:
  Field_Reader(const std::string& bytes, std::size_t offset) : bytes_(bytes), at_(offset) {}
  std::size_t Left() const { return at_ <= bytes_.size() ? bytes_.size() - at_ : 0; }
  std::size_t Offset() const { return at_; }
  [[nodiscard]] bool Int(int& value) {
    std::uint64_t v = 0;
    if (!Raw(4, v)) return false;
    value = static_cast<int>(static_cast<std::uint32_t>(v));
    return true;
  }
  [[nodiscard]] bool Real(double& value) {
    std::uint64_t v = 0;
    if (!Raw(8, v)) return false;
    std::memcpy(&value, &v, sizeof value);
    return true;
  }
  [[nodiscard]] bool Bytes(std::size_t n, std::string_view& out) {
    if (n > Left()) return false;
    out = std::string_view(bytes_).substr(at_, n);
    at_ += n;
    return true;
  }

 private:
  bool Raw(std::size_t n, std::uint64_t& v) {
    if (n > Left()) return false;
    v = 0;
    for (std::size_t i = 0; i < n; ++i)
      v |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes_[at_ + i])) << (8 * i);
    at_ += n;
    return true;
  }

  const std::string& bytes_;
  std::size_t at_;
};

// Every record starts with the version its file starts with: one writer writes the whole file.
bool Record_Or_End(const std::string& bytes, std::size_t offset, std::string_view marker) {
  return offset == bytes.size() || std::string_view(bytes).substr(offset, marker.size()) == marker;
}

// The offset after start where a whole record begins that ends where the next record or the file does; the end
// of the file when there is none.
std::size_t Next_Record_Start(const std::string& bytes, std::size_t start, std::string_view marker) {
  for (std::size_t at = bytes.find(marker, start + 1); at != std::string::npos; at = bytes.find(marker, at + 1)) {
    KV_Stamp probe;
    std::size_t end = at;
    if (probe.Read(bytes, end) && Record_Or_End(bytes, end, marker)) return at;
  }
  return bytes.size();
}

Stamp_Library g_stamp_library;

}  // namespace

Stamp_Library& G_Stamp_Library = g_stamp_library;

bool Stamp_Library_Load(Stamp_Library& library, const CString& path, bool merge) { return library.Load(path, merge); }

bool KV_Stamp::Read(const std::string& bytes, std::size_t& offset) {
  Field_Reader in(bytes, offset);
  int version = 0, picture_size = 0, name_units = 0;
  if (!in.Int(version) || !in.Int(picture_size)) return false;
  // Lengths come from the file: each is checked against what is left before anything is taken for it.
  std::string_view picture;
  if (picture_size > 0 && !in.Bytes(static_cast<std::size_t>(picture_size), picture)) return false;
  if (!in.Int(name_units) || name_units < 0 || static_cast<std::size_t>(name_units) > in.Left() / 2) return false;
  std::string_view name_bytes;
  if (!in.Bytes(static_cast<std::size_t>(name_units) * 2, name_bytes) || in.Left() < kAfter_Name_Bytes) return false;
  int code = 0;
  (void)in.Real(Width);
  (void)in.Real(Height);
  (void)in.Int(code);
  (void)in.Int(Valid_Until);
  (void)in.Int(Type);
  (void)in.Int(Enabled);
  Code = Decode_Code(code);
  Picture.assign(picture.begin(), picture.end());
  std::u16string units;
  units.reserve(name_bytes.size() / 2);
  for (std::size_t i = 0; i + 1 < name_bytes.size(); i += 2)
    units.push_back(static_cast<char16_t>(static_cast<unsigned char>(name_bytes[i]) |
                                          (static_cast<unsigned char>(name_bytes[i + 1]) << 8)));
  Name = CString(win::Utf16_To_Wide(units));
  Unescape_Token(Name);
  offset = in.Offset();
  return true;
}

void KV_Stamp::Write(std::string& out) const {
  const std::u16string name = win::Wide_To_Utf16(Escape_Token(Name).Str());
  out.reserve(out.size() + kRecord_Fixed_Bytes + Picture.size() + name.size() * 2);
  Put_Int(out, G_Program_Version);
  Put_Int(out, Picture_Size());
  out.append(reinterpret_cast<const char*>(Picture.data()), Picture.size());
  Put_Int(out, static_cast<int>(name.size()));
  for (const char16_t unit : name) {
    out.push_back(static_cast<char>(unit & 0xFF));
    out.push_back(static_cast<char>(unit >> 8));
  }
  Put_Real(out, Width);
  Put_Real(out, Height);
  Put_Int(out, Encode_Code(Code));
  Put_Int(out, Valid_Until);
  Put_Int(out, Type);
  Put_Int(out, Enabled);
}

bool KV_Stamp::Write_Picture(const CString& path) const {
  if (Picture.empty()) return false;
  return Write_Binary_File(path, std::string(reinterpret_cast<const char*>(Picture.data()), Picture.size()));
}

bool Stamp_Library::Read_From(const std::string& bytes, std::vector<CString>* dropped) {
  Field_Reader in(bytes, 0);
  int version = 0, code = 0, count = 0;
  if (!in.Int(version) || !in.Int(code)) return false;
  Library_Code = Decode_Code(code);
  if (!in.Int(count)) return false;
  const std::string_view marker = std::string_view(bytes).substr(0, 4);
  // Names held before a merge, and those read from this file: a repeated name keeps its first record.
  std::unordered_set<std::wstring> held, read;
  for (const KV_Stamp* stamp : Stamps) held.insert(stamp->Name.Str());
  // The count is checked against the records found, never trusted: records are read to the end of the file.
  int found = 0;
  bool whole = true;
  std::size_t offset = in.Offset();
  while (offset < bytes.size()) {
    ++found;
    const std::size_t start = offset;
    auto stamp = std::make_unique<KV_Stamp>();
    const bool whole_record = stamp->Read(bytes, offset);
    if (!whole_record || !Record_Or_End(bytes, offset, marker)) {
      whole = false;
      offset = Next_Record_Start(bytes, start, marker);
      // A whole record followed by what is no record stays when no record comes after it: bytes added at the end.
      if (!whole_record || offset != bytes.size()) continue;
    }
    const std::wstring name = stamp->Name.Str();
    if (held.count(name) != 0 || !read.insert(name).second) {
      // A name taken by an earlier record of the same file is damage; one held before a merge is not.
      if (held.count(name) == 0) whole = false;
      if (dropped != nullptr) dropped->push_back(stamp->Name);
      continue;
    }
    Stamps.Add(stamp.release());
  }
  return whole && found == count;
}

std::string Stamp_Library::Write_To() const {
  std::string out;
  Put_Int(out, G_Program_Version);
  Put_Int(out, Encode_Code(Library_Code));
  Put_Int(out, Stamps.GetSize());
  for (const KV_Stamp* stamp : Stamps) stamp->Write(out);
  return out;
}

bool Stamp_Library::Load(const CString& path, bool merge, std::vector<CString>* dropped) {
  if (!merge)
    Clear();
  else if (!Stamps.IsEmpty() && MessageBoxW(Main_Window_Handle(), L"原印章库信息是否保留 ？", L"Kovrin",
                                            MB_YESNO | MB_ICONQUESTION) != IDYES)
    Clear();
  std::string bytes;
  if (!Read_Binary_File(path, bytes)) return false;
  // The records that could be read stay; a damaged file is kept aside before anything writes over it.
  if (!Read_From(bytes, dropped)) Keep_Damaged_File(path);
  return true;
}

bool Stamp_Library::Save(const CString& path) {
  Sort_By_Name();
  if (Write_Binary_File(path, Write_To())) return true;
  Show_Write_Error(path);
  return false;
}

void Stamp_Library::Sort_By_Name() { Sort_Records_By_Name(Stamps); }

KV_Stamp* Stamp_Library::Find_By_Name(const CString& name) const {
  for (KV_Stamp* stamp : Stamps)
    if (stamp->Name.Str() == name.Str()) return stamp;
  return nullptr;
}

bool Read_Picture_File(KV_Stamp& stamp, const CString& path) {
  stamp.Picture.clear();
  std::string bytes;
  if (!Read_Binary_File(path, bytes) || bytes.empty()) return false;
  stamp.Picture.assign(bytes.begin(), bytes.end());
  return true;
}
