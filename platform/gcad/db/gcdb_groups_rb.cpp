/*
 * Carries DXF group lists into two other forms and back: result-buffer chains and typed filed
 * values. Each direction mirrors its opposite, so a code or kind added to one function has to be
 * added to its partner as well, or it will not survive the round trip. Points are the awkward
 * part, being several groups in a list but one node or one value elsewhere, which is why the
 * readers look ahead and advance their own index. Output lists are appended to, not cleared. Two
 * case-blind text helpers sit beside the conversions and play no part in them.
 */
#include "gcad/db/gcdb_groups_rb.h"

#include <cstdlib>
#include <cstring>
#include <cwctype>

#include "gcad/db/gcdb_database.h"

// Maps one wchar_t at a time, so the result has the same length as the input; the current C locale
// decides which characters have a capital.
std::wstring gcdbUpper(std::wstring_view text) {
  std::wstring u(text);
  for (auto& c : u) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
  return u;
}

// Folds case while comparing, so no copies are made. If one text is a prefix of the other, the
// shorter sorts first: "ab" against "ABC" agrees for two characters, then 2 < 3 gives -1.
int gcdbCompareNoCase(std::wstring_view a, std::wstring_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const wint_t x = std::towupper(static_cast<wint_t>(a[i])), y = std::towupper(static_cast<wint_t>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

namespace {

// Codes that open a point: Y is expected at code + 10 and Z at code + 20, as in 10/20/30,
// 210/220/230 or 1010/1020/1030.
bool Is_Point_X(int c) {
  return (c >= 10 && c <= 18) || (c >= 110 && c <= 112) || c == 210 || (c >= 1010 && c <= 1013);
}

// The copy includes the terminator and comes from malloc, so it must be released with free, not
// delete[].
wchar_t* Copy_String(const std::wstring& s) {
  auto* p = static_cast<wchar_t*>(std::malloc((s.size() + 1) * sizeof(wchar_t)));
  std::memcpy(p, s.c_str(), (s.size() + 1) * sizeof(wchar_t));
  return p;
}

}  // namespace

// Keeps a tail pointer so nodes are linked in group order without walking the chain; an empty list
// gives a null chain.
resbuf* gcdbGroupsToRb(const GcDbGroups& groups) {
  resbuf* head = nullptr;
  resbuf* tail = nullptr;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    const GcDbGroup& g = groups[i];
    resbuf* rb = gcutNewRb(g.code);
    const int type = gcdbGroupCodeToType(g.code);
    if (type == RT3DPOINT || Is_Point_X(g.code)) {
      // With groups 10, 20, 30 at indexes 0 to 2, the two look-aheads below move i to 2 and the
      // loop goes on at 3, so Y and Z get no nodes of their own.
      rb->resval.rpoint[0] = g.asReal();
      // Y and Z follow as their own groups in the file; they join the node.
      if (i + 1 < groups.size() && groups[i + 1].code == g.code + 10) rb->resval.rpoint[1] = groups[++i].asReal();
      // Still measured from g, the X group, although i may have advanced; a missing Z leaves the
      // third coordinate as the new node had it.
      if (i + 1 < groups.size() && groups[i + 1].code == g.code + 20) rb->resval.rpoint[2] = groups[++i].asReal();
    } else if (type == RTREAL) {
      rb->resval.rreal = g.asReal();
    } else if (type == RTSHORT) {
      rb->resval.rint = static_cast<short>(g.asInt());
    } else if (type == RTLONG) {
      rb->resval.rlong = static_cast<std::int32_t>(g.asInt());
    } else if (type == RTINT64) {
      rb->resval.int64 = g.asInt();
    } else {
      rb->resval.rstring = Copy_String(g.text);
    }
    if (tail)
      tail->rbnext = rb;
    else
      head = rb;
    tail = rb;
  }
  return head;
}

bool gcdbRbToGroups(const resbuf* chain, GcDbGroups& groups) {
  for (const resbuf* rb = chain; rb != nullptr; rb = rb->rbnext) {
    const int code = rb->restype;
    // Stops at the first node whose type cannot be a group code. Groups from earlier nodes are
    // already in the output by then, so a caller that gets false should discard the list.
    if (code < 0 || code >= 5000) return false;
    const int type = gcdbGroupCodeToType(code);
    if (type == RT3DPOINT || Is_Point_X(code)) {
      // A point node always writes three groups, so a 10/20 pair that went through a chain comes
      // back as 10, 20, 30.
      groups.push_back(GcDbGroup::Real(code, rb->resval.rpoint[0]));
      groups.push_back(GcDbGroup::Real(code + 10, rb->resval.rpoint[1]));
      groups.push_back(GcDbGroup::Real(code + 20, rb->resval.rpoint[2]));
    } else if (type == RTREAL) {
      groups.push_back(GcDbGroup::Real(code, rb->resval.rreal));
    } else if (type == RTSHORT) {
      groups.push_back(GcDbGroup::Int(code, rb->resval.rint));
    } else if (type == RTLONG) {
      groups.push_back(GcDbGroup::Int(code, rb->resval.rlong));
    } else if (type == RTINT64) {
      groups.push_back(GcDbGroup::Int(code, rb->resval.int64));
    } else {
      groups.push_back(GcDbGroup::Text(code, rb->resval.rstring ? rb->resval.rstring : L""));
    }
  }
  return true;
}

// The code alone has to tell the kind on the way back, so no two kinds share one; 2D points use 12
// because 10 already means a 3D point.
void gcdbFiledToGroups(const std::vector<GcDbFiledValue>& values, GcDbGroups& out) {
  using K = GcDbFiledValue::Kind;
  for (const auto& v : values) {
    switch (v.kind) {
      case K::Bool:
        out.push_back(GcDbGroup::Int(290, v.integer));
        break;
      case K::Int8:
        out.push_back(GcDbGroup::Int(280, v.integer));
        break;
      case K::Int16:
        out.push_back(GcDbGroup::Int(70, v.integer));
        break;
      case K::Int32:
        out.push_back(GcDbGroup::Int(90, v.integer));
        break;
      case K::Int64:
        out.push_back(GcDbGroup::Int(160, v.integer));
        break;
      case K::Real:
        out.push_back(GcDbGroup::Real(40, v.xyz[0]));
        break;
      case K::Text:
        out.push_back(GcDbGroup::Text(1, v.text));
        break;
      case K::Point2d:
        out.push_back(GcDbGroup::Real(12, v.xyz[0]));
        out.push_back(GcDbGroup::Real(22, v.xyz[1]));
        break;
      case K::Point3d:
      case K::Vector3d: {
        const int base = v.kind == K::Point3d ? 10 : 11;
        // Steps of ten give the axis codes: 10, 20, 30 for a point and 11, 21, 31 for a vector.
        for (int c = 0; c < 3; ++c) out.push_back(GcDbGroup::Real(base + 10 * c, v.xyz[c]));
        break;
      }
      case K::HardOwner:
        out.push_back(GcDbGroup::Handle(360, v.id.handle()));
        break;
      case K::SoftPointer:
        out.push_back(GcDbGroup::Handle(330, v.id.handle()));
        break;
      case K::HardPointer:
        out.push_back(GcDbGroup::Handle(340, v.id.handle()));
        break;
      case K::SoftOwner:
        out.push_back(GcDbGroup::Handle(350, v.id.handle()));
        break;
      case K::Bytes: {
        GcDbGroup g;
        g.code = 310;
        g.bytes = v.bytes;
        out.push_back(std::move(g));
        break;
      }
    }
  }
}

// Values come out in group order, which matters to a reader that takes them by position.
void gcdbGroupsToFiled(const GcDbGroups& groups, GcDbDatabase* db, std::vector<GcDbFiledValue>& out) {
  using K = GcDbFiledValue::Kind;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    const GcDbGroup& g = groups[i];
    GcDbFiledValue v;
    switch (g.code) {
      case 290:
        v.kind = K::Bool;
        v.integer = g.asInt();
        break;
      case 280:
        v.kind = K::Int8;
        v.integer = g.asInt();
        break;
      case 70:
        v.kind = K::Int16;
        v.integer = g.asInt();
        break;
      case 90:
        v.kind = K::Int32;
        v.integer = g.asInt();
        break;
      case 160:
        v.kind = K::Int64;
        v.integer = g.asInt();
        break;
      case 40:
        v.kind = K::Real;
        v.xyz[0] = g.asReal();
        break;
      case 1:
        v.kind = K::Text;
        v.text = g.text;
        break;
      case 12:
        v.kind = K::Point2d;
        v.xyz[0] = g.asReal();
        if (i + 1 < groups.size() && groups[i + 1].code == 22) v.xyz[1] = groups[++i].asReal();
        break;
      case 10:
      case 11:
        v.kind = g.code == 10 ? K::Point3d : K::Vector3d;
        v.xyz[0] = g.asReal();
        // Y and Z are consumed only when they directly follow; otherwise the coordinate keeps its
        // default, and a stray 20 or 30 later falls to the default case and is dropped.
        if (i + 1 < groups.size() && groups[i + 1].code == g.code + 10) v.xyz[1] = groups[++i].asReal();
        if (i + 1 < groups.size() && groups[i + 1].code == g.code + 20) v.xyz[2] = groups[++i].asReal();
        break;
      case 330:
      case 340:
      case 350:
      case 360: {
        v.kind = g.code == 360   ? K::HardOwner
                 : g.code == 330 ? K::SoftPointer
                 : g.code == 340 ? K::HardPointer
                                 : K::SoftOwner;
        std::uint64_t h = 0;
        // Without a database, or with an unreadable or zero handle, the id keeps its default, yet
        // the value is still pushed so that those after it keep their places.
        if (db != nullptr && gcdbParseHandle(g.text, h) && h != 0) v.id = db->Id_Of_Handle(h);
        break;
      }
      case 310:
        v.kind = K::Bytes;
        v.bytes = g.bytes;
        break;
      default:
        continue;  // not a filed kind; a damaged record reads short, the class gets its defaults
    }
    out.push_back(std::move(v));
  }
}
