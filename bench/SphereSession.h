// The session the build benchmarks share: a 150000-facet closed sphere in one
// workspace, fitted at the resolution asked for, and the window's surfaces.
#pragma once

#include <sys/resource.h>

#include <string>

#include "model/FitZone.h"
#include "model/Workspace.h"
#include "preview/Pictures.h"
#include "preview/RasterSurface.h"
#include "support/Shapes.h"
#include "support/WindowSurfaces.h"

namespace stlprep::bench {

// 2 * 250 * (301 - 1) = 150000 facets, the table's capacity.
constexpr int kSphereRings = 301;
constexpr int kSphereSegments = 250;

inline support::Mesh SphereMesh() {
  return support::MakeSphere({0, 0, 0}, 50, kSphereRings, kSphereSegments);
}

// The workspace's model fitted afresh at `resolution` cells.
inline Workspace& FittedAt(Workspace& ws, int resolution) {
  ws.ResX = ws.ResY = ws.ResZ = std::to_string(resolution);
  FitZone(ws);
  return ws;
}

// Made once: a fresh table per benchmark would only measure the allocation.
// Each call fits the table at `resolution` afresh.
inline Workspace& SphereWorkspace(int resolution) {
  static Workspace* ws = [] {
    auto* made = new Workspace;
    support::PutMesh(*made, SphereMesh());
    return made;
  }();
  return FittedAt(*ws, resolution);
}

using support::WindowSurfaces;

// The process's largest resident size so far.
inline double PeakMemoryMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
}

}  // namespace stlprep::bench
