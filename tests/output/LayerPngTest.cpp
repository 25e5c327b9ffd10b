// Layer images encoded from bit rows and read back with libpng: size, depth,
// one channel, and every pixel 255 where the layer's cell is filled, 0 where
// it is empty, on layers made to cross words and copy limits.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "output/FolderListing.h"
#include "output/LayerImages.h"
#include "output/LayerPng.h"
#include "output/PngFile.h"
#include "slicing/BitLayer.h"
#include "slicing/LayerRuns.h"

namespace stlprep {
namespace {

using support::FreshFolder;
using support::ReadPng;

// One layer to encode and read back. MakeLayer calls filled once for each cell, row by row, with x
// counted from 0 up to columns - 1 and y from 0 up to rows - 1.
struct LayerCase {
  const char* name;
  int columns, rows;
  std::function<bool(int x, int y)> filled;
};

BitLayer MakeLayer(const LayerCase& c) {
  BitLayer layer;
  layer.Reset(7, c.columns, c.rows);
  for (int y = 0; y < c.rows; ++y) {
    for (int x = 0; x < c.columns; ++x) {
      if (c.filled(x, y)) layer.Set(x, y);
    }
  }
  return layer;
}

TEST(LayerPng, ReadsBackAsTheLayersCells) {
  std::mt19937 random(1222);
  std::vector<bool> noise(300 * 40);
  // Roughly three cells in seven are filled, which gives many short runs. The fixed seed repeats
  // the same cells each time, and the noise case holds this vector by reference, so it has to
  // outlive the cases.
  for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = (random() % 7) < 3;
  // The copy-limit rows start at column 10 and fill 257, 259, 261 and, with the extra 520 in row
  // 3, 783 cells. Deflate copies at most 258 bytes at once, so 259 is one literal and one full
  // copy. Columns 63 and 64 lie on either side of a 64-bit boundary.
  const LayerCase cases[] = {
      {"one empty cell", 1, 1, [](int, int) { return false; }},
      {"one filled cell", 1, 1, [](int, int) { return true; }},
      {"single cells and pairs", 70, 3, [](int x, int y) { return (x + y) % 3 == 0 || x == 63 || x == 64; }},
      {"runs about the copy limits", 1200, 4,
       [](int x, int y) { return x >= 10 && x < 10 + 257 + 2 * y + (y == 3 ? 520 : 0); }},
      {"noise", 300, 40, [&noise](int x, int y) { return noise[static_cast<std::size_t>(y * 300 + x)]; }},
      {"the largest full layer", 2001, 2001, [](int, int) { return true; }},
      {"the largest empty layer", 2001, 2001, [](int, int) { return false; }},
      {"a disc", 2001, 1500,
       [](int x, int y) { return (x - 1000) * (x - 1000) + (y - 700) * (y - 700) < 690 * 690; }},
  };
  const std::string folder = FreshFolder("layer-png");
  for (const LayerCase& c : cases) {
    SCOPED_TRACE(c.name);
    const BitLayer layer = MakeLayer(c);
    const std::string path = folder + "/layer.png";
    // The cases share one path, so a write that failed must stop the test here, or ReadPng could
    // pick up the previous case's image.
    ASSERT_TRUE(WriteLayerImage(path, LayerRuns(layer)).Ok());
    support::PngFile png = ReadPng(path);
    ASSERT_TRUE(png.ok) << png.message;
    // Size mismatches end the test because the loop below indexes png.bytes by the case's own
    // columns and rows.
    ASSERT_EQ(png.width, c.columns);
    ASSERT_EQ(png.height, c.rows);
    EXPECT_EQ(png.channels, 1);
    EXPECT_EQ(png.bitDepth, 8);
    // Differences are counted and reported once, since the largest layers have 2001 * 2001 =
    // 4004001 pixels.
    int differing = 0;
    for (int y = 0; y < c.rows; ++y) {
      for (int x = 0; x < c.columns; ++x) {
        const std::uint8_t expected = layer.Cell(x, y) ? 255 : 0;
        differing += png.bytes[static_cast<std::size_t>(y) * static_cast<std::size_t>(c.columns) +
                               static_cast<std::size_t>(x)] != expected;
      }
    }
    EXPECT_EQ(differing, 0);
  }
}

TEST(LayerPng, ALayerWithoutCellsIsNoImage) {
  BitLayer layer;
  // Five rows of no columns still make no cells.
  layer.Reset(1, 0, 5);
  EXPECT_EQ(EncodeLayerPng(LayerRuns(layer)), "");
  const std::string path = FreshFolder("layer-png-none") + "/none.png";
  const Result<> written = WriteLayerImage(path, LayerRuns(layer));
  ASSERT_FALSE(written.Ok());
  EXPECT_EQ(written.Why().english, path + ": the layer has no cells to show");
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace stlprep
