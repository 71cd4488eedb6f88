/*
 * Answers questions about object ids through their slots, turns handles into hexadecimal text and
 * back, converts DXF group values by their code, and numbers shared names. The ids and groups work
 * only on what they hold, while the names share one pool and page table for the whole program.
 * Intern finds or adds a name under the pool's lock, and a small cache on each thread spares most
 * repeats that lock.
 */
#include "gcad/db/gcdb_types.h"

#include <cstdio>
#include <cwchar>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

#include "gcad/db/gcdb_database.h"

bool GcDbObjectId::isValid() const { return stub_ != nullptr && stub_->object != nullptr; }
bool GcDbObjectId::isErased() const { return stub_ != nullptr && stub_->Erased(); }
GcRxClass* GcDbObjectId::objectClass() const {
  return stub_ != nullptr && stub_->object != nullptr ? stub_->object->isA() : nullptr;
}
GcDbHandle GcDbObjectId::handle() const { return stub_ ? stub_->handle : GcDbHandle(); }
GcDbDatabase* GcDbObjectId::database() const { return stub_ ? stub_->Database() : nullptr; }
// Orders by database address first, then by handle, so the order between databases can differ from
// run to run. std::less gives unrelated pointers a total order, which a plain < does not promise.
bool GcDbObjectId::operator<(const GcDbObjectId& o) const {
  if (database() != o.database()) return std::less<const void*>()(database(), o.database());
  return handle() < o.handle();
}

std::wstring GcDbHandle::text() const {
  // A 64-bit value has at most 16 hexadecimal digits, so the buffer has room to spare. The null
  // handle gives "0".
  wchar_t buffer[24];
  std::swprintf(buffer, 24, L"%llX", static_cast<unsigned long long>(value_));
  return buffer;
}

// Text that does not fit is cut to its leading size - 1 digits and still terminated; a size of 0
// writes nothing.
void GcDbHandle::getIntoAsciiBuffer(GCHAR* buffer, std::size_t size) const {
  if (size == 0) return;
  const std::wstring t = text();
  const std::size_t n = std::min(size - 1, t.size());
  t.copy(buffer, n);
  buffer[n] = 0;
}

bool gcdbParseHandle(std::wstring_view text, std::uint64_t& value) {
  while (!text.empty() && (text.front() == L' ' || text.front() == L'\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == L' ' || text.back() == L'\t' || text.back() == L'\r')) text.remove_suffix(1);
  // The limit of 16 digits, leading zeros included, keeps the sum below from overflowing. On
  // failure value is left untouched.
  if (text.empty() || text.size() > 16) return false;
  std::uint64_t v = 0;
  for (wchar_t c : text) {
    int d;
    if (c >= L'0' && c <= L'9')
      d = c - L'0';
    else if (c >= L'A' && c <= L'F')
      d = c - L'A' + 10;
    else if (c >= L'a' && c <= L'f')
      d = c - L'a' + 10;
    else
      return false;
    // "1F" gives 1, then 1 * 16 + 15 = 31.
    v = v * 16 + static_cast<std::uint64_t>(d);
  }
  value = v;
  return true;
}

GcDbGroup GcDbGroup::Text(int code, std::wstring text) {
  GcDbGroup g;
  g.code = code;
  g.text = std::move(text);
  return g;
}
GcDbGroup GcDbGroup::Real(int code, double value) {
  GcDbGroup g;
  g.code = code;
  g.real = value;
  return g;
}
GcDbGroup GcDbGroup::Int(int code, std::int64_t value) {
  GcDbGroup g;
  g.code = code;
  g.integer = value;
  return g;
}
GcDbGroup GcDbGroup::Handle(int code, GcDbHandle handle) {
  GcDbGroup g;
  g.code = code;
  g.text = handle.text();
  return g;
}
// Text that is not a handle gives the null handle, the same as a stored "0".
GcDbHandle GcDbGroup::handleValue() const {
  std::uint64_t v = 0;
  return gcdbParseHandle(text, v) ? GcDbHandle(v) : GcDbHandle();
}
// The code decides which member is read, not which one was filled: a group with code 70 gives its
// integer as a double. Text, binary and handle codes give 0.
double GcDbGroup::asReal() const {
  switch (gcdbGroupTypeOf(code)) {
    case GcDbGroupType::Real:
      return real;
    case GcDbGroupType::Int16:
    case GcDbGroupType::Int32:
    case GcDbGroupType::Int64:
    case GcDbGroupType::Bool:
      return static_cast<double>(integer);
    default:
      return 0.0;
  }
}
// A real loses its fraction towards zero, so 2.9 gives 2 and -2.9 gives -2.
std::int64_t GcDbGroup::asInt() const {
  switch (gcdbGroupTypeOf(code)) {
    case GcDbGroupType::Real:
      return static_cast<std::int64_t>(real);
    case GcDbGroupType::Int16:
    case GcDbGroupType::Int32:
    case GcDbGroupType::Int64:
    case GcDbGroupType::Bool:
      return integer;
    default:
      return 0;
  }
}

// ---- shared names

namespace {
// Number 0, the empty name, stands from the start: objects made before any name is interned hold it.
constinit const std::wstring kEmpty_Name{};
// Constant-initialised, so a static object in another source file can hold the empty name before
// any constructor has run.
constinit const std::wstring* g_first_page[std::size_t{1} << GcDbName::kPage_Bits] = {&kEmpty_Name};

// Marked transparent so that the pool can be searched with a view, without building a string for
// each lookup.
struct Name_Hash {
  using is_transparent = void;
  std::size_t operator()(std::wstring_view s) const { return std::hash<std::wstring_view>()(s); }
};
}  // namespace

constinit const std::wstring* const* GcDbName::pages_[GcDbName::kPages] = {g_first_page};

std::uint32_t GcDbName::Intern(std::wstring_view s) {
  if (s.empty()) return 0;
  // Names come in runs and rounds (the entities of a few layers), so the names found before are tried first
  // without the lock: two places per name, chosen by its length and a few of its characters.
  struct Known {
    const std::wstring* name;
    std::uint32_t n;
  };
  struct Recent {
    Known names[64] = {};
  };
  // Initial-exec: the library is loaded with the program, and this is asked for every name read.
  __attribute__((tls_model("initial-exec"))) thread_local Recent recent;
  std::size_t h = s.size();
  h = h * 31 + static_cast<std::size_t>(s.front());
  h = h * 31 + static_cast<std::size_t>(s[s.size() / 2]);
  h = h * 31 + static_cast<std::size_t>(s.back());
  // The top six bits give 0 to 63, and clearing the lowest leaves an even index, so the pair
  // always fits in the 64 places.
  const std::size_t at = static_cast<std::size_t>((h * 0x9E3779B97F4A7C15ull) >> 58) & ~std::size_t{1};
  Known* pair = recent.names + at;
  // The whole name is compared, so two names sharing a place cost only a miss, never a wrong
  // number. The kept pointers stay good because the map does not move its keys when it grows and
  // the pool is not destroyed.
  if (pair[0].name != nullptr && gcdbSameShort(*pair[0].name, s)) return pair[0].n;
  if (pair[1].name != nullptr && gcdbSameShort(*pair[1].name, s)) return pair[1].n;
  struct Pool {
    std::mutex lock;
    std::unordered_map<std::wstring, std::uint32_t, Name_Hash, std::equal_to<>> names;
    std::uint32_t next = 1;
  };
  static auto* pool = new Pool;  // never destroyed: objects still name their layers while the program ends
  Known found{};
  {
    std::lock_guard<std::mutex> guard(pool->lock);
    auto it = pool->names.find(s);
    if (it == pool->names.end()) {
      const std::uint32_t n = pool->next;
      // With 10 page bits, number 1030 lies in page 1 at slot 6.
      const std::size_t page = n >> kPage_Bits;
      if (page >= kPages) throw std::length_error("too many names");
      if (pages_[page] == nullptr) pages_[page] = new const std::wstring*[std::size_t{1} << kPage_Bits]();
      it = pool->names.emplace(std::wstring(s), n).first;
      const_cast<const std::wstring**>(pages_[page])[n & ((std::uint32_t{1} << kPage_Bits) - 1)] = &it->first;
      // Counted up last, so if an allocation above throws, the number is still free for the next
      // name.
      ++pool->next;
    }
    found = {&it->first, it->second};
  }
  // The newest name takes the first place and pushes the older one to the second, whose former
  // name is forgotten.
  pair[1] = pair[0];
  pair[0] = found;
  return found.n;
}
