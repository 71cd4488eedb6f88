// Entity records: their kind and facts, the class made for them and their owner or space; read one at a time
// (blocks, and drawings without handles) or filled on several threads (the ENTITIES section of a drawing with
// handles); and the BLOCKS section, each block with its entities.
#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "dxf/dxf_reader.h"
#include "dxf/dxf_usable_cores.h"
#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_groups_rb.h"
#include "gcad/db/gcdb_heap.h"
#include "gcad/db/gcdb_object.h"
#include "gcad/db/gcdb_symtab.h"

namespace gcdxf {

using gcad_host::Object_Of;

namespace {

// Whether two record names are the same. Most are short and compared as one word: a string's buffer holds at
// least sixteen bytes (its own, or storage made only for more than fifteen), so eight can be read from any.
inline bool Same_Name(const std::string& a, const std::string& b) {
  const std::size_t n = a.size();
  if (n != b.size()) return false;
  if (std::endian::native != std::endian::little || n > 8 || n == 0) return gcdbSameShort(a, b);
  std::uint64_t x, y;
  std::memcpy(&x, a.data(), sizeof x);
  std::memcpy(&y, b.data(), sizeof y);
  return ((x ^ y) << (8 * (8 - n))) == 0;  // the bytes past the names shifted out
}

}  // namespace

// The steps every entity record passes through are inline: only the two readers of this file take them.
inline const Reader::Known_Kind& Reader::Entity_Kind_Of() {
  if (Same_Name(known_kinds_[last_known_].bytes, u_->name)) return known_kinds_[last_known_];
  return Other_Entity_Kind();
}

const Reader::Known_Kind& Reader::Other_Entity_Kind() {
  const std::string& name = u_->name;
  for (std::size_t i = 0; i < std::size(known_kinds_); ++i)
    if (Same_Name(known_kinds_[i].bytes, name)) {
      last_known_ = i;
      return known_kinds_[i];
    }
  last_known_ = next_known_++ % std::size(known_kinds_);
  Known_Kind& k = known_kinds_[last_known_];
  k.bytes = u_->name;
  Kind_Of(k.text);
  k.kind = k.text == L"INSERT"     ? kInsert
           : k.text == L"POLYLINE" ? kPolyline
           : k.text == L"VERTEX"   ? kVertex
           : k.text == L"ATTRIB"   ? kAttrib
           : k.text == L"SEQEND"   ? kSeqend
                                   : kOther;
  k.make = gcdbStandInMaker(k.text, true);
  return k;
}

inline Reader::Entity_Facts Reader::Facts_In() const {
  Entity_Facts f;
  if (!u_->facts) return f;  // none of the codes looked for below
  const GcDbGroup* g = Groups();
  bool ints = true, handle = true;
  // Most groups are none of these codes: they are passed over by one bit test.
  constexpr std::uint64_t kAsked[2] = {
      1ull << 5, (1ull << (66 - 64)) | (1ull << (67 - 64)) | (1ull << (100 - 64)) | (1ull << (105 - 64))};
  const std::size_t n = u_->count;
  for (std::size_t i = 0; i < n; ++i) {
    const auto code = static_cast<unsigned>(g[i].code);
    if (code < 128 ? ((kAsked[code >> 6] >> (code & 63)) & 1) == 0 : code != 1001) continue;
    switch (g[i].code) {
      case 1001:
        ints = false;
        break;
      case 100:
        handle = false;
        break;
      case 66:
        if (ints) f.follows = g[i].integer;
        break;
      case 67:
        if (ints) f.paper = g[i].integer;
        break;
      case 5:
      case 105: {
        std::uint64_t h = 0;
        if (handle && gcdbParseHandle(g[i].text, h) && h != 0) {
          f.handle = h;
          handle = false;
        } else {
          f.unreadable = f.unreadable || handle;
        }
        break;
      }
      default:
        break;
    }
  }
  return f;
}

inline GcDbEntity* Reader::Entity_Of(GcDbObject* o) {
  const GcRxClass* cls = o->isA();
  for (const Known_Class& k : known_classes_)
    if (k.cls == cls) return k.entity ? static_cast<GcDbEntity*>(o) : nullptr;
  Known_Class& k = known_classes_[next_class_++ % std::size(known_classes_)];
  GcDbEntity* e = GcDbEntity::cast(o);
  k = {cls, e != nullptr};
  return e;
}

inline GcDbBlockTableRecord* Reader::Owner_By_Space(GcDbBlockTableRecord* owner, bool paper) const {
  const auto it = rehandled_.find(owner->objectId().handle().value());
  if (it == rehandled_.end() || owner->isModelSpace() != paper) return owner;
  for (const GcDbObjectId& id : it->second)
    if (auto* other = GcDbBlockTableRecord::cast(Object_Of(id));
        other && other->isModelSpace() != paper && (!paper || other->isLayout()))
      return other;
  return owner;
}

inline GcDbBlockTableRecord* Reader::Space(bool paper) {
  GcDbBlockTableRecord*& space = spaces_[paper ? 1 : 0];
  if (space == nullptr) space = Block_Record(paper ? L"*Paper_Space" : L"*Model_Space");
  return space;
}

inline GcDbObject* Reader::Make_Entity(const Known_Kind& known, GcDbEntity* parent) {
  const GcDbGroup* g = Groups();
  const std::size_t n = u_->count;
  const Entity_Kind kind = known.kind;
  if (kind == kInsert) {
    bool minsert = false;
    for (std::size_t i = 0; i < n; ++i)
      if ((g[i].code == 100 && g[i].text == L"AcDbMInsertBlock") ||
          ((g[i].code == 70 || g[i].code == 71) && g[i].integer > 1))
        minsert = true;
    if (minsert) return new GcDbMInsertBlock();
  }
  if (kind == kPolyline) {
    for (std::size_t i = 0; i < n; ++i)
      if (g[i].code == 70) {
        if (g[i].integer & 8) return new GcDb3dPolyline();
        if (g[i].integer & (16 | 64)) return new GcDbPolygonMesh();
        break;
      }
  }
  if (kind == kVertex && parent != nullptr && GcDb3dPolyline::cast(parent) != nullptr)
    return new GcDb3dPolylineVertex();
  if (known.make != nullptr) return known.make();
  bool runtime = false;
  return gcdbCreateForRecord(known.text, true, runtime);
}

void Reader::Read_Blocks() {
  Advance();
  while (!At_End_Of_Section()) {
    if (!At("BLOCK")) {
      Advance();
      continue;
    }
    auto* begin = new GcDbBlockBegin();
    const GcDbObjectId beginId = Add(begin, Handle_In());
    begin->dxfInGroups(Groups(), u_->count);
    const GcDbStub* named = begin->ownerId().stub();
    GcDbBlockTableRecord* btr =
        Block_Record(begin->name, named != nullptr && named->object == nullptr ? named->handle.value() : 0);
    begin->Set_Owner_Raw(btr->objectId());
    btr->Set_Origin_Raw(begin->base);
    btr->Set_Block_Flags(begin->flags);
    GcDbObjectId endId;
    Advance();
    Read_Entities(btr->objectId(), &endId, true);
    btr->Set_Begin_End(beginId, endId);
  }
}

void Reader::Read_Entities(GcDbObjectId blockId, GcDbObjectId* endId, bool here) {
  if (!here) Advance();
  if (blockId.isNull() && release_ >= 1012 && At_Record()) {
    Read_Entities_In_Parallel();
    return;
  }
  GcDbEntity* parent = nullptr;
  while (!At_End_Of_Section()) {
    if (!At_Record()) {
      Advance();
      continue;
    }
    if (!blockId.isNull() && At("ENDBLK")) {
      auto* end = new GcDbBlockEnd();
      *endId = Add(end, Handle_In());
      end->dxfInGroups(Groups(), u_->count);
      end->Set_Owner_Raw(blockId);
      Advance();
      return;
    }
    if (!blockId.isNull() && At("BLOCK")) return;  // a block without ENDBLK
    const Known_Kind& known = Entity_Kind_Of();
    const Entity_Kind kind = known.kind;
    const bool sub = parent != nullptr && (kind == kAttrib || kind == kVertex || kind == kSeqend);
    GcDbObject* o = Make_Entity(known, sub ? parent : nullptr);
    const Entity_Facts facts = Facts_In();
    if (facts.handle == 0 && facts.unreadable) Unreadable_Handle();
    const GcDbObjectId id = Add(o, facts.handle);
    o->dxfInGroups(Groups(), u_->count);
    GcDbEntity* e = Entity_Of(o);
    if (sub) {
      o->Set_Owner_Raw(parent->objectId());
      if (kind == kSeqend) {
        parent->Set_Sequence_End(id);
        parent = nullptr;
      } else {
        parent->Append_Sub_Read(id);
      }
      Advance();
      continue;
    }
    GcDbBlockTableRecord* owner = GcDbBlockTableRecord::cast(Object_Of(blockId));
    const bool paper = e != nullptr && facts.paper != 0;
    if (owner == nullptr) {
      owner = GcDbBlockTableRecord::cast(Object_Of(o->ownerId()));
      if (owner != nullptr)
        owner = Owner_By_Space(owner, paper);
      else if (!o->ownerId().isNull())
        ++foreign_owner_[paper ? 1 : 0];
    }
    if (owner == nullptr) owner = Space(paper);
    o->Set_Owner_Raw(owner->objectId());
    owner->Append_Read(id);
    const bool follows = facts.follows != 0;
    parent = (e != nullptr && (kind == kInsert || kind == kPolyline) && follows) ? e : nullptr;
    Advance();
  }
}

void Reader::Back_Objects_Ahead() { gcdb_heap::Prepare(6 << 20); }

void Reader::Read_Entities_In_Parallel() {
  struct Job {
    GcDbObject* object;
    const GcDbGroup* groups;
    std::size_t count;
    GcDbEntity* parent;  // of an attribute, vertex or sequence end
    bool filled;
    bool paper;  // group 67 puts it into paper space
  };
  if (fill_ == nullptr) {
    const unsigned cores = Usable_Cores();
    fill_ = std::make_unique<Fill_Pool>(cores > 3 ? std::min(cores - 2, 4u) : 1u);
  }
  std::vector<Job> jobs[2];
  const std::function<void(std::size_t)> fills[2] = {[&](std::size_t i) {
                                                       if (const Job& j = jobs[0][i]; !j.filled)
                                                         j.object->dxfInGroups(j.groups, j.count);
                                                     },
                                                     [&](std::size_t i) {
                                                       if (const Job& j = jobs[1][i]; !j.filled)
                                                         j.object->dxfInGroups(j.groups, j.count);
                                                     }};
  // The jobs and their records outlive the fill, also when a record throws.
  struct Drain {
    Fill_Pool* pool;
    ~Drain() { pool->Wait(false); }
  } drain{fill_.get()};
  // The batch being filled (of the two, the one not being made), and the entity whose followers come next.
  bool filling = false;
  GcDbEntity* parent = nullptr;
  bool parentFilling = false;  // the parent is in the batch being filled
  auto wait = [&] {
    fill_->Wait();
    parentFilling = false;
  };
  auto give_owners = [&](const std::vector<Job>& done) {
    for (const Job& j : done) {
      if (j.parent != nullptr) {
        j.object->Set_Owner_Raw(j.parent->objectId());
        continue;
      }
      GcDbBlockTableRecord* owner = GcDbBlockTableRecord::cast(Object_Of(j.object->ownerId()));
      if (owner == nullptr) {
        if (!j.object->ownerId().isNull()) ++foreign_owner_[j.paper ? 1 : 0];
        if (spaces_[j.paper ? 1 : 0] == nullptr) wait();  // the space's record takes a fresh handle
        owner = Space(j.paper);
      } else {
        owner = Owner_By_Space(owner, j.paper);
      }
      j.object->Set_Owner_Raw(owner->objectId());
      owner->Append_Read(j.object->objectId());
    }
  };
  // Handles are looked up from the fill workers while this thread adds objects.
  db_->Set_Shared_Lookup(true);
  int making = 0;
  while (!At_End_Of_Section()) {
    std::vector<Job>& made = jobs[making];
    made.clear();
    const std::size_t rest = in_->Batch_Rest();
    std::size_t k = 0;
    for (; k < rest; ++k) {
      u_ = in_->Unit_At(k);
      if (Ends_Section(u_->name)) break;
      const Known_Kind& known = Entity_Kind_Of();
      const Entity_Kind kind = known.kind;
      const bool sub = parent != nullptr && (kind == kAttrib || kind == kVertex || kind == kSeqend);
      // A parent is given its followers only once its own fill is done.
      if (sub && parentFilling) wait();
      GcDbObject* o = Make_Entity(known, sub ? parent : nullptr);
      const Entity_Facts facts = Facts_In();
      if (facts.handle == 0 && facts.unreadable) Unreadable_Handle();
      GcDbObjectId id;
      if (facts.handle != 0 && db_->Add_Read_Object(facts.handle, o)) {
        id = o->objectId();
      } else {
        // A missing or repeated handle is replaced by a fresh one, which is looked for while nothing else is.
        wait();
        id = Add(o, facts.handle);
      }
      GcDbEntity* e = Entity_Of(o);
      made.push_back({o, Groups(), u_->count, sub ? parent : nullptr, false, e != nullptr && facts.paper != 0});
      if (sub) {
        if (kind == kSeqend) {
          parent->Set_Sequence_End(id);
          parent = nullptr;
        } else {
          parent->Append_Sub_Read(id);
        }
      } else {
        parent = (e != nullptr && (kind == kInsert || kind == kPolyline) && facts.follows != 0) ? e : nullptr;
        parentFilling = false;
      }
      // Classes registered at run time file through their own code: one at a time.
      if (gcdbFilesOwnFields(o)) {
        wait();
        db_->Set_Shared_Lookup(false);
        o->dxfInGroups(Groups(), u_->count);
        db_->Set_Shared_Lookup(true);
        made.back().filled = true;
      }
    }
    // The batch before is filled: this one is filled while the batch before gets its owners and the next is
    // made. Meanwhile a worker has the pages of the next objects backed, which this thread would wait for.
    wait();
    fill_->Start(made.size(), fills[making], large_ ? Back_Objects_Ahead : nullptr);
    parentFilling = parent != nullptr;
    if (filling) give_owners(jobs[1 - making]);
    filling = true;
    making = 1 - making;
    u_ = in_->Skip(k);
  }
  wait();
  db_->Set_Shared_Lookup(false);
  if (filling) give_owners(jobs[1 - making]);
}

}  // namespace gcdxf
