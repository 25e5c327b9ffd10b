// A folder's worth of files that lands together or not at all: every file is
// written into a hidden staging folder inside the target, and only when all
// are written are they moved in, each by one rename, the earlier files of the
// same kind moved out of the way and removed.
#pragma once

#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "model/Result.h"

namespace stlprep {

// Whether a file of this name in the target is of the kind the folder's
// writer makes: such a file left by an earlier writing goes at Commit.
using OwnedName = std::function<bool(const std::string& name)>;

class StagedFolder {
 public:
  // Makes the target (if missing) and a fresh staging folder in it. When
  // that fails, Ready() says why and nothing is written.
  StagedFolder(std::string folder, OwnedName owned);
  // Removes the staging folder and what it holds unless Commit succeeded.
  ~StagedFolder();
  StagedFolder(const StagedFolder&) = delete;
  StagedFolder& operator=(const StagedFolder&) = delete;

  const Result<>& Ready() const { return ready_; }

  // Where the files are until Commit, for writers that take a folder.
  const std::string& StagingFolder() const { return staging_; }
  // Where to write the file `name` now; Commit moves it into the target.
  // Only asks, so the writing threads may call it at once.
  std::string StagedPath(const std::string& name) const;
  // The result of writing a staged file, its refusal naming the file where it
  // is to appear: the staging folder never shows in a message.
  Result<> AsInTarget(const Result<>& written) const;

  // Moves every staged file in under its name and removes the target's other
  // owned files; files of other names stay as they are. Whole or nothing:
  // when a step fails, every file moved so far is moved back, and the target
  // holds what it held before, byte for byte.
  Result<> Commit();

 private:
  std::vector<std::string> EarlierNames(const std::vector<std::string>& staged, std::error_code& error) const;
  void RemoveStaging();

  std::string folder_;
  OwnedName owned_;
  std::string staging_;
  Result<> ready_ = Done{};
};

}  // namespace stlprep
