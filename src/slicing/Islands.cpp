// Islands by union-find over runs: two runs of neighbouring rows that share a
// column are one region (4-connected: corners alone do not join), and a
// region is supported when any of its runs overlaps a run of the layer below.
#include "slicing/Islands.h"

#include <algorithm>
#include <numeric>

namespace stlprep {
namespace {

bool Overlap(const CellRun& a, const CellRun& b) { return a.first <= b.last && b.first <= a.last; }

int SharedCells(const CellRun& a, const CellRun& b) {
  return std::min(a.last, b.last) - std::max(a.first, b.first) + 1;
}

}  // namespace

std::uint32_t IslandFinder::Root(std::uint32_t run) {
  while (parent_[run] != run) {
    parent_[run] = parent_[parent_[run]];  // path halving keeps the trees flat
    run = parent_[run];
  }
  return run;
}

// The lower index becomes the root, so a region's root is its first run.
void IslandFinder::Join(std::uint32_t a, std::uint32_t b) {
  const std::uint32_t rootA = Root(a), rootB = Root(b);
  if (rootA < rootB) parent_[rootB] = rootA;
  if (rootB < rootA) parent_[rootA] = rootB;
}

// Walks rows y and y + 1 side by side; whichever run ends first cannot meet
// any later run of the other row.
void IslandFinder::JoinTouchingRows(const LayerRuns& layer, int y) {
  const std::span<const CellRun> upper = layer.Row(y), lower = layer.Row(y + 1);
  const auto upperStart = static_cast<std::uint32_t>(layer.RunIndex(y));
  const auto lowerStart = static_cast<std::uint32_t>(layer.RunIndex(y + 1));
  std::size_t i = 0, j = 0;
  while (i < upper.size() && j < lower.size()) {
    if (Overlap(upper[i], lower[j]))
      Join(upperStart + static_cast<std::uint32_t>(i), lowerStart + static_cast<std::uint32_t>(j));
    if (upper[i].last < lower[j].last) {
      ++i;
    } else {
      ++j;
    }
  }
}

// Marks the runs of row y that stand on something and gives the row's
// unsupported cells. A run below may reach under several runs above, so the
// walk keeps it until a run above passes its end.
std::int64_t IslandFinder::MarkSupportedRuns(const LayerRuns& below, const LayerRuns& layer, int y) {
  const std::span<const CellRun> runs = layer.Row(y), under = below.Row(y);
  const std::size_t start = layer.RunIndex(y);
  std::int64_t unsupported = 0;
  std::size_t j = 0;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    while (j < under.size() && under[j].last < runs[i].first) ++j;
    int carried = 0;
    for (std::size_t k = j; k < under.size() && under[k].first <= runs[i].last; ++k) {
      carried += SharedCells(runs[i], under[k]);
    }
    supported_[start + i] = carried > 0;
    unsupported += runs[i].Length() - carried;
  }
  return unsupported;
}

LayerSupport IslandFinder::Find(const LayerRuns& below, const LayerRuns& layer) {
  const std::size_t runCount = layer.AllRuns().size();
  parent_.resize(runCount);
  std::iota(parent_.begin(), parent_.end(), 0u);
  supported_.assign(runCount, false);

  LayerSupport support;
  for (int y = 0; y < layer.Rows(); ++y) {
    support.unsupported += MarkSupportedRuns(below, layer, y);
    if (y + 1 < layer.Rows()) JoinTouchingRows(layer, y);
  }
  // Only roots are written here, and a root is its region's first run, so
  // every run's own mark is still intact when the pass reaches it.
  for (std::uint32_t run = 0; run < runCount; ++run) {
    const std::uint32_t root = Root(run);
    if (supported_[run]) supported_[root] = true;
  }
  support.islandRun.resize(runCount);
  for (std::uint32_t run = 0; run < runCount; ++run) support.islandRun[run] = !supported_[Root(run)];
  ListIslands(layer, support);
  support.islands = static_cast<int>(support.islandList.size());
  return support;
}

// Two walks over the runs in AllRuns order: the first sizes each island (a
// root, being its region's first run, comes before the rest of its region),
// the second lists the runs of each island together.
void IslandFinder::ListIslands(const LayerRuns& layer, LayerSupport& support) {
  constexpr std::uint32_t kNone = ~0u;
  islandOf_.assign(support.islandRun.size(), kNone);
  std::vector<Island>& islands = support.islandList;
  for (int y = 0; y < layer.Rows(); ++y) {
    auto run = static_cast<std::uint32_t>(layer.RunIndex(y));
    for (const CellRun& cells : layer.Row(y)) {
      if (support.islandRun[run]) {
        const std::uint32_t root = Root(run);
        if (islandOf_[root] == kNone) {
          islandOf_[root] = static_cast<std::uint32_t>(islands.size());
          islands.push_back({0, cells.first, y, cells.last, y, 0, 0});
        }
        Island& island = islands[islandOf_[root]];
        island.cells += cells.Length();
        island.left = std::min<int>(island.left, cells.first);
        island.right = std::max<int>(island.right, cells.last);
        island.top = y;
        ++island.runCount;
      }
      ++run;
    }
  }
  std::uint32_t listed = 0;
  for (Island& island : islands) {
    island.firstListed = listed;
    listed += island.runCount;
  }
  support.islandRuns.resize(listed);
  listCursor_.resize(islands.size());
  for (std::size_t i = 0; i < islands.size(); ++i) listCursor_[i] = islands[i].firstListed;
  for (std::uint32_t run = 0; run < support.islandRun.size(); ++run) {
    if (support.islandRun[run]) support.islandRuns[listCursor_[islandOf_[Root(run)]]++] = run;
  }
}

int LayerSupport::IslandsOfAtLeast(std::int64_t minCells) const {
  if (minCells <= 1) return islands;
  return static_cast<int>(
      std::count_if(islandList.begin(), islandList.end(),
                    [minCells](const Island& island) { return island.cells >= minCells; }));
}

const Island* LayerSupport::LargestIsland(std::int64_t minCells) const {
  const Island* largest = nullptr;
  for (const Island& island : islandList) {
    if (island.cells >= minCells && (largest == nullptr || island.cells > largest->cells)) largest = &island;
  }
  return largest;
}

std::vector<bool> LayerSupport::IslandRunsOfAtLeast(std::int64_t minCells) const {
  std::vector<bool> marked = islandRun;
  for (const Island& island : islandList) {
    if (island.cells >= minCells) continue;
    for (std::uint32_t i = 0; i < island.runCount; ++i) marked[islandRuns[island.firstListed + i]] = false;
  }
  return marked;
}

LayerSupport IslandFinder::OnPlatform(const LayerRuns& layer) {
  LayerSupport support;
  support.islandRun.assign(layer.AllRuns().size(), false);
  return support;
}

}  // namespace stlprep
