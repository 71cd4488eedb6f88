#include "gcad/db/gcdb_fields.h"

#include <cstring>

#include "gcad/db/gcdb_database.h"

namespace gcdb_field {
GcDbField List(std::vector<int> codes, std::function<void(GcDbObject*, const GcDbGroups&)> in,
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

namespace {

bool Marker_Matches(const std::wstring& pattern, const std::wstring& marker) {
  if (pattern == L"*") return true;
  std::size_t start = 0;
  while (start <= pattern.size()) {
    std::size_t bar = pattern.find(L'|', start);
    if (bar == std::wstring::npos) bar = pattern.size();
    if (pattern.compare(start, bar - start, marker) == 0) return true;
    start = bar + 1;
  }
  return false;
}

// The subclass a marker opens: the next one of that name after the current, else the first of that name.
int Find_Subclass(const GcDbFieldTable& t, const std::wstring& marker, int current) {
  for (int i = current + 1; i < static_cast<int>(t.size()); ++i)
    if (!t[i].marker.empty() && Marker_Matches(t[i].marker, marker)) return i;
  for (int i = 0; i <= current && i < static_cast<int>(t.size()); ++i)
    if (!t[i].marker.empty() && Marker_Matches(t[i].marker, marker)) return i;
  return -1;
}

int Component(const GcDbField& f, int code) {
  switch (f.kind) {
    case GcDbFieldKind::Point:
      if (code == f.code) return 0;
      if (code == f.code + 10) return 1;
      if (code == f.code + 20 && f.dims == 3) return 2;
      return -1;
    case GcDbFieldKind::List:
      for (int c : f.listCodes)
        if (c == code) return 0;
      return -1;
    default:
      return code == f.code ? 0 : -1;
  }
}

struct Walk {
  const GcDbFieldTable& table;
  std::vector<int> offsets;
  std::vector<std::uint8_t> done;
  explicit Walk(const GcDbFieldTable& t) : table(t) {
    int n = 0;
    for (const auto& s : t) {
      offsets.push_back(n);
      n += static_cast<int>(s.fields.size());
    }
    done.assign(static_cast<std::size_t>(n), 0);
  }
  // Finds a field not yet taken for this component; lists stay open for all their groups.
  bool Find(int sub, bool anyMarker, int code, int& s, int& fi, int& comp) {
    const int first = anyMarker ? sub : 0;
    const int last = anyMarker ? sub : static_cast<int>(table.size()) - 1;
    if (anyMarker && sub < 0) return false;
    for (int i = first; i <= last; ++i) {
      const auto& fields = table[i].fields;
      for (int j = 0; j < static_cast<int>(fields.size()); ++j) {
        const int c = Component(fields[j], code);
        if (c < 0) continue;
        const std::uint8_t bit = static_cast<std::uint8_t>(1u << c);
        if (fields[j].kind != GcDbFieldKind::List && (done[offsets[i] + j] & bit)) continue;
        s = i;
        fi = j;
        comp = c;
        return true;
      }
    }
    return false;
  }
};

double* Point_Slot(void* p, const GcDbField& f) {
  // GcGePoint3d, GcGeVector3d and GcGePoint2d all keep x, y(, z) as leading doubles.
  return static_cast<double*>(p);
}

bool Is_Default(const GcDbObject* o, const GcDbField& f) {
  if (f.kind == GcDbFieldKind::List) return false;
  void* p = f.at(const_cast<GcDbObject*>(o));
  switch (f.kind) {
    case GcDbFieldKind::Real: return *static_cast<double*>(p) == f.realDefault;
    case GcDbFieldKind::Int: return f.getInt(p) == f.intDefault;
    case GcDbFieldKind::Bool: return *static_cast<bool*>(p) == (f.intDefault != 0);
    case GcDbFieldKind::Text: return static_cast<std::wstring*>(p)->empty();
    case GcDbFieldKind::Id: return static_cast<GcDbObjectId*>(p)->isNull();
    case GcDbFieldKind::Point: {
      const double* d = Point_Slot(p, f);
      if (f.code == 210) return d[0] == 0 && d[1] == 0 && d[2] == 1;
      for (int i = 0; i < f.dims; ++i)
        if (d[i] != 0) return false;
      return true;
    }
    case GcDbFieldKind::List: return false;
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
    case GcDbFieldKind::Real: out.push_back(GcDbGroup::Real(code, *static_cast<double*>(p))); break;
    case GcDbFieldKind::Int: out.push_back(GcDbGroup::Int(code, f.getInt(p))); break;
    case GcDbFieldKind::Bool: out.push_back(GcDbGroup::Int(code, *static_cast<bool*>(p) ? 1 : 0)); break;
    case GcDbFieldKind::Text: out.push_back(GcDbGroup::Text(code, *static_cast<std::wstring*>(p))); break;
    case GcDbFieldKind::Id: out.push_back(GcDbGroup::Handle(code, static_cast<GcDbObjectId*>(p)->handle())); break;
    case GcDbFieldKind::Point: out.push_back(GcDbGroup::Real(code, Point_Slot(p, f)[comp])); break;
    case GcDbFieldKind::List: f.listOut(o, out); break;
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

void gcdbFieldsIn(GcDbObject* o, const GcDbFieldTable& table, GcDbGroups& record) {
  Walk walk(table);
  GcDbDatabase* db = o->database();
  std::vector<GcDbGroups> lists(walk.done.size());
  bool anyMarker = false, ownerSeen = false, inBrace = false;
  std::wstring brace;
  int sub = -1;
  std::size_t xdataStart = record.size();
  for (std::size_t k = 0; k < record.size(); ++k) {
    const GcDbGroup& g = record[k];
    if (g.code == 1001) {
      xdataStart = k;
      break;
    }
    if (g.code == 102) {
      inBrace = !g.text.empty() && g.text.front() == L'{';
      brace = inBrace ? g.text : L"";
      continue;
    }
    if (inBrace) {
      if (db == nullptr) continue;
      std::uint64_t h = 0;
      if (brace == L"{ACAD_XDICTIONARY" && g.code == 360 && gcdbParseHandle(g.text, h))
        o->xdict_ = db->Id_Of_Handle(h);
      else if (brace == L"{ACAD_REACTORS" && g.code == 330 && gcdbParseHandle(g.text, h))
        o->reactors_.push_back(db->Id_Of_Handle(h));
      continue;
    }
    if (!anyMarker && (g.code == 5 || g.code == 105)) continue;
    if (!anyMarker && g.code == 330 && !ownerSeen) {
      ownerSeen = true;
      std::uint64_t h = 0;
      if (db != nullptr && gcdbParseHandle(g.text, h) && h != 0) o->owner_ = db->Id_Of_Handle(h);
      continue;
    }
    if (g.code == 100) {
      sub = Find_Subclass(table, g.text, sub);
      anyMarker = true;
      continue;
    }
    int s, fi, comp;
    if (!walk.Find(sub, anyMarker, g.code, s, fi, comp)) continue;
    const GcDbField& f = table[s].fields[fi];
    const int flat = walk.offsets[s] + fi;
    walk.done[flat] |= static_cast<std::uint8_t>(1u << comp);
    if (f.kind == GcDbFieldKind::List) {
      lists[flat].push_back(g);
      continue;
    }
    void* p = f.at(o);
    switch (f.kind) {
      case GcDbFieldKind::Real: *static_cast<double*>(p) = g.asReal(); break;
      case GcDbFieldKind::Int: f.setInt(p, g.asInt()); break;
      case GcDbFieldKind::Bool: *static_cast<bool*>(p) = g.asInt() != 0; break;
      case GcDbFieldKind::Text: *static_cast<std::wstring*>(p) = g.text; break;
      case GcDbFieldKind::Id: {
        std::uint64_t h = 0;
        if (db != nullptr && gcdbParseHandle(g.text, h) && h != 0) *static_cast<GcDbObjectId*>(p) = db->Id_Of_Handle(h);
        break;
      }
      case GcDbFieldKind::Point: Point_Slot(p, f)[comp] = g.asReal(); break;
      case GcDbFieldKind::List: lists[flat].push_back(g); break;
    }
  }
  for (std::size_t s = 0; s < table.size(); ++s)
    for (std::size_t j = 0; j < table[s].fields.size(); ++j) {
      const GcDbField& f = table[s].fields[j];
      const int flat = walk.offsets[s] + static_cast<int>(j);
      if (f.kind == GcDbFieldKind::List && walk.done[flat]) f.listIn(o, lists[flat]);
    }
  o->xdata_.assign(record.begin() + static_cast<std::ptrdiff_t>(xdataStart), record.end());
  record.resize(xdataStart);
  o->kept_ = std::move(record);
}

namespace {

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

void gcdbFieldsOut(const GcDbObject* o, const GcDbFieldTable& table, int release, GcDbGroups& out) {
  const GcDbGroups templ = o->kept_.empty() ? Template_Of(table) : GcDbGroups();
  const GcDbGroups& rec = o->kept_.empty() ? templ : o->kept_;
  Walk walk(table);
  const std::size_t startSize = out.size();
  bool anyMarker = false, handleDone = false, ownerDone = false, inBrace = false, skipBrace = false;
  bool xdictWritten = false;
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
        if (walk.done[walk.offsets[i] + j] || (f.since != 0 && f.since > release)) continue;
        walk.done[walk.offsets[i] + j] = 7;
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
        if (skipBrace) xdictBrace();
        else out.push_back(g);
      } else {
        if (!(inBrace && skipBrace)) out.push_back(g);
        inBrace = skipBrace = false;
      }
      continue;
    }
    if (inBrace) {
      if (!skipBrace) out.push_back(g);
      continue;
    }
    if (!anyMarker && (g.code == 5 || g.code == 105) && !handleDone) {
      handleDone = true;
      out.push_back(GcDbGroup::Handle(g.code, o->getDbHandle()));
      continue;
    }
    if (!anyMarker && g.code == 330 && !ownerDone) {
      ownerDone = true;
      xdictBrace();
      if (release >= 1012) out.push_back(GcDbGroup::Handle(330, o->ownerId().handle()));
      continue;
    }
    if (g.code == 100) {
      // Fields before the first marker are only those the record holds there; the rest follow their markers.
      if (anyMarker) flush(sub);
      sub = Find_Subclass(table, g.text, sub);
      anyMarker = true;
      if (release >= 1012) out.push_back(g);
      continue;
    }
    int s, fi, comp;
    if (walk.Find(sub, anyMarker, g.code, s, fi, comp)) {
      const GcDbField& f = table[s].fields[fi];
      const int flat = walk.offsets[s] + fi;
      const bool listDone = f.kind == GcDbFieldKind::List && walk.done[flat];
      walk.done[flat] |= static_cast<std::uint8_t>(1u << comp);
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
}
