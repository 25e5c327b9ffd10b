// A folder's worth of files that lands together or not at all: every file is
// written into a hidden staging folder inside the target, and only when all
// are written are they moved in, each by one rename.
#pragma once

#include <string>
#include <vector>

namespace stlprep {

class StagedFolder {
 public:
  // Makes the target (if missing) and a fresh staging folder in it. When
  // that fails, Error() says why and nothing is written.
  explicit StagedFolder(std::string folder);
  // Removes the staging folder and what it holds unless Commit succeeded.
  ~StagedFolder();
  StagedFolder(const StagedFolder&) = delete;
  StagedFolder& operator=(const StagedFolder&) = delete;

  const std::string& Error() const { return error_; }

  // Where to write the file `name` now; Commit moves it into the target.
  std::string StagedPath(const std::string& name);

  // Moves every staged file over its name in the target. Empty on success,
  // else why not.
  std::string Commit();

 private:
  void RemoveStaging();

  std::string folder_;
  std::string staging_;
  std::vector<std::string> names_;
  std::string error_;
};

}  // namespace stlprep
