// Reading a model's bytes from a file descriptor, retrying interrupted reads,
// or from memory by copying them out; in order, from where the source stands,
// or at an offset.
#include "model/StlSource.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace stlprep {
namespace {

// readSome(done) reads some of the bytes after the first `done` of `wanted`,
// as read(2) does; called until all are in, the file ends or reading fails.
// Returns how many bytes were read, or -1 on a read error (errno says which).
template <class ReadSome>
std::int64_t ReadWhole(std::int64_t wanted, ReadSome readSome) {
  std::int64_t done = 0;
  while (done < wanted) {
    const ssize_t got = readSome(done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    done += got;
  }
  return done;
}

}  // namespace

StlSource StlSource::FromFile(int fd) { return StlSource(fd, {}); }

StlSource StlSource::FromMemory(std::span<const std::byte> bytes) { return StlSource(-1, bytes); }

std::int64_t StlSource::ReadUpTo(unsigned char* buffer, std::int64_t wanted) {
  if (fd_ < 0) {
    const std::int64_t taken = ReadAt(static_cast<std::int64_t>(position_), buffer, wanted);
    position_ += static_cast<std::size_t>(taken);
    return taken;
  }
  return ReadWhole(wanted, [&](std::int64_t done) {
    return ::read(fd_, buffer + done, static_cast<std::size_t>(wanted - done));
  });
}

std::int64_t StlSource::ReadAt(std::int64_t offset, unsigned char* buffer, std::int64_t wanted) const {
  if (fd_ < 0) {
    const std::size_t from = std::min(bytes_.size(), static_cast<std::size_t>(offset));
    const std::size_t taken = std::min(bytes_.size() - from, static_cast<std::size_t>(wanted));
    if (taken > 0) std::memcpy(buffer, bytes_.data() + from, taken);
    return static_cast<std::int64_t>(taken);
  }
  return ReadWhole(wanted, [&](std::int64_t done) {
    return ::pread(fd_, buffer + done, static_cast<std::size_t>(wanted - done),
                   static_cast<off_t>(offset + done));
  });
}

}  // namespace stlprep
