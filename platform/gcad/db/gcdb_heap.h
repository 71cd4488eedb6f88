// Memory of database objects and their stubs: a drawing's objects are made by the hundred thousand as it is
// read, so they come from large slabs of their own rather than from the general heap a few per page.
#pragma once

#include <cstddef>

namespace gcdb_heap {

// Memory for one object of `size` bytes; throws std::bad_alloc when there is none.
void* Take(std::size_t size);
// Gives back what Take gave for the same size.
void Give(void* memory, std::size_t size) noexcept;
// Has the system back the next `bytes` of fresh memory that Take will give, so that the thread making objects
// does not stop for their pages to be cleared: called from another thread while one makes many objects.
void Prepare(std::size_t bytes) noexcept;

// Large arrays and slabs are mapped by themselves, in small pages: on a virtual machine a large page the system
// took back a few seconds after it was freed costs about 3 ms a megabyte to fetch anew, a small one 0.6 ms.
inline constexpr std::size_t kPage = 4096;
// `bytes` (a whole number of pages) of fresh memory, each page given as it is first touched; null when there is
// none.
void* Map_Pages(std::size_t bytes);
void Unmap_Pages(void* memory, std::size_t bytes) noexcept;

}  // namespace gcdb_heap
