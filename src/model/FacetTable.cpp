// Getting room for a facet table without touching it: the memory is written
// only as facets are stored, so a load costs what its facets take.
#include "model/FacetTable.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace stlprep {

void FacetTable::FreeRoom::operator()(float* room) const { std::free(room); }

// From the allocator, which maps large blocks lazily, page by page as they are
// first written; zeroed room comes as fresh zero pages, not written either.
bool FacetTable::Allocate(int capacity, bool zeroed) {
  vertices_.reset();
  normals_.reset();
  capacity_ = -1;
  const std::size_t facets = static_cast<std::size_t>(capacity) + 1;
  auto room = [zeroed](std::size_t values) {
    void* block = zeroed ? std::calloc(values, sizeof(float)) : std::malloc(values * sizeof(float));
    return Room(static_cast<float*>(block));
  };
  Room vertices = room(facets * 9);
  Room normals = vertices ? room(facets * 3) : nullptr;
  if (!normals) return false;
  vertices_ = std::move(vertices);
  normals_ = std::move(normals);
  capacity_ = capacity;
  std::fill_n(Vertices(0), 9, 0.0f);
  std::fill_n(Normal(0), 3, 0.0f);
  return true;
}

bool FacetTable::Reserve(int capacity) {
  assert(capacity >= 0);
  return capacity <= capacity_ || Allocate(capacity, false);
}

bool FacetTable::ReserveZeroed(int capacity) {
  assert(capacity >= 0);
  return Allocate(capacity, true);
}

void FacetTable::Swap(FacetTable& other) noexcept {
  std::swap(capacity_, other.capacity_);
  vertices_.swap(other.vertices_);
  normals_.swap(other.normals_);
}

}  // namespace stlprep
