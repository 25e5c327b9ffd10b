// Islands by union-find over runs: runs of neighbouring rows that share a column
// are one region (corners alone do not join), held when any run stands on the
// layer below. Most layers are settled before it: every run stands or leans on one that does.
#include "slicing/Islands.h"

#include <algorithm>
#include <numeric>

namespace stlprep {
namespace {

bool Overlap(const CellRun& a, const CellRun& b) { return a.first <= b.last && b.first <= a.last; }

bool SameRun(const CellRun& a, const CellRun& b) { return a.first == b.first && a.last == b.last; }

// A layer just as the one below, as up straight walls, stands cell for cell.
bool SameCells(const LayerRuns& below, const LayerRuns& layer) {
  return layer.Count() == below.Count() && std::ranges::equal(layer.AllRuns(), below.AllRuns(), SameRun) &&
         std::ranges::equal(layer.RowStarts(), below.RowStarts());
}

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

// Marks the runs that stand on something and gives the cells they carry,
// each row walked beside the same row below: a cursor keeps the first run
// below that can still reach under the next run above, as one run below may
// carry several. Lists the rows with a run that does not stand and returns
// how many runs stand.
std::size_t IslandFinder::MarkSupportedRuns(const LayerRuns& below, const LayerRuns& layer,
                                            std::int64_t& carriedCells) {
  const CellRun* runs = layer.AllRuns().data();
  const CellRun* under = below.AllRuns().data();
  // Plain pointers held here: a mark is a byte, and a byte store may alias
  // anything, so reading through the vectors would reload their starts each run.
  const std::uint32_t* runRows = layer.RowStarts().data();
  const std::uint32_t* underRows = below.RowStarts().data();
  std::uint8_t* supported = supported_.data();
  unheldRows_.clear();
  const int rows = std::min(layer.Rows(), below.Rows());
  std::size_t standing = 0;
  std::int64_t carriedSoFar = 0;
  for (int y = 0; y < rows; ++y) {
    const CellRun *run = runs + runRows[y], *runsEnd = runs + runRows[y + 1];
    const CellRun *base = under + underRows[y], *underEnd = under + underRows[y + 1];
    std::uint8_t* mark = supported + runRows[y];
    std::size_t rowStanding = 0;
    for (; run != runsEnd; ++run, ++mark) {
      while (base != underEnd && base->last < run->first) ++base;
      int carried = 0;
      for (const CellRun* next = base; next != underEnd && next->first <= run->last; ++next)
        carried += SharedCells(*run, *next);
      *mark = carried > 0;
      rowStanding += carried > 0;
      carriedSoFar += carried;
    }
    standing += rowStanding;
    if (rowStanding != runRows[y + 1] - runRows[y]) unheldRows_.push_back(y);
  }
  // The rows the layer below lacks carry nothing.
  std::fill(supported_.begin() + static_cast<std::ptrdiff_t>(runRows[rows]), supported_.end(), 0);
  for (int y = rows; y < layer.Rows(); ++y) {
    if (runRows[y + 1] != runRows[y]) unheldRows_.push_back(y);
  }
  carriedCells = carriedSoFar;
  return standing;
}

// Marks the runs of row `to` that touch a standing run of row `from`, walking
// the two rows side by side: whichever run ends first steps on (both when
// they end together), as it cannot meet any later run of the other row.
// Returns how many it marked.
std::size_t IslandFinder::MarkRunsTouchingStanding(const LayerRuns& layer, int from, int to) {
  const CellRun* runs = layer.AllRuns().data();
  std::size_t i = layer.RunIndex(to), j = layer.RunIndex(from), marked = 0;
  const std::size_t toEnd = layer.RunIndex(to + 1), fromEnd = layer.RunIndex(from + 1);
  while (i < toEnd && j < fromEnd) {
    const CellRun run = runs[i], other = runs[j];
    if (!supported_[i] && supported_[j] && Overlap(run, other)) {
      supported_[i] = 1;
      ++marked;
    }
    i += run.last <= other.last;
    j += other.last <= run.last;
  }
  return marked;
}

// A run touching a standing run stands too. One sweep up the rows that have
// runs not standing and one down them settle most layers whole, an overhang
// leaning on the rows beside it; a region such a pair of sweeps misses is
// left to the union-find. Returns how many runs the sweeps marked.
std::size_t IslandFinder::SpreadSupport(const LayerRuns& layer) {
  std::size_t marked = 0;
  for (const int y : unheldRows_) {
    if (y > 0) marked += MarkRunsTouchingStanding(layer, y - 1, y);
  }
  for (auto row = unheldRows_.rbegin(); row != unheldRows_.rend(); ++row) {
    if (*row + 1 < layer.Rows()) marked += MarkRunsTouchingStanding(layer, *row + 1, *row);
  }
  return marked;
}

// Joins the runs of each row and the next that share a column, walking the
// two rows side by side as MarkRunsTouchingStanding does. Then every run's
// parent points at its region's root, and each root holds whether any run of
// its region stands.
void IslandFinder::JoinRegions(const LayerRuns& layer) {
  const CellRun* runs = layer.AllRuns().data();
  for (int y = 0; y + 1 < layer.Rows(); ++y) {
    auto i = static_cast<std::uint32_t>(layer.RunIndex(y)),
         j = static_cast<std::uint32_t>(layer.RunIndex(y + 1));
    const std::uint32_t upperEnd = j, lowerEnd = static_cast<std::uint32_t>(layer.RunIndex(y + 2));
    while (i < upperEnd && j < lowerEnd) {
      const CellRun upper = runs[i], lower = runs[j];
      if (Overlap(upper, lower)) Join(i, j);
      i += upper.last <= lower.last;
      j += lower.last <= upper.last;
    }
  }
  // A run's parent never has a higher index, so going up the runs in order
  // finds each parent already pointing at its root: one step a run flattens
  // every tree. A root comes before the rest of its region, so its own mark
  // has been read before any other run adds to it.
  for (std::uint32_t run = 0; run < parent_.size(); ++run) {
    const std::uint32_t root = parent_[parent_[run]];
    parent_[run] = root;
    supported_[root] |= supported_[run];
  }
}

LayerSupport IslandFinder::Find(const LayerRuns& below, const LayerRuns& layer) {
  const std::size_t runCount = layer.AllRuns().size();
  supported_.resize(runCount);
  LayerSupport support;
  support.islandRun.assign(runCount, false);
  if (SameCells(below, layer)) return support;
  std::int64_t carriedCells = 0;
  const std::size_t standing = MarkSupportedRuns(below, layer, carriedCells);
  support.unsupported = layer.Count() - carriedCells;
  // Most layers of a solid stand on the one below run by run, or lean on
  // runs that do: no region can be an island, so the regions need not be found.
  if (standing == runCount || standing + SpreadSupport(layer) == runCount) return support;
  parent_.resize(runCount);
  std::iota(parent_.begin(), parent_.end(), 0u);
  JoinRegions(layer);
  ListIslands(layer, support);
  support.islands = static_cast<int>(support.islandList.size());
  return support;
}

// Two walks over the runs in AllRuns order: the first marks and sizes each
// island (its root, being its first run, opens it), the second lists the
// runs of each island together.
void IslandFinder::ListIslands(const LayerRuns& layer, LayerSupport& support) {
  islandOf_.resize(parent_.size());
  std::vector<Island>& islands = support.islandList;
  const CellRun* runs = layer.AllRuns().data();
  for (int y = 0; y < layer.Rows(); ++y) {
    const std::size_t rowEnd = layer.RunIndex(y + 1);
    for (std::size_t run = layer.RunIndex(y); run < rowEnd; ++run) {
      const std::uint32_t root = parent_[run];
      if (supported_[root]) continue;
      support.islandRun[run] = true;
      const CellRun& cells = runs[run];
      if (root == run) {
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
  }
  if (islands.empty()) return;
  std::uint32_t listed = 0;
  listCursor_.resize(islands.size());
  for (std::size_t i = 0; i < islands.size(); ++i) {
    islands[i].firstListed = listCursor_[i] = listed;
    listed += islands[i].runCount;
  }
  support.islandRuns.resize(listed);
  for (std::uint32_t run = 0; run < parent_.size(); ++run) {
    const std::uint32_t root = parent_[run];
    if (!supported_[root]) support.islandRuns[listCursor_[islandOf_[root]]++] = run;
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
