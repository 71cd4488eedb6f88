#include "signs/sign_libraries.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "core/file_utils.h"
#include "core/neighbour_services.h"
#include "core/text_tokens.h"
#include "signs/name_sort.h"
#include "signs/sign_crypto.h"
#include "win/message_box.h"
#include "win/win_registry.h"

namespace {

constexpr int kLargest_Code = 999999;
// An outline block takes at least its version, kind and count; a point two reals.
constexpr std::size_t kOutline_Tokens = 3;
constexpr std::size_t kPoint_Tokens = 2;

bool Usable(const Sign_Code_Key& key) {
  return key.Factor >= 2 && key.Offset > 0 &&
         static_cast<std::int64_t>(kLargest_Code) * key.Factor + key.Offset <= INT32_MAX;
}

bool Read_Dword(HKEY key, const wchar_t* name, int& value) {
  DWORD type = 0, data = 0, size = sizeof data;
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(&data), &size) != ERROR_SUCCESS ||
      type != REG_DWORD)
    return false;
  value = static_cast<int>(data);
  return true;
}

Sign_Code_Key Read_Key_Setting() {
  Sign_Code_Key key = Built_In_Sign_Code_Key();
  HKEY folder = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Kovrin\\BatchPlot", 0, KEY_READ, &folder) != ERROR_SUCCESS)
    return key;
  Sign_Code_Key read = key;
  (void)Read_Dword(folder, L"Sign_Code_Factor", read.Factor);
  (void)Read_Dword(folder, L"Sign_Code_Offset", read.Offset);
  RegCloseKey(folder);
  return Usable(read) ? read : key;
}

Sign_Code_Key& Key_In_Force() {
  static Sign_Code_Key key = Read_Key_Setting();
  return key;
}

// A name token the reader had to cut was 512 bytes or more: refused, the name stays empty.
void Read_Name(Token_Reader& in, CString& name) {
  std::string token;
  if (!in.Next_Token(token)) return;
  if (in.Last_Token_Cut()) return;
  Token_Reader one(token);
  Read_Escaped(one, name);
}

// Every record starts with the version its file starts with: one writer writes the whole file.
bool Next_Is_Record_Or_End(Token_Reader& in, const std::string& version) {
  if (in.At_End()) return true;
  const std::size_t at = in.Position();
  std::string token;
  const bool record = in.Next_Token(token) && token == version;
  in.Resume_At(at);
  return record;
}

// One record from where the reader stands: whole, without a real that is not finite, and ending where the next
// record or the file does.
bool Read_Clean(KV_Sign& record, Token_Reader& in, const std::string& version) {
  const std::size_t bad_reals = in.Bad_Reals();
  return record.Read(in) && in.Bad_Reals() == bad_reals && Next_Is_Record_Or_End(in, version);
}

// Moves the reader to the next token after start where a clean record begins, or to the end of the file.
void Move_To_Next_Record(Token_Reader& in, std::size_t start, const std::string& version) {
  in.Resume_At(start);
  std::string token;
  (void)in.Next_Token(token);
  for (std::size_t at = in.Position(); in.Next_Token(token); at = in.Position()) {
    if (token != version) continue;
    const std::size_t next = in.Position();
    in.Resume_At(at);
    KV_Sign probe;
    const bool found = Read_Clean(probe, in, version);
    in.Resume_At(found ? at : next);
    if (found) return;
  }
}

Sign_Library g_sign_library;

}  // namespace

Sign_Library& G_Sign_Library = g_sign_library;

bool Sign_Library_Load(Sign_Library& library, const CString& path, bool merge) { return library.Load(path, merge); }

Sign_Code_Key Built_In_Sign_Code_Key() { return {1937, 271828}; }
const Sign_Code_Key& Sign_Code_Key_Setting() { return Key_In_Force(); }
void Reload_Sign_Code_Key() { Key_In_Force() = Read_Key_Setting(); }

int Encode_Code(int code, const Sign_Code_Key& key) {
  if (code == 0) return 0;
  return static_cast<int>(static_cast<std::int64_t>(code) * key.Factor + key.Offset);
}

int Decode_Code(int value, const Sign_Code_Key& key) {
  if (value == 0) return 0;
  return static_cast<int>((static_cast<std::int64_t>(value) - key.Offset) / key.Factor);
}

MyShape* MyShape::From_Points(int kind, const std::vector<GcGePoint3d>& points) {
  auto* shape = new MyShape();
  shape->Kind = kind;
  for (const GcGePoint3d& p : points) {
    shape->Xs.push_back(p.x);
    shape->Ys.push_back(p.y);
  }
  return shape;
}

bool MyShape::Read(Token_Reader& in) {
  Xs.clear();
  Ys.clear();
  int version = 0, count = 0;
  in >> version >> Kind >> count;
  // A count the rest of the file cannot hold is damage: nothing is allocated for it.
  if (!in || count < 0 || static_cast<std::size_t>(count) > in.Tokens_Left() / kPoint_Tokens) return false;
  Xs.reserve(static_cast<std::size_t>(count));
  Ys.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    double x = 0, y = 0;
    in >> x >> y;
    if (!in) return false;
    Xs.push_back(x);
    Ys.push_back(y);
  }
  return true;
}

void MyShape::Write(Token_Writer& out) const {
  Write_Value(out, G_Program_Version);
  Write_Value(out, Kind);
  Write_Value(out, static_cast<int>(Xs.size()));
  for (std::size_t i = 0; i < Xs.size(); ++i) {
    out << Xs[i];
    out.Put_Bytes("   ");
    out << (i < Ys.size() ? Ys[i] : 0.0);
    out.Put_Bytes("\n");
  }
}

bool KV_Sign::Read(Token_Reader& in) {
  Clear_Shapes();
  int version = 0, count = 0;
  in >> version >> count;
  if (!in || count < 0 || static_cast<std::size_t>(count) > in.Tokens_Left() / kOutline_Tokens) return false;
  for (int i = 0; i < count; ++i) {
    auto* shape = new MyShape();
    Outlines.Add(shape);
    if (!shape->Read(in)) return false;
  }
  in >> Width >> Height >> Staff_Number;
  Read_Name(in, Name);
  int code = 0;
  in >> code >> Reserved[0] >> Reserved[1] >> Reserved[2] >> Enabled;
  Code = Decode_Code(code);
  return static_cast<bool>(in);
}

void KV_Sign::Write(Token_Writer& out) const {
  Write_Value(out, G_Program_Version);
  Write_Value(out, Outlines.GetSize());
  for (const MyShape* shape : Outlines) shape->Write(out);
  Write_Value(out, Width);
  Write_Value(out, Height);
  Write_Value(out, Staff_Number);
  Write_Escaped(out, Name);
  Write_Value(out, Encode_Code(Code));
  for (int value : Reserved) Write_Value(out, value);
  Write_Value(out, Enabled);
}

void KV_Sign::Clear_Shapes() { Outlines.RemoveAll(); }

void KV_Sign::To_Loops(std::vector<int>& sizes, std::vector<GcGePoint3d>& points) const {
  sizes.clear();
  points.clear();
  for (const MyShape* shape : Outlines) {
    const std::size_t n = std::min(shape->Xs.size(), shape->Ys.size());
    if (n == 0) continue;
    sizes.push_back(shape->Kind != 0 ? static_cast<int>(n) : -static_cast<int>(n));
    for (std::size_t i = 0; i < n; ++i) points.emplace_back(shape->Xs[i], shape->Ys[i], 0.0);
  }
}

bool KV_Sign::Change_Code(int code) {
  if (code != 0 && code != Code) {
    std::uint32_t salt = 0;
    if (!Random_Salt(salt)) return false;
    Reserved[0] = static_cast<int>(salt);
  }
  Code = code;
  return true;
}

bool Sign_Library::Read_From(Token_Reader& in, std::vector<CString>* dropped) {
  std::string version;
  int version_number = 0, code = 0;
  if (!in.Next_Token(version) || !(Token_Reader(version) >> version_number)) return false;
  in >> code;
  if (!in) return false;
  Library_Code = Decode_Code(code);
  // The count is checked against the records found, never trusted: records are read to the end of the file.
  const std::size_t count_at = in.Position();
  int count = -1;
  in >> count;
  if (!in) {
    in.Resume_At(count_at);
    std::string skipped;
    (void)in.Next_Token(skipped);
  }
  const int held = Records.GetSize();  // kept from before a merge
  int found = 0;
  bool whole = true;
  while (!in.At_End()) {
    ++found;
    const std::size_t start = in.Position();
    auto record = std::make_unique<KV_Sign>();
    const std::size_t bad_reals = in.Bad_Reals();
    const bool read = record->Read(in) && in.Bad_Reals() == bad_reals;
    if (!read || !Next_Is_Record_Or_End(in, version)) {
      whole = false;
      Move_To_Next_Record(in, start, version);
      // A whole record followed by what is no record stays when no record comes after it: bytes added at the end.
      if (!read || !in.At_End()) continue;
    }
    const int holder = Index_Of_Number(record->Staff_Number);
    if (holder < 0) {
      Records.Add(record.release());
      continue;
    }
    // A staff number taken by an earlier record of the same file is damage; one held before a merge is not.
    if (holder >= held) whole = false;
    if (dropped != nullptr) dropped->push_back(record->Name);
  }
  return whole && found == count;
}

void Sign_Library::Write_To(Token_Writer& out) const {
  Write_Value(out, G_Program_Version);
  Write_Value(out, Encode_Code(Library_Code));
  Write_Value(out, Records.GetSize());
  for (const KV_Sign* record : Records) record->Write(out);
}

bool Sign_Library::Load(const CString& path, bool merge, std::vector<CString>* dropped) {
  if (!merge)
    Clear();
  else if (!Records.IsEmpty() && MessageBoxW(Main_Window_Handle(), L"原签名库信息是否保留 ？", L"Kovrin",
                                             MB_YESNO | MB_ICONQUESTION) != IDYES)
    Clear();
  std::string bytes;
  if (!Read_Text_File(path, bytes)) return false;
  Token_Reader in(std::move(bytes));
  // The records that could be read stay; a damaged file is kept aside before anything writes over it.
  if (!Read_From(in, dropped)) Keep_Damaged_File(path);
  return true;
}

bool Sign_Library::Save(const CString& path) {
  Sort_By_Name();
  Text_Writer writer;
  writer.Open(path);
  Write_To(writer.Stream());
  return writer.Close_And_Check(true);
}

void Sign_Library::Sort_By_Name() { Sort_Records_By_Name(Records); }

KV_Sign* Sign_Library::Find_By_Number(int staff_number) const {
  const int at = Index_Of_Number(staff_number);
  return at < 0 ? nullptr : Records[at];
}

int Sign_Library::Index_Of_Number(int staff_number) const {
  for (int at = 0; at < Records.GetSize(); ++at)
    if (Records[at]->Staff_Number == staff_number) return at;
  return -1;
}
