// The archive's entries in the order written: the layers as they come, then
// the two settings files, which need the layer count and the resin, then the
// thumbnails and the summary.
#include "output/PrintArchive.h"

#include <cstdio>
#include <filesystem>

#include "output/Thumbnail.h"

namespace stlprep {

std::string JobNameOf(const std::string& archivePath) {
  return std::filesystem::path(archivePath).stem().string();
}

std::string ArchiveLayerName(const std::string& jobName, int layerZ) {
  char number[16];
  std::snprintf(number, sizeof number, "%05d", layerZ - 1);
  return jobName + number + ".png";
}

PrintArchive::PrintArchive(const std::string& path, const MachineProfile& machine) : zip_(path) {
  job_.machine = machine;
  job_.jobName = JobNameOf(path);
}

Result<> PrintArchive::AddLayer(int layerZ, std::string png, std::int64_t filledCells) {
  job_.layerCount = layerZ;
  job_.filledCells += filledCells;
  return zip_.Add(ArchiveLayerName(job_.jobName, layerZ), std::move(png), ZipArchive::Packing::Stored);
}

// Each Add after a refusal gives the same refusal back, so the first one is
// what the caller hears.
Result<> PrintArchive::Finish(const PixelImage& stack, std::string summaryJson, std::time_t created) {
  job_.created = created;
  using Packing = ZipArchive::Packing;
  zip_.Add("config.ini", JobConfigIni(job_), Packing::Deflated);
  zip_.Add("prusaslicer.ini", PrinterIni(job_.machine), Packing::Deflated);
  for (const ThumbnailSize& size : kThumbnailSizes) {
    zip_.Add(size.name, ThumbnailPng(stack, size.width, size.height), Packing::Stored);
  }
  zip_.Add("summary.json", std::move(summaryJson), Packing::Deflated);
  return zip_.Commit();
}

}  // namespace stlprep
