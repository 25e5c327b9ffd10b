// Turning shared edges into shells with an orientation each: the volume of
// every shell, the closed shells it lies in, and so each facet's corner turn.
#include "model/MeshShells.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_reduce.h>
#include <tbb/parallel_scan.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <new>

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
  std::vector<std::int32_t> ofFacet;  // facet i's shell
  std::vector<std::int32_t> firstFacet;
  std::vector<std::uint8_t> faults;   // SharedEdges faults of all its facets
  std::vector<double> sixfoldVolume;  // measured from the first corner of its first facet
};

// The roots (facets that are their shell's lowest) numbered by a running
// count in facet order, side by side; then every other facet takes its root's
// number.
void NumberRoots(const SharedEdges& shared, Shells& shells) {
  const std::size_t facets = shared.shellOf.size();
  auto isRoot = [&](std::size_t i) { return static_cast<std::size_t>(shared.shellOf[i]) == i; };
  const std::int32_t roots = tbb::parallel_scan(
      tbb::blocked_range<std::size_t>(0, facets, kFacetsPerTask), std::int32_t{0},
      [&](const tbb::blocked_range<std::size_t>& part, std::int32_t count, bool final) {
        for (std::size_t i = part.begin(); i < part.end(); ++i) {
          if (!isRoot(i)) continue;
          if (final) shells.ofFacet[i] = count;
          ++count;
        }
        return count;
      },
      std::plus<>());
  shells.firstFacet.resize(static_cast<std::size_t>(roots));
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, facets, kFacetsPerTask),
                    [&](const tbb::blocked_range<std::size_t>& part) {
                      for (std::size_t i = part.begin(); i < part.end(); ++i) {
                        if (isRoot(i)) {
                          shells.firstFacet[static_cast<std::size_t>(shells.ofFacet[i])] =
                              static_cast<std::int32_t>(i);
                        } else {
                          shells.ofFacet[i] = shells.ofFacet[static_cast<std::size_t>(shared.shellOf[i])];
                        }
                      }
                    });
}

Shells NumberShells(const float* corners, const SharedEdges& shared) {
  Shells shells;
  const std::size_t facets = shared.shellOf.size();
  shells.ofFacet.resize(facets);
  NumberRoots(shared, shells);
  // Each facet's part worked out side by side, then added up in facet order.
  const auto parts = std::make_unique_for_overwrite<double[]>(facets);  // every one written below
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, facets, kFacetsPerTask),
                    [&](const tbb::blocked_range<std::size_t>& part) {
                      for (std::size_t i = part.begin(); i < part.end(); ++i) {
                        const auto first = static_cast<std::size_t>(shared.shellOf[i]);
                        parts[i] = SixfoldVolume(corners + 9 * i, corners + 9 * first);
                      }
                    });
  shells.faults.assign(shells.firstFacet.size(), 0);
  shells.sixfoldVolume.assign(shells.firstFacet.size(), 0.0);
  for (std::size_t i = 0; i < facets; ++i) {
    const auto s = static_cast<std::size_t>(shells.ofFacet[i]);
    shells.faults[s] |= shared.faults[i];
    shells.sixfoldVolume[s] += parts[i];
  }
  return shells;
}

// +1 or -1 for each shell whose corner order tells its outside, else 0.
std::vector<std::int8_t> ShellTurns(const float* corners, const Shells& shells) {
  const std::size_t count = shells.firstFacet.size();
  std::vector<std::uint8_t> closed(count), ordered(count);
  for (std::size_t s = 0; s < count; ++s) {
    closed[s] = (shells.faults[s] & kUnsharedEdge) == 0;
    ordered[s] = shells.faults[s] == 0 && shells.sixfoldVolume[s] != 0;
  }
  // A shell can only lie inside another closed shell.
  const bool nested = std::count(closed.begin(), closed.end(), 1) > 1;
  const std::vector<std::uint8_t> cavity =
      nested ? InsideOddlyMany({corners, shells.ofFacet, shells.firstFacet, closed}, ordered)
             : std::vector<std::uint8_t>(count, 0);
  std::vector<std::int8_t> turns(count, 0);
  for (std::size_t s = 0; s < count; ++s) {
    if (!ordered[s]) continue;
    const bool positive = shells.sixfoldVolume[s] > 0;
    turns[s] = static_cast<std::int8_t>(positive != (cavity[s] != 0) ? +1 : -1);
  }
  return turns;
}

std::int64_t NormalsAgainstOutside(const Workspace& ws, const std::vector<std::int8_t>& turns) {
  return tbb::parallel_reduce(
      tbb::blocked_range<std::size_t>(0, turns.size(), kFacetsPerTask), std::int64_t{0},
      [&](const tbb::blocked_range<std::size_t>& part, std::int64_t against) {
        for (std::size_t i = part.begin(); i < part.end(); ++i) {
          if (turns[i] == 0) continue;
          const int facet = static_cast<int>(i) + 1;
          const Vector cross = CornerCross(ws.FacetVertices(facet));
          double along = 0;
          for (int c = 0; c < 3; ++c) along += cross[c] * ws.Facets(facet, kNormalRow, kX + c);
          against += along * turns[i] < 0 ? 1 : 0;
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
    const SharedEdges shared = FindSharedEdges(corners, ws.FacetCount);
    const Shells shells = NumberShells(corners, shared);
    const std::vector<std::int8_t> shellTurns = ShellTurns(corners, shells);
    MeshShells found;
    found.turns_.resize(shells.ofFacet.size());
    tbb::parallel_for(std::size_t{0}, shells.ofFacet.size(), [&](std::size_t i) {
      found.turns_[i] = shellTurns[static_cast<std::size_t>(shells.ofFacet[i])];
    });
    MeshFacts facts;
    facts.shells = static_cast<std::int64_t>(shells.firstFacet.size());
    facts.unsharedEdges = shared.unsharedEdges;
    facts.sameWayEdges = shared.sameWayEdges;
    for (std::size_t s = 0; s < shellTurns.size(); ++s)
      facts.volume += shellTurns[s] * shells.sixfoldVolume[s];
    facts.volume /= 6;
    facts.volumeMm3 = facts.volume * ws.FileUnit * ws.FileUnit * ws.FileUnit;
    facts.normalsAgainstOutside = NormalsAgainstOutside(ws, found.turns_);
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
