// The layer bitmap: a finished layer of the fitted extent, 255 for filled
// cells, and nothing of FillGrid beyond column MaxX or row MaxY.
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "model/Workspace.h"
#include "output/LayerBitmap.h"
#include "slicing/BitLayer.h"

namespace stlprep {
namespace {

class LayerBitmapTest : public ::testing::Test {
 protected:
  // Fitted extents MaxX by MaxY and these cells of FillGrid filled.
  void Layer(double maxX, double maxY, std::initializer_list<std::pair<int, int>> filledCells) {
    ws.MaxX = maxX;
    ws.MaxY = maxY;
    for (auto [x, y] : filledCells) ws.FillCell(x, y) = 1;
  }
  // The layer the build hands on for what FillGrid now holds.
  const BitLayer& Built() {
    CopyFillGridTo(ws, layer);
    return layer;
  }

  Workspace ws;
  BitLayer layer;
};

TEST_F(LayerBitmapTest, CopiesTheExtentRowByRowAndCountsFilledCells) {
  // (4, 0) and (0, 2) lie beside the extent, as a wider model leaves them.
  Layer(3, 1, {{0, 0}, {3, 0}, {1, 1}, {4, 0}, {0, 2}});
  LayerBitmap bitmap(ws);
  ASSERT_EQ(bitmap.Width(), 4);
  ASSERT_EQ(bitmap.Height(), 2);
  EXPECT_EQ(bitmap.Capture(Built()), 3);
  const std::vector<std::uint8_t> expected = {255, 0, 0, 255, 0, 255, 0, 0};
  EXPECT_EQ(std::vector<std::uint8_t>(bitmap.Pixels(), bitmap.Pixels() + 8), expected);
}

TEST_F(LayerBitmapTest, EachCaptureReplacesThePreviousLayer) {
  Layer(1, 0, {{0, 0}, {1, 0}});
  LayerBitmap bitmap(ws);
  EXPECT_EQ(bitmap.Capture(Built()), 2);
  ws.FillCell(0, 0) = 0;
  EXPECT_EQ(bitmap.Capture(Built()), 1);
  EXPECT_EQ(bitmap.Pixels()[0], 0);
  EXPECT_EQ(bitmap.Pixels()[1], 255);
}

// Runs that start and end inside a word, cross words, and end at the last
// column, each filled end to end and no further.
TEST_F(LayerBitmapTest, RunsAcrossWordsAreFilledExactly) {
  Layer(199, 0, {});
  for (int x : {3, 60, 61, 62, 63, 64, 65, 127, 128, 129, 199}) ws.FillCell(x, 0) = 1;
  for (int x = 130; x <= 190; ++x) ws.FillCell(x, 0) = 1;
  LayerBitmap bitmap(ws);
  EXPECT_EQ(bitmap.Capture(Built()), 11 + 61);
  for (int x = 0; x < 200; ++x) EXPECT_EQ(bitmap.Pixels()[x], ws.FillCell(x, 0) == 1 ? 255 : 0) << x;
}

TEST_F(LayerBitmapTest, LargestZoneCoversTheLastColumnsOfTheGrid) {
  Layer(2000, 2000, {{2000, 2000}});
  LayerBitmap bitmap(ws);
  EXPECT_EQ(bitmap.Width(), 2001);
  EXPECT_EQ(bitmap.Height(), 2001);
  EXPECT_EQ(bitmap.Capture(Built()), 1);
  EXPECT_EQ(bitmap.Pixels()[2001 * 2001 - 1], 255);
}

}  // namespace
}  // namespace stlprep
