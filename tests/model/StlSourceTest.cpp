// The bytes of a model read at offsets, from a file and from memory alike:
// the bytes asked for or as many as there are, from any thread at once, the
// position of the reads in order left where it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "model/FileHandle.h"
#include "model/StlSource.h"
#include "support/Shapes.h"

namespace stlprep {
namespace {

// 3000 bytes that differ from their neighbours, so that a read from the wrong
// offset shows.
std::string CountingBytes() {
  std::string bytes(3000, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 % 251);
  return bytes;
}

// The file at `path` opened for reading, closed when the test ends.
class OpenFile : public FileHandle {
 public:
  explicit OpenFile(const std::string& path) : FileHandle(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
};

// What ReadAt gives: the bytes read, or "failed".
std::string ReadAt(const StlSource& source, std::int64_t offset, std::int64_t wanted) {
  std::string buffer(static_cast<std::size_t>(wanted), '?');
  const std::int64_t got = source.ReadAt(offset, reinterpret_cast<unsigned char*>(buffer.data()), wanted);
  if (got < 0) return "failed";
  return buffer.substr(0, static_cast<std::size_t>(got));
}

TEST(StlSource, ReadsAtAnOffsetFromAFileAndFromMemoryAlike) {
  const std::string bytes = CountingBytes();
  OpenFile file(support::TempFileWith("source.stl", bytes));
  ASSERT_GE(file.fd(), 0);
  StlSource fromFile = StlSource::FromFile(file.fd());
  StlSource fromMemory = StlSource::FromMemory(std::as_bytes(std::span(bytes.data(), bytes.size())));
  struct Case {
    std::int64_t offset, wanted;
  };
  const Case cases[] = {{0, 84}, {84, 1000}, {2999, 1}, {2990, 50}, {3000, 10}, {5000, 10}, {1234, 0}};
  for (StlSource* source : {&fromFile, &fromMemory}) {
    SCOPED_TRACE(source == &fromFile ? "file" : "memory");
    unsigned char head[10];
    ASSERT_EQ(source->ReadUpTo(head, 10), 10);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.offset) + " + " + std::to_string(c.wanted));
      const std::size_t from = std::min<std::size_t>(bytes.size(), static_cast<std::size_t>(c.offset));
      EXPECT_EQ(ReadAt(*source, c.offset, c.wanted), bytes.substr(from, static_cast<std::size_t>(c.wanted)));
    }
    // The reads in order go on after the ten bytes, whatever was read at offsets.
    unsigned char next[5];
    ASSERT_EQ(source->ReadUpTo(next, 5), 5);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(next), 5), bytes.substr(10, 5));
  }
}

TEST(StlSource, ThreadsReadTheirOwnPartsAtOnce) {
  const std::string bytes = CountingBytes();
  OpenFile file(support::TempFileWith("threads.stl", bytes));
  ASSERT_GE(file.fd(), 0);
  const StlSource source = StlSource::FromFile(file.fd());
  constexpr int kThreads = 6, kPart = 500, kRounds = 200;
  std::vector<std::string> wrong(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      const std::string part = bytes.substr(static_cast<std::size_t>(t * kPart), kPart);
      for (int round = 0; round < kRounds && wrong[t].empty(); ++round) {
        if (ReadAt(source, t * kPart, kPart) != part) wrong[t] = "round " + std::to_string(round);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(wrong[t], "") << "thread " << t;
}

TEST(StlSource, AFailedReadSaysSo) {
  // A regular file to the system whose first bytes cannot be read.
  OpenFile file("/proc/self/mem");
  ASSERT_GE(file.fd(), 0);
  EXPECT_EQ(ReadAt(StlSource::FromFile(file.fd()), 0, 84), "failed");
}

}  // namespace
}  // namespace stlprep
