// Getting room for a facet table without touching it: the memory is written
// only as facets are stored, so a load costs what its facets take.
#include "model/FacetTable.h"

#include <algorithm>
#include <new>
#include <utility>

namespace stlprep {
namespace {

// Uninitialised floats: the allocator maps large blocks lazily, page by page
// as they are first written.
std::unique_ptr<float[]> Room(std::size_t values) {
  return std::unique_ptr<float[]>(new (std::nothrow) float[values]);
}

}  // namespace

bool FacetTable::Reserve(int capacity) {
  assert(capacity >= 0);
  if (capacity <= capacity_) return true;
  vertices_.reset();
  normals_.reset();
  capacity_ = -1;
  const std::size_t facets = static_cast<std::size_t>(capacity) + 1;
  std::unique_ptr<float[]> vertices = Room(facets * 9);
  std::unique_ptr<float[]> normals = vertices ? Room(facets * 3) : nullptr;
  if (!normals) return false;
  vertices_ = std::move(vertices);
  normals_ = std::move(normals);
  capacity_ = capacity;
  std::fill_n(Vertices(0), 9, 0.0f);
  std::fill_n(Normal(0), 3, 0.0f);
  return true;
}

bool FacetTable::ReserveZeroed(int capacity) {
  if (!Reserve(capacity)) return false;
  const std::size_t facets = static_cast<std::size_t>(capacity) + 1;
  std::fill_n(Vertices(0), facets * 9, 0.0f);
  std::fill_n(Normal(0), facets * 3, 0.0f);
  return true;
}

void FacetTable::Swap(FacetTable& other) noexcept {
  std::swap(capacity_, other.capacity_);
  vertices_.swap(other.vertices_);
  normals_.swap(other.normals_);
}

}  // namespace stlprep
