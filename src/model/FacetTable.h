// The storage of a facet table: room for a number of facets, each facet's nine
// vertex coordinates side by side and its normal apart, sized for its model.
#pragma once

#include <cassert>
#include <cstddef>
#include <memory>

namespace stlprep {

class FacetTable {
 public:
  FacetTable() = default;
  FacetTable(const FacetTable&) = delete;
  FacetTable& operator=(const FacetTable&) = delete;

  // Room for facets 1..capacity (facet 0 is never used and holds zeros). A
  // table that has the room already keeps its memory and its values; a smaller
  // one gives its memory back first and gets new room, whose values are
  // unspecified until written (untouched room costs the process no memory).
  // False, and no room at all, when the memory cannot be had.
  bool Reserve(int capacity);

  // New room for facets 0..capacity, every value zero.
  bool ReserveZeroed(int capacity);

  int Capacity() const { return capacity_; }

  // X, Y, Z of vertex 1, then of vertices 2 and 3, of facet `facet`
  // (0..Capacity); those of the next facet follow at once.
  float* Vertices(int facet) { return vertices_.get() + Slot(facet) * 9; }
  const float* Vertices(int facet) const { return vertices_.get() + Slot(facet) * 9; }

  // X, Y, Z of the normal of facet `facet` (0..Capacity).
  float* Normal(int facet) { return normals_.get() + Slot(facet) * 3; }
  const float* Normal(int facet) const { return normals_.get() + Slot(facet) * 3; }

  void Swap(FacetTable& other) noexcept;

 private:
  std::size_t Slot(int facet) const {
    assert(facet >= 0 && facet <= capacity_);
    return static_cast<std::size_t>(facet);
  }

  // Gives back large room, or zeroed room of zeroBytes.
  struct FreeRoom {
    FreeRoom() noexcept : zeroBytes(0) {}
    explicit FreeRoom(std::size_t bytes) noexcept : zeroBytes(bytes) {}
    void operator()(float* room) const;
    std::size_t zeroBytes;
  };
  using Room = std::unique_ptr<float[], FreeRoom>;

  bool Allocate(int capacity, bool zeroed);

  int capacity_ = -1;  // no room, not even for facet 0
  Room vertices_;
  Room normals_;
};

}  // namespace stlprep
