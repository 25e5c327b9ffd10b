// Settings as text: numbers in plain decimals with no trailing zeros, so that
// any reader's float parsing takes them, lines in a fixed order.
#include "output/ArchiveIni.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "output/LayerFrame.h"

namespace stlprep {
namespace {

constexpr double kCubicMillimetresPerMillilitre = 1000.0;
constexpr int kDecimals = 6;

using IniLines = std::vector<std::pair<const char*, std::string>>;

// Prints a fixed number of decimals, then trims: 0.05 becomes "0.050000" and ends as "0.05", while
// 2.0 becomes "2.000000", is cut to "2." and then loses its point.
std::string Decimal(double value, int decimals = kDecimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string number(text);
  // Without a point the zeros at the end are part of the whole number; trimming them would turn
  // "100" into "1".
  if (number.find('.') == std::string::npos) return number;
  number.erase(number.find_last_not_of('0') + 1);
  if (number.back() == '.') number.pop_back();
  // A tiny negative value rounds to "-0.000000", which the trimming leaves as "-0".
  return number == "-0" ? "0" : number;
}

// Values are written unescaped, so one holding a line break would start a line of its own; names
// go through OneLine first.
std::string Ini(const IniLines& lines) {
  std::string text;
  for (const auto& [key, value] : lines) text += std::string(key) + " = " + value + "\n";
  return text;
}

std::string Timestamp(std::time_t created) {
  std::tm utc{};
  gmtime_r(&created, &utc);
  char text[64];
  std::strftime(text, sizeof text, "%Y-%m-%d at %H:%M:%S UTC", &utc);
  return text;
}

// Capping the slow layers at the job's count keeps the second term from going negative: with 10
// slow layers set and 4 in the job, the sum is 4 first exposures and nothing else.
double PrintSeconds(const PrintJob& job) {
  const int slow = std::min(job.machine.slowLayers, job.layerCount);
  return slow * job.machine.firstExposure + (job.layerCount - slow) * job.machine.exposure;
}

// A name as one line: a line break in it would end its line early.
std::string OneLine(std::string text) {
  // Replaces one character for one, so a CR LF pair becomes two spaces.
  std::replace_if(
      text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
  return text;
}

const char* Flag(bool set) { return set ? "1" : "0"; }

}  // namespace

double UsedMillilitres(const PrintJob& job) {
  const MachineProfile& m = job.machine;
  return static_cast<double>(job.filledCells) * m.pixelX * m.pixelY * m.layerHeight /
         kCubicMillimetresPerMillilitre;
}

std::string JobConfigIni(const PrintJob& job) {
  const MachineProfile& m = job.machine;
  return Ini({
      {"action", "print"},
      {"jobDir", OneLine(job.jobName)},
      {"layerHeight", Decimal(m.layerHeight)},
      {"expTime", Decimal(m.exposure)},
      {"expTimeFirst", Decimal(m.firstExposure)},
      {"numFade", std::to_string(m.slowLayers)},
      {"numFast", std::to_string(job.layerCount)},
      {"numSlow", "0"},
      {"printerModel", OneLine(m.name)},
      {"printTime", Decimal(PrintSeconds(job), 1)},
      {"usedMaterial", Decimal(UsedMillilitres(job), 3)},
      {"fileCreationTimestamp", Timestamp(job.created)},
  });
}

std::string PrinterIni(const MachineProfile& machine) {
  // The display's width and height are derived as pixels times pixel size, so they follow any
  // change to either.
  return Ini({
      {"display_pixels_x", std::to_string(machine.displayWidth)},
      {"display_pixels_y", std::to_string(machine.displayHeight)},
      {"display_width", Decimal(machine.displayWidth * machine.pixelX)},
      {"display_height", Decimal(machine.displayHeight * machine.pixelY)},
      {"display_orientation", "landscape"},
      {"display_mirror_x", Flag(FlipsX(machine.mirror))},
      {"display_mirror_y", Flag(FlipsY(machine.mirror))},
      {"layer_height", Decimal(machine.layerHeight)},
      {"printer_technology", "SLA"},
  });
}

}  // namespace stlprep
