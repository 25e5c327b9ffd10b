// The summary of a slicing run as one JSON object: the file's header and
// facet count, the resolution, the fit and the filled cells of every layer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/MachineProfile.h"
#include "model/MeshShells.h"
#include "model/ModelSteps.h"
#include "model/Transforms.h"

namespace stlprep {

class LayerStore;
class LayerTally;
class Workspace;

struct SliceSummary {
  std::string header;             // the header as the status bar shows it, UTF-8
  int facets = 0;                 // FacetCount
  std::optional<MeshFacts> mesh;  // what the load found in the mesh; none when it was not looked at
  double resolution = 0;          // the work-zone size in grid cells
  std::optional<double> span;     // the fit's Span; none for an empty model
  double maxX = 0, maxY = 0, maxZ = 0;
  std::vector<std::string> transforms;    // the tool's names of the mirrors and turns, in order
  ModelSteps steps;                       // the steps since the load that made the table
  std::vector<std::int64_t> layers;       // filled cells of layer 1, 2, ...
  std::vector<std::int64_t> islands;      // islands of layer 1, 2, ...
  std::vector<std::int64_t> unsupported;  // unsupported cells of layer 1, 2, ...
  // A true-size build's machine; none for a fit to R cells.
  std::optional<MachineProfile> machine;
  // The part's real size in millimetres from its vertices, whichever the way
  // (the JSON gives it with the machine).
  double sizeX = 0, sizeY = 0, sizeZ = 0;
};

// The summary of a fit before any layer is cut: the header, FacetCount, the
// mesh facts of the load, the work-zone size, Span (none for an empty model),
// the extents, and the steps since the load with the names of their
// transforms; for a true-size fit also the machine and the real size.
SliceSummary FitSummary(const std::string& header, const Workspace& ws, const ModelSteps& steps);

// Adds the filled cells, islands and unsupported cells of every kept layer;
// only islands of at least `minIslandCells` cells are counted.
void AddLayers(SliceSummary& summary, const LayerStore& layers, std::int64_t minIslandCells = 1);
// The same from a tally of a build's layers, after the build, which counted
// the islands from its own minimum size on.
void AddLayers(SliceSummary& summary, const LayerTally& tally);

// A JSON string literal: quotes, backslashes and control characters escaped,
// well-formed UTF-8 kept as it is, each ill-formed part of it written as
// U+FFFD.
std::string JsonString(std::string_view utf8);

// The shortest text that reads back as the same double; null when the value
// is not finite, which JSON cannot carry.
std::string JsonNumber(double value);

// The keys "header" (without the blanks that pad it), "facets", "mesh"
// (shells, normalsAgainstOutside, unsharedEdges, sameWayEdges,
// volumeInFileUnits, the volume in the file's units cubed, and volumeMm3;
// null when not known), "resolution", "span", "extents" (MaxX, MaxY, MaxZ), "transforms",
// "steps" (each {"step": NAME, "resolution": R}), "layers", "islands" and
// "unsupported", in that order, then for a true-size build "machine" (the
// profile as its file holds it), "size" (X, Y, Z in mm) and "areas" (mm²
// filled in layer 1, 2, ...): a key to a line, each value on one line, ending
// with a newline.
std::string SummaryJson(const SliceSummary& summary);

}  // namespace stlprep
