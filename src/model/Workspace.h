// The shared state of one session: the facet table, the work-zone sizes, the
// extents of the fitted model and the two layer grids, allocated once.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/StagedFacets.h"

namespace stlprep {

constexpr int kMaxFacets = 150000;      // capacity of the facet table
constexpr int kGridSize = 2002;         // grid columns and rows, 0..2001
constexpr int kStlRecordSize = 50;      // bytes of one facet record in a binary STL file
constexpr int kStlChunkRecords = 1024;  // records a binary load reads at a time

// Rows of a facet: the stored normal, then the three vertices in file order.
constexpr int kNormalRow = 0;
constexpr int kFirstVertexRow = 1;
constexpr int kLastVertexRow = 3;

// Coordinates of a row; index 0 is never used.
constexpr int kX = 1;
constexpr int kY = 2;
constexpr int kZ = 3;

class Workspace {
 public:
  Workspace();
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  // Facet n (1..kMaxFacets), row 0..3, coordinate kX..kZ. Single precision:
  // the stored values decide which layer plane a vertex lies on.
  float& Facets(int facet, int row, int coord) { return facetTable_[FacetSlot(facet, row, coord)]; }
  float Facets(int facet, int row, int coord) const { return facetTable_[FacetSlot(facet, row, coord)]; }

  // The nine vertex coordinates of a facet side by side (X, Y, Z of vertex 1,
  // then of vertices 2 and 3); those of the next facet follow at once. For the
  // loops that take every vertex coordinate of the model.
  float* FacetVertices(int facet) { return &facetTable_[FacetSlot(facet, kFirstVertexRow, kX)]; }
  const float* FacetVertices(int facet) const { return &facetTable_[FacetSlot(facet, kFirstVertexRow, kX)]; }

  // Layer grids, cell (column x, row y) at y * kGridSize + x, x and y 0..2001.
  std::int16_t& CrossCell(int x, int y) { return CrossGrid[GridSlot(x, y)]; }
  std::int16_t& FillCell(int x, int y) { return FillGrid[GridSlot(x, y)]; }
  std::int16_t FillCell(int x, int y) const { return FillGrid[GridSlot(x, y)]; }

  int FacetCount = 0;  // facets 1..FacetCount hold the model

  // Extents in grid cells after a fit: minima 0, maxima whole numbers.
  double MinX = 0, MinY = 0, MinZ = 0;
  double MaxX = 0, MaxY = 0, MaxZ = 0;
  double Span = 0;  // the largest extent the last fit found, in file units

  // Work-zone sizes, kept as the resolution text and converted where used
  // (ResolutionValue); all three always hold the same text.
  std::string ResX = "200", ResY = "200", ResZ = "200";

  // The facet being processed by the loop that Lin runs inside.
  int FacetIndex = 0;

  int LayerZ = 0;  // the layer being built: the height of its cutting plane

  std::vector<std::int16_t> CrossGrid;  // signed crossing marks of the current layer
  std::vector<std::int16_t> FillGrid;   // 1 filled, 0 empty

  // Staging for a load, so that a file is checked whole before the table changes:
  // the raw facet records of a binary file (kMaxFacets records, read
  // kStlChunkRecords at a time, a chunk small enough to stay in cache while it
  // is checked) and the facets parsed from a text file or decoded from a binary
  // one that needs the full check (kMaxFacets).
  std::vector<unsigned char> StlRecordBytes;
  std::vector<StagedFacet> StagedFacets;

 private:
  // The vertex rows of all facets come first, nine values a facet, then the
  // normals, three a facet, so that the passes over the vertices touch no
  // normal; coordinate 0 takes no room.
  static constexpr std::size_t kNormalsStart = static_cast<std::size_t>(kMaxFacets + 1) * 9;
  static std::size_t FacetSlot(int facet, int row, int coord) {
    assert(facet >= 0 && facet <= kMaxFacets && row >= 0 && row <= 3 && coord >= 1 && coord <= 3);
    const std::size_t n = static_cast<std::size_t>(facet);
    const std::size_t c = static_cast<std::size_t>(coord - kX);
    if (row == kNormalRow) return kNormalsStart + n * 3 + c;
    return (n * 3 + static_cast<std::size_t>(row - kFirstVertexRow)) * 3 + c;
  }
  static std::size_t GridSlot(int x, int y) {
    assert(x >= 0 && x < kGridSize && y >= 0 && y < kGridSize);
    return static_cast<std::size_t>(y) * kGridSize + static_cast<std::size_t>(x);
  }

  std::vector<float> facetTable_;
};

}  // namespace stlprep
