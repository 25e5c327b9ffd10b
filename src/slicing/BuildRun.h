// The layer build run: every layer from 1 to MaxZ cut, filled, cleaned and
// drawn on the layer view and the stacked view, with progress as Status text.
#pragma once

#include <functional>
#include <string>

namespace stlprep {

class BitLayer;
class Workspace;
struct Pictures;

inline constexpr const char* kBuildDoneText = "Готово";
inline constexpr const char* kBuildStoppedText = "Остановлено";

// The fast build runs its hooks on its own threads: `status` and `layerDone`
// one call at a time and in layer order, `layerBuilt` on several at once.
struct BuildHooks {
  // Receives each new Status text (UTF-8); may be empty.
  std::function<void(const std::string&)> status;
  // Called with each finished layer after its views are drawn, in layer
  // order and one call at a time; the layer is only valid during the call.
  // Returning false stops the build after this layer. May be empty.
  std::function<bool(const BitLayer& layer)> layerDone;
  // Called with each layer as soon as its cells are known and before
  // layerDone sees it; in the fast build on the thread that cut it, for
  // several layers at once and in no set order, and also for layers cut
  // ahead of a stop that are never delivered. For work on a layer that needs
  // no order; it must leave the pictures alone. May be empty.
  std::function<void(const BitLayer& layer)> layerBuilt;
};

enum class BuildMethod {
  // Layerize, FillLayer, CleanLayer and DrawLayerViews, one layer after the
  // other in the workspace's CrossGrid and FillGrid.
  Reference,
  // The same layers and pictures to the bit: layers cut side by side, each in
  // scratch of its own, and handed on in layer order. CrossGrid and FillGrid
  // are left as they were; LayerZ ends on the last layer, as in the reference.
  Fast,
};

struct BuildSettings {
  BuildMethod method = BuildMethod::Reference;
  int threads = 0;  // threads of the fast build; 0 or less takes every core
};

enum class BuildEnd { Finished, Stopped, Refused };

struct BuildResult {
  BuildEnd end = BuildEnd::Finished;
  int layersBuilt = 0;
  std::string message;  // the refusal, when the extents exceed the grids
};

// The number of the last layer a build of a model fitted to MaxZ cuts:
// floor(MaxZ), none below 1.
int LastLayerOf(double maxZ);

// "Слой 7 из  120..." for layer 7 of 120.
std::string LayerProgressText(int layerZ, int lastLayer);

// Cuts, fills, cleans and draws layers 1..MaxZ (MaxZ taken once), showing
// LayerProgressText before each layer's drawing and kBuildDoneText at the
// end, or kBuildStoppedText when the layer hook stops the run. A model whose
// extents exceed the grids (fitted to R cells, MaxX above 2000 or MaxY above
// 2001) or, fitted at true size, its machine (PlaceOnDisplay) is refused
// before any layer is cut: nothing is drawn, the Status text is left alone,
// and the result's message says why. The reference build first sizes
// CrossGrid and FillGrid to the build (BuildGridCells).
BuildResult RunBuild(Workspace& ws, const Pictures& pictures, const BuildHooks& hooks,
                     const BuildSettings& settings = {});

}  // namespace stlprep
