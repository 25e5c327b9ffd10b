// The whole pipeline on raw bytes: the first byte picks a transform, the
// second a small resolution, the rest is the model; read, fit, preview,
// transform, fit, preview and a full build at that resolution.
#include <cmath>
#include <span>
#include <string>

#include "FuzzCheck.h"
#include "model/FitZone.h"
#include "model/Resolution.h"
#include "model/StlReader.h"
#include "model/Transforms.h"
#include "model/Workspace.h"
#include "preview/ModelPreview.h"
#include "preview/Pictures.h"
#include "preview/RasterSurface.h"
#include "slicing/BitLayer.h"
#include "slicing/BuildRun.h"
#include "slicing/LayerViewsSink.h"
#include "support/WindowSurfaces.h"

namespace stlprep::fuzz {
namespace {

constexpr std::size_t kControlBytes = 2;
constexpr int kMostResolution = 12;  // layers stay few, so an input takes milliseconds

// Resolutions from 1 to kMostResolution, every other one with a half.
std::string ResolutionText(std::uint8_t control) {
  const int whole = 1 + control % kMostResolution;
  return std::to_string(whole) +
         ((control / kMostResolution) % 2 == 1 && whole < kMostResolution ? ",5" : "");
}

struct Session {
  Workspace ws;
  support::WindowSurfaces surfaces;
};

// After a fit: every vertex in the zone and the maxima its whole extents.
void RequireFitted(const Workspace& ws, double resolution) {
  for (int vertex = 0; vertex < 3 * ws.FacetCount; ++vertex) {
    for (int axis = 0; axis < 3; ++axis) {
      const float value = ws.FacetVertices(1)[3 * vertex + axis];
      Require(value >= 0 && value <= resolution, "a fitted vertex lies in the zone");
    }
  }
  for (double extent : {ws.MaxX, ws.MaxY, ws.MaxZ}) {
    Require(extent >= 0 && extent <= resolution && extent == std::floor(extent), "a fitted extent is whole");
  }
  Require(ws.MinX == 0 && ws.MinY == 0 && ws.MinZ == 0, "a fitted model starts at the origin");
}

}  // namespace
}  // namespace stlprep::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace stlprep;
  using namespace stlprep::fuzz;
  if (size < kControlBytes) return 0;
  static Session session;
  Workspace& ws = session.ws;
  const StlReadResult read =
      ReadStlBytes(ws, std::as_bytes(std::span(data + kControlBytes, size - kControlBytes)), "input.stl");
  if (!read.Ok()) return 0;
  const Result<AcceptedResolution> resolution = SetResolution(ws, ResolutionText(data[1]));
  Require(resolution.Ok(), "the resolution is taken");
  FitZone(ws);
  RequireFitted(ws, resolution.Value().value);
  Show3D(ws, session.surfaces.pictures);
  if (data[0] < std::size(kAllTransforms)) {
    ApplyTransform(ws, kAllTransforms[data[0]]);
    FitZone(ws);
    RequireFitted(ws, resolution.Value().value);
    Show3D(ws, session.surfaces.pictures);
  }
  int layers = 0;
  LayerViewsSink views(ws, session.surfaces.pictures);
  LayerCallbacks hooks;
  hooks.inOrder = [&](const BitLayer& layer) {
    Require(layer.LayerZ() == ++layers, "layers come in order");
    return true;
  };
  const BuildResult build = RunBuild(ws, {&views, &hooks});
  Require(build.Value().end == BuildEnd::Finished, "a small zone is built to the end");
  Require(build.Value().layersBuilt == layers && layers == static_cast<int>(ws.MaxZ), "every layer is built");
  return 0;
}
