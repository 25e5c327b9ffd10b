// Whole true-size runs of the tool: a 10 mm cube on a 1920 x 1080 display of
// 0.05 mm pixels written as a folder and as a print archive, read back with
// libzip and libpng; a stopped or failing archive leaves no file.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/SliceOptions.h"
#include "cli/SliceRun.h"
#include "output/FolderListing.h"
#include "output/PngFile.h"
#include "output/ZipEntries.h"
#include "support/FullDisk.h"
#include "support/Machines.h"
#include "support/Shapes.h"

namespace stlprep {
namespace {

using support::FileNames;
using support::FreshFolder;

constexpr int kCubeLayers = 200;  // 10 mm of 0.05 mm layers

SliceOptions CubeJob(const std::string& name, const std::string& output) {
  SliceOptions options;
  const std::string folder = FreshFolder(name);
  options.modelPath = folder + "/cube.stl";
  support::WriteFile(options.modelPath,
                     support::BinaryStlBytes(support::MakeBox({0, 0, 0}, {10, 10, 10}), "cube"));
  options.outputFolder = folder + "/" + output;
  options.machine = support::TestMachine(1920, 1080, 0.05);
  options.machine->mirror = ImageMirror::X;
  options.quiet = true;
  return options;
}

int RunJob(
    const SliceOptions& options, std::string& err, const std::function<int()>& stop = [] { return 0; }) {
  std::ostringstream out, errors;
  const int status = RunSlice(options, SliceStreams{out, errors, nullptr}, stop);
  err = errors.str();
  return status;
}

TEST(TrueSizeRun, TheArchiveHoldsTheFolderImagesAndTheSettings) {
  std::string err;
  const SliceOptions folderJob = CubeJob("true-size-folder", "layers");
  ASSERT_EQ(RunJob(folderJob, err), kExitSuccess) << err;
  const SliceOptions archiveJob = CubeJob("true-size-archive", "cube.zip");
  ASSERT_EQ(RunJob(archiveJob, err), kExitSuccess) << err;
  EXPECT_EQ(FileNames(std::filesystem::path(archiveJob.outputFolder).parent_path()),
            (std::set<std::string>{"cube.stl", "cube.zip"}));

  const support::ZipRead read = support::ReadZip(archiveJob.outputFolder);
  ASSERT_TRUE(read.ok) << read.message;
  ASSERT_EQ(read.entries.size(), kCubeLayers + 5u);
  for (int z = 1; z <= kCubeLayers; ++z) {
    const support::ZipEntry& entry = read.entries[static_cast<std::size_t>(z) - 1];
    char name[32];
    std::snprintf(name, sizeof name, "cube%05d.png", z - 1);
    ASSERT_EQ(entry.name, name);
    EXPECT_TRUE(entry.stored);
    std::snprintf(name, sizeof name, "/layer-%04d.png", z);
    ASSERT_EQ(entry.bytes, support::ReadWholeFile(folderJob.outputFolder + name)) << "layer " << z;
  }
  // Every layer is the cube's whole 200 x 200 pixel square, its spare pixels
  // shared out evenly beside it, under the mirror as on the display.
  const support::PngFile first = support::ReadPngBytes(read.entries[0].bytes);
  ASSERT_TRUE(first.ok) << first.message;
  EXPECT_EQ(first.width, 1920);
  EXPECT_EQ(first.height, 1080);
  const support::FilledPixels square = support::FilledPixelsOf(first);
  EXPECT_EQ(square.right - square.left + 1, 200);
  EXPECT_EQ(square.bottom - square.top + 1, 200);
  EXPECT_EQ(square.count, 200 * 200);
  EXPECT_LE(std::abs(square.left - (1919 - square.right)), 1);
  EXPECT_LE(std::abs(square.top - (1079 - square.bottom)), 1);

  std::vector<std::string> rest;
  for (std::size_t i = kCubeLayers; i < read.entries.size(); ++i) rest.push_back(read.entries[i].name);
  EXPECT_EQ(rest, (std::vector<std::string>{"config.ini", "prusaslicer.ini", "thumbnail/thumbnail400x400.png",
                                            "thumbnail/thumbnail800x480.png", "summary.json"}));
  const auto config = support::IniValues(read.entries[kCubeLayers].bytes);
  EXPECT_EQ(config.at("numFast"), "200");
  EXPECT_EQ(config.at("jobDir"), "cube");
  EXPECT_EQ(config.at("usedMaterial"), "1");  // 10 mm x 10 mm x 10 mm
  const auto printer = support::IniValues(read.entries[kCubeLayers + 1].bytes);
  EXPECT_EQ(printer.at("display_mirror_x"), "1");
  EXPECT_EQ(printer.at("display_mirror_y"), "0");
  const auto summary = nlohmann::json::parse(read.entries.back().bytes);
  EXPECT_EQ(summary, nlohmann::json::parse(support::ReadWholeFile(folderJob.outputFolder + "/summary.json")));
  EXPECT_EQ(summary.at("layers").size(), 200u);
  EXPECT_EQ(summary.at("size").at("X").get<double>(), 10);
  EXPECT_DOUBLE_EQ(summary.at("areas").at(0).get<double>(), 100);
}

TEST(TrueSizeRun, AStoppedOrFailingArchiveLeavesNoFile) {
  struct Case {
    const char* name;
    int stopAtQuestion;  // 0: never
    bool fullDisk;
    int exitStatus;
  };
  const Case cases[] = {{"stopped in the build", 5, false, 128 + SIGINT},
                        {"stopped before the build", 1, false, 128 + SIGINT},
                        {"full disk", 0, true, kExitFailure}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SliceOptions job = CubeJob("true-size-stop", "cube.zip");
    int questions = 0;
    std::string err;
    int status = 0;
    {
      std::optional<support::FullDisk> full;
      if (c.fullDisk) full.emplace();
      status = RunJob(job, err, [&] { return ++questions == c.stopAtQuestion ? SIGINT : 0; });
    }
    EXPECT_EQ(status, c.exitStatus) << err;
    EXPECT_EQ(FileNames(std::filesystem::path(job.outputFolder).parent_path()),
              std::set<std::string>{"cube.stl"});
  }
}

}  // namespace
}  // namespace stlprep
