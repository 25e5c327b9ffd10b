// The two settings files of a print archive, as a resin machine's host and
// converters read them: config.ini (the job) and prusaslicer.ini (the
// printer's display), both "key = value" lines.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "model/MachineProfile.h"

namespace stlprep {

struct PrintJob {
  MachineProfile machine;
  std::string jobName;  // the archive's name without ".zip"; its layer files begin with it
  int layerCount = 0;
  std::int64_t filledCells = 0;  // over every layer, for the resin used
  std::time_t created = 0;
};

// The resin the filled cells take, in millilitres: a cell is a pixel by a layer.
double UsedMillilitres(const PrintJob& job);

// The job: action, jobDir, layerHeight, expTime, expTimeFirst, numFade (the
// profile's slower first layers), numFast (every layer), numSlow (none),
// printerModel, printTime (the exposures in seconds, the machine's moves not
// counted), usedMaterial (UsedMillilitres) and fileCreationTimestamp (UTC).
std::string JobConfigIni(const PrintJob& job);

// The display the images are made for: display_pixels_x and _y,
// display_width and _height (mm), display_orientation (landscape: images as
// wide as display_pixels_x), display_mirror_x and _y, layer_height and
// printer_technology (SLA).
std::string PrinterIni(const MachineProfile& machine);

}  // namespace stlprep
