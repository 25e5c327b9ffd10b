// The tool's allocator keeps a freed table's memory for the next one: a block
// of megabytes comes from its heap, not a mapping of its own, and freed it
// stays there; a zeroed table is still made without clearing kept room.
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "cli/FreedMemory.h"
#include "model/ZeroPages.h"
#include "support/Sanitized.h"

namespace stlprep {
namespace {

using support::kSanitized;

TEST(FreedMemory, ATableOfMegabytesFreedStaysForTheNext) {
  if (kSanitized) GTEST_SKIP() << "a sanitizer brings an allocator of its own";
  KeepFreedMemory();
  constexpr std::size_t kTable = std::size_t{8} << 20;
  const std::size_t mappedBefore = mallinfo2().hblkhd;
  void* table = std::malloc(kTable);
  ASSERT_NE(table, nullptr);
  std::memset(table, 1, kTable);
  EXPECT_EQ(mallinfo2().hblkhd, mappedBefore) << "the table was mapped on its own";
  std::free(table);
  EXPECT_GE(mallinfo2().fordblks, kTable) << "the freed table went back to the system";
}

// Pages of [room, room + bytes) in memory now.
std::size_t ResidentPages(const void* room, std::size_t bytes) {
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto first = reinterpret_cast<std::uintptr_t>(room) / page * page;
  const auto end = reinterpret_cast<std::uintptr_t>(room) + bytes;
  std::vector<unsigned char> resident((end - first + page - 1) / page);
  if (::mincore(reinterpret_cast<void*>(first), end - first, resident.data()) != 0) return resident.size();
  std::size_t count = 0;
  for (unsigned char in : resident) count += in & 1;
  return count;
}

// A zeroed grid the build never uses must cost no page: from a heap keeping
// freed room, calloc would clear that room page by page.
TEST(FreedMemory, AZeroedTableIsNotClearedFromKeptRoom) {
  if (kSanitized) GTEST_SKIP() << "a sanitizer brings an allocator of its own";
  KeepFreedMemory();
  constexpr std::size_t kCells = std::size_t{4} << 20;
  void* kept = std::malloc(kCells * sizeof(std::int16_t));
  ASSERT_NE(kept, nullptr);
  std::memset(kept, 1, kCells * sizeof(std::int16_t));
  std::free(kept);
  const ZeroedTable<std::int16_t> grid(kCells);
  EXPECT_LE(ResidentPages(grid.data(), kCells * sizeof(std::int16_t)), 1u);
  EXPECT_EQ(grid[kCells / 2], 0);
}

}  // namespace
}  // namespace stlprep
