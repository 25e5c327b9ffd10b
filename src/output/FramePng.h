// A true-size layer as the machine shows it: an 8-bit greyscale PNG of the
// whole display, the layer's cells placed and mirrored as its frame says,
// 255 filled, 0 empty, and the pixel size recorded (pHYs).
#pragma once

#include <string>

namespace stlprep {

class LayerRuns;
struct LayerFrame;

// The whole file, encoded straight from the layer's runs: the cost follows
// the runs and the display's rows, never its pixels, so a mostly empty 4K
// frame takes microseconds. Cells that fall off the display are left out.
// Reads only its arguments, so threads may encode layers side by side. Empty
// when the display has no pixels.
std::string EncodeFramePng(const LayerFrame& frame, const LayerRuns& layer);

}  // namespace stlprep
