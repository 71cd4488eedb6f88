/*
 * Keeps a registry of two trees in memory, one for the machine and one for the user, each backed
 * by a text file in the prefix. A call turns its handle into a hive and a path with Resolve, walks
 * the tree with Find or Create, and after a change Save rewrites the file of that hive. The A
 * forms convert text and go through the W forms, while the win getters read the tree without
 * opening a handle. Load_Registry replaces both trees from the files, and g_changes counts loads
 * and saves so that readers can tell when derived data is out of date.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "win/code_page.h"
#include "win/unicode.h"
#include "win/vfs.h"
#include "win/win_registry.h"

namespace {

// One value of a key. The type decides which of text, number and bytes carries the data; an empty
// name is the key's default value.
struct Reg_Value {
  std::wstring name;
  DWORD type = REG_SZ;
  std::wstring text;        // REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ (with its inner nulls)
  DWORD number = 0;         // REG_DWORD
  std::vector<BYTE> bytes;  // everything else
};

// A key owns its subkeys, so erasing one from the map frees everything below it. The map is keyed
// by the lower-case name, while name keeps the spelling the key was created with.
struct Reg_Key {
  std::wstring name;
  std::map<std::wstring, std::unique_ptr<Reg_Key>> children;  // by lower-case name: listed in name order
  std::vector<Reg_Value> values;

  Reg_Key* Child(const std::wstring& n) {
    auto it = children.find(win::To_Lower(n));
    return it == children.end() ? nullptr : it->second.get();
  }
  // The pointer reaches into the values vector and is good only until a value is added or removed.
  Reg_Value* Value(const std::wstring& n) {
    for (auto& v : values)
      if (win::Equal_No_Case(v.name, n)) return &v;
    return nullptr;
  }
};

// One tree with its root name, which begins each section path in the file, and the file's name
// within the prefix.
struct Hive {
  const wchar_t* root_name;
  const char* file_name;
  Reg_Key root;
};

Hive g_machine{L"HKEY_LOCAL_MACHINE", "system.reg", {}};
Hive g_user{L"HKEY_CURRENT_USER", "user.reg", {}};

// An opened key is remembered as a path, not as a node, so deleting the key or reloading the hive
// leaves no dangling pointer; each use looks the path up again.
struct Open_Key {
  Hive* hive;
  std::vector<std::wstring> path;
};

std::vector<std::wstring> Split_Key(std::wstring_view path) {
  std::vector<std::wstring> parts;
  std::wstring part;
  for (const wchar_t c : path) {
    if (c == L'\\') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part.push_back(c);
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

// Opened keys are handed out as numbers into this table, never as addresses: a heap address can look like a
// predefined root, and a closed handle must stay invalid rather than name whatever was allocated there next.
// Numbers are not reused within a process, as a stale handle must not reach a newer key.
std::map<std::uintptr_t, Open_Key> g_open_keys;
std::uintptr_t g_next_handle = 0x10000;

bool Is_Root(HKEY key) { return key == HKEY_LOCAL_MACHINE || key == HKEY_CURRENT_USER || key == HKEY_CLASSES_ROOT; }

// Handles run 0x10000, 0x10004 and so on; each call makes a new one, even for a key that is
// already open.
HKEY Hand_Out(const Open_Key& k) {
  const std::uintptr_t handle = g_next_handle;
  g_next_handle += 4;
  g_open_keys.emplace(handle, k);
  return reinterpret_cast<HKEY>(handle);
}

// Turns a root or an open handle, with an optional subkey, into a hive and a path. It fails only
// for an unknown handle: whether the key exists is for Find to say.
bool Resolve(HKEY key, LPCWSTR subKey, Open_Key& out) {
  if (key == HKEY_LOCAL_MACHINE) {
    out = {&g_machine, {}};
  } else if (key == HKEY_CURRENT_USER) {
    out = {&g_user, {}};
  } else if (key == HKEY_CLASSES_ROOT) {
    out = {&g_machine, {L"SOFTWARE", L"Classes"}};
  } else {
    const auto it = g_open_keys.find(reinterpret_cast<std::uintptr_t>(key));
    if (it == g_open_keys.end()) return false;
    out = it->second;
  }
  if (subKey)
    for (auto& p : Split_Key(subKey)) out.path.push_back(p);
  return true;
}

// An empty path gives the root itself; the first missing step gives null.
Reg_Key* Find(const Open_Key& k) {
  Reg_Key* node = &k.hive->root;
  for (const auto& p : k.path) {
    node = node->Child(p);
    if (node == nullptr) return nullptr;
  }
  return node;
}

// Walks like Find but adds each missing step, so one call can make several levels; created is true
// when at least one was added.
Reg_Key* Create(const Open_Key& k, bool& created) {
  Reg_Key* node = &k.hive->root;
  created = false;
  for (const auto& p : k.path) {
    Reg_Key* child = node->Child(p);
    if (child == nullptr) {
      auto fresh = std::make_unique<Reg_Key>();
      fresh->name = p;
      // The plain pointer is taken before the move, which leaves fresh empty.
      child = fresh.get();
      node->children[win::To_Lower(p)] = std::move(fresh);
      created = true;
    }
    node = child;
  }
  return node;
}

// Works on UTF-8 bytes. That cannot split a character, as the bytes of a multibyte sequence are
// all 0x80 or above and so never equal a quote or backslash.
std::string Escape(const std::wstring& text) {
  std::string out;
  for (const char c : win::Wide_To_Utf8(text)) {
    if (c == '\\' || c == '"') out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

// Two lower-case digits per byte with commas between: the bytes 1 and 171 give 01,ab.
std::string Hex_Of(const std::vector<BYTE>& bytes) {
  std::string out;
  char buf[4];
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(buf, sizeof buf, "%02x", bytes[i]);
    if (i) out += ",";
    out += buf;
  }
  return out;
}

// Writes a key's section, then its subkeys in turn. The header is written even for a key without
// values, so that an empty key is still there after the next load.
void Write_Key(std::ostringstream& out, const std::wstring& path, const Reg_Key& key) {
  out << "[" << win::Wide_To_Utf8(path) << "]\n";
  for (const auto& v : key.values) {
    if (v.name.empty())
      out << "@=";
    else
      out << '"' << Escape(v.name) << "\"=";
    if (v.type == REG_SZ) {
      out << "\"" << Escape(v.text) << "\"\n";
    } else if (v.type == REG_DWORD) {
      char buf[16];
      // Eight hexadecimal digits, so 255 is written as 000000ff.
      std::snprintf(buf, sizeof buf, "%08x", v.number);
      out << "dword:" << buf << "\n";
    } else {
      std::vector<BYTE> bytes = v.bytes;
      // These texts can hold nulls and line breaks, which the quoted form has no way to write, so
      // their UTF-8 bytes go out as hex.
      if (v.type == REG_EXPAND_SZ || v.type == REG_MULTI_SZ) {
        const std::string utf8 = win::Wide_To_Utf8(v.text);
        bytes.assign(utf8.begin(), utf8.end());
      }
      if (v.type == REG_BINARY)
        out << "hex:" << Hex_Of(bytes) << "\n";
      else
        out << "hex(" << v.type << "):" << Hex_Of(bytes) << "\n";
    }
  }
  out << "\n";
  for (const auto& [lower, child] : key.children) Write_Key(out, path + L"\\" + child->name, *child);
}

// Every change of the hives, written back or not: readers keep what they derived while this stays.
std::uint64_t g_changes = 0;

// Rewrites the whole file of the hive. The count goes up first, since the tree in memory has
// changed even when there is no prefix to write to.
void Save(const Hive& hive) {
  ++g_changes;
  if (win::Prefix().empty()) return;
  std::ostringstream out;
  out << "REGEDIT4\n\n";
  for (const auto& [lower, child] : hive.root.children)
    Write_Key(out, std::wstring(hive.root_name) + L"\\" + child->name, *child);
  const std::string path = win::Prefix() + "/" + hive.file_name;
  // The text goes to a temporary file that replaces the real one only after a successful flush, so
  // a failed write leaves the previous file as it was.
  const std::string temp = path + ".tmp";
  {
    std::ofstream f(temp, std::ios::binary | std::ios::trunc);
    f << out.str();
    if (!f.flush()) return;
  }
  std::rename(temp.c_str(), path.c_str());
}

// Expects pos at the opening quote and leaves it just past the closing one, where the caller looks
// for the equals sign. For "a\"b" it starts at 0, yields a"b and ends at 6. Text without a closing
// quote is taken to its end, and pos then lies beyond it.
std::string Unescape(std::string_view quoted, std::size_t& pos) {
  std::string out;
  ++pos;  // opening quote
  while (pos < quoted.size() && quoted[pos] != '"') {
    if (quoted[pos] == '\\' && pos + 1 < quoted.size()) ++pos;
    out.push_back(quoted[pos++]);
  }
  ++pos;
  return out;
}

// Reads runs of hex digits, with every other character ending a run: 01,ab gives 1 and 171.
// Separators in a row add no bytes, because a run without digits is ignored.
std::vector<BYTE> Parse_Hex(std::string_view text) {
  std::vector<BYTE> bytes;
  unsigned value = 0;
  int digits = 0;
  for (const char c : text) {
    int d = -1;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    if (d < 0) {
      if (digits) bytes.push_back(static_cast<BYTE>(value));
      value = 0;
      digits = 0;
      continue;
    }
    value = value * 16 + static_cast<unsigned>(d);
    ++digits;
  }
  // The last run has no separator after it and is stored here.
  if (digits) bytes.push_back(static_cast<BYTE>(value));
  return bytes;
}

// Replaces the tree with what the file holds; a file that cannot be opened leaves the hive empty.
// Lines it cannot read are skipped and the rest still load.
void Load(Hive& hive) {
  hive.root.children.clear();
  hive.root.values.clear();
  std::ifstream f(win::Prefix() + "/" + hive.file_name, std::ios::binary);
  if (!f) return;
  Reg_Key* current = nullptr;
  std::string line;
  const std::string rootPrefix = win::Wide_To_Utf8(hive.root_name);
  while (std::getline(f, line)) {
    // The stream is binary, so a file with Windows line ends leaves a carriage return on each
    // line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line == "REGEDIT4") continue;
    if (line.front() == '[' && line.back() == ']') {
      const std::string path = line.substr(1, line.size() - 2);
      if (path.rfind(rootPrefix, 0) != 0) {
        // With no current key, the values under a section of some other root are skipped rather
        // than added to the key before it.
        current = nullptr;
        continue;
      }
      bool created = false;
      // Cutting off the root name leaves a leading backslash, which Split_Key drops:
      // HKEY_CURRENT_USER\Software\App becomes Software and App. Missing parents are made on the
      // way, so sections may come in any order.
      current = Create({&hive, Split_Key(win::Utf8_To_Wide(path.substr(rootPrefix.size())))}, created);
      continue;
    }
    if (current == nullptr) continue;
    Reg_Value v;
    std::size_t pos = 0;
    // An at sign stands for the default value, whose name stays empty.
    if (line[0] == '@') {
      pos = 1;
    } else if (line[0] == '"') {
      v.name = win::Utf8_To_Wide(Unescape(line, pos));
    } else {
      continue;
    }
    if (pos >= line.size() || line[pos] != '=') continue;
    ++pos;
    const std::string_view data = std::string_view(line).substr(pos);
    if (!data.empty() && data[0] == '"') {
      // data begins after the equals sign, so its quoted text is read with a position of its own.
      std::size_t p = 0;
      v.type = REG_SZ;
      v.text = win::Utf8_To_Wide(Unescape(data, p));
    } else if (data.rfind("dword:", 0) == 0) {
      v.type = REG_DWORD;
      v.number = static_cast<DWORD>(std::strtoul(std::string(data.substr(6)).c_str(), nullptr, 16));
    } else if (data.rfind("hex:", 0) == 0) {
      v.type = REG_BINARY;
      v.bytes = Parse_Hex(data.substr(4));
    } else if (data.rfind("hex(", 0) == 0) {
      const std::size_t close = data.find("):");
      if (close == std::string_view::npos) continue;
      // For hex(2):25,41 the closing mark is at 5, so the type is the one character from 4 and the
      // bytes start at 7.
      v.type = static_cast<DWORD>(std::strtoul(std::string(data.substr(4, close - 4)).c_str(), nullptr, 10));
      v.bytes = Parse_Hex(data.substr(close + 2));
      // The reverse of what Write_Key does: these types are stored as UTF-8 bytes but kept in
      // memory as text.
      if (v.type == REG_EXPAND_SZ || v.type == REG_MULTI_SZ) {
        v.text = win::Utf8_To_Wide(std::string(v.bytes.begin(), v.bytes.end()));
        v.bytes.clear();
      }
    } else {
      continue;
    }
    // When a name appears twice in a key, whatever its case, the later line wins and takes the
    // earlier one's place.
    if (Reg_Value* old = current->Value(v.name))
      *old = v;
    else
      current->values.push_back(v);
  }
}

// Gives a value as a W caller receives it. Text includes its terminating null, so ab takes 12
// bytes where wchar_t has four.
std::vector<BYTE> Bytes_Of(const Reg_Value& v) {
  std::vector<BYTE> out;
  if (v.type == REG_SZ || v.type == REG_EXPAND_SZ || v.type == REG_MULTI_SZ) {
    const std::size_t n = (v.text.size() + 1) * sizeof(wchar_t);
    out.resize(n);
    std::memcpy(out.data(), v.text.c_str(), n);
  } else if (v.type == REG_DWORD) {
    out.resize(4);
    std::memcpy(out.data(), &v.number, 4);
  } else {
    out = v.bytes;
  }
  return out;
}

// Follows the registry's size convention: the needed size is reported even when the data does not
// fit. With 12 bytes to give and room for 8, size becomes 12, nothing is copied and the result is
// ERROR_MORE_DATA. Null data only asks for the size.
LONG Copy_Out(const std::vector<BYTE>& bytes, LPBYTE data, LPDWORD size) {
  if (size == nullptr) return data ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
  const DWORD room = *size;
  *size = static_cast<DWORD>(bytes.size());
  if (data == nullptr) return ERROR_SUCCESS;
  if (room < bytes.size()) return ERROR_MORE_DATA;
  std::memcpy(data, bytes.data(), bytes.size());
  return ERROR_SUCCESS;
}

}  // namespace

namespace win {

// The files are looked for under the current prefix, so that has to be set beforehand. Handles
// opened earlier remain in the table and are looked up in the new trees.
void Load_Registry() {
  ++g_changes;
  Load(g_machine);
  Load(g_user);
}

std::uint64_t Registry_Change_Count() { return g_changes; }

}  // namespace win

// Never creates a key; result is written only on success.
LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD, REGSAM, PHKEY result) {
  Open_Key k;
  if (!Resolve(key, subKey, k)) return ERROR_INVALID_HANDLE;
  if (Find(k) == nullptr) return ERROR_FILE_NOT_FOUND;
  *result = Hand_Out(k);
  return ERROR_SUCCESS;
}

LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD, LPWSTR, DWORD, REGSAM, void*, PHKEY result, LPDWORD disposition) {
  Open_Key k;
  if (!Resolve(key, subKey, k)) return ERROR_INVALID_HANDLE;
  bool created = false;
  Create(k, created);
  // Opening a key that already exists changes nothing, so neither the file nor the change count is
  // touched.
  if (created) Save(*k.hive);
  if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  *result = Hand_Out(k);
  return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key) {
  // The predefined roots are not in the table, and closing one is allowed and does nothing.
  if (Is_Root(key)) return ERROR_SUCCESS;
  return g_open_keys.erase(reinterpret_cast<std::uintptr_t>(key)) == 1 ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegQueryValueExW(HKEY key, LPCWSTR name, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD size) {
  Open_Key k;
  if (!Resolve(key, nullptr, k)) return ERROR_INVALID_HANDLE;
  Reg_Key* node = Find(k);
  if (node == nullptr) return ERROR_FILE_NOT_FOUND;
  Reg_Value* v = node->Value(name ? name : L"");
  if (v == nullptr) return ERROR_FILE_NOT_FOUND;
  // Set before the data is copied, so a caller learns the type even when only asking for the size
  // or when its buffer is too small.
  if (type) *type = v->type;
  return Copy_Out(Bytes_Of(*v), data, size);
}

// The hive is saved on each successful call, also when the new value equals the old one.
LONG RegSetValueExW(HKEY key, LPCWSTR name, DWORD, DWORD type, const BYTE* data, DWORD size) {
  Open_Key k;
  if (!Resolve(key, nullptr, k)) return ERROR_INVALID_HANDLE;
  Reg_Key* node = Find(k);
  if (node == nullptr) return ERROR_FILE_NOT_FOUND;
  Reg_Value v;
  v.name = name ? name : L"";
  v.type = type;
  if (type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ) {
    // size counts bytes; a leftover that does not fill a whole character is dropped.
    const std::size_t count = size / sizeof(wchar_t);
    v.text.assign(reinterpret_cast<const wchar_t*>(data), count);
    // Callers may or may not count the terminating null; removing it here keeps the stored text
    // uniform, and Bytes_Of adds one back. In REG_MULTI_SZ the nulls separate the strings, so they
    // stay.
    if (type != REG_MULTI_SZ)
      while (!v.text.empty() && v.text.back() == 0) v.text.pop_back();
  } else if (type == REG_DWORD) {
    if (size < 4) return ERROR_INVALID_PARAMETER;
    std::memcpy(&v.number, data, 4);
  } else {
    v.bytes.assign(data, data + size);
  }
  // Replacing in place keeps the value's index for RegEnumValueW; a new value goes to the end.
  if (Reg_Value* old = node->Value(v.name))
    *old = v;
  else
    node->values.push_back(v);
  Save(*k.hive);
  return ERROR_SUCCESS;
}

LONG RegDeleteValueW(HKEY key, LPCWSTR name) {
  Open_Key k;
  if (!Resolve(key, nullptr, k)) return ERROR_INVALID_HANDLE;
  Reg_Key* node = Find(k);
  if (node == nullptr) return ERROR_FILE_NOT_FOUND;
  auto it = std::find_if(node->values.begin(), node->values.end(),
                         [&](const Reg_Value& v) { return win::Equal_No_Case(v.name, name ? name : L""); });
  if (it == node->values.end()) return ERROR_FILE_NOT_FOUND;
  // The values after this one move down by one index, which matters to a caller that deletes while
  // enumerating.
  node->values.erase(it);
  Save(*k.hive);
  return ERROR_SUCCESS;
}

// Shared by the two delete calls; tree decides whether a key that has subkeys may go with all of
// them.
static LONG Delete_Key(HKEY key, LPCWSTR subKey, bool tree) {
  Open_Key k;
  if (!Resolve(key, subKey, k)) return ERROR_INVALID_HANDLE;
  // The root of a hive has no parent to be erased from.
  if (k.path.empty()) return ERROR_ACCESS_DENIED;
  Reg_Key* node = Find(k);
  if (node == nullptr) return ERROR_FILE_NOT_FOUND;
  if (!tree && !node->children.empty()) return ERROR_ACCESS_DENIED;
  Open_Key parent = k;
  parent.path.pop_back();
  // The parent must exist, as Find has just reached its child. Handles still open on the erased
  // keys stay in the table, but their paths no longer lead anywhere and calls on them report
  // ERROR_FILE_NOT_FOUND.
  Find(parent)->children.erase(win::To_Lower(k.path.back()));
  Save(*k.hive);
  return ERROR_SUCCESS;
}

LONG RegDeleteKeyW(HKEY key, LPCWSTR subKey) { return Delete_Key(key, subKey, false); }
LONG RegDeleteTreeW(HKEY key, LPCWSTR subKey) { return Delete_Key(key, subKey, true); }

// Subkeys are numbered in the order of their lower-case names, so adding or deleting one shifts
// the indexes after it.
LONG RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameLength, LPDWORD, LPWSTR, LPDWORD, FILETIME*) {
  Open_Key k;
  if (!Resolve(key, nullptr, k)) return ERROR_INVALID_HANDLE;
  Reg_Key* node = Find(k);
  if (node == nullptr) return ERROR_FILE_NOT_FOUND;
  if (index >= node->children.size()) return ERROR_NO_MORE_ITEMS;
  auto it = node->children.begin();
  std::advance(it, index);
  const std::wstring& n = it->second->name;
  // nameLength comes in as room including the null and goes out without it: a name of three
  // characters needs 4 and reports 3. When the room is too small, it is left unchanged.
  if (*nameLength <= n.size()) return ERROR_MORE_DATA;
  std::copy(n.begin(), n.end(), name);
  name[n.size()] = 0;
  *nameLength = static_cast<DWORD>(n.size());
  return ERROR_SUCCESS;
}

// Values are numbered in the order they are stored, not by name. The name is handed out before the
// data, so name, length and type are already filled in when the data turns out not to fit.
LONG RegEnumValueW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameLength, LPDWORD, LPDWORD type, LPBYTE data,
                   LPDWORD dataSize) {
  Open_Key k;
  if (!Resolve(key, nullptr, k)) return ERROR_INVALID_HANDLE;
  Reg_Key* node = Find(k);
  if (node == nullptr) return ERROR_FILE_NOT_FOUND;
  if (index >= node->values.size()) return ERROR_NO_MORE_ITEMS;
  const Reg_Value& v = node->values[index];
  if (*nameLength <= v.name.size()) return ERROR_MORE_DATA;
  std::copy(v.name.begin(), v.name.end(), name);
  name[v.name.size()] = 0;
  *nameLength = static_cast<DWORD>(v.name.size());
  if (type) *type = v.type;
  return Copy_Out(Bytes_Of(v), data, dataSize);
}

// ANSI forms: convert names and string data through the system code page.

LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result) {
  const std::wstring w = subKey ? win::Ansi_To_Wide(subKey) : std::wstring();
  // A null subkey and an empty one both mean the key itself, since neither adds a step to the
  // path.
  return RegOpenKeyExW(key, subKey ? w.c_str() : nullptr, options, access, result);
}

LONG RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR, DWORD options, REGSAM access, void* security,
                     PHKEY result, LPDWORD disposition) {
  const std::wstring w = subKey ? win::Ansi_To_Wide(subKey) : std::wstring();
  return RegCreateKeyExW(key, w.c_str(), reserved, nullptr, options, access, security, result, disposition);
}

// Asks the W form twice, first for the size and then for the data, because the ANSI length is
// known only after the conversion. The size the caller gets counts ANSI bytes, not wide ones.
LONG RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size) {
  const std::wstring w = name ? win::Ansi_To_Wide(name) : std::wstring();
  DWORD t = 0;
  DWORD needed = 0;
  LONG r = RegQueryValueExW(key, w.c_str(), reserved, &t, nullptr, &needed);
  if (r != ERROR_SUCCESS) return r;
  std::vector<BYTE> wide(needed);
  r = RegQueryValueExW(key, w.c_str(), reserved, &t, wide.data(), &needed);
  if (r != ERROR_SUCCESS) return r;
  if (type) *type = t;
  if (t == REG_SZ || t == REG_EXPAND_SZ || t == REG_MULTI_SZ) {
    // needed includes the terminating null, so text carries it into the conversion.
    std::wstring text(reinterpret_cast<const wchar_t*>(wide.data()), needed / sizeof(wchar_t));
    std::string ansi = win::Wide_To_Ansi(text);
    return Copy_Out(std::vector<BYTE>(ansi.begin(), ansi.end()), data, size);
  }
  return Copy_Out(wide, data, size);
}

LONG RegSetValueExA(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD size) {
  const std::wstring w = name ? win::Ansi_To_Wide(name) : std::wstring();
  if (type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ) {
    // The length is passed explicitly, as REG_MULTI_SZ data has nulls inside; reading it as a
    // plain C string would stop at the first one.
    const std::wstring text = win::Ansi_To_Wide(std::string_view(reinterpret_cast<const char*>(data), size));
    return RegSetValueExW(key, w.c_str(), reserved, type, reinterpret_cast<const BYTE*>(text.data()),
                          static_cast<DWORD>(text.size() * sizeof(wchar_t)));
  }
  return RegSetValueExW(key, w.c_str(), reserved, type, data, size);
}

LONG RegDeleteKeyA(HKEY key, LPCSTR subKey) {
  const std::wstring w = subKey ? win::Ansi_To_Wide(subKey) : std::wstring();
  return RegDeleteKeyW(key, w.c_str());
}

// Fetches the wide name into a fixed buffer, so a name longer than 511 characters gives
// ERROR_MORE_DATA however much room the caller has.
LONG RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD nameLength, LPDWORD reserved, LPSTR, LPDWORD,
                   FILETIME* lastWrite) {
  wchar_t buffer[512];
  DWORD length = 512;
  const LONG r = RegEnumKeyExW(key, index, buffer, &length, reserved, nullptr, nullptr, lastWrite);
  if (r != ERROR_SUCCESS) return r;
  const std::string ansi = win::Wide_To_Ansi(std::wstring_view(buffer, length));
  // Compared after the conversion, since a character can take more than one byte in a multibyte
  // code page.
  if (*nameLength <= ansi.size()) return ERROR_MORE_DATA;
  std::memcpy(name, ansi.c_str(), ansi.size() + 1);
  *nameLength = static_cast<DWORD>(ansi.size());
  return ERROR_SUCCESS;
}

namespace win {

// Creates the key when it is missing, so one call can save the hive twice: for the new key and for
// the value.
bool Registry_Set_String(HKEY root, const std::wstring& key, const std::wstring& name, const std::wstring& value) {
  HKEY k = nullptr;
  if (RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr) != ERROR_SUCCESS) return false;
  const LONG r = RegSetValueExW(k, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  // Closed whether or not the value was set, so the entry in g_open_keys does not outlive the
  // call.
  RegCloseKey(k);
  return r == ERROR_SUCCESS;
}

bool Registry_Set_Dword(HKEY root, const std::wstring& key, const std::wstring& name, DWORD value) {
  HKEY k = nullptr;
  if (RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr) != ERROR_SUCCESS) return false;
  const LONG r = RegSetValueExW(k, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4);
  RegCloseKey(k);
  return r == ERROR_SUCCESS;
}

// Leaves value untouched when the key or value is missing or is not a string, so a caller can put
// its default there first. REG_EXPAND_SZ text comes back as stored, with its variables not
// expanded.
bool Registry_Get_String(HKEY root, const std::wstring& key, const std::wstring& name, std::wstring& value) {
  Open_Key k;
  if (!Resolve(root, key.c_str(), k)) return false;
  Reg_Key* node = Find(k);
  Reg_Value* v = node ? node->Value(name) : nullptr;
  if (v == nullptr || (v->type != REG_SZ && v->type != REG_EXPAND_SZ)) return false;
  value = v->text;
  return true;
}

// Accepts REG_DWORD alone; a number stored as text counts as missing, and value then keeps what it
// held.
bool Registry_Get_Dword(HKEY root, const std::wstring& key, const std::wstring& name, DWORD& value) {
  Open_Key k;
  if (!Resolve(root, key.c_str(), k)) return false;
  Reg_Key* node = Find(k);
  Reg_Value* v = node ? node->Value(name) : nullptr;
  if (v == nullptr || v->type != REG_DWORD) return false;
  value = v->number;
  return true;
}

bool Registry_Key_Exists(HKEY root, const std::wstring& key) {
  Open_Key k;
  return Resolve(root, key.c_str(), k) && Find(k) != nullptr;
}

// The names come in their original spelling, ordered by their lower-case form. A missing key gives
// an empty list, just as a key without subkeys does; Registry_Key_Exists tells the two apart.
std::vector<std::wstring> Registry_Subkeys(HKEY root, const std::wstring& key) {
  std::vector<std::wstring> names;
  Open_Key k;
  if (!Resolve(root, key.c_str(), k)) return names;
  if (Reg_Key* node = Find(k))
    for (const auto& [lower, child] : node->children) names.push_back(child->name);
  return names;
}

}  // namespace win
