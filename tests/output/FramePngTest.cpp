// Full-frame layer images: every pixel equal to a plain per-pixel reference
// encoded by libpng, for each mirror and placements inside and off the
// display; the part where the profile puts it on a 1920 x 1080 frame, each
// mirror flipping as named; the pixel size recorded.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "output/FolderListing.h"
#include "output/FramePng.h"
#include "output/LayerFrame.h"
#include "output/PngFile.h"
#include "output/PngWriter.h"
#include "slicing/BitLayer.h"
#include "slicing/DisplayFit.h"
#include "slicing/LayerRuns.h"
#include "support/Machines.h"

namespace stlprep {
namespace {

using support::FreshFolder;
using support::ReadPng;
using support::ReadPngBytes;

constexpr ImageMirror kMirrors[] = {ImageMirror::None, ImageMirror::X, ImageMirror::Y, ImageMirror::XY};

LayerRuns MakeRuns(int columns, int rows, const std::function<bool(int x, int y)>& filled) {
  BitLayer layer;
  layer.Reset(3, columns, rows);
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < columns; ++x) {
      if (filled(x, y)) layer.Set(x, y);
    }
  }
  return LayerRuns(layer);
}

LayerFrame FrameAt(const MachineProfile& machine, int left, int bottom) {
  return FrameOf(machine, DisplayPlacement{left, bottom, 0, 0});
}

// The image pixel by pixel, top row first, from the frame's definition:
// display column and row (from the bottom) before the mirror, then the cell.
std::vector<std::uint8_t> ReferencePixels(const LayerFrame& frame, const LayerRuns& layer) {
  std::vector<std::uint8_t> pixels;
  for (int row = 0; row < frame.height; ++row) {
    for (int column = 0; column < frame.width; ++column) {
      const int displayColumn = frame.mirrorX ? frame.width - 1 - column : column;
      const int displayRow = frame.mirrorY ? row : frame.height - 1 - row;
      const bool filled = layer.Cell(displayColumn - frame.left, displayRow - frame.bottom);
      pixels.push_back(filled ? 255 : 0);
    }
  }
  return pixels;
}

TEST(FramePng, EqualsThePlainEncodingForEveryMirrorAndPlacement) {
  std::mt19937 random(1807);
  std::vector<bool> noise(45 * 30);
  for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = random() % 5 < 2;
  const LayerRuns layer =
      MakeRuns(45, 30, [&](int x, int y) { return noise[static_cast<std::size_t>(y * 45 + x)]; });
  struct Placement {
    const char* name;
    int width, height;
    int left, bottom;  // the display pixel of the layer's cell (0, 0)
  };
  const Placement placements[] = {
      {"inside", 70, 50, 12, 10},
      {"at the corner", 45, 30, 0, 0},
      {"off the left and bottom", 60, 40, -7, -5},
      {"off the right and top", 60, 40, 30, 20},
      {"wholly off", 60, 40, 100, 3},
      {"larger than the display", 20, 12, -12, -9},
  };
  const std::string folder = FreshFolder("frame-png");
  for (const Placement& p : placements) {
    for (ImageMirror mirror : kMirrors) {
      SCOPED_TRACE(std::string(p.name) + ", mirror " + ImageMirrorName(mirror));
      MachineProfile machine = support::TestMachine(p.width, p.height, 1.0);
      machine.mirror = mirror;
      const LayerFrame frame = FrameAt(machine, p.left, p.bottom);
      const std::vector<std::uint8_t> reference = ReferencePixels(frame, layer);
      const std::string referencePath = folder + "/reference.png";
      ASSERT_TRUE(WriteGreyPng(referencePath, frame.width, frame.height, reference.data()).Ok());

      const support::PngFile expected = ReadPng(referencePath);
      const support::PngFile got = ReadPngBytes(EncodeFramePng(frame, layer));
      ASSERT_TRUE(got.ok) << got.message;
      EXPECT_EQ(got.width, expected.width);
      EXPECT_EQ(got.height, expected.height);
      EXPECT_EQ(got.channels, 1);
      EXPECT_EQ(got.bitDepth, 8);
      EXPECT_EQ(got.bytes, expected.bytes);
    }
  }
}

// A 200 x 200 part (10 mm at 0.05 mm) whose only filled cells are a 20 x 10
// block at its lower-left corner: where the block shows tells both the
// placement and the mirror.
TEST(FramePng, PutsThePartWhereItsPlacementSaysAndMirrorsAsNamed) {
  const LayerRuns part = MakeRuns(200, 200, [](int x, int y) { return x < 20 && y < 10; });
  struct Case {
    const char* name;
    ImageMirror mirror;
    int left, bottom;
    support::FilledPixels block;
  };
  // Centred, the part's box spans display columns 860..1059 and rows 440..639
  // from the bottom, image rows 440..639 from the top.
  const Case cases[] = {
      {"centred", ImageMirror::None, 860, 440, {860, 1079 - 449, 879, 1079 - 440}},
      {"centred, mirror x", ImageMirror::X, 860, 440, {1040, 1079 - 449, 1059, 1079 - 440}},
      {"centred, mirror y", ImageMirror::Y, 860, 440, {860, 440, 879, 449}},
      {"centred, mirror xy", ImageMirror::XY, 860, 440, {1040, 440, 1059, 449}},
      {"1 mm right, 2 mm up", ImageMirror::None, 20, 40, {20, 1079 - 49, 39, 1079 - 40}},
      {"1 mm right, 2 mm up, mirror x", ImageMirror::X, 20, 40, {1880, 1079 - 49, 1899, 1079 - 40}},
      {"at the lower-left corner", ImageMirror::None, 0, 0, {0, 1070, 19, 1079}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MachineProfile machine = support::TestMachine(1920, 1080, 0.05);
    machine.mirror = c.mirror;
    const support::PngFile image = ReadPngBytes(EncodeFramePng(FrameAt(machine, c.left, c.bottom), part));
    ASSERT_TRUE(image.ok) << image.message;
    ASSERT_EQ(image.width, 1920);
    ASSERT_EQ(image.height, 1080);
    const support::FilledPixels box = support::FilledPixelsOf(image);
    EXPECT_EQ(box.left, c.block.left);
    EXPECT_EQ(box.top, c.block.top);
    EXPECT_EQ(box.right, c.block.right);
    EXPECT_EQ(box.bottom, c.block.bottom);
  }
}

TEST(FramePng, RecordsThePixelSizeInPixelsPerMetre) {
  struct Case {
    double pixelX, pixelY;
    unsigned perX, perY;
  };
  const Case cases[] = {{0.05, 0.05, 20000, 20000}, {0.035, 0.035, 28571, 28571}, {0.05, 0.04, 20000, 25000}};
  const LayerRuns layer = MakeRuns(3, 3, [](int x, int y) { return x == y; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pixelX);
    MachineProfile machine = support::TestMachine(16, 9, c.pixelX);
    machine.pixelY = c.pixelY;
    const support::PixelDensity density =
        support::ReadPixelDensity(EncodeFramePng(FrameAt(machine, 0, 0), layer));
    EXPECT_TRUE(density.present);
    EXPECT_TRUE(density.perMetre);
    EXPECT_EQ(density.perX, c.perX);
    EXPECT_EQ(density.perY, c.perY);
  }
}

}  // namespace
}  // namespace stlprep
