/*
 * Plays back and records the values a class files, one GcDbFiledValue per call, in a single
 * growing list. Writes append to its end and reads take the value at a shared cursor through
 * next(), so reads must follow the order of the writes. Reads don't compare the stored kind with
 * the type asked for: the integer and double reads convert between the two forms, while the others
 * take whichever member they need. Once the list runs out, each read returns eEndOfFile.
 */
#include "gcad/db/gcdb_filer.h"

#include <cstring>

using Kind = GcDbFiledValue::Kind;

// The pointer leads into values_, so it holds only until the list next changes. At the end the
// cursor stays put, and the status stays eEndOfFile until rewind().
const GcDbFiledValue* GcDbRecordingFiler::next() {
  if (cursor_ >= values_.size()) {
    status_ = Gcad::eEndOfFile;
    return nullptr;
  }
  return &values_[cursor_++];
}

// A Real is truncated toward zero before narrowing, so 2.9 reads as 2. The final cast keeps the
// low bits: 200 written as UInt8 reads as 200 through readUInt8, but as -56 through readInt8.
#define GC_READ_INT(NAME, TYPE)                                                                        \
  Gcad::ErrorStatus GcDbRecordingFiler::NAME(TYPE* v) {                                                \
    const GcDbFiledValue* f = next();                                                                  \
    if (!f) return status_;                                                                            \
    *v = static_cast<TYPE>(f->kind == Kind::Real ? static_cast<std::int64_t>(f->xyz[0]) : f->integer); \
    return Gcad::eOk;                                                                                  \
  }
GC_READ_INT(readInt8, Gc::Int8)
GC_READ_INT(readInt16, Gc::Int16)
GC_READ_INT(readInt32, Gc::Int32)
GC_READ_INT(readInt64, Gc::Int64)
GC_READ_INT(readUInt8, Gc::UInt8)
GC_READ_INT(readUInt16, Gc::UInt16)
GC_READ_INT(readUInt32, Gc::UInt32)
#undef GC_READ_INT

Gcad::ErrorStatus GcDbRecordingFiler::readBool(bool* v) {
  const GcDbFiledValue* f = next();
  if (!f) return status_;
  *v = f->integer != 0;
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbRecordingFiler::readDouble(double* v) {
  const GcDbFiledValue* f = next();
  if (!f) return status_;
  *v = f->kind == Kind::Real ? f->xyz[0] : static_cast<double>(f->integer);
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbRecordingFiler::readString(std::wstring& v) {
  const GcDbFiledValue* f = next();
  if (!f) return status_;
  v = f->text;
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbRecordingFiler::readString(GCHAR** v) {
  std::wstring s;
  const Gcad::ErrorStatus es = readString(s);
  // An early end still sets the pointer, so the caller's delete[] is harmless.
  if (es != Gcad::eOk) {
    *v = nullptr;
    return es;
  }
  *v = new GCHAR[s.size() + 1];
  std::memcpy(*v, s.c_str(), (s.size() + 1) * sizeof(GCHAR));
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbRecordingFiler::readPoint2d(GcGePoint2d* v) {
  const GcDbFiledValue* f = next();
  if (!f) return status_;
  *v = {f->xyz[0], f->xyz[1]};
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbRecordingFiler::readPoint3d(GcGePoint3d* v) {
  const GcDbFiledValue* f = next();
  if (!f) return status_;
  *v = {f->xyz[0], f->xyz[1], f->xyz[2]};
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbRecordingFiler::readVector3d(GcGeVector3d* v) {
  const GcDbFiledValue* f = next();
  if (!f) return status_;
  *v = {f->xyz[0], f->xyz[1], f->xyz[2]};
  return Gcad::eOk;
}

// Takes the id whichever of the four reference kinds was filed, which is why all four id reads can
// share it.
Gcad::ErrorStatus GcDbRecordingFiler::readId(GcDbObjectId* id) {
  const GcDbFiledValue* f = next();
  if (!f) return status_;
  *id = f->id;
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbRecordingFiler::readBytes(void* buffer, Gc::UInt32 size) {
  const GcDbFiledValue* f = next();
  if (!f) return status_;
  // Zeroing first pads a short record: 5 stored bytes read into 8 leave three zeros. Read into 4,
  // the fifth is dropped, since next() has already passed the whole value.
  std::memset(buffer, 0, size);
  std::memcpy(buffer, f->bytes.data(), std::min<std::size_t>(size, f->bytes.size()));
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbRecordingFiler::putInt(Kind kind, std::int64_t v) {
  GcDbFiledValue f;
  f.kind = kind;
  f.integer = v;
  values_.push_back(std::move(f));
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbRecordingFiler::putId(Kind kind, const GcDbObjectId& id) {
  GcDbFiledValue f;
  f.kind = kind;
  f.id = id;
  values_.push_back(std::move(f));
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbRecordingFiler::writeDouble(double v) {
  GcDbFiledValue f;
  f.kind = Kind::Real;
  f.xyz[0] = v;
  values_.push_back(std::move(f));
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbRecordingFiler::writeString(const std::wstring& v) {
  GcDbFiledValue f;
  f.kind = Kind::Text;
  f.text = v;
  values_.push_back(std::move(f));
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbRecordingFiler::writePoint2d(const GcGePoint2d& v) {
  GcDbFiledValue f;
  // The third component stays 0, so readPoint3d on this value gives z = 0.
  f.kind = Kind::Point2d;
  f.xyz[0] = v.x;
  f.xyz[1] = v.y;
  values_.push_back(std::move(f));
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbRecordingFiler::writePoint3d(const GcGePoint3d& v) {
  GcDbFiledValue f;
  f.kind = Kind::Point3d;
  f.xyz[0] = v.x;
  f.xyz[1] = v.y;
  f.xyz[2] = v.z;
  values_.push_back(std::move(f));
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbRecordingFiler::writeVector3d(const GcGeVector3d& v) {
  GcDbFiledValue f;
  f.kind = Kind::Vector3d;
  f.xyz[0] = v.x;
  f.xyz[1] = v.y;
  f.xyz[2] = v.z;
  values_.push_back(std::move(f));
  return Gcad::eOk;
}

Gcad::ErrorStatus GcDbRecordingFiler::writeBytes(const void* buffer, Gc::UInt32 size) {
  GcDbFiledValue f;
  f.kind = Kind::Bytes;
  // The explicit length keeps embedded zero bytes, and the copy lets the caller reuse its buffer.
  f.bytes.assign(static_cast<const char*>(buffer), size);
  values_.push_back(std::move(f));
  return Gcad::eOk;
}
