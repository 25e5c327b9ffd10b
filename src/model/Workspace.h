// The shared state of one session: the facet table, sized for its model, the
// work-zone sizes, the extents of the fitted model and the two layer grids.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "model/FacetTable.h"
#include "model/MachineProfile.h"
#include "model/MeshShells.h"
#include "model/ZeroPages.h"

namespace stlprep {

// The most facets a model may have; a larger one is refused. What memory
// allows: 50 million facets take 2.4 GB of table. Facet numbers and counts are
// int throughout: 12 x kMaxFacets, the values of a full table, fits in one.
constexpr int kMaxFacets = 50000000;
static_assert(kMaxFacets <= std::numeric_limits<int>::max() / 12);

// Room in the table of a fresh session, all zero: what the table held when it
// had a fixed size, so that code setting facets by hand still finds them.
constexpr int kInitialFacets = 150000;
// Grid columns and rows, 0..2001, of a session and of every build fitted to
// R cells; a true-size build sizes them to its model, up to kMaxGridSize: the
// widest display, the exit column past it and the row above it.
constexpr int kGridSize = 2002;
constexpr int kMaxGridSize = kMaxDisplayPixels + 2;
constexpr int kStlRecordSize = 50;  // bytes of one facet record in a binary STL file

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

  // Facet n (1..FacetCapacity), row 0..3, coordinate kX..kZ. Single precision:
  // the stored values decide which layer plane a vertex lies on.
  float& Facets(int facet, int row, int coord) { return FacetRow(facets_, facet, row)[CoordSlot(coord)]; }
  float Facets(int facet, int row, int coord) const {
    return FacetRow(facets_, facet, row)[CoordSlot(coord)];
  }

  // The nine vertex coordinates of a facet side by side (X, Y, Z of vertex 1,
  // then of vertices 2 and 3); those of the next facet follow at once. For the
  // loops that take every vertex coordinate of the model: the table always has
  // a slot for facet 1, so FacetVertices(1) is where they start, also for a
  // model of no facets.
  float* FacetVertices(int facet) { return facets_.Vertices(facet); }
  const float* FacetVertices(int facet) const { return facets_.Vertices(facet); }
  // The normals the same way: X, Y, Z of each facet's, those of the next
  // facet following at once.
  float* FacetNormals(int facet) { return facets_.Normal(facet); }
  const float* FacetNormals(int facet) const { return facets_.Normal(facet); }

  // Facets the table has room for: at least FacetCount and at least 1, and
  // kInitialFacets in a fresh session (all zero), so that a few facets can be
  // set by hand.
  int FacetCapacity() const { return facets_.Capacity(); }

  // A load fills a table apart from the model's, so that a refused file leaves
  // the model as it was: FreshFacets gives one with room for `count` facets
  // (the spare, when it has the room), or null when the memory cannot be had;
  // TakeFreshFacets makes its facets 1..count the model, the model's old table
  // becoming the spare.
  FacetTable* FreshFacets(int count);
  void TakeFreshFacets(int count);

  // Layer grids, cell (column x, row y) at y * GridColumns() + x, x from 0 to
  // GridColumns() - 1 and y to GridRows() - 1: kGridSize each unless a build
  // sized them.
  std::int16_t& CrossCell(int x, int y) { return CrossGrid[GridSlot(x, y)]; }
  std::int16_t& FillCell(int x, int y) { return FillGrid[GridSlot(x, y)]; }
  std::int16_t FillCell(int x, int y) const { return FillGrid[GridSlot(x, y)]; }

  int GridColumns() const { return gridColumns_; }
  int GridRows() const { return gridRows_; }
  // Makes both grids columns x rows cells, all zero, when they are not that
  // size already; the memory of a larger grid is given back.
  void SizeGrids(int columns, int rows);

  int FacetCount = 0;  // facets 1..FacetCount hold the model

  // The shells of the loaded model and which way its corners turn (FindShells).
  MeshShells Shells;

  // Extents in grid cells after a fit: minima 0, maxima whole numbers.
  double MinX = 0, MinY = 0, MinZ = 0;
  double MaxX = 0, MaxY = 0, MaxZ = 0;
  double Span = 0;  // the largest extent the last fit found, in file units

  // Work-zone sizes, kept as text and converted where used (ResolutionValue).
  // Fitted to R cells all three hold the resolution text; fitted at true size
  // the fit sets each to its axis's own size in that axis's cells.
  std::string ResX = "200", ResY = "200", ResZ = "200";

  // The machine of a true-size build: when set, the fit makes a cell one
  // display pixel along X and Y and a layer one layer height along Z, and
  // stands the model half a layer up so that layer k cuts its slab in the
  // middle, (k - 1/2) layer heights above the model's bottom. Going back to
  // the fit to R cells takes SetResolution before the next fit, since the
  // work-zone sizes still hold the machine's.
  std::optional<MachineProfile> Machine;

  // Millimetres a unit of the file stands for: 1, or 25.4 for inches. A load
  // takes it as the size of a table unit; changing it takes effect at the
  // next load.
  double FileUnit = 1;
  // Millimetres one unit of the table stands for along X, Y and Z: FileUnit
  // after a load, a cell's size after a fit; a quarter turn swaps two.
  double CellMmX = 1, CellMmY = 1, CellMmZ = 1;
  // The model's real size in millimetres along X, Y and Z, from the extents
  // of its vertices at the last fit (not from cell counts).
  double SizeMmX = 0, SizeMmY = 0, SizeMmZ = 0;

  // The facet being processed by the loop that Lin runs inside.
  int FacetIndex = 0;

  int LayerZ = 0;  // the layer being built: the height of its cutting plane

  ZeroedTable<std::int16_t> CrossGrid;  // signed crossing marks of the current layer
  ZeroedTable<std::int16_t> FillGrid;   // 1 filled, 0 empty

 private:
  // The vertex rows of all facets lie apart from the normals, so that the
  // passes over the vertices touch no normal; coordinate 0 takes no room.
  static float* FacetRow(FacetTable& table, int facet, int row) {
    assert(row >= 0 && row <= 3);
    return row == kNormalRow ? table.Normal(facet) : table.Vertices(facet) + 3 * (row - kFirstVertexRow);
  }
  static const float* FacetRow(const FacetTable& table, int facet, int row) {
    return FacetRow(const_cast<FacetTable&>(table), facet, row);
  }
  static int CoordSlot(int coord) {
    assert(coord >= kX && coord <= kZ);
    return coord - kX;
  }
  std::size_t GridSlot(int x, int y) const {
    assert(x >= 0 && x < gridColumns_ && y >= 0 && y < gridRows_);
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(gridColumns_) + static_cast<std::size_t>(x);
  }

  int gridColumns_ = kGridSize;
  int gridRows_ = kGridSize;

  FacetTable facets_;  // the model's
  FacetTable spare_;   // the table a load fills
};

}  // namespace stlprep
