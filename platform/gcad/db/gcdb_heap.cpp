#include "gcad/db/gcdb_heap.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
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

constexpr std::size_t kGrain = 8;        // what objects need to be aligned to: a pointer or a double
constexpr std::size_t kLargest = 1024;   // larger objects are few: the general heap serves them
constexpr std::size_t kSlab = 32 << 20;  // address space only: pages are given as they are first touched

struct Free_Block {
  Free_Block* next;
};

struct Heap {
  std::mutex lock;
  Free_Block* free[kLargest / kGrain + 1] = {};
  std::atomic<std::size_t> given[kLargest / kGrain + 1] = {};  // the lengths of the lists in `free`
  char* next = nullptr;
  char* end = nullptr;
  char* backed = nullptr;  // the current slab's pages below this are backed (or being backed) by Prepare
  char* spare = nullptr;   // the next slab, when Prepare has made it
  char* spare_backed = nullptr;
};

// Never destroyed: objects are still given back while the program ends.
[[gnu::always_inline]] inline Heap& The_Heap() {
  static Heap* heap = new Heap;
  return *heap;
}

// A new slab; pages are given as they are first touched.
bool New_Slab(Heap& heap) {
  if (heap.spare != nullptr) {
    heap.next = heap.spare;
    heap.backed = heap.spare_backed;
    heap.spare = heap.spare_backed = nullptr;
  } else {
    heap.next = heap.backed = static_cast<char*>(Map_Pages(kSlab));
  }
  if (heap.next == nullptr) return false;
  heap.end = heap.next + kSlab;
  return true;
}

// Pages are backed ahead in steps of this many bytes.
constexpr std::size_t kBack_Step = 2 << 20;

char* Step_Up(char* at) {
  const auto a = reinterpret_cast<std::uintptr_t>(at);
  return reinterpret_cast<char*>((a + kBack_Step - 1) / kBack_Step * kBack_Step);
}

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif
std::atomic<bool> g_can_populate{true};  // systems before Linux 5.14 cannot back pages ahead

// A run of slab memory one thread takes objects from without the lock: a drawing's objects are made by the
// hundred thousand, and a lock for each was a tenth of their making. What is left of a run when its thread ends
// is not given back (a run is small, and its pages are given only as they are touched).
constexpr std::size_t kRun = 64 << 10;

struct Run {
  char* next = nullptr;
  char* end = nullptr;
};

__attribute__((tls_model("initial-exec"))) thread_local Run t_run;

}  // namespace

void* Map_Pages(std::size_t bytes) {
  void* memory = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return memory == MAP_FAILED ? nullptr : memory;
}

void Unmap_Pages(void* memory, std::size_t bytes) noexcept {
  if (memory != nullptr) ::munmap(memory, bytes);
}

void Prepare(std::size_t bytes) noexcept {
  if (!kSlabs || !g_can_populate.load(std::memory_order_relaxed)) return;
  Heap& heap = The_Heap();
  char* ranges[2][2] = {};  // in the current slab, then in the next
  {
    std::lock_guard<std::mutex> guard(heap.lock);
    if (heap.next == nullptr && !New_Slab(heap)) return;
    const std::size_t left = static_cast<std::size_t>(heap.end - heap.next);
    char* const upto = std::min(heap.end, Step_Up(heap.next + std::min(bytes, left)));
    if (heap.backed < upto) {
      // From the step of the threads' runs before `next`, which they are still filling.
      char* const from = heap.next - std::min(kRun, static_cast<std::size_t>(heap.next - heap.backed));
      ranges[0][0] = std::max(heap.backed, from - (reinterpret_cast<std::uintptr_t>(from) % kBack_Step));
      ranges[0][1] = heap.backed = upto;
    }
    if (bytes > left) {
      if (heap.spare == nullptr) {
        heap.spare = heap.spare_backed = static_cast<char*>(Map_Pages(kSlab));
        if (heap.spare == nullptr) return;
      }
      char* const more =
          heap.spare + std::min(kSlab, static_cast<std::size_t>(Step_Up(heap.spare + (bytes - left)) - heap.spare));
      if (heap.spare_backed < more) {
        ranges[1][0] = heap.spare_backed;
        ranges[1][1] = heap.spare_backed = more;
      }
    }
  }
  // Outside the lock: objects are taken meanwhile, also from these pages (the system backs each page once).
  for (auto& r : ranges)
    if (r[0] != nullptr && r[0] < r[1] &&
        ::madvise(r[0], static_cast<std::size_t>(r[1] - r[0]), MADV_POPULATE_WRITE) != 0 && errno == EINVAL)
      g_can_populate.store(false, std::memory_order_relaxed);
}

namespace {

// A fresh run of at least `rounded` bytes for this thread, from the shared slab.
void* Take_From_New_Run(Heap& heap, std::size_t rounded) {
  std::lock_guard<std::mutex> guard(heap.lock);
  if (static_cast<std::size_t>(heap.end - heap.next) < rounded && !New_Slab(heap)) throw std::bad_alloc();
  const std::size_t run = std::min(std::max(kRun, rounded), static_cast<std::size_t>(heap.end - heap.next));
  char* block = heap.next;
  heap.next += run;
  t_run.next = block + rounded;
  t_run.end = block + run;
  return block;
}

}  // namespace

void* Take(std::size_t size) {
  if (!kSlabs || size == 0 || size > kLargest) return ::operator new(size);
  const std::size_t rounded = (size + kGrain - 1) / kGrain * kGrain;
  Heap& heap = The_Heap();
  // Given-back places first; the count says without the lock whether there are any.
  if (heap.given[rounded / kGrain].load(std::memory_order_relaxed) != 0) {
    std::lock_guard<std::mutex> guard(heap.lock);
    Free_Block*& list = heap.free[rounded / kGrain];
    if (list != nullptr) {
      Free_Block* block = list;
      list = block->next;
      heap.given[rounded / kGrain].fetch_sub(1, std::memory_order_relaxed);
      return block;
    }
  }
  Run& run = t_run;
  if (static_cast<std::size_t>(run.end - run.next) < rounded) return Take_From_New_Run(heap, rounded);
  void* block = run.next;
  run.next += rounded;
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
  heap.given[rounded / kGrain].fetch_add(1, std::memory_order_relaxed);
}

}  // namespace gcdb_heap
