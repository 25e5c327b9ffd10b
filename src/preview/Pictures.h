// The four drawing surfaces of a session and their pixel sizes in the window:
// top view, layer view, wireframe, stacked layers.
#pragma once

#include "preview/DrawingSurface.h"

namespace stlprep {

struct Pictures {
  DrawingSurface& Picture1;  // top view of the model
  DrawingSurface& Picture2;  // top view of the current layer
  DrawingSurface& Picture3;  // axonometric wireframe
  DrawingSurface& Picture4;  // stacked layers
};

struct PixelSize {
  int width;
  int height;
};

constexpr PixelSize kPicture1Size{249, 247};
constexpr PixelSize kPicture2Size{256, 248};
constexpr PixelSize kPicture3Size{249, 249};
constexpr PixelSize kPicture4Size{257, 249};

}  // namespace stlprep
