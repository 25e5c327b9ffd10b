// A model read from bytes in memory reads exactly as the same file, refusals
// included, and a binary file is read no further than its records.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "StlFiles.h"
#include "model/StlReader.h"
#include "model/Workspace.h"
#include "support/Shapes.h"

namespace stlprep {
namespace {

using support::BinaryStlBytes;
using support::Bits;
using support::MakeBox;
using support::MakeSphere;
using support::Mesh;
using support::Patched;
using support::RealOffset;
using support::SparseFileWith;
using support::Strip;
using support::TempFileWith;
using namespace std::string_literals;

std::span<const std::byte> AsBytes(const std::string& bytes) {
  return std::as_bytes(std::span(bytes.data(), bytes.size()));
}

// Both results and both tables, facet by facet, bit for bit.
void ExpectSameRead(const StlReadResult& result, const Workspace& ws, const StlReadResult& expected,
                    const Workspace& expectedWs) {
  ASSERT_EQ(result.Ok(), expected.Ok());
  if (expected.Ok()) {
    EXPECT_EQ(result.Value().header, expected.Value().header);
    EXPECT_EQ(result.Value().statusText, expected.Value().statusText);
  } else {
    EXPECT_EQ(result.Why().russian, expected.Why().russian);
    EXPECT_EQ(result.Why().english, expected.Why().english);
  }
  ASSERT_EQ(ws.FacetCount, expectedWs.FacetCount);
  for (int facet = 1; facet <= ws.FacetCount; ++facet) {
    for (int row = kNormalRow; row <= kLastVertexRow; ++row) {
      for (int coord = kX; coord <= kZ; ++coord) {
        ASSERT_EQ(Bits(ws.Facets(facet, row, coord)), Bits(expectedWs.Facets(facet, row, coord)))
            << "facet " << facet << " row " << row << " coord " << coord;
      }
    }
  }
}

TEST(StlReader, BytesInMemoryReadExactlyAsTheSameFile) {
  const Mesh sphere = MakeSphere({1, -2, 3}, 5, 30, 40);  // 2320 facets: three chunks of records
  const std::string binary = BinaryStlBytes(sphere, "solid-looking header");
  std::string hugeVertex = Patched(binary, RealOffset(7, 2, 0), "\xFF\xFF\x7F\x7F"s);
  std::string text = support::TextStlBytes(sphere, "шар");
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"binary", binary},
      {"binary with a vertex of the top exponent", hugeVertex},
      {"binary with bytes after the records", binary + "\n"},
      {"text", text},
      {"text with CRLF and no last line end", "solid a\r\n" + text.substr(text.find('\n') + 1, 400)},
      {"no bytes", ""},
      {"83 bytes", binary.substr(0, 83)},
      {"binary cut short", binary.substr(0, binary.size() - 20)},
      {"infinite vertex", Patched(binary, RealOffset(2000, 3, 1), "\x00\x00\x80\x7F"s)},
      {"text cut short", text.substr(0, text.size() / 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each workspace holds a box first, so that a refusal that changed it would show.
    Workspace fromFile, fromBytes;
    const std::string box = TempFileWith("box.stl", BinaryStlBytes(MakeBox({0, 0, 0}, {1, 2, 3})));
    ASSERT_TRUE(ReadStl(fromFile, box).Ok());
    ASSERT_TRUE(ReadStl(fromBytes, box).Ok());
    const std::string path = TempFileWith("same.stl", c.bytes);
    const StlReadResult expected = ReadStl(fromFile, path);
    const StlReadResult result = ReadStlBytes(fromBytes, AsBytes(c.bytes), path);
    ExpectSameRead(result, fromBytes, expected, fromFile);
  }
}

// The file's bytes mapped read-only, untouched unless read.
class MappedFile {
 public:
  explicit MappedFile(const std::string& path, std::size_t size) : size_(size) {
    int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return;
    void* address = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (address != MAP_FAILED) address_ = address;
  }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile() {
    if (address_ != nullptr) ::munmap(address_, size_);
  }
  bool ok() const { return address_ != nullptr; }
  std::span<const std::byte> bytes() const { return {static_cast<const std::byte*>(address_), size_}; }

 private:
  void* address_ = nullptr;
  std::size_t size_;
};

// Only the records are read: a binary file far longer than a stream may be
// held in memory loads, from the disk and from its mapped bytes alike.
TEST(StlReader, BytesAfterTheRecordsAreNeverRead) {
  const std::uint64_t size = kMaxStlBytes + 1;
  const std::string path = SparseFileWith("long.stl", BinaryStlBytes(Strip(3)), size);
  ASSERT_FALSE(path.empty());
  MappedFile mapped(path, size);
  ASSERT_TRUE(mapped.ok());
  Workspace fromFile, fromBytes;
  const StlReadResult expected = ReadStl(fromFile, path);
  EXPECT_TRUE(expected.Ok()) << expected.Why().russian;
  EXPECT_EQ(fromFile.FacetCount, 3);
  ExpectSameRead(ReadStlBytes(fromBytes, mapped.bytes(), path), fromBytes, expected, fromFile);
  ::unlink(path.c_str());
}

}  // namespace
}  // namespace stlprep
