// Staging inside the target folder keeps every rename on one file system, so
// each file appears by a single step; a cancelled or failed save removes the
// staging folder and leaves the target as it was.
#include "output/StagedFolder.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "model/SystemError.h"

namespace stlprep {
namespace {

namespace fs = std::filesystem;

constexpr int kStagingAttempts = 16;

// The refusal of `path` for what the system said, after what was being done.
Refusal WriteRefusal(const std::string& path, const std::string& russian, const std::string& english,
                     const std::error_code& error) {
  const Refusal reason = SystemReason(error.value(), FileAccess::Write);
  return OfFile(path, {russian + ": " + reason.russian, english + ": " + reason.english});
}

// The staging folder's own name, wherever a text has it, becomes the target's.
std::string InTarget(std::string text, const std::string& staging, const std::string& folder) {
  for (std::size_t at = text.find(staging); at != std::string::npos;
       at = text.find(staging, at + folder.size())) {
    text.replace(at, staging.size(), folder);
  }
  return text;
}

}  // namespace

StagedFolder::StagedFolder(std::string folder) : folder_(std::move(folder)) {
  std::error_code error;
  fs::create_directories(folder_, error);
  if (error || !fs::is_directory(folder_, error)) {
    ready_ = error ? WriteRefusal(folder_, "не удалось создать папку", "cannot make the folder", error)
                   : OfFile(folder_, {"это не папка", "not a folder"});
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
  ready_ = error ? WriteRefusal(folder_, "не удалось писать в папку", "cannot write in the folder", error)
                 : OfFile(folder_, {"не удалось писать в папку: все временные имена в ней заняты",
                                    "cannot write in the folder: every temporary name in it is taken"});
}

StagedFolder::~StagedFolder() { RemoveStaging(); }

std::string StagedFolder::StagedPath(const std::string& name) {
  names_.push_back(name);
  return (fs::path(staging_) / name).string();
}

Result<> StagedFolder::AsInTarget(const Result<>& written) const {
  if (written.Ok() || staging_.empty()) return written;
  return Refusal{InTarget(written.Why().russian, staging_, folder_),
                 InTarget(written.Why().english, staging_, folder_)};
}

Result<> StagedFolder::Commit() {
  std::error_code error;
  for (const std::string& name : names_) {
    const fs::path target = fs::path(folder_) / name;
    fs::rename(fs::path(staging_) / name, target, error);
    if (error) {
      return WriteRefusal(target.string(), "не удалось поместить файл в папку",
                          "cannot move the file into the folder", error);
    }
  }
  RemoveStaging();
  return Done{};
}

void StagedFolder::RemoveStaging() {
  if (staging_.empty()) return;
  std::error_code error;
  fs::remove_all(staging_, error);
  staging_.clear();
}

}  // namespace stlprep
