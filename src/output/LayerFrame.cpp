// The placement arithmetic: offsets in millimetres become pixels rounded to
// nearest, ties to even; centring halves the room left beside the part.
#include "output/LayerFrame.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace stlprep {
namespace {

// Far enough off the display that nothing of the part shows, yet an int.
constexpr double kFarestPixel = 4.0 * kMaxDisplayPixels;

int FirstPixel(const std::optional<double>& offset, double pixel, int display, int cells) {
  if (!offset) return (display - cells) / 2;  // the spare pixels' odd one to the right or top
  return static_cast<int>(std::nearbyint(std::clamp(*offset / pixel, -kFarestPixel, kFarestPixel)));
}

}  // namespace

bool FlipsX(ImageMirror mirror) { return mirror == ImageMirror::X || mirror == ImageMirror::XY; }
bool FlipsY(ImageMirror mirror) { return mirror == ImageMirror::Y || mirror == ImageMirror::XY; }

LayerFrame FrameOf(const MachineProfile& machine, int columns, int rows) {
  LayerFrame frame;
  frame.width = machine.displayWidth;
  frame.height = machine.displayHeight;
  frame.left = FirstPixel(machine.offsetX, machine.pixelX, machine.displayWidth, columns);
  frame.bottom = FirstPixel(machine.offsetY, machine.pixelY, machine.displayHeight, rows);
  frame.mirrorX = FlipsX(machine.mirror);
  frame.mirrorY = FlipsY(machine.mirror);
  frame.pixelX = machine.pixelX;
  frame.pixelY = machine.pixelY;
  return frame;
}

}  // namespace stlprep
