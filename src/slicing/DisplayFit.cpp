// Placing a true-size model on its machine's display: the pixels it covers
// from its extents, the offset or the centring, and the refusals in the
// user's millimetres.
#include "slicing/DisplayFit.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "model/Plural.h"
#include "model/Workspace.h"

namespace stlprep {
namespace {

// The three forms follow Russian counting, as in 1 пиксель, 2 пикселя, 5 пикселей; the English
// nouns need two.
constexpr RussianNoun kPixelsRu{"пиксель", "пикселя", "пикселей"};
constexpr EnglishNoun kPixelsEn{"pixel", "pixels"};
constexpr RussianNoun kLayersRu{"слой", "слоя", "слоёв"};
constexpr EnglishNoun kLayersEn{"layer", "layers"};

// Millimetres to three places at most, trailing zeros dropped, whatever the
// locale: "134.4", "5.6", "80".
std::string Millimetres(double mm) {
  char text[64];
  auto end = std::to_chars(text, text + sizeof text, mm, std::chars_format::fixed, 3).ptr;
  // to_chars writes no terminating null, so the string is cut at the end pointer it returned.
  std::string digits(text, end);
  while (digits.back() == '0') digits.pop_back();
  // Three places are printed even for a whole number, so the point stops the stripping before the
  // number's own zeros: "80.000" becomes "80." and then "80".
  if (digits.back() == '.') digits.pop_back();
  // A tiny negative such as -0.0004 prints as "-0.000" and is stripped to "-0".
  return digits == "-0" ? "0" : digits;
}

// One axis of the display: its pixels, their size, the model's pixels and the
// offset in mm, when given.
struct DisplayAxis {
  const char* name;
  int pixels;
  double pixelMm;
  // 64 bits wide, because CountOf lets through counts up to 1e15.
  std::int64_t modelPixels;
  // Empty means centred, which differs from 0, where the model starts at the first pixel.
  std::optional<double> offsetMm;
};

// `room` is the pixels from the model's first one to the display's end, and is less than
// modelPixels here. With 1000 pixels of 0.05 mm and an offset of 10 mm, room is 800; a model of
// 900 pixels needs 45 mm, has 40 mm and is 5 mm too large.
Refusal TooLarge(const DisplayAxis& axis, int room) {
  const std::int64_t over = axis.modelPixels - room;
  const std::string name = axis.name;
  const std::string need = Millimetres(static_cast<double>(axis.modelPixels) * axis.pixelMm);
  const std::string have = Millimetres(room * axis.pixelMm);
  const std::string excess = Millimetres(static_cast<double>(over) * axis.pixelMm);
  const std::string where = axis.offsetMm ? " после отступа " + Millimetres(*axis.offsetMm) + " мм" : "";
  const std::string whereEn =
      axis.offsetMm ? " after the offset of " + Millimetres(*axis.offsetMm) + " mm" : "";
  return {"деталь не помещается на экран машины по " + name + ": нужно " +
              Counted(axis.modelPixels, kPixelsRu) + " (" + need + " мм), а на экране" + where + " " +
              Counted(room, kPixelsRu) + " (" + have + " мм), на " + Counted(over, kPixelsRu) + " (" +
              excess + " мм) больше; поместится деталь до " + have + " мм по " + name,
          "the part does not fit on the machine's display along " + name + ": it needs " +
              Counted(axis.modelPixels, kPixelsEn) + " (" + need + " mm), the display has " +
              Counted(room, kPixelsEn) + " (" + have + " mm)" + whereEn + ", " + Counted(over, kPixelsEn) +
              " (" + excess + " mm) too many; a part up to " + have + " mm along " + name + " fits"};
}

// Reads the offset unchecked, so the axis must have one.
Refusal OffTheDisplay(const DisplayAxis& axis) {
  const std::string offset = Millimetres(*axis.offsetMm);
  const std::string name = axis.name;
  return {"отступ " + offset + " мм по " + name + " выводит деталь за край экрана: нужен отступ от 0 мм",
          "the offset of " + offset + " mm along " + name +
              " puts the part off the display: it must be 0 mm or more"};
}

// The first pixel of the model along one axis, or why it does not fit.
Result<int> PlaceAlong(const DisplayAxis& axis) {
  if (!axis.offsetMm) {
    if (axis.modelPixels > axis.pixels) return TooLarge(axis, axis.pixels);
    // The division rounds down: 99 spare pixels leave 49 before the model and 50 after it.
    return (axis.pixels - axis.modelPixels) / 2;
  }
  // Kept as a double, since a huge offset may not fit an int. An offset at most half a pixel below
  // zero rounds to -0 and is taken as pixel 0.
  const double first = std::nearbyint(*axis.offsetMm / axis.pixelMm);
  if (first < 0) return OffTheDisplay(axis);
  // The comparison comes before the cast, so only a value below the pixel count is converted. With
  // no room left, a model of one pixel or more is refused below.
  const int room = first >= axis.pixels ? 0 : axis.pixels - static_cast<int>(first);
  if (axis.modelPixels > room) return TooLarge(axis, room);
  return static_cast<int>(first);
}

Refusal TooManyLayers(std::int64_t layers, double layerMm) {
  const std::int64_t over = layers - kMaxLayerCount;
  const std::string need = Millimetres(static_cast<double>(layers) * layerMm);
  const std::string most = Millimetres(kMaxLayerCount * layerMm);
  return {"деталь выше, чем строится за раз: нужно " + Counted(layers, kLayersRu) + " (" + need +
              " мм), а можно не более " + std::to_string(kMaxLayerCount) + " слоёв, на " +
              Counted(over, kLayersRu) + " больше; поместится деталь высотой до " + most + " мм",
          "the part is taller than one build takes: it needs " + Counted(layers, kLayersEn) + " (" + need +
              " mm), at most " + Counted(kMaxLayerCount, kLayersEn) + " are built, " +
              Counted(over, kLayersEn) + " too many; a part up to " + most + " mm tall fits"};
}

// Extents are whole numbers from 0 once fitted; a count past any that a
// message could mean is cut to it.
constexpr double kMostCounted = 1e15;
// The cut comes before the cast, as converting a double beyond the 64-bit range is undefined; for
// a NaN, fmin gives the cap.
std::int64_t CountOf(double extent) { return static_cast<std::int64_t>(std::fmin(extent, kMostCounted)); }

}  // namespace

// The workspace must have a Machine, which is read unchecked. X is tried first, then Y, then the
// height, and only the first refusal is reported.
Result<DisplayPlacement> PlaceOnDisplay(const Workspace& ws) {
  const MachineProfile& machine = *ws.Machine;
  // MaxX is the last column's index, so an extent of 899 covers 900 pixels.
  const DisplayAxis x{"X", machine.displayWidth, machine.pixelX, CountOf(ws.MaxX) + 1, machine.offsetX};
  const DisplayAxis y{"Y", machine.displayHeight, machine.pixelY, CountOf(ws.MaxY) + 1, machine.offsetY};
  Result<int> column = PlaceAlong(x);
  if (!column.Ok()) return column.Why();
  Result<int> row = PlaceAlong(y);
  if (!row.Ok()) return row.Why();
  // MaxZ is itself the number of layers, so nothing is added to it as for X and Y.
  if (ws.MaxZ > kMaxLayerCount) return TooManyLayers(CountOf(ws.MaxZ), machine.layerHeight);
  // Both placements succeeded, so each pixel count is within its display's int size and the casts
  // lose nothing.
  return DisplayPlacement{column.Value(), row.Value(), static_cast<int>(x.modelPixels),
                          static_cast<int>(y.modelPixels)};
}

}  // namespace stlprep
