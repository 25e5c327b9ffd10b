// A folder's worth of files that lands together or not at all: every file is
// written into a hidden staging folder inside the target, and only when all
// are written are they moved in, each by one rename.
#pragma once

#include <string>
#include <vector>

#include "model/Result.h"

namespace stlprep {

class StagedFolder {
 public:
  // Makes the target (if missing) and a fresh staging folder in it. When
  // that fails, Ready() says why and nothing is written.
  explicit StagedFolder(std::string folder);
  // Removes the staging folder and what it holds unless Commit succeeded.
  ~StagedFolder();
  StagedFolder(const StagedFolder&) = delete;
  StagedFolder& operator=(const StagedFolder&) = delete;

  const Result<>& Ready() const { return ready_; }

  // Where to write the file `name` now; Commit moves it into the target.
  std::string StagedPath(const std::string& name);
  // The result of writing a staged file, its refusal naming the file where it
  // is to appear: the staging folder never shows in a message.
  Result<> AsInTarget(const Result<>& written) const;

  // Moves every staged file over its name in the target.
  Result<> Commit();

 private:
  void RemoveStaging();

  std::string folder_;
  std::string staging_;
  std::vector<std::string> names_;
  Result<> ready_ = Done{};
};

}  // namespace stlprep
