// The progress texts of a build.
#include "slicing/BuildStatus.h"

#include "slicing/BitLayer.h"

namespace stlprep {
namespace {

// A whole number as text: a blank where a minus would stand, then the digits.
// Appended, not prefixed: GCC 12 at -O3 warns falsely of overlapping copies
// in a literal + string.
std::string NumberText(int n) {
  std::string text = n >= 0 ? " " : "";
  text += std::to_string(n);
  return text;
}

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
