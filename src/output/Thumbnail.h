// A picture of the part for a print archive's thumbnails: the stacked view
// (Picture4, the pile of layers) scaled to a fixed size.
#pragma once

#include <string>

namespace stlprep {

class PixelImage;

// The picture scaled by one factor along both axes to fill as much of
// `width` x `height` as it can, centred, the rest white, as a 24-bit colour
// PNG. Each thumbnail pixel takes the picture's pixel under its centre.
std::string ThumbnailPng(const PixelImage& picture, int width, int height);

}  // namespace stlprep
