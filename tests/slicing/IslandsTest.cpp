// Islands and unsupported cells on small drawn layers: overhangs, bridges,
// floating blocks, rings, corners that touch, and regions joined late.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "slicing/BitLayer.h"
#include "slicing/Islands.h"
#include "slicing/LayerRuns.h"

namespace stlprep {
namespace {

// A layer drawn as text: '#' filled, anything else empty, the first string row 0.
using Drawing = std::vector<std::string>;

// The first string sets the width, so a drawing needs at least one row and no row may be shorter
// than the first.
BitLayer Drawn(const Drawing& drawing, int layerZ) {
  BitLayer layer;
  layer.Reset(layerZ, static_cast<int>(drawing.front().size()), static_cast<int>(drawing.size()));
  for (int y = 0; y < layer.Rows(); ++y) {
    for (int x = 0; x < layer.Columns(); ++x) {
      if (drawing[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '#') layer.Set(x, y);
    }
  }
  return layer;
}

// The layer redrawn with 'I' for island cells and '#' for the others.
Drawing IslandDrawing(const LayerRuns& runs, const LayerSupport& support) {
  // Starts from empty cells and paints only the runs, so a run with wrong ends shows up in the
  // drawing too.
  Drawing drawing(static_cast<std::size_t>(runs.Rows()),
                  std::string(static_cast<std::size_t>(runs.Columns()), '.'));
  for (int y = 0; y < runs.Rows(); ++y) {
    // islandRun holds one flag per run in AllRuns order, so the index starts at the row's first
    // run and moves on by one with each.
    std::size_t index = runs.RunIndex(y);
    for (const CellRun& run : runs.Row(y)) {
      const char mark = support.islandRun[index++] ? 'I' : '#';
      for (int x = run.first; x <= run.last; ++x)
        drawing[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = mark;
    }
  }
  return drawing;
}

// The three drawings of a case share one size. The unsupported count takes in cells of held
// regions too, so an overhang can have 0 islands and still 4 unsupported cells.
struct IslandCase {
  const char* name;
  Drawing below;
  Drawing layer;
  int islands;
  std::int64_t unsupported;
  Drawing marked;  // the layer with its island cells as 'I'
};

TEST(Islands, FindsRegionsWithNothingUnderThem) {
  const IslandCase cases[] = {
      {"an overhang is held by the cells it shares with the layer below",
       {"##....", "##....", "......"},
       {"####..", "####..", "......"},
       0,
       4,
       {"####..", "####..", "......"}},
      {"a bridge between two pillars stands on both",
       {"#....#", "#....#"},
       {"######", "######"},
       0,
       8,
       {"######", "######"}},
      {"a floating block beside a supported one",
       {"##....", "##....", "......"},
       {"##....", "##..##", "....##"},
       1,
       4,
       {"##....", "##..II", "....II"}},
      {"a ring over nothing is one island, its sides joined at top and bottom",
       {".....", ".....", ".....", "....."},
       {"#####", "#...#", "#...#", "#####"},
       1,
       14,
       {"IIIII", "I...I", "I...I", "IIIII"}},
      {"a ring resting on one cell is held whole",
       {".....", ".....", ".....", "....#"},
       {"#####", "#...#", "#...#", "#####"},
       0,
       13,
       {"#####", "#...#", "#...#", "#####"}},
      {"cells meeting only at a corner are two regions",
       {"#...", "....", "...."},
       {"#...", ".#..", "..#."},
       2,
       2,
       {"#...", ".I..", "..I."}},
      {"two arms joined only in the last row share the one arm's support",
       {"....#", ".....", "....."},
       {"#...#", "#...#", "#####"},
       0,
       8,
       {"#...#", "#...#", "#####"}},
      {"a run below reaching under several runs above carries each",
       {"#######", "......."},
       {"#.#.#.#", "......#"},
       0,
       1,
       {"#.#.#.#", "......#"}},
      {"an empty layer has nothing to hold", {"###", "###"}, {"...", "..."}, 0, 0, {"...", "..."}},
  };
  IslandFinder finder;
  for (const IslandCase& c : cases) {
    SCOPED_TRACE(c.name);
    const LayerRuns below(Drawn(c.below, 4)), layer(Drawn(c.layer, 5));
    const LayerSupport support = finder.Find(below, layer);
    EXPECT_EQ(support.islands, c.islands);
    EXPECT_EQ(support.unsupported, c.unsupported);
    // The drawing shows which regions were taken for islands, where the count alone could be right
    // with the wrong ones marked.
    EXPECT_EQ(IslandDrawing(layer, support), c.marked);
  }
}

// Unsupported cells are filled cells with an empty cell below, counted cell
// by cell here, on a fixed-seed pattern dense enough for every kind of overlap.
TEST(Islands, UnsupportedCellsAreTheFilledCellsOverEmptyOnes) {
  // A fixed seed gives the same pattern on each run; the unsigned arithmetic wraps at 32 bits,
  // which is well defined.
  std::uint32_t seed = 12345;
  auto nextBit = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    // Uses the upper half of the state, since the low bits of such a generator repeat after short
    // periods. Two remainders of three fill the cell, so about two thirds are filled.
    return (seed >> 16) % 3 != 0;
  };
  Drawing belowDrawing(40, std::string(130, '.')), layerDrawing(40, std::string(130, '.'));
  // Goes over pointers so that the drawings themselves are filled. Both draw from the one
  // sequence, the layer going on where the one below ended, which makes them differ.
  for (auto* drawing : {&belowDrawing, &layerDrawing}) {
    for (std::string& row : *drawing) {
      for (char& cell : row) cell = nextBit() ? '#' : '.';
    }
  }
  const BitLayer belowBits = Drawn(belowDrawing, 1), layerBits = Drawn(layerDrawing, 2);
  std::int64_t expected = 0;
  for (int y = 0; y < 40; ++y) {
    // The condition adds 1 for a filled cell over an empty one and 0 otherwise.
    for (int x = 0; x < 130; ++x) expected += layerBits.Cell(x, y) && !belowBits.Cell(x, y);
  }
  IslandFinder finder;
  EXPECT_EQ(finder.Find(LayerRuns(belowBits), LayerRuns(layerBits)).unsupported, expected);
}

// The layer redrawn with each island's listed runs as its number, '1' for
// the first island, and '#' for the other filled cells.
Drawing ListedIslands(const LayerRuns& runs, const LayerSupport& support) {
  // Starts from the marked drawing, so an island run that no island lists stays 'I' and fails the
  // comparison.
  Drawing drawing = IslandDrawing(runs, support);
  std::vector<int> rowOfRun;
  // A run knows its columns but not its row, so each row number is entered once per run. The layer
  // of the test below, with 4, 3, 3 and 1 runs, gives 0 0 0 0 1 1 1 2 2 2 3.
  for (int y = 0; y < runs.Rows(); ++y) rowOfRun.insert(rowOfRun.end(), runs.Row(y).size(), y);
  for (std::size_t i = 0; i < support.islandList.size(); ++i) {
    const Island& island = support.islandList[i];
    for (std::uint32_t k = 0; k < island.runCount; ++k) {
      // An island's runs are the runCount entries of islandRuns from firstListed on, and each
      // entry is an index into AllRuns.
      const std::uint32_t run = support.islandRuns[island.firstListed + k];
      const CellRun& cells = runs.AllRuns()[run];
      // The mark is a single digit, which is enough for nine islands.
      for (int x = cells.first; x <= cells.last; ++x)
        drawing[static_cast<std::size_t>(rowOfRun[run])][static_cast<std::size_t>(x)] =
            static_cast<char>('1' + i);
    }
  }
  return drawing;
}

// A speck, a pair and a cup whose two arms join only in its last row, beside
// a held block: each island listed with its cells, box and runs, and the
// minimum size hiding the small ones from the count, the largest and the marks.
TEST(Islands, EachIslandIsListedWithItsSizeAndBox) {
  const Drawing below = {"##......", "##......", "##......", "........"};
  const Drawing layer = {"##.#.#.#", "##...#.#", "##.#.###", "...#...."};
  const LayerRuns belowRuns(Drawn(below, 6)), layerRuns(Drawn(layer, 7));
  IslandFinder finder;
  const LayerSupport support = finder.Find(belowRuns, layerRuns);
  // Stops the test on a wrong count, because the checks below index the first three islands.
  ASSERT_EQ(support.islands, 3);
  EXPECT_EQ(ListedIslands(layerRuns, support), (Drawing{"##.1.2.2", "##...2.2", "##.3.222", "...3...."}));
  struct Expected {
    std::int64_t cells;
    int left, bottom, right, top;
  };
  // In order of first cells: the speck at (3, 0), the cup whose arms start at (5, 0) and (7, 0),
  // and the pair at (3, 2) and (3, 3). The cup has 2 + 2 + 3 = 7 cells and keeps a single number
  // although its arms meet only in row 2. Bottom is the smaller y.
  const Expected expected[] = {{1, 3, 0, 3, 0}, {7, 5, 0, 7, 2}, {2, 3, 2, 3, 3}};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const Island& island = support.islandList[i];
    EXPECT_EQ(island.cells, expected[i].cells);
    EXPECT_EQ(island.left, expected[i].left);
    EXPECT_EQ(island.bottom, expected[i].bottom);
    EXPECT_EQ(island.right, expected[i].right);
    EXPECT_EQ(island.top, expected[i].top);
  }
  // The minimum is inclusive: 7 still finds the cup of 7 cells, 8 finds nothing. At 2 the speck
  // drops out, at 3 the pair as well.
  const struct {
    std::int64_t minCells;
    int islands;
    std::int64_t largest;  // 0: none
  } sizes[] = {{1, 3, 7}, {2, 2, 7}, {3, 1, 7}, {7, 1, 7}, {8, 0, 0}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(size.minCells);
    EXPECT_EQ(support.IslandsOfAtLeast(size.minCells), size.islands);
    // With no island large enough the result is null, which the table writes as 0.
    const Island* largest = support.LargestIsland(size.minCells);
    EXPECT_EQ(largest == nullptr ? 0 : largest->cells, size.largest);
  }
  // A copy with only the run flags replaced, so that IslandDrawing can show them: the speck and
  // the pair turn into '#', the cup stays 'I'.
  LayerSupport withoutSpecks = support;
  withoutSpecks.islandRun = support.IslandRunsOfAtLeast(3);
  EXPECT_EQ(IslandDrawing(layerRuns, withoutSpecks),
            (Drawing{"##.#.I.I", "##...I.I", "##.#.III", "...#...."}));
  // Every island has at least one cell, so a minimum of 1 hides none and gives back the flags
  // unchanged.
  EXPECT_EQ(support.IslandRunsOfAtLeast(1), support.islandRun);
  // The 10 are the cells of all three islands, 1 + 7 + 2; the block on the left lies wholly over
  // filled cells.
  EXPECT_EQ(support.unsupported, 10) << "the minimum leaves the unsupported cells alone";
}

TEST(Islands, TheFirstLayerStandsOnThePlatform) {
  const LayerRuns layer(Drawn({"#..#", "...."}, 1));
  // Takes no layer below. Both separate cells count as held, and there must still be a flag for
  // each run, as IslandDrawing reads one per run.
  const LayerSupport support = IslandFinder::OnPlatform(layer);
  EXPECT_EQ(support.islands, 0);
  EXPECT_EQ(support.unsupported, 0);
  EXPECT_EQ(IslandDrawing(layer, support), (Drawing{"#..#", "...."}));
}

TEST(LayerRuns, KeepsEveryCellOfTheBitRows) {
  // Runs that touch the first and the last column, a row with two runs and a row with none: 2 + 0
  // + 2 = 4 runs.
  const BitLayer bits = Drawn({"##..###.", "........", "#......#"}, 9);
  const LayerRuns runs(bits);
  EXPECT_EQ(runs.LayerZ(), 9);
  EXPECT_EQ(runs.Count(), bits.Count());
  EXPECT_EQ(runs.AllRuns().size(), 4u);
  // Goes one cell past the grid on each side, where the runs must answer as the bits do; a flood
  // fill that steps to neighbours asks for such cells.
  for (int y = -1; y <= bits.Rows(); ++y) {
    for (int x = -1; x <= bits.Columns(); ++x) EXPECT_EQ(runs.Cell(x, y), bits.Cell(x, y)) << x << ", " << y;
  }
}

}  // namespace
}  // namespace stlprep
