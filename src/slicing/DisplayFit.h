// Whether a model fitted at true size fits its machine, and where it stands:
// its pixels on the display, its layers within the layer limit.
#pragma once

#include "model/Result.h"

namespace stlprep {

class Workspace;

// The display pixel that the model's cell (0, 0) falls on, counted from the
// display's lower-left corner (+X right, +Y up) before the image mirror, and
// the columns and rows of the model (MaxX + 1 by MaxY + 1).
struct DisplayPlacement {
  int column = 0, row = 0;
  int columns = 0, rows = 0;
};

// For a workspace fitted with a Machine: centred along an axis without an
// offset (the spare pixels' odd one to the right or top), else moved by the
// offset rounded to whole pixels. A model that leaves the display, or needs
// more than kMaxLayerCount layers, is refused with a message naming the
// axis, by how much it is too large and what would fit.
Result<DisplayPlacement> PlaceOnDisplay(const Workspace& ws);

}  // namespace stlprep
