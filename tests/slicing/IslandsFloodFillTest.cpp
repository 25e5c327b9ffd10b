// The island finder against a plain flood fill cell by cell, on layers made
// to be hard: empty, full, single cells, checkerboards, rows of many runs,
// spirals and random layers of every density, one finder kept throughout.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "slicing/BitLayer.h"
#include "slicing/Islands.h"
#include "slicing/LayerRuns.h"
#include "support/Shapes.h"

namespace stlprep {
namespace {

using Pattern = std::function<bool(int x, int y)>;

// Asks the pattern once per cell, row by row and left to right. That order matters for Random,
// which ignores the coordinates and hands out its next draw: cell (x, y) gets draw number y *
// columns + x, counted from 0.
BitLayer Painted(int layerZ, int columns, int rows, const Pattern& filled) {
  BitLayer layer;
  layer.Reset(layerZ, columns, rows);
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < columns; ++x) {
      if (filled(x, y)) layer.Set(x, y);
    }
  }
  return layer;
}

// A fixed-seed layer with about `density` of its cells filled.
Pattern Random(std::uint32_t seed, float density) {
  // Pattern is a std::function and gets copied into the case table; the shared pointer makes all
  // copies draw from one generator, and lets a lambda that is not mutable advance it. Painting the
  // same pattern a second time therefore gives other cells.
  auto random = std::make_shared<support::SteadyRandom>(seed);
  return [random, density](int, int) { return random->Next(1) < density; };
}

// A square spiral wall one cell thick, a one-cell gap between its turns, from
// the corner (0, 0) inwards: one region that meets itself only at its ends.
Pattern Spiral(int size) {
  // One flag per cell, row after row, shared by the pattern's copies and kept alive by them.
  auto wall = std::make_shared<std::vector<bool>>(static_cast<std::size_t>(size) * size, false);
  int x = 0, y = 0, dx = 1, dy = 0;
  (*wall)[0] = true;
  // Each pass draws one straight leg from the last cell reached. For size 41 the legs are 40, 40,
  // 38, 38, 36, 36 and so on to 2, 2: right to (40, 0), down to (40, 40), left to (2, 40), up to
  // (2, 2), and at last up to (20, 20), the centre.
  for (int turn = 0, length = size - 1; length > 0; ++turn) {
    for (int step = 0; step < length; ++step) {
      x += dx;
      y += dy;
      (*wall)[static_cast<std::size_t>(y) * size + x] = true;
    }
    std::swap(dx, dy);
    dx = -dx;  // a quarter turn: right, down, left, up
    // Two legs share a length, then it drops by two: one cell for the wall already there and one
    // for the gap beside it.
    if (turn >= 1 && turn % 2 == 1) length -= 2;
  }
  // The lookup is not range-checked, so the layer painted may be no larger than size by size; the
  // cases paint 41 by 41 for Spiral(41).
  return [wall, size](int cx, int cy) { return (*wall)[static_cast<std::size_t>(cy) * size + cx]; };
}

// What a cell-by-cell flood fill says of `layer` on `below`, in the finder's
// own shape: islands in the order of their first cells (row by row, left to
// right), each island's runs in AllRuns order.
LayerSupport FloodFilled(const LayerRuns& below, const LayerRuns& layer) {
  // Works in two passes: the first numbers the connected regions and notes which are held, the
  // second walks the runs and turns the regions not held into islands.
  const int columns = layer.Columns(), rows = layer.Rows();
  const auto at = [columns](int x, int y) { return static_cast<std::size_t>(y) * columns + x; };
  // The region number of each cell, -1 while no fill has reached it.
  std::vector<int> region(static_cast<std::size_t>(columns) * rows, -1);
  std::vector<bool> regionHeld;
  LayerSupport expected;
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < columns; ++x) {
      if (!layer.Cell(x, y)) continue;
      // Counted before the test for a numbered region, so each filled cell counts once, also when
      // an earlier fill has already taken it in.
      expected.unsupported += !below.Cell(x, y);
      if (region[at(x, y)] >= 0) continue;
      const int id = static_cast<int>(regionHeld.size());
      regionHeld.push_back(false);
      std::vector<std::pair<int, int>> open = {{x, y}};
      // A cell is numbered as it is pushed, not as it is popped, so no cell goes on the stack
      // twice.
      region[at(x, y)] = id;
      while (!open.empty()) {
        const auto [cx, cy] = open.back();
        open.pop_back();
        // One filled cell below is enough to hold the whole region, however far the region
        // reaches.
        if (below.Cell(cx, cy)) regionHeld[static_cast<std::size_t>(id)] = true;
        // Edge neighbours only, no diagonals: the 67 by 41 checkerboard falls into 1374 regions of
        // one cell each.
        const std::pair<int, int> next[] = {{cx - 1, cy}, {cx + 1, cy}, {cx, cy - 1}, {cx, cy + 1}};
        for (const auto& [nx, ny] : next) {
          // Neighbours may lie outside the grid, at column -1 for instance. Cell answers false
          // there, and being asked first it keeps the index into region within range.
          if (layer.Cell(nx, ny) && region[at(nx, ny)] < 0) {
            region[at(nx, ny)] = id;
            open.push_back({nx, ny});
          }
        }
      }
    }
  }
  // The place in islandList of each region, -1 until its first run turns up. Held regions take no
  // place, so islands are numbered without gaps.
  std::vector<int> islandOfRegion(regionHeld.size(), -1);
  std::vector<std::vector<std::uint32_t>> runsOf;
  for (int y = 0; y < rows; ++y) {
    // The index in AllRuns of the row's first run, stepped once per run whether island or not.
    auto run = static_cast<std::uint32_t>(layer.RunIndex(y));
    for (const CellRun& cells : layer.Row(y)) {
      // The cells of a run touch side by side, so they share a region and the first one speaks for
      // all.
      const int id = region[at(cells.first, y)];
      const bool island = !regionHeld[static_cast<std::size_t>(id)];
      expected.islandRun.push_back(island);
      if (island) {
        int& index = islandOfRegion[static_cast<std::size_t>(id)];
        if (index < 0) {
          index = static_cast<int>(expected.islandList.size());
          // The box starts as this first run. Rows come in rising order, so bottom is final here,
          // while top takes the row of each later run; firstListed waits until all runs are
          // gathered.
          expected.islandList.push_back({0, cells.first, y, cells.last, y, 0, 0});
          runsOf.emplace_back();
        }
        Island& found = expected.islandList[static_cast<std::size_t>(index)];
        found.cells += cells.Length();
        found.left = std::min<int>(found.left, cells.first);
        found.right = std::max<int>(found.right, cells.last);
        found.top = y;
        ++found.runCount;
        runsOf[static_cast<std::size_t>(index)].push_back(run);
      }
      ++run;
    }
  }
  // The runs of different islands interleave in the rows, so they are gathered per island and
  // joined here. Lists {0, 2} and {1} become {0, 2, 1}, with firstListed 0 and 2.
  for (std::size_t i = 0; i < runsOf.size(); ++i) {
    expected.islandList[i].firstListed = static_cast<std::uint32_t>(expected.islandRuns.size());
    expected.islandRuns.insert(expected.islandRuns.end(), runsOf[i].begin(), runsOf[i].end());
  }
  expected.islands = static_cast<int>(expected.islandList.size());
  return expected;
}

// Puts all seven values FloodFilled sets in an island into one line of text, so that a mismatch
// prints readably.
std::vector<std::string> Described(const std::vector<Island>& islands) {
  std::vector<std::string> lines;
  for (const Island& island : islands) {
    lines.push_back(std::to_string(island.cells) + " cells in (" + std::to_string(island.left) + ", " +
                    std::to_string(island.bottom) + ")-(" + std::to_string(island.right) + ", " +
                    std::to_string(island.top) + "), runs " + std::to_string(island.firstListed) + " + " +
                    std::to_string(island.runCount));
  }
  return lines;
}

void ExpectSame(const LayerSupport& support, const LayerSupport& expected) {
  EXPECT_EQ(support.islands, expected.islands);
  EXPECT_EQ(support.unsupported, expected.unsupported);
  EXPECT_EQ(support.islandRun, expected.islandRun);
  EXPECT_EQ(Described(support.islandList), Described(expected.islandList));
  EXPECT_EQ(support.islandRuns, expected.islandRuns);
}

TEST(Islands, AreThoseOfACellByCellFloodFill) {
  const auto empty = [](int, int) { return false; };
  const auto full = [](int, int) { return true; };
  const auto checkerboard = [](int x, int y) { return (x + y) % 2 == 0; };
  const auto otherSquares = [](int x, int y) { return (x + y) % 2 == 1; };
  const auto everyOtherColumn = [](int x, int) { return x % 2 == 0; };
  const auto combRows = [](int x, int y) { return y % 4 == 0 || x % 3 == 0; };
  struct Case {
    const char* name;
    int columns, rows;
    Pattern below, layer;
  };
  const Case cases[] = {
      {"random over random, dense", 300, 200, Random(1, 0.6F), Random(2, 0.6F)},
      {"random over random, sparse", 300, 200, Random(3, 0.3F), Random(4, 0.45F)},
      {"random over nothing", 257, 130, empty, Random(5, 0.55F)},
      {"full over random", 130, 70, Random(6, 0.02F), full},
      {"random over full", 130, 70, full, Random(7, 0.5F)},
      {"empty over full", 64, 3, full, empty},
      {"full over empty", 65, 5, empty, full},
      {"one cell over nothing", 1, 1, empty, full},
      {"one cell on one cell", 1, 1, full, full},
      {"a checkerboard over the other squares", 67, 41, otherSquares, checkerboard},
      {"a checkerboard over itself", 67, 41, checkerboard, checkerboard},
      {"the same runs a row away hold nothing", 8, 4, [](int x, int y) { return y == 2 && x >= 2 && x <= 5; },
       [](int x, int y) { return y == 1 && x >= 2 && x <= 5; }},
      {"rows of many runs over a checkerboard", 200, 9, checkerboard, everyOtherColumn},
      {"a ring held at one side, leaning on it both ways round", 30, 12,
       [](int x, int y) { return x == 0 && y == 6; },
       [](int x, int y) { return x == 0 || x == 29 || y == 0 || y == 11; }},
      {"a comb held by one tooth", 129, 33, [](int x, int y) { return x == 126 && y == 32; }, combRows},
      {"a spiral held at its centre", 41, 41, [](int x, int y) { return x == 20 && y == 20; }, Spiral(41)},
      {"a spiral held at its rim", 41, 41, [](int x, int y) { return x == 0 && y == 40; }, Spiral(41)},
  };
  // The cases go from 300 by 200 cells down to a single one and up again, so anything the finder
  // kept from a larger layer would show.
  IslandFinder finder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each layer is painted once and its runs are handed to both the flood fill and the finder;
    // painting anew for each would give them different random cells.
    const LayerRuns below(Painted(1, c.columns, c.rows, c.below));
    const LayerRuns layer(Painted(2, c.columns, c.rows, c.layer));
    const LayerSupport expected = FloodFilled(below, layer);
    const LayerSupport support = finder.Find(below, layer);
    ExpectSame(support, expected);
  }
}

// A layer below with fewer rows (none at all, say) holds nothing up in the
// rows it lacks, even when the finder's last layer stood whole.
TEST(Islands, RowsMissingBelowHoldNothing) {
  const auto full = [](int, int) { return true; };
  // Columns 3, 10, ... 66 and row 2 are empty, which leaves 11 runs in each of five rows and 22
  // separate regions. Over no rows all 22 are islands with 300 unsupported cells; over two rows
  // the upper 11 remain, with 180.
  const LayerRuns layer(Painted(2, 70, 6, [](int x, int y) { return x % 7 != 3 && y != 2; }));
  IslandFinder finder;
  for (const LayerRuns& below :
       {LayerRuns(Painted(1, 70, 6, full)), LayerRuns(), LayerRuns(Painted(1, 70, 2, full))}) {
    // The row counts 6, 0 and 2 tell the three layers apart in a failure.
    SCOPED_TRACE(below.Rows());
    ExpectSame(finder.Find(below, layer), FloodFilled(below, layer));
  }
}

}  // namespace
}  // namespace stlprep
