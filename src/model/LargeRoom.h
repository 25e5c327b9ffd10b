// Room for the largest tables of a load, on the system's large pages where it
// offers them: a large page is taken and given back in one step.
#pragma once

#include <cstddef>

namespace stlprep {

// Gives large room back, as std::free does.
struct FreeLargeRoom {
  void operator()(void* room) const;
};

// Room for `bytes`, its values unspecified until written. A table of many
// megabytes gets it on large pages, so that filling it takes one page fault
// where small pages take 512, and freeing it unmaps as few; smaller ones, or
// a system without large pages, get ordinary room: a table taken and given
// back by every load is, below 16 MB, room the allocator keeps when it is
// given back and hands out again without a fault, which the alignment of
// large room would defeat. Throws std::bad_alloc when the memory cannot be
// had.
void* LargeRoom(std::size_t bytes);

// The same for a table kept from load to load, such as a model's facets: on
// large pages from half a large page (1 MB) on, and each large page already
// written once when the room is handed out, its faults taken side by side. The
// decoding that fills such a table is quick next to the system's zeroing of a
// large page, and its threads would often fault on one large page at once,
// which takes far longer than one alone; a scratch table is filled by work
// that computes between its writes, which the faults overlap better.
void* KeptLargeRoom(std::size_t bytes);

}  // namespace stlprep
