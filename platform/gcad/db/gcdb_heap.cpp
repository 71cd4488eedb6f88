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
constexpr std::size_t kLargePage = 2 << 20;  // a slab starts on a large page, so the system can back it with them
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

// A new slab aligned to a large page; one page fault then brings 2 MB where the system allows it.
bool New_Slab(Heap& heap) {
  const std::size_t span = kSlab + kLargePage;
  void* raw = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return false;
  const auto at = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t start = (at + kLargePage - 1) / kLargePage * kLargePage;
  if (start > at) ::munmap(raw, start - at);
  if (start + kSlab < at + span) ::munmap(reinterpret_cast<void*>(start + kSlab), at + span - start - kSlab);
  heap.next = reinterpret_cast<char*>(start);
  heap.end = heap.next + kSlab;
  (void)::madvise(heap.next, kSlab, MADV_HUGEPAGE);  // a hint: without large pages the slab works the same
  return true;
}

}  // namespace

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
