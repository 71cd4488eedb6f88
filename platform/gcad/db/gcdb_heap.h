// Memory of database objects and their stubs: a drawing's objects are made by the hundred thousand as it is
// read, so they come from large slabs of their own rather than from the general heap a few per page.
#pragma once

#include <cstddef>

namespace gcdb_heap {

// Memory for one object of `size` bytes; throws std::bad_alloc when there is none.
void* Take(std::size_t size);
// Gives back what Take gave for the same size.
void Give(void* memory, std::size_t size) noexcept;

}  // namespace gcdb_heap
