// Reading a model's bytes from a file descriptor, retrying interrupted reads,
// or from memory by copying the next bytes out.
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
    const std::size_t taken = std::min(rest_.size(), static_cast<std::size_t>(wanted));
    if (taken > 0) std::memcpy(buffer, rest_.data(), taken);
    rest_ = rest_.subspan(taken);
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

}  // namespace stlprep
