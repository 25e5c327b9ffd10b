// A machine profile for tests and benchmarks: the display and pixel size
// asked for, 0.05 mm layers, no mirror, the part centred, and exposures of
// 2.5 s with the first 4 layers at 30 s.
#pragma once

#include "model/MachineProfile.h"

namespace stlprep::support {

inline MachineProfile TestMachine(int width, int height, double pixel) {
  MachineProfile machine;
  machine.name = "test " + std::to_string(width) + "x" + std::to_string(height);
  machine.displayWidth = width;
  machine.displayHeight = height;
  machine.pixelX = machine.pixelY = pixel;
  machine.layerHeight = 0.05;
  machine.exposure = 2.5;
  machine.firstExposure = 30;
  machine.slowLayers = 4;
  return machine;
}

}  // namespace stlprep::support
