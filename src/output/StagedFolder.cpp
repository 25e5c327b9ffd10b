// Staging inside the target folder keeps every rename on one file system, so
// each file appears by a single step; a cancelled or failed save removes the
// staging folder and leaves the target as it was.
#include "output/StagedFolder.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace stlprep {
namespace {

namespace fs = std::filesystem;

constexpr int kStagingAttempts = 16;

}  // namespace

StagedFolder::StagedFolder(std::string folder) : folder_(std::move(folder)) {
  std::error_code error;
  fs::create_directories(folder_, error);
  if (error || !fs::is_directory(folder_, error)) {
    error_ = "cannot make the folder " + folder_ + (error ? ": " + error.message() : ": not a folder");
    return;
  }
  for (int attempt = 0; attempt < kStagingAttempts; ++attempt) {
    const fs::path candidate =
        fs::path(folder_) / (".stlprep-save-" + std::to_string(::getpid()) + "-" + std::to_string(attempt));
    if (fs::create_directory(candidate, error)) {
      staging_ = candidate.string();
      return;
    }
    if (error) break;  // an existing name gives no error; anything else ends the attempts
  }
  error_ = "cannot write in the folder " + folder_ + (error ? ": " + error.message() : "");
}

StagedFolder::~StagedFolder() { RemoveStaging(); }

std::string StagedFolder::StagedPath(const std::string& name) {
  names_.push_back(name);
  return (fs::path(staging_) / name).string();
}

std::string StagedFolder::Commit() {
  std::error_code error;
  for (const std::string& name : names_) {
    fs::rename(fs::path(staging_) / name, fs::path(folder_) / name, error);
    if (error) return "cannot move " + name + " into " + folder_ + ": " + error.message();
  }
  RemoveStaging();
  return {};
}

void StagedFolder::RemoveStaging() {
  if (staging_.empty()) return;
  std::error_code error;
  fs::remove_all(staging_, error);
  staging_.clear();
}

}  // namespace stlprep
