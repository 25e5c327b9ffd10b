// The pixel surface's lines and triangle outlines: each end mapped to its
// pixel cell and the pixels between walked by the line rule.
#pragma once

#include <span>

#include "preview/DrawingSurface.h"
#include "preview/PixelImage.h"
#include "preview/ShortLines.h"

namespace stlprep {

// A line from `from` to `to`, user points mapped as the image maps them:
// each end's cell is the one PixelImage::Plot sets for it, and the pixels
// between the two cells are those CellLine.h walks. Only pixels on the image
// are set; a line far outside costs no more than the image is wide or high,
// and what it sets inside is what it would set on a larger image. A line
// with a non-finite end sets nothing. `shortLines` is the image width's.
void DrawLine(PixelImage& image, const ShortLines& shortLines, UserPoint from, UserPoint to, Colour colour);

// Equals DrawingSurface::Outlines' default, the three DrawLine calls of each
// triangle in order, pixel for pixel; a small outline (corners on the image,
// edges short) is drawn without a test per end or a walk, with SSE2 where
// the build has it.
void DrawOutlines(PixelImage& image, const ShortLines& shortLines, std::span<const Triangle> triangles,
                  Colour colour);

}  // namespace stlprep
