// Files that appear whole or not at all: written under a temporary name in the
// target's own folder, then renamed over the target in one step.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace stlprep {

class AtomicFile {
 public:
  // Opens a fresh temporary file beside `path`. When that fails, Stream() is
  // null and Error() says why.
  explicit AtomicFile(std::string path);
  // Removes the temporary unless Commit succeeded.
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  std::FILE* Stream() const { return stream_; }
  // Closes the temporary once all is written, leaving Commit only the
  // rename: the writing may come well before the file is to appear, e.g. on
  // another thread. False when anything written or the close failed; the
  // temporary is then gone.
  bool Close();
  // Closes the temporary unless it is closed, and renames it to the target.
  // False when anything written, the close or the rename failed; the target
  // is then untouched.
  bool Commit();
  // Gives up on the file: the temporary goes, the target stays as it was.
  void Discard();
  const std::string& Error() const { return error_; }
  const std::string& Path() const { return path_; }  // the target

 private:
  bool Fail(const std::string& what);

  std::string path_;
  std::string temporaryPath_;
  std::FILE* stream_ = nullptr;
  std::string error_;
};

// Writes `bytes` into the file and closes it, for a Commit later. Empty on
// success, else why not.
std::string WriteAndClose(AtomicFile& file, std::string_view bytes);

// Writes `bytes` to `path` through an AtomicFile. Empty on success, else why not.
std::string WriteFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace stlprep
