// Standard input as the model: a stream read whole up to the limit and not a
// byte past it, from a pipe or a redirected file, and then read like a file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <thread>

#include "cli/ModelInput.h"
#include "model/StlReader.h"
#include "model/Workspace.h"
#include "support/Shapes.h"

namespace stlprep {
namespace {

// Bytes that differ from place to place, so a lost or doubled chunk shows.
std::string NumberedBytes(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return bytes;
}

std::string AsString(const std::vector<std::byte>& bytes) {
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// A pipe whose far end a thread of ours writes `bytes` into and then closes.
class FedPipe {
 public:
  explicit FedPipe(std::string bytes) : bytes_(std::move(bytes)) {
    if (::pipe2(ends_, O_CLOEXEC) != 0) ADD_FAILURE() << std::strerror(errno);
    writer_ = std::thread([this] {
      // The test reads what the tool left; nothing closes the read end early.
      for (std::size_t written = 0; written < bytes_.size();) {
        ssize_t put = ::write(ends_[1], bytes_.data() + written, bytes_.size() - written);
        if (put <= 0) break;
        written += static_cast<std::size_t>(put);
      }
      ::close(ends_[1]);
    });
  }
  ~FedPipe() {
    // Drained so that the writer can end, then the read end closed.
    char sink[65536];
    while (::read(ends_[0], sink, sizeof sink) > 0) {
    }
    writer_.join();
    ::close(ends_[0]);
  }
  int ReadEnd() const { return ends_[0]; }
  std::size_t BytesLeft() const {
    std::size_t left = 0;
    char chunk[65536];
    for (ssize_t got; (got = ::read(ends_[0], chunk, sizeof chunk)) > 0;)
      left += static_cast<std::size_t>(got);
    return left;
  }

 private:
  std::string bytes_;
  int ends_[2] = {-1, -1};
  std::thread writer_;
};

struct StreamCase {
  std::size_t size;
  std::uint64_t limit;
};

// Limits on both sides of the read chunk (1 MiB), sizes around each limit.
constexpr StreamCase kStreamCases[] = {
    {0, 1000},
    {1, 1000},
    {999, 1000},
    {1000, 1000},
    {1001, 1000},
    {70'000, 1000},
    {3'000'000, 1000},
    {2'500'000, 2'500'000},
    {2'500'001, 2'500'000},
    {4'000'000, 2'500'000},
};

void ExpectReadUpToTheLimit(const StreamRead& read, const std::string& bytes, std::uint64_t limit) {
  EXPECT_EQ(read.error, 0);
  EXPECT_FALSE(read.interrupted);
  EXPECT_EQ(read.tooLarge, bytes.size() > limit);
  const std::size_t kept = std::min<std::size_t>(bytes.size(), limit + 1);
  ASSERT_EQ(read.bytes.size(), kept);
  EXPECT_TRUE(AsString(read.bytes) == bytes.substr(0, kept)) << "the bytes differ from what was sent";
}

TEST(ModelInput, PipeIsReadToItsEndOrToOneBytePastTheLimit) {
  for (const StreamCase& c : kStreamCases) {
    SCOPED_TRACE(std::to_string(c.size) + " bytes, limit " + std::to_string(c.limit));
    const std::string bytes = NumberedBytes(c.size);
    FedPipe pipe(bytes);
    const StreamRead read = ReadWholeStream(pipe.ReadEnd(), c.limit);
    ExpectReadUpToTheLimit(read, bytes, c.limit);
    EXPECT_EQ(pipe.BytesLeft(), bytes.size() - read.bytes.size()) << "read past the limit";
  }
}

TEST(ModelInput, RedirectedFileIsReadFromWhereItStands) {
  for (const StreamCase& c : kStreamCases) {
    SCOPED_TRACE(std::to_string(c.size) + " bytes, limit " + std::to_string(c.limit));
    const std::string skipped = "already read ";
    const std::string bytes = NumberedBytes(c.size);
    const std::string path = support::TempFileWith("stream.bin", skipped + bytes);
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(file, 0);
    ASSERT_EQ(::lseek(file, static_cast<off_t>(skipped.size()), SEEK_SET),
              static_cast<off_t>(skipped.size()));
    const StreamRead read = ReadWholeStream(file, c.limit);
    ExpectReadUpToTheLimit(read, bytes, c.limit);
    EXPECT_EQ(::lseek(file, 0, SEEK_CUR), static_cast<off_t>(skipped.size() + read.bytes.size()))
        << "read past the limit";
    ::close(file);
  }
}

TEST(ModelInput, ClosedInputReadsAsEmpty) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ::close(ends[0]);
  ::close(ends[1]);
  const StreamRead read = ReadWholeStream(ends[0], 1000);
  EXPECT_TRUE(read.bytes.empty());
  EXPECT_EQ(read.error, 0);
  EXPECT_FALSE(read.tooLarge);
}

TEST(ModelInput, ReadFailureIsReported) {
  const int folder = ::open(::testing::TempDir().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  const StreamRead read = ReadWholeStream(folder, 1000);  // EISDIR
  EXPECT_NE(read.error, 0);
  ::close(folder);
}

void NoteSignal(int) {}

// The signal is sent again and again until the read gives up, so it cannot
// slip in before the read starts to wait and leave it waiting for good.
TEST(ModelInput, SignalWhileWaitingEndsTheRead) {
  struct sigaction action {};
  struct sigaction previous {};
  action.sa_handler = NoteSignal;  // no SA_RESTART, as the tool's stop handlers
  sigemptyset(&action.sa_mask);
  ASSERT_EQ(::sigaction(SIGUSR1, &action, &previous), 0);
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ASSERT_EQ(::write(ends[1], "solid", 5), 5);
  std::atomic<bool> done = false;
  const pthread_t reader = ::pthread_self();
  std::thread signaller([&] {
    while (!done) {
      ::pthread_kill(reader, SIGUSR1);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  const StreamRead read = ReadWholeStream(ends[0], 1000);
  done = true;
  signaller.join();
  ::sigaction(SIGUSR1, &previous, nullptr);
  ::close(ends[0]);
  ::close(ends[1]);
  EXPECT_TRUE(read.interrupted);
  EXPECT_EQ(AsString(read.bytes), "solid");
}

// The model from a stream: the reader's own messages and results, the same
// as for a file of the same bytes but for the name (the reader's tests
// compare the tables of memory and file reads; the tool's, whole runs).
TEST(ModelInput, StandardInputReadsLikeAFileOfItsBytes) {
  const std::string binary = support::BinaryStlBytes(support::MakeBox({0, 0, 0}, {2, 3, 4}), "box \"A\"");
  const std::string text = support::TextStlBytes(support::MakeBox({0, 0, 0}, {2, 3, 4}), "box");
  for (const std::string& bytes :
       {binary, text, std::string(), std::string("solid x\n"), binary.substr(0, 90)}) {
    SCOPED_TRACE(bytes.substr(0, 12));
    Workspace fromFile, fromStream;
    const std::string path = support::TempFileWith("model.stl", bytes);
    const StlReadResult file = ReadStl(fromFile, path);
    FedPipe pipe(bytes);
    const StlReadResult stream = LoadModel(fromStream, kStandardInputPath, pipe.ReadEnd());
    ASSERT_EQ(stream.Ok(), file.Ok());
    if (file.Ok()) {
      EXPECT_EQ(stream.Value().statusText, file.Value().statusText);
      EXPECT_EQ(stream.Value().header, file.Value().header);
    } else {
      EXPECT_EQ(stream.Why().english, "standard input" + file.Why().english.substr(path.size()));
    }
    EXPECT_EQ(fromStream.FacetCount, fromFile.FacetCount);
  }
}

// A sparse file past the limit costs no disk; its offset shows how much of
// it was read.
TEST(ModelInput, StreamPastTheLimitIsRefusedUnreadBeyondIt) {
  const std::string path = support::TempPath("huge.stl");
  const int file = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(file, 0);
  ASSERT_EQ(::write(file, "solid huge\n", 11), 11);
  ASSERT_EQ(::ftruncate(file, static_cast<off_t>(kMaxStlBytes + 4096)), 0);
  ASSERT_EQ(::lseek(file, 0, SEEK_SET), 0);
  Workspace ws;
  const StlReadResult read = LoadModel(ws, kStandardInputPath, file);
  ASSERT_FALSE(read.Ok());
  EXPECT_EQ(read.Why().english, "standard input: more than " + std::to_string(kMaxStlBytes) +
                                    " bytes, the largest model taken; nothing past that was read");
  EXPECT_EQ(::lseek(file, 0, SEEK_CUR), static_cast<off_t>(kMaxStlBytes + 1));
  EXPECT_EQ(ws.FacetCount, 0);
  ::close(file);
  ::unlink(path.c_str());
}

}  // namespace
}  // namespace stlprep
