// Getting room for a facet table: zeroed room untouched, so that a session's
// first table costs nothing until used, and a model's room on large pages.
#include "model/FacetTable.h"

#include <algorithm>
#include <new>
#include <utility>

#include "model/LargeRoom.h"
#include "model/ZeroRoom.h"

namespace stlprep {

void FacetTable::FreeRoom::operator()(float* room) const {
  if (zeroBytes != 0) {
    FreeZeroRoom(room, zeroBytes);
  } else {
    FreeLargeRoom{}(room);
  }
}

// Zeroed room comes as fresh zero pages, not written; a model's room is large
// room, whose pages a load takes a few at a time instead of one fault for
// each 4 KB that the decoding writes.
bool FacetTable::Allocate(int capacity, bool zeroed) {
  vertices_.reset();
  normals_.reset();
  capacity_ = -1;
  const std::size_t facets = static_cast<std::size_t>(capacity) + 1;
  auto room = [zeroed](std::size_t values) {
    const std::size_t bytes = values * sizeof(float);
    try {
      if (zeroed) return Room(static_cast<float*>(ZeroRoom(bytes)), FreeRoom{bytes});
      return Room(static_cast<float*>(KeptLargeRoom(bytes)));
    } catch (const std::bad_alloc&) {
      return Room();
    }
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
