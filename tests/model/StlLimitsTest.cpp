// The reader's limits: a facet count above the most a model may have, and a
// model whose table the memory left cannot hold, both refused with the
// loaded model kept.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <tbb/global_control.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "StlFiles.h"
#include "model/FitZone.h"
#include "model/StlReader.h"
#include "model/Workspace.h"
#include "support/Sanitized.h"
#include "support/Shapes.h"

namespace stlprep {
namespace {

using support::BinaryHead;
using support::BinaryStlBytes;
using support::kSanitized;
using support::Loaded;
using support::MakeBox;
using support::MakeSphere;
using support::Snapshot;
using support::SparseFileWith;
using support::TempFileWith;

TEST(StlReader, CountAboveTheLimitIsRefusedEvenWhenTheSizeBacksIt) {
  const std::uint32_t count = kMaxFacets + 1;
  const std::string path =
      SparseFileWith("over-limit.stl", BinaryHead(count), 84 + 50 * std::uint64_t{count});
  ASSERT_FALSE(path.empty());
  Workspace ws;
  support::PutMesh(ws, MakeBox({0, 0, 0}, {1, 2, 3}));
  StlReadResult result = ReadStl(ws, path);
  ::unlink(path.c_str());
  ASSERT_FALSE(result.Ok());
  EXPECT_EQ(result.Why().russian,
            "«" + path +
                "»: слишком много граней: в файле записано 50000001, а модель может иметь не "
                "больше 50000000\nчисло граней — байты 80-83 файла");
  EXPECT_EQ(ws.FacetCount, 12);
}

// The process's address space now, in bytes.
std::uint64_t AddressSpace() {
  unsigned long long pages = 0;
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return 0;
  if (std::fscanf(statm, "%llu", &pages) != 1) pages = 0;
  std::fclose(statm);
  return pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

// Run in a child process: with the address space capped 100 MB above what the
// child has, files whose tables need more are refused for memory and leave the
// loaded model as it was; a count the size does not back is refused as such,
// before any room is asked for. Exits 0 when all holds, else names the fault.
// The child reads on its own thread alone: the pool starts its workers when
// it sees fit, and a worker started after the cap needs room for its stack
// and its allocator's arena that the cap leaves or not by chance (the pool
// ends the process when it cannot start one), so the room measured before
// the cap would not be the room the reads have.
[[noreturn]] void LoadUnderAMemoryCap(const std::vector<std::string>& tooLarge, const std::string& unbacked) {
  const tbb::global_control oneThread(tbb::global_control::max_allowed_parallelism, 1);
  Workspace ws;
  if (!ReadStl(ws, TempFileWith("kept.stl", BinaryStlBytes(MakeSphere({0, 0, 0}, 5, 20, 30)))).Ok())
    std::exit(2);
  FitZone(ws);
  const Loaded before = Snapshot(ws);
  const std::uint64_t cap = AddressSpace() + (std::uint64_t{100} << 20);
  const rlimit limit{cap, cap};
  if (AddressSpace() == 0 || ::setrlimit(RLIMIT_AS, &limit) != 0) std::exit(3);
  for (const std::string& path : tooLarge) {
    StlReadResult result = ReadStl(ws, path);
    if (result.Ok() || result.Why().russian.find(
                           "«" + path + "»: не хватает памяти: таблице граней этой модели нужно") != 0) {
      std::fprintf(stderr, "%s: %s\n", path.c_str(), result.Ok() ? "read" : result.Why().russian.c_str());
      std::exit(4);
    }
    const Loaded now = Snapshot(ws);
    if (now.facetCount != before.facetCount || now.facets != before.facets) std::exit(5);
  }
  StlReadResult result = ReadStl(ws, unbacked);
  if (result.Ok() ||
      result.Why().russian.find("«" + unbacked +
                                "»: не STL-файл: ожидалось 40000000 граней, в файле место для 100") != 0) {
    std::fprintf(stderr, "%s\n", result.Ok() ? "read" : result.Why().russian.c_str());
    std::exit(6);
  }
  std::exit(0);
}

TEST(StlReader, ModelTooLargeForMemoryIsRefusedAndTheLoadedOneKept) {
  if (kSanitized) GTEST_SKIP() << "a sanitizer reserves more address space than any cap leaves";
  // 3 million facets need a 144 MB table; text that may hold as many, too.
  const std::string binary = SparseFileWith("memory-binary.stl", BinaryHead(3000000), 84 + 50 * 3000000ull);
  const std::string text =
      SparseFileWith("memory-text.stl", "solid big\n" + std::string(90, ' '), 86 * 3000000ull);
  const std::string unbacked = TempFileWith("unbacked.stl", BinaryHead(40000000) + std::string(5000, '\0'));
  ASSERT_FALSE(binary.empty());
  ASSERT_FALSE(text.empty());
  // A child started afresh, not forked from this process: a fork would carry
  // over what earlier tests left mapped, room the cap cannot take away, in
  // which a table can then be had.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(LoadUnderAMemoryCap({binary, text}, unbacked), ::testing::ExitedWithCode(0), "");
  ::unlink(binary.c_str());
  ::unlink(text.c_str());
}

}  // namespace
}  // namespace stlprep
