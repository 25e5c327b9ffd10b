// The allocator's two limits that decide when freed memory goes back to the
// system: the size of a block it maps on its own, and the free room it trims.
#include "cli/FreedMemory.h"

#include <malloc.h>

namespace stlprep {
namespace {

// Larger blocks, a model of millions of facets, are still mapped on their
// own, so that freeing one gives its memory back.
constexpr int kLargestHeapBlock = 64 << 20;
constexpr int kMostFreeRoomKept = 256 << 20;

}  // namespace

void KeepFreedMemory() {
  ::mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
  ::mallopt(M_TRIM_THRESHOLD, kMostFreeRoomKept);
}

}  // namespace stlprep
