// Files that appear whole or not at all: written under a temporary name in the
// target's own folder, then renamed over the target in one step.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "model/Result.h"

namespace stlprep {

// Every refusal names the target as the user chose it, never the temporary,
// and gives the system's reason for writing in both languages.
class AtomicFile {
 public:
  // Opens a fresh temporary file beside `path`. When that fails, Stream() is
  // null and Ready() says why.
  explicit AtomicFile(std::string path);
  // Removes the temporary unless Commit succeeded.
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  std::FILE* Stream() const { return stream_; }
  // Whether the file is still on its way: made, and nothing failed since.
  const Result<>& Ready() const { return state_; }
  // Closes the temporary once all is written, leaving Commit only the
  // rename: the writing may come well before the file is to appear, e.g. on
  // another thread. Refused when anything written or the close failed; the
  // temporary is then gone.
  Result<> Close();
  // Closes the temporary unless it is closed, and renames it to the target.
  // Refused when anything written, the close or the rename failed; the target
  // is then untouched.
  Result<> Commit();
  // Gives up on the file: the temporary goes, the target stays as it was.
  void Discard();
  const std::string& Path() const { return path_; }  // the target

 private:
  // Records the refusal with errno's reason after `russian` and `english`.
  Result<> Fail(const std::string& russian, const std::string& english);

  std::string path_;
  std::string temporaryPath_;
  std::FILE* stream_ = nullptr;
  Result<> state_ = Done{};
};

// Writes `bytes` into the file and closes it, for a Commit later.
Result<> WriteAndClose(AtomicFile& file, std::string_view bytes);

// Writes `bytes` to `path` through an AtomicFile.
Result<> WriteFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace stlprep
