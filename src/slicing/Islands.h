// What of a layer has nothing under it: its islands, the 4-connected regions
// of filled cells none of which is filled in the layer below, and its
// unsupported cells, the filled cells whose cell below is empty.
#pragma once

#include <cstdint>
#include <vector>

#include "slicing/LayerRuns.h"

namespace stlprep {

struct LayerSupport {
  int islands = 0;
  std::int64_t unsupported = 0;
  std::vector<bool> islandRun;  // one per run of the layer, in AllRuns order: part of an island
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

 private:
  std::uint32_t Root(std::uint32_t run);
  void Join(std::uint32_t a, std::uint32_t b);
  void JoinTouchingRows(const LayerRuns& layer, int y);
  std::int64_t MarkSupportedRuns(const LayerRuns& below, const LayerRuns& layer, int y);

  std::vector<std::uint32_t> parent_;  // union-find over the layer's runs
  std::vector<bool> supported_;        // per run, then per region root
};

}  // namespace stlprep
