// The frame is the placement the build found and the machine's display and
// mirror; nothing is worked out again here.
#include "output/LayerFrame.h"

#include "slicing/DisplayFit.h"

namespace stlprep {

bool FlipsX(ImageMirror mirror) { return mirror == ImageMirror::X || mirror == ImageMirror::XY; }
bool FlipsY(ImageMirror mirror) { return mirror == ImageMirror::Y || mirror == ImageMirror::XY; }

LayerFrame FrameOf(const MachineProfile& machine, const DisplayPlacement& placement) {
  LayerFrame frame;
  frame.width = machine.displayWidth;
  frame.height = machine.displayHeight;
  frame.left = placement.column;
  frame.bottom = placement.row;
  frame.mirrorX = FlipsX(machine.mirror);
  frame.mirrorY = FlipsY(machine.mirror);
  frame.pixelX = machine.pixelX;
  frame.pixelY = machine.pixelY;
  return frame;
}

}  // namespace stlprep
