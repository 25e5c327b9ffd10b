// PNG output of both programs: 8-bit greyscale layer bitmaps and 24-bit colour
// views, each written whole or not at all, compressed for speed over size.
#pragma once

#include <cstdint>
#include <string>

#include "model/Result.h"

namespace stlprep {

class PixelImage;

// Writes `height` rows of `width` bytes, top row first, as an 8-bit greyscale
// PNG.
Result<> WriteGreyPng(const std::string& path, int width, int height, const std::uint8_t* pixels);

// Writes the image, top row first, as a 24-bit colour PNG.
Result<> WriteImagePng(const std::string& path, const PixelImage& image);

// `height` rows of `width` pixels of red, green and blue bytes, top row first,
// as a 24-bit colour PNG in memory; empty when libpng refuses them.
std::string EncodeRgbPng(int width, int height, const std::uint8_t* pixels);

}  // namespace stlprep
