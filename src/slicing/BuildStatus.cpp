// The progress texts of a build.
#include "slicing/BuildStatus.h"

#include "slicing/BitLayer.h"

namespace stlprep {
namespace {

// A whole number as text: a blank where a minus would stand, then the digits.
std::string NumberText(int n) { return (n >= 0 ? " " : "") + std::to_string(n); }

}  // namespace

std::string LayerProgressText(int layerZ, int lastLayer) {
  return "Слой" + NumberText(layerZ) + " из " + NumberText(lastLayer) + "...";
}

bool BuildStatus::LayerInOrder(const BitLayer& layer, int) {
  show_(LayerProgressText(layer.LayerZ(), lastLayer_));
  return true;
}

void BuildStatus::Close(BuildEnd end) {
  show_(end == BuildEnd::Stopped ? kBuildStoppedText : kBuildDoneText);
}

}  // namespace stlprep
