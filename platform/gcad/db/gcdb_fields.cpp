#include "gcad/db/gcdb_fields.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_map>

#include "gcad/db/gcdb_database.h"

namespace gcdb_field {
GcDbField List(std::vector<int> codes, std::function<void(GcDbObject*, const GcDbGroupList&)> in,
               std::function<void(const GcDbObject*, GcDbGroups&)> out) {
  GcDbField f;
  f.kind = GcDbFieldKind::List;
  f.code = codes.empty() ? 0 : codes.front();
  f.listCodes = std::move(codes);
  f.listIn = std::move(in);
  f.listOut = std::move(out);
  return f;
}
}  // namespace gcdb_field

GcDbGroups GcDbGroupList::Copy() const {
  GcDbGroups out;
  out.reserve(count_);
  for (const GcDbGroup& g : *this) out.push_back(g);
  return out;
}

namespace {
constexpr int kFirstCode = -5, kLastCode = 1071;
constexpr int kCodes = kLastCode - kFirstCode + 1;
}  // namespace

// For each scope (0: the whole table, before any marker; 1 + s: subclass s) and group code, the fields that
// take the code in table order, with the component (X, Y, Z) it is.
struct GcDbFieldIndex {
  struct Candidate {
    std::uint16_t flat;
    std::uint8_t comp;
  };
  std::vector<const GcDbField*> fields;            // all subclasses' fields, flat
  std::vector<int> offsets;                        // flat index of each subclass's first field
  std::vector<std::vector<std::wstring>> markers;  // each subclass's marker alternatives; "*" takes any
  std::vector<std::uint16_t> first;                // (scope * (kCodes + 1) + code slot) -> first candidate
  std::vector<Candidate> candidates;
  GcDbGroups templ;      // the record of a new object
  std::uint64_t serial;  // tells this index from a later one made at the same address

  explicit GcDbFieldIndex(const GcDbFieldTable& t);
  // Finds a field not yet taken for this component; lists stay open for all their groups.
  bool Find(int sub, bool anyMarker, int code, const std::uint8_t* done, int& flat, int& comp) const {
    if (anyMarker && sub < 0) return false;
    if (code < kFirstCode || code > kLastCode) return false;
    const std::size_t at = static_cast<std::size_t>(anyMarker ? sub + 1 : 0) * (kCodes + 1) + (code - kFirstCode);
    for (std::uint16_t i = first[at]; i < first[at + 1]; ++i) {
      const Candidate c = candidates[i];
      if (fields[c.flat]->kind != GcDbFieldKind::List && (done[c.flat] & (1u << c.comp))) continue;
      flat = c.flat;
      comp = c.comp;
      return true;
    }
    return false;
  }
  // The subclass a marker opens: the next one of that name after the current, else the first of that name.
  int Find_Subclass(const std::wstring& marker, int current) const {
    const int n = static_cast<int>(markers.size());
    for (int i = current + 1; i < n; ++i)
      if (Matches(i, marker)) return i;
    for (int i = 0; i <= current && i < n; ++i)
      if (Matches(i, marker)) return i;
    return -1;
  }
  bool Matches(int sub, const std::wstring& marker) const {
    for (const auto& m : markers[sub])
      if (m == L"*" || m == marker) return true;
    return false;
  }
};

namespace {

// The codes a field takes, with their component.
void Codes_Of(const GcDbField& f, std::vector<std::pair<int, int>>& out) {
  out.clear();
  switch (f.kind) {
    case GcDbFieldKind::Point:
      for (int c = 0; c < f.dims; ++c) out.emplace_back(f.code + 10 * c, c);
      break;
    case GcDbFieldKind::List:
      for (int c : f.listCodes) out.emplace_back(c, 0);
      break;
    default:
      out.emplace_back(f.code, 0);
      break;
  }
}

GcDbGroups Template_Of(const GcDbFieldTable& table) {
  GcDbGroups t;
  t.push_back(GcDbGroup::Text(5, L"0"));
  t.push_back(GcDbGroup::Text(330, L"0"));
  for (const auto& s : table) {
    if (!s.marker.empty()) t.push_back(GcDbGroup::Text(100, s.marker.substr(0, s.marker.find(L'|'))));
    for (const auto& f : s.fields) {
      if (f.kind == GcDbFieldKind::Point) {
        for (int c = 0; c < f.dims; ++c) t.push_back(GcDbGroup::Int(f.code + 10 * c, 0));
      } else {
        t.push_back(GcDbGroup::Int(f.code, 0));
      }
    }
  }
  return t;
}

}  // namespace

GcDbFieldIndex::GcDbFieldIndex(const GcDbFieldTable& t) {
  static std::atomic<std::uint64_t> made{0};
  serial = ++made;
  for (const auto& s : t) {
    offsets.push_back(static_cast<int>(fields.size()));
    for (const auto& f : s.fields) fields.push_back(&f);
    std::vector<std::wstring> alternatives;
    if (!s.marker.empty()) {
      std::size_t start = 0;
      while (start <= s.marker.size()) {
        std::size_t bar = s.marker.find(L'|', start);
        if (bar == std::wstring::npos) bar = s.marker.size();
        alternatives.push_back(s.marker.substr(start, bar - start));
        start = bar + 1;
      }
    }
    markers.push_back(std::move(alternatives));
  }
  const int scopes = static_cast<int>(t.size()) + 1;
  first.reserve(static_cast<std::size_t>(scopes) * (kCodes + 1));
  std::vector<std::vector<Candidate>> bucket(kCodes);
  std::vector<std::pair<int, int>> codes;
  for (int scope = 0; scope < scopes; ++scope) {
    for (auto& b : bucket) b.clear();
    const int from = scope == 0 ? 0 : scope - 1, to = scope == 0 ? static_cast<int>(t.size()) : scope;
    for (int s = from; s < to; ++s)
      for (std::size_t j = 0; j < t[s].fields.size(); ++j) {
        Codes_Of(t[s].fields[j], codes);
        for (const auto& [code, comp] : codes)
          if (code >= kFirstCode && code <= kLastCode)
            bucket[code - kFirstCode].push_back(
                {static_cast<std::uint16_t>(offsets[s] + static_cast<int>(j)), static_cast<std::uint8_t>(comp)});
      }
    for (const auto& b : bucket) {
      first.push_back(static_cast<std::uint16_t>(candidates.size()));
      candidates.insert(candidates.end(), b.begin(), b.end());
    }
    first.push_back(static_cast<std::uint16_t>(candidates.size()));
  }
  templ = Template_Of(t);
}

GcDbFieldTable& GcDbFieldTable::operator=(const GcDbFieldTable& other) {
  std::vector<GcDbSubclass>::operator=(other);
  Drop_Index();
  return *this;
}
GcDbFieldTable& GcDbFieldTable::operator=(GcDbFieldTable&& other) noexcept {
  std::vector<GcDbSubclass>::operator=(std::move(other));
  Drop_Index();
  return *this;
}
GcDbFieldTable::~GcDbFieldTable() { Drop_Index(); }
void GcDbFieldTable::Drop_Index() { delete index_.exchange(nullptr); }

const GcDbFieldIndex& GcDbFieldTable::Build_Index() const {
  auto* made = new GcDbFieldIndex(*this);
  const GcDbFieldIndex* expected = nullptr;
  if (index_.compare_exchange_strong(expected, made, std::memory_order_acq_rel)) return *made;
  delete made;  // another thread built it first
  return *expected;
}

// ---------------------------------------------------------------- kept records

namespace {

bool Same(const GcDbGroup& a, const GcDbGroup& b) {
  return a.code == b.code && a.integer == b.integer && std::memcmp(&a.real, &b.real, sizeof a.real) == 0 &&
         a.text == b.text && a.bytes == b.bytes;
}

bool Blank(const GcDbGroup& g) { return g.integer == 0 && g.real == 0 && g.text.empty() && g.bytes.empty(); }

void Mix(std::size_t& h, std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); }

void Mix_Values(std::size_t& h, const GcDbGroup& g) {
  if (g.integer != 0) Mix(h, static_cast<std::size_t>(g.integer));
  if (g.real != 0) {
    std::uint64_t bits;
    std::memcpy(&bits, &g.real, sizeof bits);
    Mix(h, static_cast<std::size_t>(bits));
  }
  if (!g.text.empty()) Mix(h, std::hash<std::wstring>()(g.text));
  if (!g.bytes.empty()) Mix(h, std::hash<std::string>()(g.bytes));
}

// A kept group: the record's group `at` with its values, or (at < 0) the code alone.
struct Kept_Entry {
  int code;
  int at;
};

// Read for every record: the library is loaded with the program, so its thread-locals can live in the
// program's own thread block and be reached without a call.
#define GCDB_FAST_TLS __attribute__((tls_model("initial-exec")))
GCDB_FAST_TLS thread_local GcDbKeptPool* t_pool = nullptr;

}  // namespace

struct GcDbKeptPool::Impl {
  std::unordered_multimap<std::size_t, GcDbKeptRecord> shapes;
  // The last few records that kept codes only (most plain entities), tried before hashing.
  struct Recent {
    std::vector<Kept_Entry> entries;
    GcDbKeptRecord kept;
  };
  Recent recent[4];
  unsigned next = 0;
};

GcDbKeptPool::GcDbKeptPool() : impl_(std::make_unique<Impl>()), previous_(t_pool) { t_pool = this; }
GcDbKeptPool::~GcDbKeptPool() { t_pool = previous_; }

namespace {

GcDbKeptRecord Make_Kept(const GcDbGroup* record, const std::vector<Kept_Entry>& entries) {
  GcDbGroups groups(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].at >= 0)
      groups[i] = record[entries[i].at];
    else
      groups[i].code = entries[i].code;
  }
  return GcDbKeptRecord(std::move(groups));
}

// The pool's copy of the kept groups, made on first sight.
GcDbKeptRecord Intern(GcDbKeptPool::Impl* pool, const GcDbGroup* record, const std::vector<Kept_Entry>& entries) {
  if (pool == nullptr) return Make_Kept(record, entries);
  bool codesOnly = true;
  for (const auto& e : entries)
    if (e.at >= 0) {
      codesOnly = false;
      break;
    }
  auto same_codes = [&entries](const std::vector<Kept_Entry>& other) {
    if (other.size() != entries.size()) return false;
    for (std::size_t i = 0; i < other.size(); ++i)
      if (other[i].code != entries[i].code) return false;
    return true;
  };
  if (codesOnly)
    for (const auto& r : pool->recent)
      if (r.kept && same_codes(r.entries)) return r.kept;
  auto remember = [&](const GcDbKeptRecord& kept) {
    if (!codesOnly) return;
    auto& r = pool->recent[pool->next++ % std::size(pool->recent)];
    r.entries = entries;
    r.kept = kept;
  };
  std::size_t h = entries.size();
  for (const auto& e : entries) {
    Mix(h, static_cast<std::size_t>(e.code));
    if (e.at >= 0) Mix_Values(h, record[e.at]);
  }
  const auto [from, to] = pool->shapes.equal_range(h);
  for (auto it = from; it != to; ++it) {
    const GcDbGroups& s = *it->second;
    if (s.size() != entries.size()) continue;
    bool same = true;
    for (std::size_t i = 0; same && i < s.size(); ++i) {
      const Kept_Entry& e = entries[i];
      same = s[i].code == e.code && (e.at >= 0 ? Same(s[i], record[e.at]) : Blank(s[i]));
    }
    if (same) {
      remember(it->second);
      return it->second;
    }
  }
  auto made = Make_Kept(record, entries);
  pool->shapes.emplace(h, made);
  remember(made);
  return made;
}

}  // namespace

namespace {

// One bit per component of each field; on the stack for the tables there are.
class Done_Bits {
 public:
  explicit Done_Bits(std::size_t n) {
    if (n > sizeof small_) {
      large_.assign(n, 0);
      bits_ = large_.data();
    } else {
      std::memset(small_, 0, n);
      bits_ = small_;
    }
  }
  std::uint8_t* bits() { return bits_; }
  std::uint8_t& operator[](std::size_t i) { return bits_[i]; }

 private:
  std::uint8_t small_[128];
  std::vector<std::uint8_t> large_;
  std::uint8_t* bits_;
};

// Where a group's number comes from: 0 its real, 1 its integer, 2 neither (zero).
std::uint8_t Number_Source(int code) {
  switch (gcdbGroupTypeOf(code)) {
    case GcDbGroupType::Real:
      return 0;
    case GcDbGroupType::Int16:
    case GcDbGroupType::Int32:
    case GcDbGroupType::Int64:
    case GcDbGroupType::Bool:
      return 1;
    default:
      return 2;
  }
}
inline double Real_From(const GcDbGroup& g, std::uint8_t from) {
  return from == 0 ? g.real : from == 1 ? static_cast<double>(g.integer) : 0.0;
}
inline std::int64_t Int_From(const GcDbGroup& g, std::uint8_t from) {
  return from == 0 ? static_cast<std::int64_t>(g.real) : from == 1 ? g.integer : 0;
}
inline double As_Real(const GcDbGroup& g) { return Real_From(g, Number_Source(g.code)); }
inline std::int64_t As_Int(const GcDbGroup& g) { return Int_From(g, Number_Source(g.code)); }

// Sets `id` to the object a handle group's text names; false, `id` untouched, without a database, for text
// that is no handle, and for handle 0.
inline bool Id_Named(GcDbDatabase* db, const std::wstring& text, GcDbObjectId& id) {
  std::uint64_t h = 0;
  if (db == nullptr || !gcdbParseHandle(text, h) || h == 0) return false;
  id = db->Id_Of_Handle(h);
  return true;
}

// What one group of a remembered record does to the object.
struct Shape_Step {
  enum Op : std::uint8_t { kKeep, kOwner, kReal, kInt, kBool, kText, kName, kId };
  int code = 0;  // the group's
  Op op = kKeep;
  std::uint8_t bytes = 0;   // of an integer
  std::uint8_t from = 0;    // where a number comes from: 0 the group's real, 1 its integer, 2 neither (zero)
  std::int32_t offset = 0;  // of the value in the object (with a point's component)
};

// A record read before through a table: the codes of its groups up to the xdata, what each did, and the kept record it
// gave. Records of a kind mostly repeat a few shapes; one of the same codes (and the same values where groups
// are kept with them) is read again by these steps, without the look-ups.
struct Shape {
  const GcDbFieldIndex* index = nullptr;
  std::uint64_t serial = 0;
  std::vector<Shape_Step> steps;                                // one per group up to the xdata
  std::vector<std::pair<std::uint32_t, std::uint32_t>> valued;  // (group, kept entry) kept with its values
  GcDbKeptRecord kept;
};
struct Shapes {
  Shape shape[8];
  unsigned last = 0, next = 0;
};
// Reached through a plain pointer: a thread-local with a destructor is reached through a call.
GCDB_FAST_TLS thread_local Shapes* t_shapes = nullptr;
Shapes& Thread_Shapes() {
  if (t_shapes == nullptr) {
    // Freed when the thread ends.
    thread_local struct Owner {
      Shapes shapes;
      ~Owner() { t_shapes = nullptr; }
    } owner;
    t_shapes = &owner.shapes;
  }
  return *t_shapes;
}
// A shape is remembered for records of at most this many groups.
constexpr std::size_t kShapeGroups = 64;

template <class T>
inline void Store(void* p, std::int64_t v) {
  const T x = static_cast<T>(v);
  std::memcpy(p, &x, sizeof x);
}

inline bool Fits(const Shape& s, const GcDbFieldIndex& ix, const GcDbGroup* record, std::size_t count) {
  if (s.index != &ix || s.serial != ix.serial) return false;
  const std::size_t n = s.steps.size();
  if (n > count || (n < count && record[n].code != 1001)) return false;
  const Shape_Step* steps = s.steps.data();
  for (std::size_t k = 0; k < n; ++k)
    if (record[k].code != steps[k].code) return false;
  for (const auto& [at, entry] : s.valued)
    if (!Same(record[at], (*s.kept)[entry])) return false;
  return true;
}

const Shape* Shape_Of(const GcDbFieldIndex& ix, const GcDbGroup* record, std::size_t count) {
  Shapes& all = Thread_Shapes();
  if (Fits(all.shape[all.last], ix, record, count)) return &all.shape[all.last];
  for (unsigned i = 0; i < std::size(all.shape); ++i)
    if (i != all.last && Fits(all.shape[i], ix, record, count)) {
      all.last = i;
      return &all.shape[i];
    }
  return nullptr;
}

// Buffers reused from record to record (a nested read takes fresh ones).
struct Read_Scratch {
  std::vector<Kept_Entry> kept;
  std::vector<std::pair<int, const GcDbGroup*>> listed;
  std::vector<const GcDbGroup*> gathered;
  std::vector<Shape_Step> steps;
};
GCDB_FAST_TLS thread_local Read_Scratch t_scratch;
GCDB_FAST_TLS thread_local int t_read_depth = 0;

double* Point_Slot(void* p, const GcDbField& f) {
  // GcGePoint3d, GcGeVector3d and GcGePoint2d all keep x, y(, z) as leading doubles.
  return static_cast<double*>(p);
}

bool Is_Default(const GcDbObject* o, const GcDbField& f) {
  if (f.kind == GcDbFieldKind::List) return false;
  void* p = f.at(const_cast<GcDbObject*>(o));
  switch (f.kind) {
    case GcDbFieldKind::Real:
      return *static_cast<double*>(p) == f.realDefault;
    case GcDbFieldKind::Int:
      return f.getInt(p) == f.intDefault;
    case GcDbFieldKind::Bool:
      return *static_cast<bool*>(p) == (f.intDefault != 0);
    case GcDbFieldKind::Text:
      return static_cast<std::wstring*>(p)->empty();
    case GcDbFieldKind::Name:
      return static_cast<GcDbName*>(p)->empty();
    case GcDbFieldKind::Id:
      return static_cast<GcDbObjectId*>(p)->isNull();
    case GcDbFieldKind::Point: {
      const double* d = Point_Slot(p, f);
      if (f.code == 210) return d[0] == 0 && d[1] == 0 && d[2] == 1;
      for (int i = 0; i < f.dims; ++i)
        if (d[i] != 0) return false;
      return true;
    }
    case GcDbFieldKind::List:
      return false;
  }
  return true;
}

void Emit(const GcDbObject* o, const GcDbField& f, int code, int comp, GcDbGroups& out) {
  if (f.kind == GcDbFieldKind::List) {
    f.listOut(o, out);
    return;
  }
  void* p = f.at(const_cast<GcDbObject*>(o));
  switch (f.kind) {
    case GcDbFieldKind::Real:
      out.push_back(GcDbGroup::Real(code, *static_cast<double*>(p)));
      break;
    case GcDbFieldKind::Int:
      out.push_back(GcDbGroup::Int(code, f.getInt(p)));
      break;
    case GcDbFieldKind::Bool:
      out.push_back(GcDbGroup::Int(code, *static_cast<bool*>(p) ? 1 : 0));
      break;
    case GcDbFieldKind::Text:
      out.push_back(GcDbGroup::Text(code, *static_cast<std::wstring*>(p)));
      break;
    case GcDbFieldKind::Name:
      out.push_back(GcDbGroup::Text(code, static_cast<GcDbName*>(p)->str()));
      break;
    case GcDbFieldKind::Id:
      out.push_back(GcDbGroup::Handle(code, static_cast<GcDbObjectId*>(p)->handle()));
      break;
    case GcDbFieldKind::Point:
      out.push_back(GcDbGroup::Real(code, Point_Slot(p, f)[comp]));
      break;
    case GcDbFieldKind::List:
      f.listOut(o, out);
      break;
  }
}

void Emit_Whole(const GcDbObject* o, const GcDbField& f, GcDbGroups& out) {
  if (f.kind == GcDbFieldKind::Point) {
    for (int c = 0; c < f.dims; ++c) Emit(o, f, f.code + 10 * c, c, out);
  } else {
    Emit(o, f, f.code, 0, out);
  }
}

}  // namespace

void gcdbFieldsIn(GcDbObject* o, const GcDbFieldTable& table, const GcDbGroup* record, std::size_t count) {
  const GcDbFieldIndex& ix = table.Index();
  GcDbDatabase* db = o->database();
  if (const Shape* shape = Shape_Of(ix, record, count)) {
    char* base = reinterpret_cast<char*>(o);
    const std::size_t n = shape->steps.size();
    const Shape_Step* steps = shape->steps.data();
    for (std::size_t k = 0; k < n; ++k) {
      const Shape_Step& st = steps[k];
      const GcDbGroup& g = record[k];
      void* p = base + st.offset;
      switch (st.op) {
        case Shape_Step::kKeep:
          break;
        case Shape_Step::kOwner:
          (void)Id_Named(db, g.text, o->owner_);
          break;
        case Shape_Step::kReal:
          *static_cast<double*>(p) = Real_From(g, st.from);
          break;
        case Shape_Step::kInt: {
          const std::int64_t v = Int_From(g, st.from);
          switch (st.bytes) {
            case 1:
              Store<std::uint8_t>(p, v);
              break;
            case 2:
              Store<std::uint16_t>(p, v);
              break;
            case 4:
              Store<std::uint32_t>(p, v);
              break;
            default:
              Store<std::uint64_t>(p, v);
              break;
          }
          break;
        }
        case Shape_Step::kBool:
          *static_cast<bool*>(p) = Int_From(g, st.from) != 0;
          break;
        case Shape_Step::kText:
          *static_cast<std::wstring*>(p) = g.text;
          break;
        case Shape_Step::kName:
          *static_cast<GcDbName*>(p) = GcDbName(g.text);
          break;
        case Shape_Step::kId:
          (void)Id_Named(db, g.text, *static_cast<GcDbObjectId*>(p));
          break;
      }
    }
    if (n < count)
      o->Extra_Made().xdata.assign(record + n, record + count);
    else if (GcDbObject::Extras* e = o->Extras_Of())
      e->xdata.clear();
    o->Set_Kept_Record(shape->kept);
    return;
  }
  Done_Bits done(ix.fields.size());
  // The thread's buffers, unless a record is read while another is (a nested read takes fresh ones).
  struct Depth {
    Depth() { ++t_read_depth; }
    ~Depth() { --t_read_depth; }
  } depth;
  Read_Scratch fresh;
  Read_Scratch& scratch = t_read_depth == 1 ? t_scratch : fresh;
  std::vector<Kept_Entry>& kept = scratch.kept;
  kept.clear();
  scratch.listed.clear();
  // What each group does, for reading the next record of the same shape; none is kept of a record with braces
  // or lists (their groups act by their values), nor of a long one.
  std::vector<Shape_Step>& steps = scratch.steps;
  steps.clear();
  bool shapeable = count <= kShapeGroups;
  auto step = [&](int code, Shape_Step::Op op) {
    if (shapeable) steps.push_back({code, op, 0, 0, 0});
  };
  bool anyMarker = false, ownerSeen = false, handleSeen = false, inBrace = false, xdictBrace = false;
  bool reactorsBrace = false;
  int sub = -1;
  std::size_t xdataStart = count;
  auto code_only = [&kept](int code) { kept.push_back({code, -1}); };
  auto as_read = [&kept](int code, std::size_t at) { kept.push_back({code, static_cast<int>(at)}); };
  for (std::size_t k = 0; k < count; ++k) {
    const GcDbGroup& g = record[k];
    if (g.code == 1001) {
      xdataStart = k;
      break;
    }
    if (g.code == 102) {
      shapeable = false;
      inBrace = !g.text.empty() && g.text.front() == L'{';
      xdictBrace = inBrace && g.text == L"{ACAD_XDICTIONARY";
      reactorsBrace = inBrace && g.text == L"{ACAD_REACTORS";
      as_read(g.code, k);
      continue;
    }
    if (inBrace) {
      // The extension dictionary's brace is written from the object; others as read.
      if (xdictBrace)
        code_only(g.code);
      else
        as_read(g.code, k);
      if (db == nullptr) continue;
      std::uint64_t h = 0;
      if (xdictBrace && g.code == 360 && gcdbParseHandle(g.text, h))
        o->Extra_Made().xdict = db->Id_Of_Handle(h);
      else if (reactorsBrace && g.code == 330 && gcdbParseHandle(g.text, h))
        o->Extra_Made().reactors.push_back(db->Id_Of_Handle(h));
      continue;
    }
    if (!anyMarker && (g.code == 5 || g.code == 105)) {
      // The first is written from the object's handle; any other as read.
      if (!handleSeen)
        code_only(g.code);
      else
        as_read(g.code, k);
      handleSeen = true;
      step(g.code, Shape_Step::kKeep);
      continue;
    }
    if (!anyMarker && g.code == 330 && !ownerSeen) {
      ownerSeen = true;
      code_only(g.code);
      step(g.code, Shape_Step::kOwner);
      (void)Id_Named(db, g.text, o->owner_);
      continue;
    }
    if (g.code == 100) {
      sub = ix.Find_Subclass(g.text, sub);
      anyMarker = true;
      as_read(g.code, k);
      step(g.code, Shape_Step::kKeep);
      continue;
    }
    int flat, comp;
    if (!ix.Find(sub, anyMarker, g.code, done.bits(), flat, comp)) {
      as_read(g.code, k);
      step(g.code, Shape_Step::kKeep);
      continue;
    }
    const GcDbField& f = *ix.fields[flat];
    if (f.kind == GcDbFieldKind::List) {
      // A list is written whole where its first group was; the rest need no place.
      if (!done[flat]) code_only(g.code);
      done[flat] = 1;
      scratch.listed.emplace_back(flat, &g);
      shapeable = false;
      continue;
    }
    done[flat] |= static_cast<std::uint8_t>(1u << comp);
    code_only(g.code);
    void* p = f.at(o);
    if (shapeable) {
      Shape_Step st;
      st.code = g.code;
      const std::ptrdiff_t offset =
          static_cast<char*>(p) - reinterpret_cast<char*>(o) +
          (f.kind == GcDbFieldKind::Point ? comp * static_cast<std::ptrdiff_t>(sizeof(double)) : 0);
      st.offset = static_cast<std::int32_t>(offset);
      st.from = Number_Source(g.code);
      switch (f.kind) {
        case GcDbFieldKind::Real:
        case GcDbFieldKind::Point:
          st.op = Shape_Step::kReal;
          break;
        case GcDbFieldKind::Int:
          st.op = Shape_Step::kInt;
          st.bytes = f.intBytes;
          break;
        case GcDbFieldKind::Bool:
          st.op = Shape_Step::kBool;
          break;
        case GcDbFieldKind::Text:
          st.op = Shape_Step::kText;
          break;
        case GcDbFieldKind::Name:
          st.op = Shape_Step::kName;
          break;
        case GcDbFieldKind::Id:
          st.op = Shape_Step::kId;
          break;
        case GcDbFieldKind::List:
          break;
      }
      const bool knownWidth = st.bytes == 1 || st.bytes == 2 || st.bytes == 4 || st.bytes == 8;
      if (offset < 0 || offset > INT32_MAX || (st.op == Shape_Step::kInt && !knownWidth))
        shapeable = false;
      else
        steps.push_back(st);
    }
    switch (f.kind) {
      case GcDbFieldKind::Real:
        *static_cast<double*>(p) = As_Real(g);
        break;
      case GcDbFieldKind::Int:
        f.setInt(p, As_Int(g));
        break;
      case GcDbFieldKind::Bool:
        *static_cast<bool*>(p) = As_Int(g) != 0;
        break;
      case GcDbFieldKind::Text:
        *static_cast<std::wstring*>(p) = g.text;
        break;
      case GcDbFieldKind::Name:
        *static_cast<GcDbName*>(p) = GcDbName(g.text);
        break;
      case GcDbFieldKind::Id:
        (void)Id_Named(db, g.text, *static_cast<GcDbObjectId*>(p));
        break;
      case GcDbFieldKind::Point:
        Point_Slot(p, f)[comp] = As_Real(g);
        break;
      case GcDbFieldKind::List:
        break;
    }
  }
  if (!scratch.listed.empty()) {
    // Each list in table order gets its groups in file order.
    for (std::size_t flat = 0; flat < ix.fields.size(); ++flat) {
      const GcDbField& f = *ix.fields[flat];
      if (f.kind != GcDbFieldKind::List || !done[flat]) continue;
      scratch.gathered.clear();
      for (const auto& [at, g] : scratch.listed)
        if (at == static_cast<int>(flat)) scratch.gathered.push_back(g);
      f.listIn(o, GcDbGroupList(scratch.gathered.data(), scratch.gathered.size()));
    }
  }
  if (xdataStart < count)
    o->Extra_Made().xdata.assign(record + xdataStart, record + count);
  else if (GcDbObject::Extras* e = o->Extras_Of())
    e->xdata.clear();
  if (kept.empty())
    o->Set_Kept_Record(GcDbKeptRecord());
  else
    o->Set_Kept_Record(Intern(t_pool ? t_pool->impl_.get() : nullptr, record, kept));
  if (!shapeable || steps.size() != xdataStart) return;
  // A shape of the same codes (whose kept values differ) gives way to this one rather than a shape of others.
  Shapes& all = Thread_Shapes();
  auto same_codes = [&](const Shape& s) {
    if (s.index != &ix || s.serial != ix.serial || s.steps.size() != steps.size()) return false;
    for (std::size_t k = 0; k < steps.size(); ++k)
      if (s.steps[k].code != steps[k].code) return false;
    return true;
  };
  unsigned slot = 0;
  while (slot < std::size(all.shape) && !same_codes(all.shape[slot])) ++slot;
  if (slot == std::size(all.shape)) slot = all.next++ % std::size(all.shape);
  all.last = slot;
  Shape& s = all.shape[slot];
  s.index = &ix;
  s.serial = ix.serial;
  s.steps.assign(steps.begin(), steps.end());
  s.valued.clear();
  for (std::size_t i = 0; i < kept.size(); ++i)
    if (kept[i].at >= 0) s.valued.emplace_back(static_cast<std::uint32_t>(kept[i].at), static_cast<std::uint32_t>(i));
  s.kept = o->Kept_Record();
}

void gcdbFieldsOut(const GcDbObject* o, const GcDbFieldTable& table, int release, GcDbGroups& out) {
  const GcDbFieldIndex& ix = table.Index();
  const GcDbGroups& rec = o->keptGroups().empty() ? ix.templ : o->keptGroups();
  Done_Bits done(ix.fields.size());
  const std::size_t startSize = out.size();
  bool anyMarker = false, handleDone = false, ownerDone = false, inBrace = false, skipBrace = false;
  bool xdictWritten = false, reactorsBrace = false, ownerKept = false;
  int sub = -1;
  std::wstring brace;
  const GcDbObjectId xdict = o->extensionDictionary();

  auto flush = [&](int s) {
    const int first = (s < 0 && !anyMarker) ? 0 : s;
    const int last = (s < 0 && !anyMarker) ? static_cast<int>(table.size()) - 1 : s;
    if (first < 0) return;
    for (int i = first; i <= last; ++i)
      for (int j = 0; j < static_cast<int>(table[i].fields.size()); ++j) {
        const GcDbField& f = table[i].fields[j];
        const std::size_t flat = static_cast<std::size_t>(ix.offsets[i] + j);
        if (done[flat] || (f.since != 0 && f.since > release)) continue;
        done[flat] = 7;
        if (!Is_Default(o, f)) Emit_Whole(o, f, out);
      }
  };
  auto xdictBrace = [&]() {
    if (xdict.isNull() || xdictWritten) return;
    out.push_back(GcDbGroup::Text(102, L"{ACAD_XDICTIONARY"));
    out.push_back(GcDbGroup::Handle(360, xdict.handle()));
    out.push_back(GcDbGroup::Text(102, L"}"));
    xdictWritten = true;
  };

  for (const GcDbGroup& g : rec) {
    if (g.code == 102) {
      const bool opening = !g.text.empty() && g.text.front() == L'{';
      if (opening) {
        inBrace = true;
        brace = g.text;
        skipBrace = brace == L"{ACAD_XDICTIONARY";
        // The reactors are written from the object, which may have been given others since it was read.
        reactorsBrace = brace == L"{ACAD_REACTORS";
        if (skipBrace) {
          xdictBrace();
        } else {
          out.push_back(g);
          if (reactorsBrace)
            for (const GcDbObjectId& r : o->persistentReactors()) out.push_back(GcDbGroup::Handle(330, r.handle()));
        }
      } else {
        if (!(inBrace && skipBrace)) out.push_back(g);
        inBrace = skipBrace = reactorsBrace = false;
      }
      continue;
    }
    if (inBrace) {
      if (!skipBrace && !reactorsBrace) out.push_back(g);
      continue;
    }
    if (!anyMarker && (g.code == 5 || g.code == 105) && !handleDone) {
      handleDone = true;
      out.push_back(GcDbGroup::Handle(g.code, o->getDbHandle()));
      continue;
    }
    ownerKept = ownerKept || g.code == 330;
    if (!anyMarker && g.code == 330 && !ownerDone) {
      ownerDone = true;
      xdictBrace();
      if (release >= 1012) out.push_back(GcDbGroup::Handle(330, o->ownerId().handle()));
      continue;
    }
    if (g.code == 100) {
      // Fields before the first marker are only those the record holds there; the rest follow their markers.
      if (anyMarker) flush(sub);
      sub = ix.Find_Subclass(g.text, sub);
      anyMarker = true;
      if (release >= 1012) out.push_back(g);
      continue;
    }
    int flat, comp;
    if (ix.Find(sub, anyMarker, g.code, done.bits(), flat, comp)) {
      const GcDbField& f = *ix.fields[flat];
      const bool listDone = f.kind == GcDbFieldKind::List && done[flat];
      done[flat] |= static_cast<std::uint8_t>(1u << comp);
      if (listDone || (f.since != 0 && f.since > release)) continue;
      Emit(o, f, g.code, comp, out);
      continue;
    }
    out.push_back(g);
  }
  flush(sub);
  if (!handleDone) {
    GcDbGroups head;
    head.push_back(GcDbGroup::Handle(5, o->getDbHandle()));
    out.insert(out.begin() + static_cast<std::ptrdiff_t>(startSize), head.begin(), head.end());
  }
  if (!xdictWritten && !xdict.isNull()) {
    GcDbGroups b;
    b.push_back(GcDbGroup::Text(102, L"{ACAD_XDICTIONARY"));
    b.push_back(GcDbGroup::Handle(360, xdict.handle()));
    b.push_back(GcDbGroup::Text(102, L"}"));
    out.insert(out.begin() + static_cast<std::ptrdiff_t>(startSize + 1), b.begin(), b.end());
  }
  // An object kept as groups without its owner's (the host's default styles are made so) still names its owner,
  // before its first subclass marker as every object does.
  if (!ownerKept && release >= 1012 && !o->ownerId().isNull()) {
    auto marker = std::find_if(out.begin() + static_cast<std::ptrdiff_t>(startSize), out.end(),
                               [](const GcDbGroup& g) { return g.code == 100; });
    out.insert(marker, GcDbGroup::Handle(330, o->ownerId().handle()));
  }
}
