// The database objects' own heap: memory given back is used again, never while still held.
#include "gcad/db/gcdb_heap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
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
      if (i % 2 == 0) gcdb_heap::Give(held[i].memory, held[i].size);
      else kept.push_back(held[i]);
    }
    held.swap(kept);
  }
  for (const Block& b : held) {
    const auto* bytes = static_cast<const unsigned char*>(b.memory);
    for (std::size_t k = 0; k < b.size; ++k) ASSERT_EQ(bytes[k], b.mark) << "a block of " << b.size << " bytes";
  }
  for (const Block& b : held) gcdb_heap::Give(b.memory, b.size);
}

TEST(Gcdb_Heap, Objects_Made_And_Deleted_Through_Their_Classes_Use_It_Safely) {
  std::vector<GcDbEntity*> entities;
  for (int i = 0; i < 2000; ++i) {
    if (i % 3 == 0) entities.push_back(new GcDbLine(GcGePoint3d(i, 0, 0), GcGePoint3d(i, 1, 0)));
    else if (i % 3 == 1) entities.push_back(new GcDbCircle(GcGePoint3d(i, 0, 0), GcGeVector3d::kZAxis, i + 1.0));
    else entities.push_back(new GcDbText(GcGePoint3d(i, 0, 0), std::to_wstring(i).c_str()));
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

}  // namespace
