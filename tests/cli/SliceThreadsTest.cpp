// --threads N bounds the whole run, not only the cut: a run on one thread
// leaves the other cores alone, and the bound ends with the run.
#include <gtest/gtest.h>
#include <oneapi/tbb/global_control.h>

#include <cstddef>
#include <vector>

#include "cli/InProcessRun.h"
#include "cli/SliceOptions.h"
#include "support/Shapes.h"

namespace stlprep {
namespace {

std::size_t AllowedParallelism() {
  return tbb::global_control::active_value(tbb::global_control::max_allowed_parallelism);
}

// The stop question is asked before the build and after every layer, so it
// sees the bound in force while the run works.
TEST(SliceThreads, TheThreadCountBoundsTheRunAndEndsWithIt) {
  SliceOptions options;
  options.modelPath = support::ModelFile("run-threads", support::MakeSphere({0, 0, 0}, 5, 12, 24));
  options.resolution = "30";
  const std::size_t unbounded = AllowedParallelism();
  for (int threads : {1, 3, 0}) {
    SCOPED_TRACE(::testing::Message() << threads << " threads");
    options.threads = threads;
    std::vector<std::size_t> seen;
    const support::RunOutput run = support::RunInProcess(options, [&] {
      seen.push_back(AllowedParallelism());
      return 0;
    });
    ASSERT_EQ(run.exitStatus, kExitSuccess) << run.err;
    ASSERT_GT(seen.size(), 30u) << "asked before the build and after each layer";
    const std::size_t expected = threads > 0 ? static_cast<std::size_t>(threads) : unbounded;
    for (std::size_t allowed : seen) EXPECT_EQ(allowed, expected);
    EXPECT_EQ(AllowedParallelism(), unbounded);
  }
}

}  // namespace
}  // namespace stlprep
