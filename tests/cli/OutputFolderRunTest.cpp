// A run's output folder holds one run's files: a finished run's of the
// tool's names beside the user's files, and after a run that did not finish
// (stopped, or refused by a full or read-only file system) the earlier run's.
#include <gtest/gtest.h>

#include <csignal>
#include <set>
#include <string>

#include "cli/InProcessRun.h"
#include "cli/SliceOptions.h"
#include "output/FolderListing.h"
#include "output/PrivateMounts.h"
#include "support/Shapes.h"

namespace stlprep {
namespace {

using support::FileNames;
using support::FreshFolder;
using support::ModelFile;
using support::ReadWholeFile;
using support::RunInProcess;
using support::RunOutput;

// An earlier run's folder, with a file of the user's beside its files.
SliceOptions EarlierRun(const std::string& name, const std::string& resolution) {
  SliceOptions options;
  options.modelPath = ModelFile(name, support::MakeBox({0, 0, 0}, {10, 10, 10}));
  options.resolution = resolution;
  options.outputFolder = FreshFolder(name + "-out");
  options.views = true;
  options.islands = true;
  EXPECT_EQ(RunInProcess(options).exitStatus, kExitSuccess);
  support::WriteFile(options.outputFolder + "/notes.txt", "the user's");
  return options;
}

// A run that stops leaves the folder as the earlier run left it, byte for
// byte: none of its files, not even whole ones, and nothing of the earlier
// run removed.
TEST(SliceRunFolder, StopLeavesTheEarlierFolderAsItWas) {
  struct StopCase {
    int stopAtQuestion;  // the run asks once before the build, then after each layer
    int signal;
  };
  const StopCase cases[] = {{1, SIGINT}, {4, SIGTERM}, {2, SIGHUP}, {21, SIGINT}};
  const SliceOptions earlier = EarlierRun("run-stop", "12");
  const auto before = support::FolderContents(earlier.outputFolder);
  // On many threads later layers are cut and encoded ahead of the stop.
  for (int threads : {1, 16})
    for (const StopCase& stop : cases) {
      SCOPED_TRACE(::testing::Message() << stop.stopAtQuestion << ", " << threads << " threads");
      SliceOptions options = earlier;
      options.resolution = "20";
      options.threads = threads;
      int questions = 0;
      RunOutput run =
          RunInProcess(options, [&] { return ++questions >= stop.stopAtQuestion ? stop.signal : 0; });
      EXPECT_EQ(run.exitStatus, 128 + stop.signal);
      EXPECT_EQ(support::FolderContents(options.outputFolder), before) << "no staging folder left either";
    }
}

// A finished run's folder holds its files of the tool's names and no others:
// a smaller run over a larger one removes the layers, islands and views the
// larger one had beyond it; the user's files stay.
TEST(SliceRunFolder, ASmallerRunRemovesTheEarlierRunsFiles) {
  const SliceOptions earlier = EarlierRun("run-smaller", "20");
  SliceOptions smaller = earlier;
  smaller.resolution = "8";
  smaller.islands = false;
  smaller.outputFolder = FreshFolder("run-smaller-alone");
  ASSERT_EQ(RunInProcess(smaller).exitStatus, kExitSuccess);
  smaller.outputFolder = earlier.outputFolder;
  ASSERT_TRUE(FileNames(earlier.outputFolder).contains("islands-0020.png"));
  ASSERT_EQ(RunInProcess(smaller).exitStatus, kExitSuccess);
  EXPECT_EQ(support::DifferingFiles(earlier.outputFolder, support::TempPath("run-smaller-alone")),
            std::set<std::string>{"notes.txt"})
      << "exactly the smaller run's files, and the user's";
  EXPECT_EQ(ReadWholeFile(earlier.outputFolder + "/notes.txt"), "the user's");
}

// A small file system of the test's own: full once the earlier run is in it,
// then read-only. Either way the run fails and the folder stays as it was.
TEST(SliceRunFolder, AFullOrReadOnlyFileSystemLeavesTheEarlierFolderAsItWas) {
  if (const std::string& why = support::WhyMountsAreImpossible(); !why.empty()) GTEST_SKIP() << why;
  const std::string mounted = FreshFolder("run-small-disk");
  // About forty pages: the earlier run's twenty files and their staging fit,
  // the hundred files of the next do not.
  ASSERT_EQ(support::MountTmpfs(mounted, 40 * 4096), "");
  SliceOptions options;
  options.modelPath = ModelFile("run-small-disk-model", support::MakeBox({0, 0, 0}, {10, 10, 10}));
  options.resolution = "12";
  options.views = true;
  options.outputFolder = mounted + "/out";
  const RunOutput earlier = RunInProcess(options);
  ASSERT_EQ(earlier.exitStatus, kExitSuccess) << earlier.err;
  const auto before = support::FolderContents(options.outputFolder);
  options.resolution = "100";
  const RunOutput full = RunInProcess(options);
  EXPECT_EQ(full.exitStatus, kExitFailure);
  EXPECT_NE(full.err.find(": cannot write the file: No space left on device"), std::string::npos) << full.err;
  EXPECT_EQ(support::FolderContents(options.outputFolder), before);

  options.resolution = "8";
  ASSERT_EQ(support::RemountTmpfs(mounted, true), "");
  const RunOutput readOnly = RunInProcess(options);
  ASSERT_EQ(support::RemountTmpfs(mounted, false), "");
  EXPECT_EQ(readOnly.exitStatus, kExitFailure);
  EXPECT_EQ(readOnly.err, "stlprep-slice: " + options.outputFolder +
                              ": cannot write in the folder: Read-only file system\n");
  EXPECT_EQ(support::FolderContents(options.outputFolder), before);
  support::Unmount(mounted);
}

}  // namespace
}  // namespace stlprep
