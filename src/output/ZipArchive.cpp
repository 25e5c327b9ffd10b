// libzip writes an archive through a zip source; this one is a file not there
// yet, whose writing goes to an AtomicFile: begun, written with seeks back to
// finish each entry's header, then committed (renamed into place) or rolled
// back (the temporary removed). Nothing is read from it, as the archive is new.
// libzip writes in small pieces and seeks back for every entry's header, so
// the newest bytes are kept in memory and reach the file a few megabytes at a
// time, rather than a system call for each piece and seek.
#include "output/ZipArchive.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "output/AtomicFile.h"
#include "output/LibZip.h"

namespace stlprep {

struct ZipTarget {
  ZipTarget(const LibZip& library, const std::string& target) : lib(library), path(target) {
    lib.zip_error_init(&error);
  }
  ~ZipTarget() { lib.zip_error_fini(&error); }
  ZipTarget(const ZipTarget&) = delete;
  ZipTarget& operator=(const ZipTarget&) = delete;

  zip_int64_t Failed(int zipError) {
    lib.zip_error_set(&error, zipError, errno);
    return -1;
  }

  const LibZip lib;
  std::string path;
  std::unique_ptr<AtomicFile> file;
  // The archive's bytes from `pendingStart` on, not yet in the file; where
  // libzip writes next; the archive's length so far.
  std::string pending;
  zip_uint64_t pendingStart = 0, position = 0, length = 0;
  Result<> fileState = Done{};  // what the AtomicFile said last: the message for a failed write
  zip_error_t error;
};

namespace {

// The stream being written; none before the writing begins or after it failed.
std::FILE* StreamOf(const ZipTarget& target) { return target.file ? target.file->Stream() : nullptr; }

// A failed write, seek or tell closes the file at once, so that it records
// the system's reason (a full disk shows as early as a seek's flush).
zip_int64_t StreamFailed(ZipTarget& target, int zipError) {
  const int error = errno;
  if (StreamOf(target) != nullptr) target.fileState = target.file->Close();
  errno = error;
  return target.Failed(zipError);
}

// Bytes kept before they go to the file: a few large writes for an archive of
// many megabytes, while a header libzip comes back to is most often still here.
constexpr std::size_t kPendingBytes = std::size_t{4} << 20;

// Writes the pending bytes where they belong in the file; what comes next is
// kept from `from` on.
bool FlushPending(ZipTarget& target, zip_uint64_t from) {
  std::FILE* stream = StreamOf(target);
  if (stream == nullptr) return false;
  if (!target.pending.empty()) {
    if (fseeko(stream, static_cast<off_t>(target.pendingStart), SEEK_SET) != 0) return false;
    if (std::fwrite(target.pending.data(), 1, target.pending.size(), stream) != target.pending.size())
      return false;
    target.pending.clear();
  }
  target.pendingStart = from;
  return true;
}

zip_uint64_t PendingEnd(const ZipTarget& target) { return target.pendingStart + target.pending.size(); }

// A seek only moves where the next bytes go; the pending bytes are written
// out first when that is not within or just after them.
zip_int64_t Seek(ZipTarget& target, void* data, zip_uint64_t length) {
  // libzip's own macro for this check would call libzip directly, not
  // through the loaded functions.
  if (length < sizeof(zip_source_args_seek_t)) {
    errno = 0;
    return target.Failed(ZIP_ER_INVAL);
  }
  const auto* args = static_cast<const zip_source_args_seek_t*>(data);
  const bool known = args->whence == SEEK_SET || args->whence == SEEK_CUR || args->whence == SEEK_END;
  const zip_uint64_t base = args->whence == SEEK_CUR   ? target.position
                            : args->whence == SEEK_END ? target.length
                                                       : 0;
  const zip_int64_t to = static_cast<zip_int64_t>(base) + args->offset;
  if (StreamOf(target) == nullptr || !known || to < 0) {
    errno = EINVAL;
    return StreamFailed(target, ZIP_ER_SEEK);
  }
  const auto offset = static_cast<zip_uint64_t>(to);
  if ((offset < target.pendingStart || offset > PendingEnd(target)) && !FlushPending(target, offset))
    return StreamFailed(target, ZIP_ER_SEEK);
  target.position = offset;
  return 0;
}

zip_int64_t Commit(ZipTarget& target) {
  if (!target.file) return target.Failed(ZIP_ER_WRITE);
  if (!FlushPending(target, target.length)) return StreamFailed(target, ZIP_ER_WRITE);
  target.fileState = target.file->Commit();
  target.file.reset();
  return target.fileState.Ok() ? 0 : target.Failed(ZIP_ER_WRITE);
}

zip_int64_t BeginWrite(ZipTarget& target) {
  target.file = std::make_unique<AtomicFile>(target.path);
  target.fileState = target.file->Ready();
  if (target.file->Stream() != nullptr) {
    target.pending.reserve(kPendingBytes);
    return 0;
  }
  target.file.reset();
  return target.Failed(ZIP_ER_TMPOPEN);
}

zip_int64_t Write(ZipTarget& target, const void* data, zip_uint64_t length) {
  if (StreamOf(target) == nullptr) return target.Failed(ZIP_ER_WRITE);
  const std::size_t at = static_cast<std::size_t>(target.position - target.pendingStart);
  const auto* bytes = static_cast<const char*>(data);
  const std::size_t over = std::min(static_cast<std::size_t>(length), target.pending.size() - at);
  target.pending.replace(at, over, bytes, over);
  target.pending.append(bytes + over, length - over);
  target.position += length;
  target.length = std::max(target.length, target.position);
  if (target.pending.size() >= kPendingBytes && target.position == PendingEnd(target) &&
      !FlushPending(target, target.position))
    return StreamFailed(target, ZIP_ER_WRITE);
  return static_cast<zip_int64_t>(length);
}

zip_int64_t Tell(ZipTarget& target) {
  if (StreamOf(target) == nullptr) return StreamFailed(target, ZIP_ER_TELL);
  return static_cast<zip_int64_t>(target.position);
}

// Every command a writable source must answer; those that read report a file
// that is not there, which makes libzip start a new archive.
zip_int64_t TargetCommand(void* userdata, void* data, zip_uint64_t length, zip_source_cmd_t command) {
  ZipTarget& target = *static_cast<ZipTarget*>(userdata);
  switch (command) {
    case ZIP_SOURCE_SUPPORTS:
      return ZIP_SOURCE_SUPPORTS_WRITABLE;
    case ZIP_SOURCE_STAT:
    case ZIP_SOURCE_OPEN:
      errno = ENOENT;
      return target.Failed(ZIP_ER_READ);
    case ZIP_SOURCE_BEGIN_WRITE:
      return BeginWrite(target);
    case ZIP_SOURCE_WRITE:
      return Write(target, data, length);
    case ZIP_SOURCE_SEEK_WRITE:
      return Seek(target, data, length);
    case ZIP_SOURCE_TELL_WRITE:
      return Tell(target);
    case ZIP_SOURCE_COMMIT_WRITE:
      return Commit(target);
    case ZIP_SOURCE_ROLLBACK_WRITE:
      target.file.reset();  // the AtomicFile removes its temporary
      return 0;
    case ZIP_SOURCE_REMOVE:  // an archive left empty: nothing was made
    case ZIP_SOURCE_FREE:
      return 0;
    case ZIP_SOURCE_ERROR:
      return target.lib.zip_error_to_data(&target.error, data, length);
    default:
      errno = 0;
      return target.Failed(ZIP_ER_OPNOTSUPP);
  }
}

}  // namespace

ZipArchive::ZipArchive(std::string path) : ZipArchive(std::move(path), LibZipOnFirstUse()) {}

ZipArchive::ZipArchive(std::string path, const Result<LibZip>& library) : path_(std::move(path)) {
  if (!library.Ok()) {
    state_ = OfFile(path_, library.Why());
    return;
  }
  target_ = std::make_unique<ZipTarget>(library.Value(), path_);
  const LibZip& lib = target_->lib;
  zip_error_t error;
  lib.zip_error_init(&error);
  zip_source_t* source = lib.zip_source_function_create(TargetCommand, target_.get(), &error);
  if (source != nullptr) {
    zip_ = lib.zip_open_from_source(source, ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (zip_ == nullptr) lib.zip_source_free(source);
  }
  if (zip_ == nullptr) {
    state_ = OfFile(path_, {"не удалось начать архив",
                            std::string("cannot start the archive: ") + lib.zip_error_strerror(&error)});
  }
  lib.zip_error_fini(&error);
}

ZipArchive::~ZipArchive() {
  if (zip_ != nullptr) target_->lib.zip_discard(zip_);
}

Result<> ZipArchive::Fail(const std::string& russian, const std::string& english) {
  state_ =
      OfFile(path_, {"не удалось " + russian, "cannot " + english + ": " + target_->lib.zip_strerror(zip_)});
  return state_;
}

Result<> ZipArchive::Add(const std::string& name, std::string bytes, Packing packing) {
  if (!state_.Ok()) return state_;
  const LibZip& lib = target_->lib;
  const std::string& kept = contents_.emplace_back(std::move(bytes));
  zip_source_t* source = lib.zip_source_buffer(zip_, kept.data(), kept.size(), 0);
  if (source == nullptr) return Fail("добавить в архив " + name, "add " + name + " to the archive");
  const zip_int64_t index = lib.zip_file_add(zip_, name.c_str(), source, ZIP_FL_ENC_GUESS);
  if (index < 0) {
    lib.zip_source_free(source);
    return Fail("добавить в архив " + name, "add " + name + " to the archive");
  }
  const zip_int32_t method = packing == Packing::Stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
  if (lib.zip_set_file_compression(zip_, static_cast<zip_uint64_t>(index), method, 0) != 0) {
    return Fail("добавить в архив " + name, "add " + name + " to the archive");
  }
  return state_;
}

// A failed write is told by the file's own refusal, which gives the system's
// reason in both languages; anything else by libzip's.
Result<> ZipArchive::Commit() {
  if (!state_.Ok()) return state_;
  if (target_->lib.zip_close(zip_) != 0) {
    if (!target_->fileState.Ok()) {
      state_ = target_->fileState;
    } else {
      Fail("записать архив", "write the archive");
    }
    target_->lib.zip_discard(zip_);
    zip_ = nullptr;
    return state_;
  }
  zip_ = nullptr;
  contents_.clear();
  return state_;
}

}  // namespace stlprep
