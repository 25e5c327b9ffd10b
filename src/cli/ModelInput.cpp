// Reading standard input whole with read(2), so that a pipe, a terminal and a
// redirected file all end the same way and nothing is read past the limit.
#include "cli/ModelInput.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <span>

#include "model/SystemError.h"

namespace stlprep {
namespace {

constexpr std::size_t kReadChunk = std::size_t{1} << 20;

// A redirected regular file says how much is coming, so the buffer is made
// once; a pipe grows it as bytes arrive.
std::uint64_t ExpectedBytes(int descriptor, std::uint64_t cap) {
  struct stat info {};
  if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) return 0;
  const off_t position = ::lseek(descriptor, 0, SEEK_CUR);
  if (position < 0 || position > info.st_size) return 0;
  return std::min<std::uint64_t>(static_cast<std::uint64_t>(info.st_size - position), cap);
}

// A refusal of standard input, named as the reader names a file.
StlReadResult Refused(const Refusal& why) { return OfFile(ModelName(kStandardInputPath), why); }

}  // namespace

StreamRead ReadWholeStream(int descriptor, std::uint64_t limit) {
  StreamRead read;
  const std::uint64_t cap = limit + 1;
  read.bytes.reserve(static_cast<std::size_t>(ExpectedBytes(descriptor, cap)));
  std::size_t size = 0;
  while (size < cap) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kReadChunk, cap - size));
    read.bytes.resize(size + want);
    const ssize_t got = ::read(descriptor, read.bytes.data() + size, want);
    if (got > 0) {
      size += static_cast<std::size_t>(got);
      continue;
    }
    if (got < 0 && errno == EINTR) {
      read.interrupted = true;
    } else if (got < 0 && errno != EBADF) {
      read.error = errno;
    }
    break;
  }
  read.bytes.resize(size);
  read.tooLarge = size > limit;
  return read;
}

StlReadResult LoadModel(Workspace& ws, const std::string& path, int input) {
  if (path != kStandardInputPath) return ReadStl(ws, path);
  const StreamRead stream = ReadWholeStream(input, kMaxStlBytes);
  if (stream.interrupted) return Refused({"чтение прервано", "reading was interrupted"});
  if (stream.error != 0) {
    const Refusal reason = SystemReason(stream.error, FileAccess::Read);
    return Refused({"ошибка чтения: " + reason.russian, "cannot read: " + reason.english});
  }
  if (stream.tooLarge) {
    const std::string most = std::to_string(kMaxStlBytes);
    return Refused({"больше " + most + " байт, а это самая большая модель; дальше ничего не прочитано",
                    "more than " + most + " bytes, the largest model taken; nothing past that was read"});
  }
  return ReadStlBytes(ws, std::span<const std::byte>(stream.bytes), ModelName(kStandardInputPath));
}

std::string ModelName(const std::string& path) {
  return path == kStandardInputPath ? "standard input" : path;
}

}  // namespace stlprep
