// What of a layer has nothing under it: its islands, the 4-connected regions
// of filled cells none of which is filled in the layer below, and its
// unsupported cells, the filled cells whose cell below is empty.
#pragma once

#include <cstdint>
#include <vector>

#include "slicing/LayerRuns.h"

namespace stlprep {

// One island of a layer: its size, the box around it and where its runs
// are listed, for telling specks from real islands and going to one.
struct Island {
  std::int64_t cells = 0;
  int left = 0, bottom = 0, right = 0, top = 0;  // the cells it spans, both ends included
  std::uint32_t firstListed = 0;                 // its runs are islandRuns[firstListed..+runCount)
  std::uint32_t runCount = 0;
};

struct LayerSupport {
  int islands = 0;  // every island, however small
  std::int64_t unsupported = 0;
  std::vector<bool> islandRun;            // one per run of the layer, in AllRuns order: part of an island
  std::vector<Island> islandList;         // in the order of their first runs
  std::vector<std::uint32_t> islandRuns;  // the runs of each island, island after island

  // The islands of at least `minCells` cells, and the largest of them (null
  // when there is none). A minimum of 1 counts every island.
  int IslandsOfAtLeast(std::int64_t minCells) const;
  const Island* LargestIsland(std::int64_t minCells) const;
  // islandRun without the runs of the islands smaller than `minCells`.
  std::vector<bool> IslandRunsOfAtLeast(std::int64_t minCells) const;
};

// Finds islands run by run, never cell by cell; the scratch is kept between
// calls so that a build finds them without allocating per layer.
class IslandFinder {
 public:
  // `layer` on top of `below`, the layer under it in the same build (same
  // rows and columns); a row missing from `below` counts as empty.
  LayerSupport Find(const LayerRuns& below, const LayerRuns& layer);

  // Layer 1 stands on the platform: no islands and no unsupported cells.
  static LayerSupport OnPlatform(const LayerRuns& layer);

  // Find on the layer below, or OnPlatform where there is none.
  LayerSupport FindOn(const LayerRuns* below, const LayerRuns& layer) {
    return below == nullptr ? OnPlatform(layer) : Find(*below, layer);
  }

 private:
  std::uint32_t Root(std::uint32_t run);
  void Join(std::uint32_t a, std::uint32_t b);
  std::size_t MarkSupportedRuns(const LayerRuns& below, const LayerRuns& layer, std::int64_t& carriedCells);
  std::size_t MarkRunsTouchingStanding(const LayerRuns& layer, int from, int to);
  std::size_t SpreadSupport(const LayerRuns& layer);
  void JoinRegions(const LayerRuns& layer);
  void ListIslands(const LayerRuns& layer, LayerSupport& support);

  // Sized to the largest layer so far and kept.
  std::vector<std::uint32_t> parent_;      // union-find over the layer's runs
  std::vector<std::uint8_t> supported_;    // per run, then per region root
  std::vector<int> unheldRows_;            // the rows with a run that does not stand on the layer below
  std::vector<std::uint32_t> islandOf_;    // per island root: its place in islandList
  std::vector<std::uint32_t> listCursor_;  // per island: where its next run is listed
};

}  // namespace stlprep
