// Temporary-then-rename writing. The temporary is a hidden name in the same
// folder, so the rename never crosses file systems and is a single step.
#include "output/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace stlprep {
namespace {

// A few attempts cover a stale temporary left by a killed run of the same id.
constexpr int kTemporaryAttempts = 16;

std::string TemporaryName(const std::filesystem::path& target, int attempt) {
  std::string name = "." + target.filename().string() + ".part-" + std::to_string(::getpid());
  if (attempt > 0) name += "-" + std::to_string(attempt);
  return (target.parent_path() / name).string();
}

}  // namespace

AtomicFile::AtomicFile(std::string path) : path_(std::move(path)) {
  const std::filesystem::path target(path_);
  for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
    std::string candidate = TemporaryName(target, attempt);
    // O_EXCL: never write through a name someone else already made; 0666
    // lets the umask decide the final permissions, as for any new file.
    int descriptor = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0 && errno == EEXIST) continue;
    if (descriptor < 0) {
      Fail("cannot create " + candidate);
      return;
    }
    temporaryPath_ = std::move(candidate);
    stream_ = ::fdopen(descriptor, "wb");
    if (stream_ == nullptr) {
      Fail("cannot open " + temporaryPath_);
      ::close(descriptor);
      ::unlink(temporaryPath_.c_str());
      temporaryPath_.clear();
    }
    return;
  }
  error_ = "cannot find a free temporary name for " + path_;
}

AtomicFile::~AtomicFile() { Discard(); }

bool AtomicFile::Fail(const std::string& what) {
  error_ = what + ": " + std::strerror(errno);
  return false;
}

bool AtomicFile::Close() {
  if (stream_ == nullptr) return !temporaryPath_.empty();
  bool written = std::ferror(stream_) == 0;
  // The close flushes what is buffered, so a full disk may show only here.
  bool closed = std::fclose(stream_) == 0;
  stream_ = nullptr;
  if (!written || !closed) {
    Fail("cannot write " + path_);
    Discard();
    return false;
  }
  return true;
}

bool AtomicFile::Commit() {
  if (!Close()) {
    if (error_.empty()) error_ = "nothing to commit for " + path_;
    return false;
  }
  if (std::rename(temporaryPath_.c_str(), path_.c_str()) != 0) {
    Fail("cannot rename " + temporaryPath_ + " to " + path_);
    Discard();
    return false;
  }
  temporaryPath_.clear();
  return true;
}

void AtomicFile::Discard() {
  if (stream_ != nullptr) {
    std::fclose(stream_);
    stream_ = nullptr;
  }
  if (!temporaryPath_.empty()) {
    ::unlink(temporaryPath_.c_str());
    temporaryPath_.clear();
  }
}

std::string WriteAndClose(AtomicFile& file, std::string_view bytes) {
  if (file.Stream() == nullptr) return file.Error();
  if (std::fwrite(bytes.data(), 1, bytes.size(), file.Stream()) != bytes.size()) {
    const std::string error = std::strerror(errno);
    file.Discard();
    return "cannot write " + file.Path() + ": " + error;
  }
  if (!file.Close()) return file.Error();
  return {};
}

std::string WriteFileAtomically(const std::string& path, std::string_view bytes) {
  AtomicFile file(path);
  if (std::string error = WriteAndClose(file, bytes); !error.empty()) return error;
  if (!file.Commit()) return file.Error();
  return {};
}

}  // namespace stlprep
