// Zeroed room: mapped anonymous pages for a table of a megabyte or more,
// calloc for a smaller one; the size tells which way it goes back.
#include "model/ZeroRoom.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>

namespace stlprep {
namespace {

constexpr std::size_t kLeastMappedBytes = std::size_t{1} << 20;

}  // namespace

void* ZeroRoom(std::size_t bytes) {
  void* room = nullptr;
  if (bytes >= kLeastMappedBytes) {
    room = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (room == MAP_FAILED) room = nullptr;
  } else {
    room = std::calloc(bytes == 0 ? 1 : bytes, 1);
  }
  if (room == nullptr) throw std::bad_alloc();
  return room;
}

void FreeZeroRoom(void* room, std::size_t bytes) noexcept {
  if (room == nullptr) return;
  if (bytes >= kLeastMappedBytes) {
    ::munmap(room, bytes);
  } else {
    std::free(room);
  }
}

}  // namespace stlprep
