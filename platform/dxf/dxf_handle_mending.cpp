// Handles as read: the seed, the record's own handle, a fresh one for a missing or repeated handle, and the
// references that follow an object given a new one.
#include <algorithm>
#include <charconv>

#include "dxf/dxf_reader.h"
#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_object.h"

namespace gcdxf {

using gcad_host::Object_Of;

bool Reader::Reserve(std::string_view seed, std::size_t bytes) {
  std::uint64_t n = 0;
  const auto [p, ec] = std::from_chars(seed.data(), seed.data() + seed.size(), n, 16);
  if (ec != std::errc() || n == 0) return false;
  db_->Raise_Seed(n);
  // Never more than the bytes allow: an object takes far more than 16 bytes of text.
  db_->Reserve_Objects(static_cast<std::size_t>(std::min<std::uint64_t>(n, bytes / 16 + 1)));
  return true;
}

std::uint64_t Reader::Handle_In() {
  const GcDbGroup* g = Groups();
  const GcDbGroup* handle = nullptr;
  const bool named_five = u_->name == "DIMSTYLE";
  for (std::size_t i = 0; i < u_->count && g[i].code != 100; ++i) {
    if (g[i].code == 105 || (g[i].code == 5 && handle == nullptr && !named_five)) handle = &g[i];
    if (std::uint64_t h = 0; handle == &g[i] && gcdbParseHandle(g[i].text, h) && h != 0) return h;
  }
  if (handle != nullptr) Unreadable_Handle();
  return 0;
}

void Reader::Unreadable_Handle() {
  if (unreadable_++ == 0) first_unreadable_ = u_->line;
}

GcDbObjectId Reader::Add(GcDbObject* o, std::uint64_t handle) {
  if (handle != 0 && db_->Add_Read_Object(handle, o)) return o->objectId();
  if (handle != 0 && repeated_++ == 0) first_repeat_ = u_ ? u_->line : 0;
  (void)db_->Add_Read_Object(0, o);  // a fresh handle is always free
  if (handle != 0) rehandled_[handle].push_back(o->objectId());
  return o->objectId();
}

std::set<GcDbStub*> Reader::References_Of(const GcDbObject* o) const {
  std::set<GcDbStub*> out;
  GcDbGroups groups;
  o->dxfOutGroups(release_ ? release_ : gcdbNewestDxfRelease(), groups);
  for (const GcDbGroup& g : groups) {
    std::uint64_t h = 0;
    if (g.code == 5 || g.code == 105 || gcdbGroupTypeOf(g.code) != GcDbGroupType::Handle) continue;
    if (gcdbParseHandle(g.text, h) && h != 0)
      if (GcDbStub* stub = db_->Stub_Of(h, false)) out.insert(stub);
  }
  return out;
}

void Reader::Follow_Rehandled() {
  for (const auto& [handle, newcomers] : rehandled_) {
    GcDbStub* first = db_->Stub_Of(handle, false);
    if (first == nullptr || first->object == nullptr) continue;
    const GcDbObjectId from(first);
    const std::set<GcDbStub*> firsts = References_Of(first->object);
    for (const GcDbObjectId& id : newcomers) {
      GcDbObject* newcomer = Object_Of(id);
      if (newcomer == nullptr) continue;
      for (GcDbStub* s : References_Of(newcomer)) {
        if (s == first || s == id.stub() || s->object == nullptr || firsts.count(s) != 0) continue;
        s->object->Repoint_Read(from, id);
      }
    }
  }
}

}  // namespace gcdxf
