// libzip writes an archive through a zip source; this one is a file not there
// yet, whose writing goes to an AtomicFile: begun, written with seeks back to
// finish each entry's header, then committed (renamed into place) or rolled
// back (the temporary removed). Nothing is read from it, as the archive is new.
#include "output/ZipArchive.h"

#include <zip.h>

#include <cerrno>
#include <cstdio>

#include "output/AtomicFile.h"

namespace stlprep {

struct ZipTarget {
  explicit ZipTarget(const std::string& target) : path(target) { zip_error_init(&error); }
  ~ZipTarget() { zip_error_fini(&error); }
  ZipTarget(const ZipTarget&) = delete;
  ZipTarget& operator=(const ZipTarget&) = delete;

  zip_int64_t Failed(int zipError) {
    zip_error_set(&error, zipError, errno);
    return -1;
  }

  std::string path;
  std::unique_ptr<AtomicFile> file;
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

zip_int64_t Seek(ZipTarget& target, void* data, zip_uint64_t length) {
  auto* args = ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, data, length, &target.error);
  if (args == nullptr) return -1;
  std::FILE* stream = StreamOf(target);
  if (stream == nullptr || fseeko(stream, args->offset, args->whence) != 0)
    return StreamFailed(target, ZIP_ER_SEEK);
  return 0;
}

zip_int64_t Commit(ZipTarget& target) {
  if (!target.file) return target.Failed(ZIP_ER_WRITE);
  target.fileState = target.file->Commit();
  target.file.reset();
  return target.fileState.Ok() ? 0 : target.Failed(ZIP_ER_WRITE);
}

zip_int64_t BeginWrite(ZipTarget& target) {
  target.file = std::make_unique<AtomicFile>(target.path);
  target.fileState = target.file->Ready();
  if (target.file->Stream() != nullptr) return 0;
  target.file.reset();
  return target.Failed(ZIP_ER_TMPOPEN);
}

zip_int64_t Write(ZipTarget& target, const void* data, zip_uint64_t length) {
  std::FILE* stream = StreamOf(target);
  if (stream == nullptr) return target.Failed(ZIP_ER_WRITE);
  if (std::fwrite(data, 1, length, stream) == length) return static_cast<zip_int64_t>(length);
  return StreamFailed(target, ZIP_ER_WRITE);
}

zip_int64_t Tell(ZipTarget& target) {
  std::FILE* stream = StreamOf(target);
  const off_t offset = stream == nullptr ? -1 : ftello(stream);
  return offset < 0 ? StreamFailed(target, ZIP_ER_TELL) : offset;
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
      return zip_error_to_data(&target.error, data, length);
    default:
      errno = 0;
      return target.Failed(ZIP_ER_OPNOTSUPP);
  }
}

}  // namespace

ZipArchive::ZipArchive(std::string path)
    : path_(std::move(path)), target_(std::make_unique<ZipTarget>(path_)) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_function_create(TargetCommand, target_.get(), &error);
  if (source != nullptr) {
    zip_ = zip_open_from_source(source, ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (zip_ == nullptr) zip_source_free(source);
  }
  if (zip_ == nullptr) {
    state_ = OfFile(path_, {"не удалось начать архив",
                            std::string("cannot start the archive: ") + zip_error_strerror(&error)});
  }
  zip_error_fini(&error);
}

ZipArchive::~ZipArchive() {
  if (zip_ != nullptr) zip_discard(zip_);
}

Result<> ZipArchive::Fail(const std::string& russian, const std::string& english) {
  state_ = OfFile(path_, {"не удалось " + russian, "cannot " + english + ": " + zip_strerror(zip_)});
  return state_;
}

Result<> ZipArchive::Add(const std::string& name, std::string bytes, Packing packing) {
  if (!state_.Ok()) return state_;
  const std::string& kept = contents_.emplace_back(std::move(bytes));
  zip_source_t* source = zip_source_buffer(zip_, kept.data(), kept.size(), 0);
  if (source == nullptr) return Fail("добавить в архив " + name, "add " + name + " to the archive");
  const zip_int64_t index = zip_file_add(zip_, name.c_str(), source, ZIP_FL_ENC_GUESS);
  if (index < 0) {
    zip_source_free(source);
    return Fail("добавить в архив " + name, "add " + name + " to the archive");
  }
  const zip_int32_t method = packing == Packing::Stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
  if (zip_set_file_compression(zip_, static_cast<zip_uint64_t>(index), method, 0) != 0) {
    return Fail("добавить в архив " + name, "add " + name + " to the archive");
  }
  return state_;
}

// A failed write is told by the file's own refusal, which gives the system's
// reason in both languages; anything else by libzip's.
Result<> ZipArchive::Commit() {
  if (!state_.Ok()) return state_;
  if (zip_close(zip_) != 0) {
    if (!target_->fileState.Ok()) {
      state_ = target_->fileState;
    } else {
      Fail("записать архив", "write the archive");
    }
    zip_discard(zip_);
    zip_ = nullptr;
    return state_;
  }
  zip_ = nullptr;
  contents_.clear();
  return state_;
}

}  // namespace stlprep
