// The tool's allocator keeps a freed table's memory for the next one: a block
// of megabytes comes from its heap, not a mapping of its own, and freed it
// stays there.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>
#include <cstring>

#include "cli/FreedMemory.h"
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

}  // namespace
}  // namespace stlprep
