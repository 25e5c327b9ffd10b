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

struct BuildHooks {
  // Receives each new Status text (UTF-8); may be empty.
  std::function<void(const std::string&)> status;
  // Called with each finished layer after its views are drawn, in layer
  // order and one call at a time; the layer is only valid during the call.
  // Returning false stops the build after this layer. May be empty.
  std::function<bool(const BitLayer& layer)> layerDone;
};

enum class BuildEnd { Finished, Stopped, Refused };

struct BuildResult {
  BuildEnd end = BuildEnd::Finished;
  int layersBuilt = 0;
  std::string message;  // the refusal, when the extents exceed the grids
};

// "Слой 7 из  120..." for layer 7 of 120.
std::string LayerProgressText(int layerZ, int lastLayer);

// Cuts, fills, cleans and draws layers 1..MaxZ (MaxZ taken once), showing
// LayerProgressText before each layer and kBuildDoneText at the end, or
// kBuildStoppedText when the layer hook stops the run. A model whose extents
// exceed the grids (MaxX above 2000 or MaxY above 2001) is refused before any
// layer is cut: nothing is drawn, the Status text is left alone, and the
// result's message says why.
BuildResult RunBuild(Workspace& ws, const Pictures& pictures, const BuildHooks& hooks);

}  // namespace stlprep
