// Where the bytes of a model come from: an open file read as the reader needs
// them, in order or at given offsets, or bytes already in memory. The reader
// takes both the same way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace stlprep {

class StlSource {
 public:
  // An open file descriptor, read from where it stands; the caller keeps it open.
  static StlSource FromFile(int fd);
  // Bytes that outlive the source.
  static StlSource FromMemory(std::span<const std::byte> bytes);

  // Reads until `wanted` bytes are in, the source ends or reading fails;
  // returns how many bytes were read, or -1 on a read error (errno says which).
  std::int64_t ReadUpTo(unsigned char* buffer, std::int64_t wanted);

  // The same for the bytes from byte `offset` of the file or of the bytes on,
  // wherever ReadUpTo stands, which stays as it was: safe from many threads
  // at once, so that each can read the part it works on.
  std::int64_t ReadAt(std::int64_t offset, unsigned char* buffer, std::int64_t wanted) const;

 private:
  StlSource(int fd, std::span<const std::byte> bytes) : fd_(fd), bytes_(bytes) {}

  int fd_;                            // -1 for bytes in memory
  std::span<const std::byte> bytes_;  // all the bytes in memory
  std::size_t position_ = 0;          // of the next byte in memory to read
};

}  // namespace stlprep
