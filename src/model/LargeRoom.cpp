// Taking large room: aligned to the large page and advised onto large pages,
// which the system grants or ignores.
#include "model/LargeRoom.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>

namespace stlprep {
namespace {

// The large page of x86-64 and of arm64 with small pages of 4 KiB; with any
// other size the advice only covers fewer pages.
constexpr std::size_t kLargePage = std::size_t{2} << 20;

// Below this many large pages the room is ordinary: a load of a small model
// gains nothing from large pages, and their first use costs more at once.
constexpr std::size_t kLeastLargePages = 8;

}  // namespace

void FreeLargeRoom::operator()(void* room) const { std::free(room); }

void* LargeRoom(std::size_t bytes) {
  void* room = nullptr;
  if (bytes >= kLeastLargePages * kLargePage) {
    const std::size_t rounded = (bytes + kLargePage - 1) / kLargePage * kLargePage;
    room = std::aligned_alloc(kLargePage, rounded);
    // Only advice: where it is not taken the room fills page by page as usual.
    if (room != nullptr) ::madvise(room, rounded, MADV_HUGEPAGE);
  } else {
    room = std::malloc(bytes == 0 ? 1 : bytes);
  }
  if (room == nullptr) throw std::bad_alloc();
  return room;
}

}  // namespace stlprep
