// Turning shared edges into shells with an orientation each: the volume of
// every shell, the closed shells it lies in, and so each facet's corner turn.
#include "model/MeshShells.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_pipeline.h>
#include <tbb/parallel_reduce.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <new>
#include <numeric>
#include <utility>

#include "model/FacetChunks.h"
#include "model/SharedEdges.h"
#include "model/ShellNesting.h"
#include "model/Workspace.h"

namespace stlprep {
namespace {

constexpr std::size_t kFacetsPerTask = 4096;

using Vector = std::array<double, 3>;

Vector Difference(const float* a, const float* b) {
  return {static_cast<double>(a[0]) - b[0], static_cast<double>(a[1]) - b[1],
          static_cast<double>(a[2]) - b[2]};
}

// (v2 - v1) x (v3 - v1) of the facet's nine corner coordinates, in double:
// the products of float differences are exact enough that the sign of a
// component is the same on every run and in every caller.
Vector CornerCross(const float* corners) {
  const Vector u = Difference(corners + 3, corners), w = Difference(corners + 6, corners);
  return {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
}

// Six times the signed volume of the tetrahedron from `origin` to the facet,
// positive when the corners turn counter-clockwise seen from outside it.
double SixfoldVolume(const float* corners, const float* origin) {
  const Vector a = Difference(corners, origin), b = Difference(corners + 3, origin),
               c = Difference(corners + 6, origin);
  return a[0] * (b[1] * c[2] - b[2] * c[1]) + a[1] * (b[2] * c[0] - b[0] * c[2]) +
         a[2] * (b[0] * c[1] - b[1] * c[0]);
}

// The shells numbered in the order of their lowest facets, with what the
// facets of each add up to. Summed one facet after another, so the volumes
// come out the same on every run.
struct Shells {
  UnfilledTable<std::int32_t> ofFacet;  // facet i's shell
  UnfilledTable<std::int32_t> firstFacet;
  UnfilledTable<std::uint8_t> faults;   // SharedEdges faults of all its facets
  UnfilledTable<double> sixfoldVolume;  // measured from the first corner of its first facet
};

// A table of `count` zeros written side by side: a model of many shells has
// per-shell tables as large as its per-facet ones, and zeroing them, or taking
// their fresh pages, one at a time on one thread costs more than the work on
// them.
template <class T>
UnfilledTable<T> ZerosTouchedSideBySide(std::size_t count) {
  UnfilledTable<T> zeros(count);
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, count, kFacetsPerTask),
                    [&](const tbb::blocked_range<std::size_t>& part) {
                      std::fill(zeros.begin() + static_cast<std::ptrdiff_t>(part.begin()),
                                zeros.begin() + static_cast<std::ptrdiff_t>(part.end()), T{0});
                    });
  return zeros;
}

// Facet blocks of the numbering, counted and numbered side by side.
std::size_t Blocks(std::size_t facets) { return (facets + kFacetsPerTask - 1) / kFacetsPerTask; }

// The roots (facets that are their shell's lowest, shellOf[i] == i) numbered
// in facet order, in place: each block's roots counted, the blocks' counts
// run up, then each root given its number. `shells.ofFacet` holds shellOf on
// entry.
void NumberRoots(Shells& shells) {
  UnfilledTable<std::int32_t>& of = shells.ofFacet;
  const std::size_t facets = of.size();
  std::vector<std::int32_t> firstNumbers(Blocks(facets) + 1, 0);
  tbb::parallel_for(std::size_t{0}, Blocks(facets), [&](std::size_t block) {
    const std::size_t end = std::min(facets, (block + 1) * kFacetsPerTask);
    std::int32_t roots = 0;
    for (std::size_t i = block * kFacetsPerTask; i < end; ++i) roots += static_cast<std::size_t>(of[i]) == i;
    firstNumbers[block + 1] = roots;
  });
  std::partial_sum(firstNumbers.begin(), firstNumbers.end(), firstNumbers.begin());
  shells.firstFacet = UnfilledTable<std::int32_t>(static_cast<std::size_t>(firstNumbers.back()));
  tbb::parallel_for(std::size_t{0}, Blocks(facets), [&](std::size_t block) {
    const std::size_t end = std::min(facets, (block + 1) * kFacetsPerTask);
    std::int32_t number = firstNumbers[block];
    for (std::size_t i = block * kFacetsPerTask; i < end; ++i) {
      if (static_cast<std::size_t>(of[i]) != i) continue;
      shells.firstFacet[static_cast<std::size_t>(number)] = static_cast<std::int32_t>(i);
      of[i] = number++;
    }
  });
}

// Every other facet takes its root's number. A root now holds its number n
// and is the first facet of shell n; any other facet still holds its root,
// which no facet of this pass rewrites.
void NumberFacets(Shells& shells) {
  UnfilledTable<std::int32_t>& of = shells.ofFacet;
  const std::size_t roots = shells.firstFacet.size();
  auto isRoot = [&](std::size_t i) {
    const auto held = static_cast<std::size_t>(of[i]);
    return held < roots && static_cast<std::size_t>(shells.firstFacet[held]) == i;
  };
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, of.size(), kFacetsPerTask),
                    [&](const tbb::blocked_range<std::size_t>& part) {
                      for (std::size_t i = part.begin(); i < part.end(); ++i) {
                        if (!isRoot(i)) of[i] = of[static_cast<std::size_t>(of[i])];
                      }
                    });
}

// Facets worked out side by side a chunk at a time, then added up in facet
// order: each facet's part of its shell's volume. Beside it, the sign of its
// stored normal along the cross product of its corners, for the count of
// normals against the outside once the shells' turns are known.
constexpr int kChunkFacets = 4096;
constexpr std::size_t kChunksInFlight = 16;

struct VolumeParts {
  // Leaves the parts unwritten: the ring of chunks is made on one thread, and
  // zeroing it there would take its fresh pages one at a time; each chunk
  // writes the parts of its facets before they are added up.
  VolumeParts() {}
  int first = 0;  // facet, from 1
  int count = 0;
  std::array<double, kChunkFacets> sixfold;
};

void WorkOut(const Workspace& ws, const Shells& shells, VolumeParts& parts, std::int8_t* normalAlong) {
  const float* corners = ws.FacetVertices(1);
  for (int k = 0; k < parts.count; ++k) {
    const int facet = parts.first + k;
    const auto i = static_cast<std::size_t>(facet - 1);
    const auto first =
        static_cast<std::size_t>(shells.firstFacet[static_cast<std::size_t>(shells.ofFacet[i])]);
    parts.sixfold[k] = SixfoldVolume(corners + 9 * i, corners + 9 * first);
    const Vector cross = CornerCross(ws.FacetVertices(facet));
    double along = 0;
    for (int c = 0; c < 3; ++c) along += cross[c] * ws.Facets(facet, kNormalRow, kX + c);
    normalAlong[i] = static_cast<std::int8_t>((along > 0) - (along < 0));
  }
}

// Each run of facets of one shell added to it, the volume in a register and
// added facet by facet in facet order.
void AddUp(const VolumeParts& parts, const std::uint8_t* facetFaults, Shells& shells) {
  const std::int32_t* of = shells.ofFacet.data() + (parts.first - 1);
  const std::uint8_t* faults = facetFaults + (parts.first - 1);
  for (int k = 0; k < parts.count;) {
    const std::int32_t shell = of[k];
    const auto s = static_cast<std::size_t>(shell);
    double volume = shells.sixfoldVolume[s];
    std::uint8_t runFaults = 0;
    for (; k < parts.count && of[k] == shell; ++k) {
      volume += parts.sixfold[k];
      runFaults |= faults[k];
    }
    shells.sixfoldVolume[s] = volume;
    shells.faults[s] |= runFaults;
  }
}

void SumShells(const Workspace& ws, const SharedEdges& shared, Shells& shells, std::int8_t* normalAlong) {
  const std::size_t count = shells.firstFacet.size();
  shells.faults = ZerosTouchedSideBySide<std::uint8_t>(count);
  shells.sixfoldVolume = ZerosTouchedSideBySide<double>(count);
  const int facets = static_cast<int>(shells.ofFacet.size());
  FacetChunks<VolumeParts> chunks(
      facets, kChunkFacets, std::min(kChunksInFlight, static_cast<std::size_t>(facets / kChunkFacets + 1)));
  auto next = [&](tbb::flow_control& control) {
    VolumeParts* parts = chunks.Next();
    if (parts == nullptr) control.stop();
    return parts;
  };
  auto workOut = [&](VolumeParts* parts) {
    WorkOut(ws, shells, *parts, normalAlong);
    return parts;
  };
  auto addUp = [&](VolumeParts* parts) { AddUp(*parts, shared.faults.data(), shells); };
  tbb::parallel_pipeline(
      chunks.Slots(), tbb::make_filter<void, VolumeParts*>(tbb::filter_mode::serial_in_order, next) &
                          tbb::make_filter<VolumeParts*, VolumeParts*>(tbb::filter_mode::parallel, workOut) &
                          tbb::make_filter<VolumeParts*, void>(tbb::filter_mode::serial_in_order, addUp));
}

// The shells of the shared edges, their sums, and each facet's normal sign.
Shells NumberShells(const Workspace& ws, SharedEdges& shared, std::int8_t* normalAlong) {
  Shells shells;
  shells.ofFacet = std::move(shared.shellOf);
  NumberRoots(shells);
  NumberFacets(shells);
  SumShells(ws, shared, shells, normalAlong);
  return shells;
}

bool Closed(const Shells& shells, std::size_t s) { return (shells.faults[s] & kUnsharedEdge) == 0; }
bool Ordered(const Shells& shells, std::size_t s) {
  return shells.faults[s] == 0 && shells.sixfoldVolume[s] != 0;
}

// Whether each shell bounds a cavity: lies inside an odd number of the other
// closed shells; asked of the ordered shells only.
std::vector<std::uint8_t> Cavities(const float* corners, const Shells& shells) {
  const std::size_t count = shells.firstFacet.size();
  std::vector<std::uint8_t> closed(count), ordered(count);
  for (std::size_t s = 0; s < count; ++s) {
    closed[s] = Closed(shells, s);
    ordered[s] = Ordered(shells, s);
  }
  return InsideOddlyMany({corners, shells.ofFacet, shells.firstFacet, closed}, ordered);
}

// +1 or -1 for each shell whose corner order tells its outside, else 0. A
// shell can only lie inside another closed shell: with fewer than two
// closed shells no shell is a cavity.
UnfilledTable<std::int8_t> ShellTurns(const float* corners, const Shells& shells) {
  const std::size_t count = shells.firstFacet.size();
  int closedShells = 0;
  for (std::size_t s = 0; s < count && closedShells < 2; ++s) closedShells += Closed(shells, s) ? 1 : 0;
  const std::vector<std::uint8_t> cavity =
      closedShells > 1 ? Cavities(corners, shells) : std::vector<std::uint8_t>();
  UnfilledTable<std::int8_t> turns(count);
  tbb::parallel_for(
      tbb::blocked_range<std::size_t>(0, count, kFacetsPerTask),
      [&](const tbb::blocked_range<std::size_t>& part) {
        for (std::size_t s = part.begin(); s < part.end(); ++s) {
          const bool positive = shells.sixfoldVolume[s] > 0;
          const bool inCavity = !cavity.empty() && cavity[s] != 0;
          turns[s] = static_cast<std::int8_t>(!Ordered(shells, s) ? 0 : positive != inCavity ? +1 : -1);
        }
      });
  return turns;
}

// Each facet's turn, its shell's, in place of the sign of its normal along its
// corners' cross product; the count of facets whose normal points against
// the outside their corners turn to.
std::int64_t TurnFacets(const Shells& shells, const UnfilledTable<std::int8_t>& shellTurns,
                        std::int8_t* turns) {
  return tbb::parallel_reduce(
      tbb::blocked_range<std::size_t>(0, shells.ofFacet.size(), kFacetsPerTask), std::int64_t{0},
      [&](const tbb::blocked_range<std::size_t>& part, std::int64_t against) {
        for (std::size_t i = part.begin(); i < part.end(); ++i) {
          const std::int8_t turn = shellTurns[static_cast<std::size_t>(shells.ofFacet[i])];
          against += turn != 0 && turns[i] == -turn ? 1 : 0;
          turns[i] = turn;
        }
        return against;
      },
      std::plus<>());
}

}  // namespace

void FindShells(Workspace& ws) {
  ws.Shells = MeshShells{};
  const float* corners = ws.FacetVertices(1);
  try {
    SharedEdges shared = FindSharedEdges(corners, ws.FacetCount);
    MeshShells found;
    found.turns_ = UnfilledTable<std::int8_t>(shared.shellOf.size());
    const Shells shells = NumberShells(ws, shared, found.turns_.data());
    const UnfilledTable<std::int8_t> shellTurns = ShellTurns(corners, shells);
    MeshFacts facts;
    facts.normalsAgainstOutside = TurnFacets(shells, shellTurns, found.turns_.data());
    facts.shells = static_cast<std::int64_t>(shells.firstFacet.size());
    facts.unsharedEdges = shared.unsharedEdges;
    facts.sameWayEdges = shared.sameWayEdges;
    for (std::size_t s = 0; s < shellTurns.size(); ++s)
      facts.volume += shellTurns[s] * shells.sixfoldVolume[s];
    facts.volume /= 6;
    facts.volumeMm3 = facts.volume * ws.FileUnit * ws.FileUnit * ws.FileUnit;
    found.facts_ = facts;
    ws.Shells = std::move(found);
  } catch (const std::bad_alloc&) {
    // Without the memory for the analysis the stored normals decide, as they
    // would for a mesh whose corners tell nothing.
  }
}

int OutwardSignX(const Workspace& ws, int facet) {
  if (const int turn = ws.Shells.CornerTurn(facet); turn != 0) {
    const double crossX = CornerCross(ws.FacetVertices(facet))[0];
    if (crossX != 0) return crossX > 0 ? turn : -turn;
  }
  const float normalX = ws.Facets(facet, kNormalRow, kX);
  return (normalX > 0) - (normalX < 0);
}

}  // namespace stlprep
