// A print job as one zip file that a resin machine's host reads: config.ini
// and prusaslicer.ini, the layers as JOBNAME00000.png, JOBNAME00001.png, ...
// (layer 1 is number 0), thumbnails of the stacked view, and this tool's
// summary.json. PNGs are stored as they are, the rest deflated; the file
// appears whole or not at all.
#pragma once

#include <ctime>
#include <string>

#include "output/ArchiveIni.h"
#include "output/ZipArchive.h"

namespace stlprep {

class PixelImage;

// "job" for ".../job.zip": the name the archive's layers and jobDir take.
std::string JobNameOf(const std::string& archivePath);

// "job00000.png" for layer 1 of job "job".
std::string ArchiveLayerName(const std::string& jobName, int layerZ);

// The thumbnails' names and sizes inside the archive.
struct ThumbnailSize {
  const char* name;
  int width, height;
};
inline constexpr ThumbnailSize kThumbnailSizes[] = {{"thumbnail/thumbnail400x400.png", 400, 400},
                                                    {"thumbnail/thumbnail800x480.png", 800, 480}};

class PrintArchive {
 public:
  // Nothing is made on disk before Finish.
  PrintArchive(const std::string& path, const MachineProfile& machine);

  const std::string& JobName() const { return job_.jobName; }

  // Adds layer z's image, in layer order from layer 1; `filledCells` counts
  // towards the resin used.
  Result<> AddLayer(int layerZ, std::string png, std::int64_t filledCells);
  // Adds the settings, the thumbnails drawn from `stack` and the summary, and
  // makes the file appear. Refused when anything could not be written;
  // nothing is then left on disk.
  Result<> Finish(const PixelImage& stack, std::string summaryJson, std::time_t created);

 private:
  ZipArchive zip_;
  PrintJob job_;
};

}  // namespace stlprep
