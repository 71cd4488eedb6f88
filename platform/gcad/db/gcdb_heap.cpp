#include "gcad/db/gcdb_heap.h"

#include <sys/mman.h>

#include <cstdint>
#include <mutex>
#include <new>

namespace gcdb_heap {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSlabs = false;  // the sanitizer watches each object's memory itself
#else
constexpr bool kSlabs = true;
#endif

constexpr std::size_t kGrain = 16;
constexpr std::size_t kLargest = 1024;      // larger objects are few: the general heap serves them
constexpr std::size_t kSlab = 32 << 20;     // address space only: pages are given as they are first touched

struct Free_Block {
  Free_Block* next;
};

struct Heap {
  std::mutex lock;
  Free_Block* free[kLargest / kGrain + 1] = {};
  char* next = nullptr;
  char* end = nullptr;
};

// Never destroyed: objects are still given back while the program ends.
Heap& The_Heap() {
  static Heap* heap = new Heap;
  return *heap;
}

// A new slab; pages are given as they are first touched.
bool New_Slab(Heap& heap) {
  heap.next = static_cast<char*>(Map_Large_Pages(kSlab));
  if (heap.next == nullptr) return false;
  heap.end = heap.next + kSlab;
  return true;
}

}  // namespace

void* Map_Large_Pages(std::size_t bytes) {
  const std::size_t span = bytes + kLarge_Page;
  void* raw = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const auto at = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t start = (at + kLarge_Page - 1) / kLarge_Page * kLarge_Page;
  if (start > at) ::munmap(raw, start - at);
  if (start + bytes < at + span) ::munmap(reinterpret_cast<void*>(start + bytes), at + span - start - bytes);
  (void)::madvise(reinterpret_cast<void*>(start), bytes, MADV_HUGEPAGE);  // a hint: small pages work the same
  return reinterpret_cast<void*>(start);
}

void Unmap_Large_Pages(void* memory, std::size_t bytes) noexcept {
  if (memory != nullptr) ::munmap(memory, bytes);
}

void* Take(std::size_t size) {
  if (!kSlabs || size == 0 || size > kLargest) return ::operator new(size);
  const std::size_t rounded = (size + kGrain - 1) / kGrain * kGrain;
  Heap& heap = The_Heap();
  std::lock_guard<std::mutex> guard(heap.lock);
  Free_Block*& list = heap.free[rounded / kGrain];
  if (list != nullptr) {
    Free_Block* block = list;
    list = block->next;
    return block;
  }
  if (static_cast<std::size_t>(heap.end - heap.next) < rounded && !New_Slab(heap)) throw std::bad_alloc();
  void* block = heap.next;
  heap.next += rounded;
  return block;
}

void Give(void* memory, std::size_t size) noexcept {
  if (memory == nullptr) return;
  if (!kSlabs || size == 0 || size > kLargest) return ::operator delete(memory);
  const std::size_t rounded = (size + kGrain - 1) / kGrain * kGrain;
  Heap& heap = The_Heap();
  std::lock_guard<std::mutex> guard(heap.lock);
  auto* block = static_cast<Free_Block*>(memory);
  block->next = heap.free[rounded / kGrain];
  heap.free[rounded / kGrain] = block;
}

}  // namespace gcdb_heap
