// Reading a model's bytes from a file descriptor, retrying interrupted reads,
// or from memory by copying the next bytes out; either can start over.
#include "model/StlSource.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace stlprep {

StlSource StlSource::FromFile(int fd) { return StlSource(fd, {}); }

StlSource StlSource::FromMemory(std::span<const std::byte> bytes) { return StlSource(-1, bytes); }

std::int64_t StlSource::ReadUpTo(unsigned char* buffer, std::int64_t wanted) {
  if (fd_ < 0) {
    const std::size_t taken = std::min(bytes_.size() - position_, static_cast<std::size_t>(wanted));
    if (taken > 0) std::memcpy(buffer, bytes_.data() + position_, taken);
    position_ += taken;
    return static_cast<std::int64_t>(taken);
  }
  std::int64_t done = 0;
  while (done < wanted) {
    ssize_t got = ::read(fd_, buffer + done, static_cast<std::size_t>(wanted - done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    done += got;
  }
  return done;
}

bool StlSource::SeekTo(std::int64_t offset) {
  if (fd_ < 0) {
    position_ = std::min(bytes_.size(), static_cast<std::size_t>(offset));
    return true;
  }
  return ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) == offset;
}

}  // namespace stlprep
