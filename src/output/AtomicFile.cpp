// Temporary-then-rename writing. The temporary is a hidden name in the same
// folder, so the rename never crosses file systems and is a single step.
#include "output/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "model/SystemError.h"

namespace stlprep {
namespace {

// A few attempts cover a stale temporary left by a killed run of the same id.
constexpr int kTemporaryAttempts = 16;

std::string TemporaryName(const std::filesystem::path& target, int attempt) {
  // Appended piece by piece: GCC 12 at -O3 warns falsely of overlapping
  // copies in a literal + string.
  std::string name = ".";
  name += target.filename().string();
  name += ".part-";
  name += std::to_string(::getpid());
  if (attempt > 0) {
    name += '-';
    name += std::to_string(attempt);
  }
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
      Fail("не удалось создать файл", "cannot create the file");
      return;
    }
    temporaryPath_ = std::move(candidate);
    stream_ = ::fdopen(descriptor, "wb");
    if (stream_ == nullptr) {
      Fail("не удалось создать файл", "cannot create the file");
      ::close(descriptor);
      ::unlink(temporaryPath_.c_str());
      temporaryPath_.clear();
    }
    return;
  }
  state_ = OfFile(path_, {"не удалось создать файл: все временные имена рядом с ним заняты",
                          "cannot create the file: every temporary name beside it is taken"});
}

AtomicFile::~AtomicFile() { Discard(); }

Result<> AtomicFile::Fail(const std::string& russian, const std::string& english) {
  const Refusal reason = SystemReason(errno, FileAccess::Write);
  state_ = OfFile(path_, {russian + ": " + reason.russian, english + ": " + reason.english});
  return state_;
}

Result<> AtomicFile::Close() {
  if (stream_ == nullptr) return state_;
  // A failed write left its reason in errno; the close flushes what is
  // buffered, so a full disk may show only here.
  const int writeError = errno;
  const bool written = std::ferror(stream_) == 0;
  const bool closed = std::fclose(stream_) == 0;
  stream_ = nullptr;
  if (!written) errno = writeError;
  if (!written || !closed) {
    Fail("не удалось записать файл", "cannot write the file");
    Discard();
  }
  return state_;
}

Result<> AtomicFile::Commit() {
  if (!Close().Ok()) return state_;
  if (temporaryPath_.empty()) {
    return state_ =
               OfFile(path_, {"файл уже сохранён или отменён", "the file was already committed or dropped"});
  }
  if (std::rename(temporaryPath_.c_str(), path_.c_str()) != 0) {
    Fail("не удалось заменить файл", "cannot replace the file");
    Discard();
    return state_;
  }
  temporaryPath_.clear();
  return state_;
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

Result<> WriteAndClose(AtomicFile& file, std::string_view bytes) {
  if (file.Stream() == nullptr) return file.Ready();
  // A short write marks the stream, and Close gives its reason.
  std::fwrite(bytes.data(), 1, bytes.size(), file.Stream());
  return file.Close();
}

Result<> WriteFileAtomically(const std::string& path, std::string_view bytes) {
  AtomicFile file(path);
  if (Result<> written = WriteAndClose(file, bytes); !written.Ok()) return written;
  return file.Commit();
}

}  // namespace stlprep
