// Filers: the stream a class files its own fields through, and the recording filer behind DXF and copies.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gcad/db/gcdb_types.h"
#include "gcad/ge/gcge.h"

namespace GcDb {
// What a filing pass is for, so a class can file differently for a copy than for a file. The
// numbers are written out, so reordering the names can't change them.
enum FilerType : int {
  kFileFiler = 0,
  kCopyFiler = 1,
  kUndoFiler = 2,
  kBagFiler = 3,
  kIdXlateFiler = 4,
  kPageFiler = 5,
  kDeepCloneFiler = 6,
  kIdFiler = 7,
  kPurgeFiler = 8,
  kWblockCloneFiler = 9
};
}

// What a class's dwgInFields/dwgOutFields talk to. Reads past the end set eEndOfFile and give defaults.
class GcDbDwgFiler {
 public:
  virtual ~GcDbDwgFiler() = default;
  virtual Gcad::ErrorStatus filerStatus() const = 0;
  virtual GcDb::FilerType filerType() const = 0;
  // Null unless the derived filer overrides it, so a class must check before using the result.
  virtual GcDbDatabase* database() const { return nullptr; }

  // Nothing in these calls names the field, so a class must read its values in the order it wrote
  // them.
  virtual Gcad::ErrorStatus readBool(bool* value) = 0;
  virtual Gcad::ErrorStatus readInt8(Gc::Int8* value) = 0;
  virtual Gcad::ErrorStatus readInt16(Gc::Int16* value) = 0;
  virtual Gcad::ErrorStatus readInt32(Gc::Int32* value) = 0;
  virtual Gcad::ErrorStatus readInt64(Gc::Int64* value) = 0;
  virtual Gcad::ErrorStatus readUInt8(Gc::UInt8* value) = 0;
  virtual Gcad::ErrorStatus readUInt16(Gc::UInt16* value) = 0;
  virtual Gcad::ErrorStatus readUInt32(Gc::UInt32* value) = 0;
  virtual Gcad::ErrorStatus readDouble(double* value) = 0;
  virtual Gcad::ErrorStatus readString(GCHAR** value) = 0;  // allocated with new[]; the caller frees it
  virtual Gcad::ErrorStatus readString(std::wstring& value) = 0;
  virtual Gcad::ErrorStatus readPoint2d(GcGePoint2d* value) = 0;
  virtual Gcad::ErrorStatus readPoint3d(GcGePoint3d* value) = 0;
  virtual Gcad::ErrorStatus readVector3d(GcGeVector3d* value) = 0;
  // One call for each pairing of hard or soft with owner or pointer. The signatures are the same,
  // so the call chosen is what states the kind of reference.
  virtual Gcad::ErrorStatus readHardOwnershipId(GcDbObjectId* id) = 0;
  virtual Gcad::ErrorStatus readSoftPointerId(GcDbObjectId* id) = 0;
  virtual Gcad::ErrorStatus readHardPointerId(GcDbObjectId* id) = 0;
  virtual Gcad::ErrorStatus readSoftOwnershipId(GcDbObjectId* id) = 0;
  virtual Gcad::ErrorStatus readBytes(void* buffer, Gc::UInt32 size) = 0;

  virtual Gcad::ErrorStatus writeBool(bool value) = 0;
  virtual Gcad::ErrorStatus writeInt8(Gc::Int8 value) = 0;
  virtual Gcad::ErrorStatus writeInt16(Gc::Int16 value) = 0;
  virtual Gcad::ErrorStatus writeInt32(Gc::Int32 value) = 0;
  virtual Gcad::ErrorStatus writeInt64(Gc::Int64 value) = 0;
  virtual Gcad::ErrorStatus writeUInt8(Gc::UInt8 value) = 0;
  virtual Gcad::ErrorStatus writeUInt16(Gc::UInt16 value) = 0;
  virtual Gcad::ErrorStatus writeUInt32(Gc::UInt32 value) = 0;
  virtual Gcad::ErrorStatus writeDouble(double value) = 0;
  virtual Gcad::ErrorStatus writeString(const GCHAR* value) = 0;
  virtual Gcad::ErrorStatus writeString(const std::wstring& value) = 0;
  virtual Gcad::ErrorStatus writePoint2d(const GcGePoint2d& value) = 0;
  virtual Gcad::ErrorStatus writePoint3d(const GcGePoint3d& value) = 0;
  virtual Gcad::ErrorStatus writeVector3d(const GcGeVector3d& value) = 0;
  virtual Gcad::ErrorStatus writeHardOwnershipId(const GcDbObjectId& id) = 0;
  virtual Gcad::ErrorStatus writeSoftPointerId(const GcDbObjectId& id) = 0;
  virtual Gcad::ErrorStatus writeHardPointerId(const GcDbObjectId& id) = 0;
  virtual Gcad::ErrorStatus writeSoftOwnershipId(const GcDbObjectId& id) = 0;
  virtual Gcad::ErrorStatus writeBytes(const void* buffer, Gc::UInt32 size) = 0;

  // Aliases plug-in code of several SDK generations uses.
  Gcad::ErrorStatus writeItem(bool v) { return writeBool(v); }
  // The overload follows the static type of the argument, so changing a member from Int16 to Int32
  // also changes the call that files it.
  Gcad::ErrorStatus writeItem(Gc::Int16 v) { return writeInt16(v); }
  Gcad::ErrorStatus writeItem(Gc::Int32 v) { return writeInt32(v); }
  Gcad::ErrorStatus writeItem(double v) { return writeDouble(v); }
  // Without this overload a string pointer would convert to bool and file a flag instead of the
  // text.
  Gcad::ErrorStatus writeItem(const GCHAR* v) { return writeString(v); }
  Gcad::ErrorStatus writeItem(const GcGePoint3d& v) { return writePoint3d(v); }
  Gcad::ErrorStatus readItem(bool* v) { return readBool(v); }
  Gcad::ErrorStatus readItem(Gc::Int16* v) { return readInt16(v); }
  Gcad::ErrorStatus readItem(Gc::Int32* v) { return readInt32(v); }
  Gcad::ErrorStatus readItem(double* v) { return readDouble(v); }
  // Hands on readString's array, so the caller frees it here too.
  Gcad::ErrorStatus readItem(GCHAR** v) { return readString(v); }
  Gcad::ErrorStatus readItem(GcGePoint3d* v) { return readPoint3d(v); }
};

// One value as a class filed it; the DXF codec maps each kind to one group code.
struct GcDbFiledValue {
  // Unsigned integers have no kinds of their own: writeUInt8 files an Int8, writeUInt16 an Int16
  // and writeUInt32 an Int32, with the value kept in 64 bits.
  enum class Kind : std::uint8_t {
    Bool,
    Int8,
    Int16,
    Int32,
    Int64,
    Real,
    Text,
    Point2d,
    Point3d,
    Vector3d,
    HardOwner,
    SoftPointer,
    HardPointer,
    SoftOwner,
    Bytes
  };
  Kind kind = Kind::Int32;
  // Holds flags as 0 or 1 and integers of each width. At 64 bits it fits UInt32 values such as
  // 4000000000, which a 32-bit signed member could not.
  std::int64_t integer = 0;
  // A Real uses only the first component, and a Point2d leaves the third at 0.
  double xyz[3] = {0, 0, 0};
  std::wstring text;
  std::string bytes;
  GcDbObjectId id;
};

// Records what a class writes and plays it back on reading, in order; the in-memory form of a class's own
// fields, used for copies and by the DXF codec for classes registered at run time.
class GcDbRecordingFiler : public GcDbDwgFiler {
 public:
  // The type is only reported through filerType() and changes nothing in how values are stored.
  // The database is a borrowed pointer that this class never deletes; it may be null.
  explicit GcDbRecordingFiler(GcDb::FilerType type = GcDb::kCopyFiler, GcDbDatabase* db = nullptr)
      : type_(type), db_(db) {}
  // Direct access for filling or inspecting the list. It leaves the cursor alone, so call rewind()
  // after replacing values that have been partly read.
  std::vector<GcDbFiledValue>& values() { return values_; }
  const std::vector<GcDbFiledValue>& values() const { return values_; }
  // Writes don't move the cursor, so the first reading after a recording needs no rewind. A second
  // pass does, and this also clears the end-of-file status; the values stay.
  void rewind() {
    cursor_ = 0;
    status_ = Gcad::eOk;
  }
  Gcad::ErrorStatus filerStatus() const override { return status_; }
  GcDb::FilerType filerType() const override { return type_; }
  GcDbDatabase* database() const override { return db_; }

  Gcad::ErrorStatus readBool(bool* v) override;
  Gcad::ErrorStatus readInt8(Gc::Int8* v) override;
  Gcad::ErrorStatus readInt16(Gc::Int16* v) override;
  Gcad::ErrorStatus readInt32(Gc::Int32* v) override;
  Gcad::ErrorStatus readInt64(Gc::Int64* v) override;
  Gcad::ErrorStatus readUInt8(Gc::UInt8* v) override;
  Gcad::ErrorStatus readUInt16(Gc::UInt16* v) override;
  Gcad::ErrorStatus readUInt32(Gc::UInt32* v) override;
  Gcad::ErrorStatus readDouble(double* v) override;
  Gcad::ErrorStatus readString(GCHAR** v) override;
  Gcad::ErrorStatus readString(std::wstring& v) override;
  Gcad::ErrorStatus readPoint2d(GcGePoint2d* v) override;
  Gcad::ErrorStatus readPoint3d(GcGePoint3d* v) override;
  Gcad::ErrorStatus readVector3d(GcGeVector3d* v) override;
  // The stored kind isn't compared, so an id written as a soft pointer also reads back through
  // readHardPointerId.
  Gcad::ErrorStatus readHardOwnershipId(GcDbObjectId* id) override { return readId(id); }
  Gcad::ErrorStatus readSoftPointerId(GcDbObjectId* id) override { return readId(id); }
  Gcad::ErrorStatus readHardPointerId(GcDbObjectId* id) override { return readId(id); }
  Gcad::ErrorStatus readSoftOwnershipId(GcDbObjectId* id) override { return readId(id); }
  Gcad::ErrorStatus readBytes(void* buffer, Gc::UInt32 size) override;

  // The flag widens to 0 or 1, and readBool turns any nonzero integer back into true.
  Gcad::ErrorStatus writeBool(bool v) override { return putInt(GcDbFiledValue::Kind::Bool, v); }
  Gcad::ErrorStatus writeInt8(Gc::Int8 v) override { return putInt(GcDbFiledValue::Kind::Int8, v); }
  Gcad::ErrorStatus writeInt16(Gc::Int16 v) override { return putInt(GcDbFiledValue::Kind::Int16, v); }
  Gcad::ErrorStatus writeInt32(Gc::Int32 v) override { return putInt(GcDbFiledValue::Kind::Int32, v); }
  Gcad::ErrorStatus writeInt64(Gc::Int64 v) override { return putInt(GcDbFiledValue::Kind::Int64, v); }
  Gcad::ErrorStatus writeUInt8(Gc::UInt8 v) override { return putInt(GcDbFiledValue::Kind::Int8, v); }
  Gcad::ErrorStatus writeUInt16(Gc::UInt16 v) override { return putInt(GcDbFiledValue::Kind::Int16, v); }
  Gcad::ErrorStatus writeUInt32(Gc::UInt32 v) override { return putInt(GcDbFiledValue::Kind::Int32, v); }
  Gcad::ErrorStatus writeDouble(double v) override;
  // A null pointer is filed as empty text. It still takes a slot, which keeps later reads in step.
  // Building a std::wstring picks the overload below instead of calling this one again.
  Gcad::ErrorStatus writeString(const GCHAR* v) override { return writeString(std::wstring(v ? v : L"")); }
  Gcad::ErrorStatus writeString(const std::wstring& v) override;
  Gcad::ErrorStatus writePoint2d(const GcGePoint2d& v) override;
  Gcad::ErrorStatus writePoint3d(const GcGePoint3d& v) override;
  Gcad::ErrorStatus writeVector3d(const GcGeVector3d& v) override;
  // The kind is the only trace of which reference call was made; the id itself is stored the same
  // way for all four.
  Gcad::ErrorStatus writeHardOwnershipId(const GcDbObjectId& id) override {
    return putId(GcDbFiledValue::Kind::HardOwner, id);
  }
  Gcad::ErrorStatus writeSoftPointerId(const GcDbObjectId& id) override {
    return putId(GcDbFiledValue::Kind::SoftPointer, id);
  }
  Gcad::ErrorStatus writeHardPointerId(const GcDbObjectId& id) override {
    return putId(GcDbFiledValue::Kind::HardPointer, id);
  }
  Gcad::ErrorStatus writeSoftOwnershipId(const GcDbObjectId& id) override {
    return putId(GcDbFiledValue::Kind::SoftOwner, id);
  }
  Gcad::ErrorStatus writeBytes(const void* buffer, Gc::UInt32 size) override;

 private:
  const GcDbFiledValue* next();
  Gcad::ErrorStatus readId(GcDbObjectId* id);
  Gcad::ErrorStatus putInt(GcDbFiledValue::Kind kind, std::int64_t v);
  Gcad::ErrorStatus putId(GcDbFiledValue::Kind kind, const GcDbObjectId& id);
  GcDb::FilerType type_;
  GcDbDatabase* db_;
  std::vector<GcDbFiledValue> values_;
  // Index of the next value to read. An index, unlike an iterator, stays valid when a write makes
  // the list reallocate.
  std::size_t cursor_ = 0;
  // Set by next() at the end of the list and reset by rewind(); writes leave it alone.
  Gcad::ErrorStatus status_ = Gcad::eOk;
};
