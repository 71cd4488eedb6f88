// The framework's object base and typed pointer arrays: plain ones that only hold their pointers, and
// owning ones that delete their elements when removed, cleared or destroyed.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

class CObject {
 public:
  // Virtual, so deleting a derived object through a CObject pointer runs the derived destructor
  // too.
  virtual ~CObject() = default;
};

// Empty tag types for the Base argument of CTypedPtrArray, which doesn't use Base; they just make
// the array types distinct.
class CObArray {};
class CPtrArray {};

// A typed view of pointers; removing an element never deletes it.
template <class Base, class Pointer>
class CTypedPtrArray {
 public:
  int GetSize() const { return static_cast<int>(items_.size()); }
  int GetCount() const { return GetSize(); }
  // Is -1 for an empty array, so a loop up to and including this bound runs zero times.
  int GetUpperBound() const { return GetSize() - 1; }
  bool IsEmpty() const { return items_.empty(); }
  // The checked at() throws std::out_of_range on a bad index; a negative i turns into a huge
  // size_t and is caught the same way.
  Pointer GetAt(int i) const { return items_.at(static_cast<std::size_t>(i)); }
  Pointer& ElementAt(int i) { return items_.at(static_cast<std::size_t>(i)); }
  Pointer operator[](int i) const { return GetAt(i); }
  Pointer& operator[](int i) { return ElementAt(i); }
  void SetAt(int i, Pointer p) { ElementAt(i) = p; }
  int Add(Pointer p) {
    items_.push_back(p);
    return GetSize() - 1;
  }
  // The position is clamped instead of rejected: with 3 elements, i = 10 inserts at the end and i
  // = -1 at the front. All count new slots hold the same pointer.
  void InsertAt(int i, Pointer p, int count = 1) {
    items_.insert(items_.begin() + std::clamp(i, 0, GetSize()), static_cast<std::size_t>(count), p);
  }
  // A start outside the array is ignored, and a count that runs past the end is trimmed: with 5
  // elements, RemoveAt(3, 4) removes elements 3 and 4.
  void RemoveAt(int i, int count = 1) {
    if (i < 0 || count <= 0 || i >= GetSize()) return;
    items_.erase(items_.begin() + i, items_.begin() + std::min(GetSize(), i + count));
  }
  void RemoveAll() { items_.clear(); }
  void Copy(const CTypedPtrArray& other) { items_ = other.items_; }
  void Append(const CTypedPtrArray& other) { items_.insert(items_.end(), other.items_.begin(), other.items_.end()); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 protected:
  std::vector<Pointer> items_;
};

// Owns its elements: RemoveAt, RemoveAll and the destructor delete them; Detach_At gives one up.
template <class T>
class CTypedOwningArray {
 public:
  CTypedOwningArray() = default;
  // Copying is ruled out because two arrays would then own, and delete, the same elements.
  CTypedOwningArray(const CTypedOwningArray&) = delete;
  CTypedOwningArray& operator=(const CTypedOwningArray&) = delete;
  ~CTypedOwningArray() { RemoveAll(); }
  int GetSize() const { return static_cast<int>(items_.size()); }
  int GetCount() const { return GetSize(); }
  int GetUpperBound() const { return GetSize() - 1; }
  bool IsEmpty() const { return items_.empty(); }
  T* GetAt(int i) const { return items_.at(static_cast<std::size_t>(i)); }
  T* operator[](int i) const { return GetAt(i); }
  // Takes ownership, so p must come from plain new and must not be in an owning array already, or
  // it would be deleted twice. Null is harmless, as deleting null does nothing.
  int Add(T* p) {
    items_.push_back(p);
    return GetSize() - 1;
  }
  void InsertAt(int i, T* p) { items_.insert(items_.begin() + std::clamp(i, 0, GetSize()), p); }
  // Replaces element i, deleting the one it held.
  void SetAt(int i, T* p) {
    T*& slot = items_.at(static_cast<std::size_t>(i));
    // Storing the pointer the slot already holds must not delete it, or the slot would be left
    // dangling.
    if (slot != p) delete slot;
    slot = p;
  }
  void RemoveAt(int i, int count = 1) {
    if (i < 0 || count <= 0 || i >= GetSize()) return;
    // The end is worked out once, so the deletes and the erase below cover exactly the same
    // elements.
    const int end = std::min(GetSize(), i + count);
    for (int k = i; k < end; ++k) delete items_[static_cast<std::size_t>(k)];
    items_.erase(items_.begin() + i, items_.begin() + end);
  }
  void RemoveAll() {
    // Emptied first, so a destructor that looks at the array sees no dangling element.
    std::vector<T*> old;
    // The local vector takes the elements and leaves items_ empty before the first destructor
    // runs.
    old.swap(items_);
    for (T* p : old) delete p;
  }
  // Takes the element out without deleting it; the caller owns it from here on. A bad index throws
  // in GetAt, before the erase can touch the array.
  T* Detach_At(int i) {
    T* p = GetAt(i);
    items_.erase(items_.begin() + i);
    return p;
  }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::vector<T*> items_;
};

#include "mfc/cstring.h"

// The framework's array of strings.
class CStringArray {
 public:
  int GetSize() const { return static_cast<int>(items_.size()); }
  int GetCount() const { return GetSize(); }
  int GetUpperBound() const { return GetSize() - 1; }
  bool IsEmpty() const { return items_.empty(); }
  // The reference points into the array, so adding, inserting or removing strings can invalidate
  // it; copy the string if it must outlast such a change.
  const CString& GetAt(int i) const { return items_.at(static_cast<std::size_t>(i)); }
  CString& ElementAt(int i) { return items_.at(static_cast<std::size_t>(i)); }
  const CString& operator[](int i) const { return GetAt(i); }
  CString& operator[](int i) { return ElementAt(i); }
  void SetAt(int i, const CString& s) { ElementAt(i) = s; }
  int Add(const CString& s) {
    items_.push_back(s);
    return GetSize() - 1;
  }
  // Clamps the position as the pointer arrays do, so an index past the end appends.
  void InsertAt(int i, const CString& s) { items_.insert(items_.begin() + std::clamp(i, 0, GetSize()), s); }
  void RemoveAt(int i, int count = 1) {
    if (i < 0 || count <= 0 || i >= GetSize()) return;
    items_.erase(items_.begin() + i, items_.begin() + std::min(GetSize(), i + count));
  }
  void RemoveAll() { items_.clear(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::vector<CString> items_;
};
