// Staging inside the target folder keeps every rename on one file system, so
// each file appears by a single step; a cancelled or failed save removes the
// staging folder and leaves the target as it was.
//
// The commit never renames a file over an existing one: replacing a file by a
// rename makes the file system write the new file out at once (ext4), which
// made overwriting a folder several times slower than writing a new one. A new
// file and the earlier one of its name swap places in one step (so the name
// always holds a whole file), or, where the file system cannot swap, the
// earlier file is first renamed into the staging folder (onto a fresh name)
// and the new one onto its now free name; the earlier files go with the
// staging folder once all are in. Every step is logged, so a failure undoes
// each in reverse order.
#include "output/StagedFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "model/SystemError.h"

namespace stlprep {
namespace {

namespace fs = std::filesystem;

constexpr int kStagingAttempts = 16;
// Inside the staging folder, where the earlier files wait to be removed; a
// hidden name, which no staged file has.
constexpr const char* kEarlierFolder = ".earlier";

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

bool IsHidden(const std::string& name) { return name.starts_with('.'); }

// Something other than a folder stands at `path`: a file that can be moved.
bool IsMovableFile(const fs::path& path) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(path, error);
  return !error && fs::exists(status) && !fs::is_directory(status);
}

// The names written into the staging folder, in order; temporaries of a
// write that never finished are hidden and not among them.
std::vector<std::string> StagedNames(const fs::path& staging, std::error_code& error) {
  std::vector<std::string> names;
  for (fs::directory_iterator entry(staging, error), end; !error && entry != end; entry.increment(error)) {
    std::string name = entry->path().filename().string();
    if (!IsHidden(name)) names.push_back(std::move(name));
  }
  std::ranges::sort(names);
  return names;
}

// The renames a commit has made so far, to be made backwards when it fails.
class RenameLog {
 public:
  RenameLog() = default;
  RenameLog(const RenameLog&) = delete;
  RenameLog& operator=(const RenameLog&) = delete;
  ~RenameLog() { Undo(); }

  std::error_code Rename(const fs::path& from, const fs::path& to) { return Step({from, to, false}); }
  // Swaps the two files in one step, where the file system can.
  std::error_code Exchange(const fs::path& one, const fs::path& other) { return Step({one, other, true}); }
  // The renames stand: nothing is moved back.
  void Keep() { done_.clear(); }

 private:
  // Each name a rename freed is free again when its turn comes, so no rename
  // back replaces anything.
  struct Move {
    fs::path from, to;
    bool exchange;
  };

  static std::error_code Made(const Move& move) {
    const unsigned flags = move.exchange ? RENAME_EXCHANGE : 0;
    if (::renameat2(AT_FDCWD, move.from.c_str(), AT_FDCWD, move.to.c_str(), flags) == 0) return {};
    return {errno, std::generic_category()};
  }
  std::error_code Step(const Move& move) {
    const std::error_code error = Made(move);
    if (!error) done_.push_back(move);
    return error;
  }
  void Undo() {
    for (auto step = done_.rbegin(); step != done_.rend(); ++step)
      Made({step->to, step->from, step->exchange});
    done_.clear();
  }

  std::vector<Move> done_;
};

}  // namespace

StagedFolder::StagedFolder(std::string folder, OwnedName owned)
    : folder_(std::move(folder)), owned_(std::move(owned)) {
  std::error_code error;
  fs::create_directories(folder_, error);
  if (error || !fs::is_directory(folder_, error)) {
    ready_ = error ? WriteRefusal(folder_, "не удалось создать папку", "cannot make the output folder", error)
                   : OfFile(folder_, {"это не папка", "cannot make the output folder: not a folder"});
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

std::string StagedFolder::StagedPath(const std::string& name) const {
  return (fs::path(staging_) / name).string();
}

Result<> StagedFolder::AsInTarget(const Result<>& written) const {
  if (written.Ok() || staging_.empty()) return written;
  return Refusal{InTarget(written.Why().russian, staging_, folder_),
                 InTarget(written.Why().english, staging_, folder_)};
}

// The earlier files: the target's owned names that were not staged, read
// before the commit moves anything.
std::vector<std::string> StagedFolder::EarlierNames(const std::vector<std::string>& staged,
                                                    std::error_code& error) const {
  std::vector<std::string> names;
  for (fs::directory_iterator entry(folder_, error), end; !error && entry != end; entry.increment(error)) {
    std::string name = entry->path().filename().string();
    if (owned_(name) && !std::ranges::binary_search(staged, name) && IsMovableFile(entry->path())) {
      names.push_back(std::move(name));
    }
  }
  return names;
}

Result<> StagedFolder::Commit() {
  if (!ready_.Ok() || staging_.empty()) return ready_;
  const fs::path target(folder_);
  const fs::path staging(staging_);
  const fs::path earlier = staging / kEarlierFolder;
  std::error_code error;
  const std::vector<std::string> staged = StagedNames(staging, error);
  const std::vector<std::string> unstaged = error ? std::vector<std::string>{} : EarlierNames(staged, error);
  if (error || !fs::create_directory(earlier, error)) {
    return WriteRefusal(folder_, "не удалось писать в папку", "cannot write in the folder", error);
  }
  RenameLog log;
  for (const std::string& name : staged) {
    const bool replaces = IsMovableFile(target / name);
    if (replaces && !(error = log.Exchange(staging / name, target / name))) continue;
    if (replaces && error != std::errc::invalid_argument) {
      return WriteRefusal((target / name).string(), "не удалось заменить файл", "cannot replace the file",
                          error);
    }
    // A file system that cannot swap: the earlier file steps aside first.
    if (replaces && (error = log.Rename(target / name, earlier / name))) {
      return WriteRefusal((target / name).string(), "не удалось заменить файл", "cannot replace the file",
                          error);
    }
    if ((error = log.Rename(staging / name, target / name))) {
      return WriteRefusal((target / name).string(), "не удалось поместить файл в папку",
                          "cannot move the file into the folder", error);
    }
  }
  for (const std::string& name : unstaged) {
    if ((error = log.Rename(target / name, earlier / name))) {
      return WriteRefusal((target / name).string(), "не удалось убрать прежний файл",
                          "cannot remove the earlier file", error);
    }
  }
  log.Keep();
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
