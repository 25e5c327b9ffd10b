// The layer bitmap: the fitted extent of FillGrid, 255 for filled cells, and
// nothing read beyond column MaxX or row MaxY.
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "model/Workspace.h"
#include "output/LayerBitmap.h"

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

  Workspace ws;
};

TEST_F(LayerBitmapTest, CopiesTheExtentRowByRowAndCountsFilledCells) {
  // (4, 0) and (0, 2) lie beside the extent, as a wider model leaves them.
  Layer(3, 1, {{0, 0}, {3, 0}, {1, 1}, {4, 0}, {0, 2}});
  LayerBitmap bitmap(ws);
  ASSERT_EQ(bitmap.Width(), 4);
  ASSERT_EQ(bitmap.Height(), 2);
  EXPECT_EQ(bitmap.Capture(ws), 3);
  const std::vector<std::uint8_t> expected = {255, 0, 0, 255, 0, 255, 0, 0};
  EXPECT_EQ(std::vector<std::uint8_t>(bitmap.Pixels(), bitmap.Pixels() + 8), expected);
}

TEST_F(LayerBitmapTest, EachCaptureReplacesThePreviousLayer) {
  Layer(1, 0, {{0, 0}, {1, 0}});
  LayerBitmap bitmap(ws);
  EXPECT_EQ(bitmap.Capture(ws), 2);
  ws.FillCell(0, 0) = 0;
  EXPECT_EQ(bitmap.Capture(ws), 1);
  EXPECT_EQ(bitmap.Pixels()[0], 0);
  EXPECT_EQ(bitmap.Pixels()[1], 255);
}

TEST_F(LayerBitmapTest, LargestZoneCoversTheLastColumnsOfTheGrid) {
  Layer(2000, 2000, {{2000, 2000}});
  LayerBitmap bitmap(ws);
  EXPECT_EQ(bitmap.Width(), 2001);
  EXPECT_EQ(bitmap.Height(), 2001);
  EXPECT_EQ(bitmap.Capture(ws), 1);
  EXPECT_EQ(bitmap.Pixels()[2001 * 2001 - 1], 255);
}

}  // namespace
}  // namespace stlprep
