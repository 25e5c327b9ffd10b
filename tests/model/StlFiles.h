// Binary STL files for the reader's tests: where a real lies in a file,
// bytes patched over, sparse files as large as a test needs on no disk, and
// what a refused load must leave of the loaded model.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/Workspace.h"
#include "support/Shapes.h"

namespace stlprep::support {

// Where real `axis` (0..2) of row `row` of facet `facet` (from 1) lies in a file.
inline std::size_t RealOffset(int facet, int row, int axis) {
  return 84 + 50 * static_cast<std::size_t>(facet - 1) + 12 * row + 4 * axis;
}

inline std::string Patched(std::string bytes, std::size_t offset, const std::string& pattern) {
  bytes.replace(offset, pattern.size(), pattern);
  return bytes;
}

inline std::uint32_t Bits(float value) { return std::bit_cast<std::uint32_t>(value); }

// n small facets, each different, so that partly written tables show.
inline Mesh Strip(int n) {
  Mesh mesh;
  for (int i = 0; i < n; ++i) {
    float x = static_cast<float>(i);
    mesh.push_back({{0, 0, 1}, {{{x, 0, 0}, {x + 1, 0, 0}, {x, 1, 0.5f}}}});
  }
  return mesh;
}

// Everything a refused load must leave alone.
struct Loaded {
  int facetCount;
  double extents[7];
  std::vector<float> facets;  // facets 1..facetCount, all rows
};

inline Loaded Snapshot(const Workspace& ws) {
  Loaded loaded{ws.FacetCount, {ws.MinX, ws.MinY, ws.MinZ, ws.MaxX, ws.MaxY, ws.MaxZ, ws.Span}, {}};
  for (int facet = 1; facet <= ws.FacetCount; ++facet) {
    for (int row = kNormalRow; row <= kLastVertexRow; ++row) {
      for (int coord = kX; coord <= kZ; ++coord) loaded.facets.push_back(ws.Facets(facet, row, coord));
    }
  }
  return loaded;
}

// The header and count of a binary file of `count` records.
inline std::string BinaryHead(std::uint32_t count) {
  std::string head(80, ' ');
  for (int i = 0; i < 4; ++i) head.push_back(static_cast<char>((count >> (8 * i)) & 0xFF));
  return head;
}

// A sparse file of zeros: a binary model with no facets, however long, that
// takes no room on the disk.
inline std::string SparseZeros(const std::string& name, std::uint64_t size) {
  std::string path = TempPath(name);
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return {};
  const bool sized = ::ftruncate(fd, static_cast<off_t>(size)) == 0;
  ::close(fd);
  return sized ? path : std::string();
}

// A sparse file of `size` bytes that begins with `head`: a model of zero
// records or of text followed by zeros, as large as a test needs, on no disk.
inline std::string SparseFileWith(const std::string& name, const std::string& head, std::uint64_t size) {
  std::string path = SparseZeros(name, size);
  if (path.empty()) return {};
  int fd = ::open(path.c_str(), O_WRONLY);
  const bool written = fd >= 0 && ::write(fd, head.data(), head.size()) == static_cast<ssize_t>(head.size());
  if (fd >= 0) ::close(fd);
  return written ? path : std::string();
}

}  // namespace stlprep::support
