// Tests of the bit-row layer: cells, runs across word edges, the count, reuse
// of its storage and the copies to and from FillGrid.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "model/Workspace.h"
#include "slicing/BitLayer.h"
#include "support/FillGridLayer.h"

namespace stlprep {
namespace {

using RunEnds = std::pair<int, int>;

std::vector<RunEnds> RunsOf(const BitLayer& layer, int y) {
  std::vector<RunEnds> runs;
  layer.ForEachRun(y, [&](int first, int last) { runs.emplace_back(first, last); });
  return runs;
}

// Runs set with SetRun come back as they were, whatever word edges they
// cross or touch, and the cells and the count agree with them.
TEST(BitLayer, RunsComeBackAcrossWordEdges) {
  struct Case {
    int columns;
    std::vector<RunEnds> runs;
  };
  const Case cases[] = {
      {1, {{0, 0}}},
      {64, {{0, 63}}},
      {65, {{64, 64}}},
      {130, {{0, 0}, {2, 61}, {63, 64}, {66, 127}, {129, 129}}},
      {200, {{5, 190}}},
      {2001, {{0, 1}, {3, 1999}}},
      {128, {{63, 63}, {65, 127}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.columns);
    BitLayer layer;
    layer.Reset(7, c.columns, 3);
    std::int64_t cells = 0;
    for (const auto& [first, last] : c.runs) {
      layer.SetRun(1, first, last);
      cells += last - first + 1;
    }
    EXPECT_EQ(RunsOf(layer, 1), c.runs);
    EXPECT_TRUE(RunsOf(layer, 0).empty());
    EXPECT_TRUE(RunsOf(layer, 2).empty());
    EXPECT_EQ(layer.Count(), cells);
    for (const auto& [first, last] : c.runs) {
      EXPECT_TRUE(layer.Cell(first, 1) && layer.Cell(last, 1));
      if (first > 0) {
        EXPECT_FALSE(layer.Cell(first - 1, 1));
      }
      if (last + 1 < c.columns) {
        EXPECT_FALSE(layer.Cell(last + 1, 1));
      }
    }
  }
}

TEST(BitLayer, CellsOutsideTheLayerAreEmpty) {
  BitLayer layer;
  layer.Reset(1, 70, 2);
  layer.SetRun(0, 0, 69);
  layer.SetRun(1, 0, 69);
  EXPECT_TRUE(layer.Cell(69, 1));
  for (const auto& [x, y] :
       {RunEnds{-1, 0}, RunEnds{70, 0}, RunEnds{127, 1}, RunEnds{0, -1}, RunEnds{0, 2}}) {
    EXPECT_FALSE(layer.Cell(x, y)) << x << ", " << y;
  }
  EXPECT_EQ(layer.Count(), 140);
}

// A smaller layer after a larger one reuses the storage and starts empty; a
// layer of no cells has no runs.
TEST(BitLayer, ResetEmptiesAndKeepsItsStorage) {
  BitLayer layer;
  layer.Reset(1, 300, 300);
  for (int y = 0; y < 300; ++y) layer.SetRun(y, 0, 299);
  const std::uint64_t* storage = layer.Row(0);
  layer.Reset(2, 100, 250);
  EXPECT_EQ(layer.Row(0), storage);
  EXPECT_EQ(layer.LayerZ(), 2);
  EXPECT_EQ(layer.Columns(), 100);
  EXPECT_EQ(layer.Rows(), 250);
  EXPECT_EQ(layer.WordsPerRow(), 2);
  EXPECT_EQ(layer.Count(), 0);
  EXPECT_TRUE(RunsOf(layer, 249).empty());

  layer.Reset(3, 0, 4);
  EXPECT_EQ(layer.Count(), 0);
  EXPECT_TRUE(RunsOf(layer, 3).empty());
}

// FillGrid to bits and back gives the same cells over the model's extent;
// the column past MaxX, which may hold a wider model's cell, is not read,
// and the copy back leaves it alone.
// A listing of runs stands only until the cells change: every way of
// writing them, and a reset, drops it, so a listing never disagrees with the
// cells it lists.
TEST(BitLayer, AnyWriteDropsTheListedRuns) {
  const auto listed = [] {
    BitLayer layer;
    layer.Reset(3, 70, 2);
    layer.SetRun(1, 2, 66);
    std::vector<CellRun> runs = {{2, 66}};
    std::vector<std::uint32_t> rowStarts = {0, 0, 1};
    layer.ListRuns(runs, rowStarts);
    return layer;
  };
  EXPECT_TRUE(listed().RunsListed());
  EXPECT_EQ(listed().ListedRuns().size(), 1u);
  const std::vector<void (*)(BitLayer&)> writes = {
      [](BitLayer& layer) { layer.Set(0, 0); },
      [](BitLayer& layer) { layer.SetRun(0, 1, 1); },
      [](BitLayer& layer) { layer.Row(1)[0] = 0; },
      [](BitLayer& layer) { layer.Reset(3, 70, 2); },
  };
  for (std::size_t i = 0; i < writes.size(); ++i) {
    BitLayer layer = listed();
    writes[i](layer);
    EXPECT_FALSE(layer.RunsListed()) << "write " << i;
  }
}

TEST(BitLayer, CopiesToAndFromFillGridOverTheExtent) {
  auto ws = std::make_unique<Workspace>();
  ws->MaxX = 99;
  ws->MaxY = 20;
  ws->LayerZ = 5;
  const std::vector<std::pair<int, int>> filled = {{0, 0}, {63, 3}, {64, 3}, {99, 20}, {50, 10}};
  for (const auto& [x, y] : filled) ws->FillCell(x, y) = 1;
  ws->FillCell(100, 4) = 1;  // past MaxX
  ws->FillCell(3, 21) = 1;   // past MaxY

  BitLayer layer;
  CopyFillGridTo(*ws, layer);
  EXPECT_EQ(layer.Columns(), 100);
  EXPECT_EQ(layer.Rows(), 21);
  EXPECT_EQ(layer.LayerZ(), 5);
  EXPECT_EQ(layer.Count(), static_cast<std::int64_t>(filled.size()));
  for (const auto& [x, y] : filled) EXPECT_TRUE(layer.Cell(x, y)) << x << ", " << y;

  auto back = std::make_unique<Workspace>();
  back->FillCell(1, 1) = 1;    // inside the extent: overwritten with 0
  back->FillCell(100, 4) = 7;  // outside: left as it is
  support::CopyToFillGrid(layer, *back);
  EXPECT_EQ(back->LayerZ, 5);
  EXPECT_EQ(back->FillCell(1, 1), 0);
  EXPECT_EQ(back->FillCell(100, 4), 7);
  for (int y = 0; y <= 20; ++y) {
    for (int x = 0; x <= 99; ++x) EXPECT_EQ(back->FillCell(x, y), ws->FillCell(x, y)) << x << ", " << y;
  }
}

}  // namespace
}  // namespace stlprep
