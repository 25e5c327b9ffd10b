// Print archives read back with libzip and libpng: the entries and their
// order, PNGs stored as they were given, the settings and thumbnails; and an
// archive that fails or is dropped leaves nothing on disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "output/FolderListing.h"
#include "output/FramePng.h"
#include "output/LayerFrame.h"
#include "output/PngFile.h"
#include "output/PrintArchive.h"
#include "output/ZipEntries.h"
#include "preview/PixelImage.h"
#include "slicing/BitLayer.h"
#include "slicing/DisplayFit.h"
#include "slicing/LayerRuns.h"
#include "support/Machines.h"

namespace stlprep {
namespace {

using support::FileNames;
using support::FreshFolder;

// A display of 192 by 108 pixels of 0.05 mm, from which the image sizes and the cell volume in the
// checks below follow.
MachineProfile Printer() { return support::TestMachine(192, 108, 0.05); }

// Layer z of a small pyramid: a square of 2 (4 - z) cells a side.
std::string LayerPng(int layerZ, std::int64_t& cells) {
  BitLayer layer;
  layer.Reset(layerZ, 8, 8);
  // Both ends of a run are included. Layer 1 fills rows and columns 1 to 6, which is 36 cells,
  // layer 2 fills 16 and layer 3 fills 4; from layer 4 on nothing would be filled.
  for (int y = layerZ; y < 8 - layerZ; ++y) layer.SetRun(y, layerZ, 7 - layerZ);
  cells = layer.Count();
  // The 8 by 8 layer sits in the middle of the display: (192 - 8) / 2 = 92 and (108 - 8) / 2 = 50.
  // The image covers the whole display, not just the layer.
  return EncodeFramePng(FrameOf(Printer(), DisplayPlacement{92, 50, 8, 8}), LayerRuns(layer));
}

// What was handed to the archive: the PNG bytes of each layer, to compare with the entries read
// back, and the sum of their cells.
struct Written {
  std::vector<std::string> layers;
  std::int64_t cells = 0;
};

Written WriteLayers(PrintArchive& archive, int count) {
  Written written;
  // Layers are numbered from 1 here, while the entry names in the archive count from 00000.
  for (int z = 1; z <= count; ++z) {
    std::int64_t cells = 0;
    written.layers.push_back(LayerPng(z, cells));
    written.cells += cells;
    // Adding must succeed even for the archives that fail later, since the failure test uses this
    // helper too; there the refusal is expected from Finish. A helper that returns a value cannot
    // use the ASSERT macros, hence EXPECT.
    EXPECT_TRUE(archive.AddLayer(z, written.layers.back(), cells).Ok());
  }
  return written;
}

TEST(PrintArchive, HoldsTheLayersSettingsThumbnailsAndSummaryInOrder) {
  const std::string folder = FreshFolder("print-archive");
  const std::string path = folder + "/pyramid.zip";
  PrintArchive archive(path, Printer());
  // The job name is the file name without its folder and extension, and it begins each layer's
  // entry name.
  EXPECT_EQ(archive.JobName(), "pyramid");
  const Written written = WriteLayers(archive, 3);
  EXPECT_TRUE(FileNames(folder).empty()) << "nothing appears before the archive is finished";
  PixelImage stack(257, 249);
  const Result<> finished = archive.Finish(stack, "{\"layers\": [3]}\n", 0);
  ASSERT_TRUE(finished.Ok()) << finished.Why().english;
  EXPECT_EQ(FileNames(folder), std::set<std::string>{"pyramid.zip"});

  const support::ZipRead read = support::ReadZip(path);
  ASSERT_TRUE(read.ok) << read.message;
  std::vector<std::string> names;
  for (const support::ZipEntry& entry : read.entries) names.push_back(entry.name);
  const std::vector<std::string> expected = {"pyramid00000.png",
                                             "pyramid00001.png",
                                             "pyramid00002.png",
                                             "config.ini",
                                             "prusaslicer.ini",
                                             "thumbnail/thumbnail400x400.png",
                                             "thumbnail/thumbnail800x480.png",
                                             "summary.json"};
  // The checks below pick entries by position, so a wrong count or order has to stop the test
  // here: 0 to 2 are layers, 3 and 4 settings, 5 and 6 thumbnails, 7 the summary.
  ASSERT_EQ(names, expected);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_TRUE(read.entries[i].stored) << names[i];
    // The bytes must be the very ones passed to AddLayer, so encoding the same picture again
    // differently would fail.
    EXPECT_EQ(read.entries[i].bytes, written.layers[i]) << names[i];
    const support::PngFile layer = support::ReadPngBytes(read.entries[i].bytes);
    EXPECT_EQ(layer.width, 192);
    EXPECT_EQ(layer.height, 108);
  }
  const auto config = support::IniValues(read.entries[3].bytes);
  EXPECT_EQ(config.at("numFast"), "3");
  EXPECT_EQ(config.at("jobDir"), "pyramid");
  EXPECT_EQ(config.at("printTime"), "90");               // all 3 layers among the 4 slow ones, 30 s each
  // The value is read as a number, so the check does not depend on how many decimals the file
  // writes. The 56 cells make 0.007 mm³, or 0.000007 ml.
  EXPECT_EQ(std::stod(config.at("usedMaterial")), 0.0);  // 36 + 16 + 4 cells of 0.000125 mm³ round to 0 ml
  EXPECT_EQ(support::IniValues(read.entries[4].bytes).at("display_pixels_x"), "192");
  for (std::size_t i = 5; i < 7; ++i) {
    EXPECT_TRUE(read.entries[i].stored) << names[i];
    const support::PngFile thumbnail = support::ReadPngBytes(read.entries[i].bytes);
    ASSERT_TRUE(thumbnail.ok) << thumbnail.message;
    // Entry 5 matches the first of kThumbnailSizes and entry 6 the second, so the order of that
    // table is also the order in the archive. Both differ from the 257 by 249 stack image.
    EXPECT_EQ(thumbnail.width, kThumbnailSizes[i - 5].width);
    EXPECT_EQ(thumbnail.height, kThumbnailSizes[i - 5].height);
  }
  // The summary is compared as parsed JSON, so its spacing and final line break do not matter.
  EXPECT_EQ(nlohmann::json::parse(read.entries[7].bytes).at("layers"), nlohmann::json::array({3}));
}

TEST(PrintArchive, AJobNamedInCyrillicKeepsItsName) {
  const std::string folder = FreshFolder("print-archive-cyrillic");
  // The name has to survive in three places: the path on disk, the entry names and the jobDir
  // setting.
  PrintArchive archive(folder + "/деталь.zip", Printer());
  WriteLayers(archive, 1);
  ASSERT_TRUE(archive.Finish(PixelImage(257, 249), "{}", 0).Ok());
  const support::ZipRead read = support::ReadZip(folder + "/деталь.zip");
  ASSERT_TRUE(read.ok) << read.message;
  EXPECT_EQ(read.entries.front().name, "деталь00000.png");
  // With a single layer, config.ini is entry 1.
  EXPECT_EQ(support::IniValues(read.entries[1].bytes).at("jobDir"), "деталь");
}

TEST(PrintArchive, ADroppedArchiveLeavesNothing) {
  const std::string folder = FreshFolder("print-archive-dropped");
  {
    // The archive goes out of scope without Finish, and the inner block makes its destructor run
    // before the folder is listed.
    PrintArchive archive(folder + "/job.zip", Printer());
    WriteLayers(archive, 2);
  }
  EXPECT_TRUE(FileNames(folder).empty());
}

TEST(PrintArchive, AFailedArchiveLeavesNothingAndSaysWhy) {
  const std::string folder = FreshFolder("print-archive-failed");
  struct Case {
    const char* name;
    std::string path;
  };
  // A folder in the archive's place takes the writing but not the rename.
  std::filesystem::create_directory(folder + "/taken.zip");
  const Case cases[] = {{"in a missing folder", folder + "/missing/job.zip"},
                        {"over a folder", folder + "/taken.zip"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PrintArchive archive(c.path, Printer());
    WriteLayers(archive, 2);
    // Both cases are refused here, after two layers were accepted.
    const Result<> finished = archive.Finish(PixelImage(257, 249), "{}", 0);
    ASSERT_FALSE(finished.Ok());
    // The refusal names the archive as given, never its temporary.
    EXPECT_EQ(finished.Why().english.rfind(c.path + ": ", 0), 0u) << finished.Why().english;
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix;
    // the Russian text puts the path in quotation marks.
    EXPECT_EQ(finished.Why().russian.rfind("«" + c.path + "»: ", 0), 0u) << finished.Why().russian;
    // Holds in both cases: the folder taken.zip stays, the missing folder is not created and no
    // temporary file remains.
    EXPECT_EQ(FileNames(folder), std::set<std::string>{"taken.zip"});
    EXPECT_TRUE(FileNames(folder + "/taken.zip").empty());
  }
}

}  // namespace
}  // namespace stlprep
