// Whole true-size runs of the tool: a 10 mm cube on a 1920 x 1080 display of
// 0.05 mm pixels written as a folder and as a print archive, read back with
// libzip and libpng; a stopped or failing archive leaves no file.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <thread>

#include "cli/SliceOptions.h"
#include "cli/SliceRun.h"
#include "cli/ToolProcess.h"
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

// These tests slice a cube at true size for a display given in pixels and millimetres, and read
// back the layer images or the print archive. CubeJob puts the model into a fresh folder and the
// output beside it, so a listing of that folder shows at once what a run left behind; the output's
// name decides between a folder of images and a zip archive. RunJob runs such a job in process
// with a stop question it may be asked, and the last test does the same with the real executable
// and a real signal.
constexpr int kCubeLayers = 200;  // 10 mm of 0.05 mm layers

SliceOptions CubeJob(const std::string& name, const std::string& output) {
  SliceOptions options;
  const std::string folder = FreshFolder(name);
  options.modelPath = folder + "/cube.stl";
  support::WriteFile(options.modelPath,
                     support::BinaryStlBytes(support::MakeBox({0, 0, 0}, {10, 10, 10}), "cube"));
  options.outputFolder = folder + "/" + output;
  options.machine = support::TestMachine(1920, 1080, 0.05);
  // Mirroring a centred cube leaves its images as they were, since columns 860 to 1059 map onto
  // themselves (1919 - 860 = 1059). The setting shows in the printer settings of the archive.
  options.machine->mirror = ImageMirror::X;
  options.quiet = true;
  return options;
}

// The stop function answers 0 to go on or a signal number to stop, and the default lets the job
// run to its end. The error text replaces what err held, and standard output is dropped.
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
  // The same cube and machine as the folder job; the .zip name is what makes it an archive.
  const SliceOptions archiveJob = CubeJob("true-size-archive", "cube.zip");
  ASSERT_EQ(RunJob(archiveJob, err), kExitSuccess) << err;
  EXPECT_EQ(FileNames(std::filesystem::path(archiveJob.outputFolder).parent_path()),
            (std::set<std::string>{"cube.stl", "cube.zip"}));

  const support::ZipRead read = support::ReadZip(archiveJob.outputFolder);
  ASSERT_TRUE(read.ok) << read.message;
  // The 200 images come first, then five other entries, so the image of layer z is entry z - 1.
  ASSERT_EQ(read.entries.size(), kCubeLayers + 5u);
  for (int z = 1; z <= kCubeLayers; ++z) {
    const support::ZipEntry& entry = read.entries[static_cast<std::size_t>(z) - 1];
    char name[32];
    // Archive names count from 0 and folder names from 1: layer 1 is cube00000.png here and
    // layer-0001.png there, layer 200 is cube00199.png.
    std::snprintf(name, sizeof name, "cube%05d.png", z - 1);
    ASSERT_EQ(entry.name, name);
    EXPECT_TRUE(entry.stored);
    std::snprintf(name, sizeof name, "/layer-%04d.png", z);
    // Compares the PNG files byte for byte. ASSERT ends the test at the first layer that differs,
    // so a fault common to the layers is not printed 200 times.
    ASSERT_EQ(entry.bytes, support::ReadWholeFile(folderJob.outputFolder + name)) << "layer " << z;
  }
  const support::PngFile first = support::ReadPngBytes(read.entries[0].bytes);
  ASSERT_TRUE(first.ok) << first.message;
  EXPECT_EQ(first.width, 1920);
  EXPECT_EQ(first.height, 1080);
  // 10 mm of 0.05 mm pixels is 200 along each side, 40000 in all.
  EXPECT_EQ(support::FilledPixelsOf(first).count, 200 * 200);

  std::vector<std::string> rest;
  for (std::size_t i = kCubeLayers; i < read.entries.size(); ++i) rest.push_back(read.entries[i].name);
  // The order counts as well as the names, because the checks below pick the settings by position:
  // entry 200, entry 201 and the last.
  EXPECT_EQ(rest, (std::vector<std::string>{"config.ini", "prusaslicer.ini", "thumbnail/thumbnail400x400.png",
                                            "thumbnail/thumbnail800x480.png", "summary.json"}));
  const auto config = support::IniValues(read.entries[kCubeLayers].bytes);
  EXPECT_EQ(config.at("numFast"), "200");
  EXPECT_EQ(config.at("jobDir"), "cube");
  // 1000 cubic millimetres make 1 cubic centimetre.
  EXPECT_EQ(config.at("usedMaterial"), "1");  // 10 mm x 10 mm x 10 mm
  const auto printer = support::IniValues(read.entries[kCubeLayers + 1].bytes);
  EXPECT_EQ(printer.at("display_mirror_x"), "1");
  EXPECT_EQ(printer.at("display_mirror_y"), "0");
  const auto summary = nlohmann::json::parse(read.entries.back().bytes);
  // Parsed before comparing, so the order of keys and the spacing do not matter, but the values
  // do.
  EXPECT_EQ(summary, nlohmann::json::parse(support::ReadWholeFile(folderJob.outputFolder + "/summary.json")));
  EXPECT_EQ(summary.at("layers").size(), 200u);
  EXPECT_EQ(summary.at("size").at("X").get<double>(), 10);
  // Compared with a few units of rounding allowed, since 0.05 has no exact binary form and an area
  // built from it may miss 100 in the last digits.
  EXPECT_DOUBLE_EQ(summary.at("areas").at(0).get<double>(), 100);
}

// The cube's 200 x 200 pixels on the 1920 x 1080 display: centred (860
// pixels spare on each side, 440 above and below) or 1 mm right and 2 mm up
// from the lower-left corner, then mirrored as the profile says.
TEST(TrueSizeRun, TheCubeStandsWhereTheProfileSaysMirroredAsNamed) {
  struct Case {
    const char* name;
    ImageMirror mirror;
    std::optional<double> offsetX, offsetY;
    support::FilledPixels square;  // image columns and rows, row 0 the top
  };
  // An offset of 1 mm is 20 pixels and 2 mm is 40, so the square takes columns 20 to 219 and rows
  // 40 to 239 counted from the bottom. Image rows count from the top, which gives 1079 - 239 = 840
  // to 1079 - 40 = 1039. Mirroring in x maps column c to 1919 - c, so 20 to 219 becomes 1700 to
  // 1899; mirroring in y brings the rows back to 40 to 239. The centred rows cannot show a mirror,
  // the offset ones can.
  const Case cases[] = {
      {"centred", ImageMirror::None, {}, {}, {860, 440, 1059, 639, 40000}},
      {"centred, mirror y", ImageMirror::Y, {}, {}, {860, 440, 1059, 639, 40000}},
      {"offset", ImageMirror::None, 1.0, 2.0, {20, 1079 - 239, 219, 1079 - 40, 40000}},
      {"offset, mirror x", ImageMirror::X, 1.0, 2.0, {1919 - 219, 1079 - 239, 1919 - 20, 1079 - 40, 40000}},
      {"offset, mirror y", ImageMirror::Y, 1.0, 2.0, {20, 40, 219, 239, 40000}},
      {"offset, mirror xy", ImageMirror::XY, 1.0, 2.0, {1919 - 219, 40, 1919 - 20, 239, 40000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SliceOptions job = CubeJob("true-size-place", "layers");
    // Replaces the x mirror that CubeJob sets.
    job.machine->mirror = c.mirror;
    job.machine->offsetX = c.offsetX;
    job.machine->offsetY = c.offsetY;
    std::string err;
    ASSERT_EQ(RunJob(job, err), kExitSuccess) << err;
    // A cube has the same outline throughout, so the first and the last layer must show the same
    // square.
    for (int layer : {1, kCubeLayers}) {
      char name[32];
      std::snprintf(name, sizeof name, "/layer-%04d.png", layer);
      const support::PngFile image = support::ReadPng(job.outputFolder + name);
      ASSERT_TRUE(image.ok) << image.message;
      const support::FilledPixels square = support::FilledPixelsOf(image);
      EXPECT_EQ(square.left, c.square.left) << name;
      EXPECT_EQ(square.top, c.square.top) << name;
      EXPECT_EQ(square.right, c.square.right) << name;
      EXPECT_EQ(square.bottom, c.square.bottom) << name;
      EXPECT_EQ(square.count, c.square.count) << name;
    }
  }
}

TEST(TrueSizeRun, AStoppedOrFailingArchiveLeavesNoFile) {
  struct Case {
    const char* name;
    int stopAtQuestion;  // 0: never
    bool fullDisk;
    int exitStatus;
  };
  // The job asks again and again whether to stop: the first question comes before the build, the
  // fifth falls within it. A stop by SIGINT gives 128 + 2 = 130.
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
      // Held in an optional so that it exists in the full-disk case alone, and in a block of its
      // own so that it is gone before the results are checked.
      std::optional<support::FullDisk> full;
      if (c.fullDisk) full.emplace();
      // The count is raised before it is compared and so starts at 1; a stopAtQuestion of 0 is
      // never met.
      status = RunJob(job, err, [&] { return ++questions == c.stopAtQuestion ? SIGINT : 0; });
    }
    EXPECT_EQ(status, c.exitStatus) << err;
    if (c.fullDisk) {
      EXPECT_EQ(err.rfind("stlprep-slice: " + job.outputFolder + ": cannot write the file: ", 0), 0u) << err;
    }
    // The model is all that may remain: neither the archive nor a partly written one beside it.
    EXPECT_EQ(FileNames(std::filesystem::path(job.outputFolder).parent_path()),
              std::set<std::string>{"cube.stl"});
  }
}

// The real tool, as a user runs it: a machine given by options, the archive
// written whole; and a stop by signal in the middle of a long job leaves no
// file, the signal taken as a stop, not the tool's end.
TEST(TrueSizeRun, TheToolWritesAnArchiveAndAStoppedOneLeavesNothing) {
  const std::string folder = FreshFolder("true-size-tool");
  const std::string cube = folder + "/cube.stl";
  support::WriteFile(cube, support::BinaryStlBytes(support::MakeBox({0, 0, 0}, {10, 10, 10})));
  const std::vector<std::string> machine = {"--display", "1920x1080",      "--pixel",
                                            "0.05",      "--layer-height", "0.05"};
  std::vector<std::string> arguments = machine;
  arguments.insert(arguments.end(), {"-o", folder + "/cube.zip", cube});
  const support::ToolRun run = support::RunTool(arguments);
  ASSERT_EQ(run.exitStatus, kExitSuccess) << run.err;
  const support::ZipRead read = support::ReadZip(folder + "/cube.zip");
  ASSERT_TRUE(read.ok) << read.message;
  EXPECT_EQ(read.entries.size(), kCubeLayers + 5u);

  const std::string sphere = folder + "/sphere.stl";
  support::WriteFile(sphere, support::BinaryStlBytes(support::MakeSphere({0, 0, 0}, 40, 100, 100)));
  // This display has 3840 * 2400 = 9216000 pixels, over four times those of the cube's, which
  // keeps the run busy long enough to be stopped.
  support::ToolProcess tool({"--display", "3840x2400", "--pixel", "0.035", "--layer-height", "0.05", "-o",
                             folder + "/sphere.zip", sphere});
  // Before its handler is in place the tool would die by the signal's default action, and the test
  // would be about that instead.
  ASSERT_TRUE(tool.WaitUntilCatching(SIGINT));
  // Gives the tool time to get from setting its handler into the work itself.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  tool.Signal(SIGINT);
  const support::ToolRun stopped = tool.Wait();
  EXPECT_EQ(stopped.exitStatus, 128 + SIGINT) << stopped.err;
  // Needed beside the status, which would be 130 also for a tool killed by the signal.
  EXPECT_FALSE(stopped.endedBySignal);
  // The archive of the first run is still there, and the stopped run has added nothing.
  EXPECT_EQ(FileNames(folder), (std::set<std::string>{"cube.stl", "cube.zip", "sphere.stl"}));
}

}  // namespace
}  // namespace stlprep
