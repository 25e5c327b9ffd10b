// A layer machine as a true-size build needs it: the display in pixels, the
// pixel size and layer height in millimetres, the image mirror, the part's
// place on the display and the exposures a print archive records; read from a
// small JSON file and written back in the same form.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/Result.h"

namespace stlprep {

// How the machine shows an image: None as the layer lies (+X right, +Y up),
// X flipped left to right, Y top to bottom, XY both.
enum class ImageMirror { None, X, Y, XY };

// The most display pixels on a side and the most layers a true-size build takes.
constexpr int kMaxDisplayPixels = 16384;
constexpr int kMaxLayerCount = 16384;

// Plain data; ReadMachineProfile only returns profiles whose values are in range.
struct MachineProfile {
  std::string name;                         // the printer model an archive names
  int displayWidth = 0, displayHeight = 0;  // pixels, 1..kMaxDisplayPixels
  double pixelX = 0, pixelY = 0;            // mm a pixel covers along X and Y, > 0
  double layerHeight = 0;                   // mm, > 0
  ImageMirror mirror = ImageMirror::None;
  // mm from the display's lower-left corner to the lower-left corner of the
  // part's box; the part is centred along an axis whose offset is absent.
  std::optional<double> offsetX, offsetY;
  double exposure = 0, firstExposure = 0;  // seconds, >= 0
  int slowLayers = 0;                      // how many first layers take firstExposure, 0..kMaxLayerCount
};

// Reads the profile file at path. Keys (all numbers in mm or seconds):
//   "name", "displayWidth", "displayHeight", "pixel" or "pixelX" and "pixelY",
//   "layerHeight", "mirror" ("none", "x", "y", "xy"), "offsetX", "offsetY",
//   "exposure", "firstExposure", "slowLayers".
// The display, the pixel size and the layer height are required; the name
// defaults to the file's name without its extension. A file that is not JSON,
// lacks a required key, holds an unknown key or a value out of range is
// refused with one message naming the file, the key and the accepted range.
Result<MachineProfile> ReadMachineProfile(const std::string& path);

// The same reading for a profile's text; fileName stands for the file in
// messages and gives the default name.
Result<MachineProfile> ParseMachineProfile(std::string_view text, const std::string& fileName);

// The profile as the JSON text ReadMachineProfile reads back to an equal profile.
std::string MachineProfileText(const MachineProfile& profile);

// "none", "x", "y", "xy" and back; nullopt for any other word.
const char* ImageMirrorName(ImageMirror mirror);
std::optional<ImageMirror> ImageMirrorFromName(std::string_view name);

}  // namespace stlprep
