// The names of the files a slicing run puts in its output folder: the layer
// and islands images, the four views and the summary. A folder's earlier
// files of these names belong to the run that wrote them.
#pragma once

#include <array>
#include <string>

namespace stlprep {

// The views in the order top, layer, wireframe, stack.
inline constexpr std::array<const char*, 4> kViewFileNames = {"top.png", "layer.png", "wireframe.png",
                                                              "stack.png"};
inline constexpr const char* kSummaryFileName = "summary.json";

// Whether `name` is one a run writes: a view, the summary, or the
// LayerFileName or IslandFileName of some layer ("layer-0057.png", but not
// "layer-57.png" or "layer-0057.png.bak").
bool IsSliceFileName(const std::string& name);

}  // namespace stlprep
