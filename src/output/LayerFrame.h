// Where a true-size layer lands on a machine's display: the display's size,
// the pixel of the layer's first cell, the mirror the machine needs and the
// pixel size its images record.
#pragma once

#include "model/MachineProfile.h"

namespace stlprep {

struct DisplayPlacement;

// Display column c counts from the left, display row r from the bottom, as
// the part lies seen from above (+X right, +Y up): cell (x, y) of the layer
// is display pixel (left + x, bottom + y). The mirror is then applied to the
// whole image, so the placement says where the part stands whatever the
// machine's mirror.
struct LayerFrame {
  int width = 0, height = 0;  // display pixels
  int left = 0, bottom = 0;
  bool mirrorX = false, mirrorY = false;
  double pixelX = 0, pixelY = 0;  // mm
};

// Whether the machine's images are flipped left to right, and top to bottom.
bool FlipsX(ImageMirror mirror);
bool FlipsY(ImageMirror mirror);

// The frame of the layers of a build placed on the machine's display
// (PlaceOnDisplay).
LayerFrame FrameOf(const MachineProfile& machine, const DisplayPlacement& placement);

}  // namespace stlprep
