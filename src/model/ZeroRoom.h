// Room that reads as zeros until written: for a table of many pages, pages
// mapped fresh from the system, so that a page costs nothing until touched.
#pragma once

#include <cstddef>

namespace stlprep {

// Room for `bytes` of zeros. From a megabyte on it is mapped fresh from the
// system, whatever the allocator keeps of freed memory: calloc from a heap
// that keeps freed room clears the room it hands out again page by page, and
// every page it clears is a page fault even where the table is never used.
// Smaller room comes from calloc. Throws std::bad_alloc when the memory
// cannot be had.
void* ZeroRoom(std::size_t bytes);

// Gives back room from ZeroRoom, told the size it was asked for.
void FreeZeroRoom(void* room, std::size_t bytes) noexcept;

}  // namespace stlprep
