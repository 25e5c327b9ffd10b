// Whole headless runs that fail: a refused model or steps file, a full disk,
// an output folder that is a file, each named in English and writing nothing.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "cli/InProcessRun.h"
#include "cli/SliceOptions.h"
#include "cli/SliceRun.h"
#include "model/StlReader.h"
#include "model/Workspace.h"
#include "output/FolderListing.h"
#include "support/FullDisk.h"
#include "support/Shapes.h"

namespace stlprep {
namespace {

using support::FileNames;
using support::FreshFolder;
using support::ModelFile;
using support::RunInProcess;
using support::RunOutput;

// The output folder would lie inside the folder that holds the steps file, and the listing of that
// folder must be the same after each run as before it.
TEST(SliceRun, ARefusedStepsFileIsNamedAndNothingIsWritten) {
  const std::string folder = FreshFolder("run-steps-refused");
  const std::string steps = folder + "/steps.json";
  support::WriteFile(steps, R"([{"step": "turn-x", "resolution": 200}])");
  SliceOptions options;
  options.modelPath = ModelFile("run-steps-refused-model", support::MakeBox({0, 0, 0}, {1, 1, 1}));
  options.outputFolder = folder + "/out";
  // The first file exists but its content is refused; the second does not exist. Both must fail
  // alike, with the path that was given in front of the reason.
  for (const std::string& stepsFile : {steps, folder + "/missing.json"}) {
    options.stepsFile = stepsFile;
    const RunOutput run = RunInProcess(options);
    EXPECT_EQ(run.exitStatus, kExitFailure);
    EXPECT_NE(run.err.find(stepsFile + ": "), std::string::npos) << run.err;
    EXPECT_EQ(FileNames(folder), std::set<std::string>{"steps.json"});
  }
}

TEST(SliceRun, RefusedFileIsReportedAndNothingIsWritten) {
  const std::string folder = FreshFolder("run-refused");
  const std::string model = folder + "/short.stl";
  std::string bytes = support::BinaryStlBytes(support::MakeBox({0, 0, 0}, {1, 1, 1}));
  // Ten bytes are cut from the end. A binary STL has 84 bytes before its facets and 50 for each,
  // so the 12 facets of a box make 684 bytes, and the 674 left end inside the last facet.
  support::WriteFile(model, bytes.substr(0, bytes.size() - 10));
  SliceOptions options;
  options.modelPath = model;
  options.outputFolder = folder + "/out";
  RunOutput run = RunInProcess(options);
  EXPECT_EQ(run.exitStatus, kExitFailure);
  Workspace ws;
  // The same file is read directly to get the core's reason, and the run's error output must be
  // exactly that reason after the program's name, with nothing else before or after it.
  const StlReadResult read = ReadStl(ws, model);
  ASSERT_FALSE(read.Ok());
  EXPECT_EQ(run.err, "stlprep-slice: " + read.Why().english + "\n");
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(FileNames(folder), std::set<std::string>{"short.stl"});
}

TEST(SliceRun, FullDiskIsAFailureAndLeavesNoPartOfAnyFile) {
  struct DiskCase {
    const char* name;
    bool layers;
    bool views;
    const char* firstFile;
  };
  // Each run fails at its first file: a layer image, a view, the summary.
  const DiskCase cases[] = {{"layers", true, true, "layer-0001.png"},
                            {"views", false, true, "top.png"},
                            {"summary", false, false, "summary.json"}};
  // The switches choose which file is written first: with layers on it is the first layer image,
  // without them the top view, and without views either, the summary. Each kind of writer thus
  // meets the failure itself.
  for (const DiskCase& disk : cases) {
    SCOPED_TRACE(disk.name);
    SliceOptions options;
    options.modelPath = ModelFile("run-full-disk", support::MakeBox({0, 0, 0}, {10, 10, 10}));
    options.resolution = "20";
    options.outputFolder = FreshFolder("run-full-disk-out");
    options.layers = disk.layers;
    options.views = disk.views;
    RunOutput run;
    {
      // The disk counts as full only within this block, so the model and the output folder are
      // made before it and the checks run after it. `run` is declared outside to outlive it.
      support::FullDisk full;
      run = RunInProcess(options);
    }
    EXPECT_EQ(run.exitStatus, kExitFailure);
    EXPECT_EQ(run.err, "stlprep-slice: " + options.outputFolder + "/" + disk.firstFile +
                           ": cannot write the file: File too large\n")
        << "English alone, naming the file and not its temporary";
    // An empty listing also rules out a temporary file left behind by the failed write.
    EXPECT_EQ(FileNames(options.outputFolder), std::set<std::string>{}) << "no file, whole or in part";
  }
}

TEST(SliceRun, OutputFolderThatIsAFileIsAFailure) {
  SliceOptions options;
  options.modelPath = ModelFile("run-folder-file", support::MakeBox({0, 0, 0}, {1, 1, 1}));
  // The model's own path serves as the output folder: it surely exists and is a plain file, so no
  // folder can be made there.
  options.outputFolder = options.modelPath;
  RunOutput run = RunInProcess(options);
  EXPECT_EQ(run.exitStatus, kExitFailure);
  EXPECT_NE(run.err.find("cannot make the output folder"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace stlprep
