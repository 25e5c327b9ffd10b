// Taking large room: aligned to the large page and advised onto large pages,
// which the system grants or ignores; kept room has each large page first
// written by one thread of several side by side.
#include "model/LargeRoom.h"

#include <sys/mman.h>
#include <tbb/parallel_for.h>

#include <cstdlib>
#include <new>

namespace stlprep {
namespace {

// The large page of x86-64 and of arm64 with small pages of 4 KiB; with any
// other size the advice only covers fewer pages.
constexpr std::size_t kLargePage = std::size_t{2} << 20;

// One byte of each large page written, a page to a task: the system fills a
// large page with zeros at its first write, and two threads writing one large
// page for the first time at once take far longer than one alone, so the
// work that fills the room afterwards, in pieces of any size on any thread,
// takes no page fault at all.
void FirstWriteEachPage(unsigned char* room, std::size_t pages) {
  tbb::parallel_for(std::size_t{0}, pages, [room](std::size_t page) { room[page * kLargePage] = 0; });
}

// Room on large pages from `leastBytes` on, each first written here when
// `writeFirst` is set.
void* RoomFrom(std::size_t bytes, std::size_t leastBytes, bool writeFirst) {
  void* room = nullptr;
  if (bytes >= leastBytes) {
    const std::size_t pages = (bytes + kLargePage - 1) / kLargePage;
    room = std::aligned_alloc(kLargePage, pages * kLargePage);
    // Only advice: where it is not taken the room fills page by page as usual.
    if (room != nullptr) {
      ::madvise(room, pages * kLargePage, MADV_HUGEPAGE);
      if (writeFirst) FirstWriteEachPage(static_cast<unsigned char*>(room), pages);
    }
  } else {
    room = std::malloc(bytes == 0 ? 1 : bytes);
  }
  if (room == nullptr) throw std::bad_alloc();
  return room;
}

}  // namespace

void FreeLargeRoom::operator()(void* room) const { std::free(room); }

void* LargeRoom(std::size_t bytes) { return RoomFrom(bytes, 8 * kLargePage, false); }

// Below half a large page, rounding up would more than double the room.
void* KeptLargeRoom(std::size_t bytes) { return RoomFrom(bytes, kLargePage / 2, true); }

}  // namespace stlprep
