// The database objects' own heap: memory given back is used again, never while still held.
#include "gcad/db/gcdb_heap.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "gcad/db/gcdb_entities.h"

namespace {

struct Block {
  void* memory;
  std::size_t size;
  unsigned char mark;
};

TEST(Gcdb_Heap, Blocks_Held_At_Once_Never_Overlap_And_Keep_Their_Bytes) {
  // Sizes across several size classes, the largest the heap serves itself and one beyond it.
  const std::size_t sizes[] = {8, 16, 24, 200, 368, 600, 1024, 1025, 5000};
  std::vector<Block> held;
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 3000; ++i) {
      const std::size_t size = sizes[static_cast<std::size_t>(i) % std::size(sizes)];
      const auto mark = static_cast<unsigned char>(held.size() * 7 + 1);
      void* memory = gcdb_heap::Take(size);
      std::memset(memory, mark, size);
      held.push_back({memory, size, mark});
    }
    // Give back every other block; the next round takes those first.
    std::vector<Block> kept;
    for (std::size_t i = 0; i < held.size(); ++i) {
      if (i % 2 == 0)
        gcdb_heap::Give(held[i].memory, held[i].size);
      else
        kept.push_back(held[i]);
    }
    held.swap(kept);
  }
  for (const Block& b : held) {
    const auto* bytes = static_cast<const unsigned char*>(b.memory);
    for (std::size_t k = 0; k < b.size; ++k) ASSERT_EQ(bytes[k], b.mark) << "a block of " << b.size << " bytes";
  }
  for (const Block& b : held) gcdb_heap::Give(b.memory, b.size);
}

TEST(Gcdb_Heap, Threads_Taking_And_Giving_At_Once_Each_Keep_Their_Own_Blocks) {
  // Each thread takes from a run of its own and gives back to the shared lists, which the others take from.
  constexpr int kThreads = 4;
  std::vector<std::vector<Block>> held(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t, &held] {
      std::vector<Block>& mine = held[static_cast<std::size_t>(t)];
      for (int i = 0; i < 40000; ++i) {
        const std::size_t size = i % 3 == 0 ? 120 : i % 3 == 1 ? 32 : 208;
        const auto mark = static_cast<unsigned char>(t * 61 + i);
        void* memory = gcdb_heap::Take(size);
        std::memset(memory, mark, size);
        mine.push_back({memory, size, mark});
        if (i % 4 == 3) {  // give back one of the last four: its place goes to whichever thread asks next
          gcdb_heap::Give(mine[mine.size() - 2].memory, mine[mine.size() - 2].size);
          mine.erase(mine.end() - 2);
        }
      }
    });
  for (auto& t : threads) t.join();
  for (const auto& mine : held)
    for (const Block& b : mine) {
      const auto* bytes = static_cast<const unsigned char*>(b.memory);
      for (std::size_t k = 0; k < b.size; ++k) ASSERT_EQ(bytes[k], b.mark) << "a block of " << b.size << " bytes";
    }
  for (const auto& mine : held)
    for (const Block& b : mine) gcdb_heap::Give(b.memory, b.size);
}

TEST(Gcdb_Heap, Objects_Made_And_Deleted_Through_Their_Classes_Use_It_Safely) {
  std::vector<GcDbEntity*> entities;
  for (int i = 0; i < 2000; ++i) {
    if (i % 3 == 0)
      entities.push_back(new GcDbLine(GcGePoint3d(i, 0, 0), GcGePoint3d(i, 1, 0)));
    else if (i % 3 == 1)
      entities.push_back(new GcDbCircle(GcGePoint3d(i, 0, 0), GcGeVector3d::kZAxis, i + 1.0));
    else
      entities.push_back(new GcDbText(GcGePoint3d(i, 0, 0), std::to_wstring(i).c_str()));
  }
  for (std::size_t i = 0; i < entities.size(); i += 2) {
    delete entities[i];
    entities[i] = new GcDbLine(GcGePoint3d(-1, -1, 0), GcGePoint3d(-2, -2, 0));
  }
  for (std::size_t i = 1; i < entities.size(); i += 2) {
    const double x = static_cast<double>(i);
    if (auto* line = GcDbLine::cast(entities[i])) {
      EXPECT_EQ(line->startPoint().x, x);
    } else if (auto* circle = GcDbCircle::cast(entities[i])) {
      EXPECT_EQ(circle->radius(), x + 1);
    } else if (auto* text = GcDbText::cast(entities[i])) {
      EXPECT_EQ(std::wstring(text->textString()), std::to_wstring(i));
    } else {
      ADD_FAILURE() << "entity " << i << " changed its kind";
    }
  }
  for (GcDbEntity* e : entities) delete e;
}

TEST(Gcdb_Heap, Memory_Backed_Ahead_By_Another_Thread_Is_Given_Whole_And_Once) {
  // Another thread backs the memory ahead while this one takes blocks past the end of a slab.
  std::atomic<bool> done{false};
  std::thread ahead([&] {
    while (!done) gcdb_heap::Prepare(6 << 20);
  });
  std::vector<Block> held;
  for (int i = 0; i < 200000; ++i) {
    const std::size_t size = i % 5 == 0 ? 48 : 200;
    const auto mark = static_cast<unsigned char>(i * 13 + 5);
    void* memory = gcdb_heap::Take(size);
    std::memset(memory, mark, size);
    held.push_back({memory, size, mark});
  }
  done = true;
  ahead.join();
  for (const Block& b : held) {
    const auto* bytes = static_cast<const unsigned char*>(b.memory);
    for (std::size_t k = 0; k < b.size; ++k) ASSERT_EQ(bytes[k], b.mark) << "a block of " << b.size << " bytes";
  }
#if !defined(__SANITIZE_ADDRESS__)
  // Memory is backed before it is first written: past what the thread backed, then backed ahead from here.
  auto resident = [](void* memory) {
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    unsigned char in = 0;
    EXPECT_EQ(::mincore(reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(memory) / page * page), page, &in), 0);
    return (in & 1) != 0;
  };
  void* later = nullptr;
  for (int i = 0; i < 12000; ++i) {
    later = gcdb_heap::Take(1008);
    held.push_back({later, 1008, 0});
  }
  EXPECT_FALSE(resident(later));
  gcdb_heap::Prepare(4 << 20);
  EXPECT_TRUE(resident(later));
#endif
  for (const Block& b : held) gcdb_heap::Give(b.memory, b.size);
}

}  // namespace
