// Show3D: clears and scales the four surfaces, draws the top view and the
// axonometric wireframe inside its bounding-box frame, and readies the
// layer surfaces.
#include "preview/ModelPreview.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include "model/Resolution.h"
#include "model/Workspace.h"
#include "preview/Axonometric.h"
#include "preview/Pictures.h"

namespace stlprep {

namespace {

constexpr Colour kFrameColour = 1179426;  // red 34, green 255, blue 17
constexpr Colour kModelColour = 6702097;  // red 17, green 68, blue 102

// A corner of the bounding box: each coordinate is its axis's lowest or
// highest extent.
enum Extent : bool { Min, Max };
struct Corner {
  Extent x, y, z;
};
struct FrameEdge {
  Corner first, second;
};

// The twelve box edges in drawing order. The first nine frame both the
// wireframe and the stacked layers; the last three meet at the top corner
// nearest the viewer and are drawn on the wireframe only, over the model.
constexpr std::array<FrameEdge, 12> kFrameEdges{{
    {{Min, Min, Min}, {Max, Min, Min}},  // 1
    {{Min, Min, Min}, {Min, Max, Min}},  // 2
    {{Min, Min, Min}, {Min, Min, Max}},  // 3
    {{Max, Max, Min}, {Max, Min, Min}},  // 4
    {{Min, Max, Max}, {Min, Max, Min}},  // 5
    {{Max, Min, Max}, {Min, Min, Max}},  // 6
    {{Max, Min, Max}, {Max, Min, Min}},  // 7
    {{Max, Max, Min}, {Min, Max, Min}},  // 8
    {{Min, Max, Max}, {Min, Min, Max}},  // 9
    {{Max, Max, Max}, {Max, Max, Min}},  // 10
    {{Max, Max, Max}, {Min, Max, Max}},  // 11
    {{Max, Max, Max}, {Max, Min, Max}},  // 12
}};
constexpr int kEdgesUnderTheModel = 9;
// Edge 5 lies on the right border of the rectangle, where it would fall just
// outside the surface; it is drawn one unit to the left.
constexpr int kRightBorderEdge = 4;

SurfacePoint Project(const Workspace& ws, Corner corner) {
  return Axonometric(ws, corner.x == Max ? ws.MaxX : ws.MinX, corner.y == Max ? ws.MaxY : ws.MinY,
                     corner.z == Max ? ws.MaxZ : ws.MinZ);
}

// Rounded to single precision once, after its whole expression.
UserPoint Rounded(SurfacePoint point) { return {static_cast<float>(point.x), static_cast<float>(point.y)}; }

void DrawFrameEdges(const Workspace& ws, DrawingSurface& surface, int firstEdge, int endEdge) {
  for (int edge = firstEdge; edge < endEdge; ++edge) {
    SurfacePoint from = Project(ws, kFrameEdges[edge].first);
    SurfacePoint to = Project(ws, kFrameEdges[edge].second);
    if (edge == kRightBorderEdge) {
      from.x -= 1;
      to.x -= 1;
    }
    const UserPoint first = Rounded(from), second = Rounded(to);
    surface.Line(first.x, first.y, second.x, second.y, kFrameColour);
  }
}

// Picture3 and Picture4 show exactly the projected bounding box: its left,
// top, right and bottom are the projections of four of its corners.
void ScaleToProjectedBox(const Workspace& ws, DrawingSurface& surface) {
  surface.Scale(Project(ws, {Max, Min, Min}).x, Project(ws, {Min, Min, Max}).y,
                Project(ws, {Min, Max, Min}).x, Project(ws, {Max, Max, Min}).y);
}

// The facets go to the surfaces in batches, a batch's outlines in one call
// to each, the top view's first: each surface sees its lines in facet order,
// as edge by edge.
constexpr int kFacetsPerBatch = 256;

// Facets projected at a time, on every core, before their batches are drawn.
constexpr int kFacetsPerChunk = 64 * kFacetsPerBatch;

// The outlines of facets first..first+count-1 from above and in the
// axonometric view, each facet's at its index from 0.
void ProjectFacets(const Workspace& ws, int first, int count, std::span<Triangle> fromAbove,
                   std::span<Triangle> projected) {
  tbb::parallel_for(
      tbb::blocked_range<int>(0, count, kFacetsPerBatch), [&](const tbb::blocked_range<int>& part) {
        for (int i = part.begin(); i < part.end(); ++i) {
          const float* const corners = ws.FacetVertices(first + i);  // X, Y, Z of each corner in turn
          const auto slot = static_cast<std::size_t>(i);
          for (std::size_t corner = 0; corner < 3; ++corner) {
            const float x = corners[3 * corner], y = corners[3 * corner + 1], z = corners[3 * corner + 2];
            fromAbove[slot][corner] = {x, y};
            projected[slot][corner] = Rounded(Axonometric(ws, x, y, z));
          }
        }
      });
}

void DrawFacets(const Workspace& ws, DrawingSurface& topView, DrawingSurface& wireframe) {
  const int facetCount = std::min(ws.FacetCount, kMaxFacets);
  const auto chunkSize = static_cast<std::size_t>(std::min(facetCount, kFacetsPerChunk));
  std::vector<Triangle> fromAbove(chunkSize), projected(chunkSize);
  for (int chunk = 1; chunk <= facetCount; chunk += kFacetsPerChunk) {
    const int inChunk = std::min(kFacetsPerChunk, facetCount - chunk + 1);
    ProjectFacets(ws, chunk, inChunk, fromAbove, projected);
    for (int first = 0; first < inChunk; first += kFacetsPerBatch) {
      const auto start = static_cast<std::size_t>(first);
      const auto batch = static_cast<std::size_t>(std::min(kFacetsPerBatch, inChunk - first));
      topView.Outlines(std::span(fromAbove).subspan(start, batch), kModelColour);
      wireframe.Outlines(std::span(projected).subspan(start, batch), kModelColour);
    }
  }
}

}  // namespace

void Show3D(const Workspace& ws, const Pictures& pictures) {
  pictures.Picture1.Cls();
  pictures.Picture2.Cls();
  pictures.Picture3.Cls();
  pictures.Picture4.Cls();

  // The top view and the layer view in grid cells: model X to the right,
  // model Y downward.
  const double cellsX = ResolutionValue(ws.ResX);
  const double cellsY = ResolutionValue(ws.ResY);
  pictures.Picture1.Scale(0, 0, cellsX, cellsY);
  pictures.Picture2.Scale(0, 0, cellsX, cellsY);
  ScaleToProjectedBox(ws, pictures.Picture3);
  ScaleToProjectedBox(ws, pictures.Picture4);

  DrawFrameEdges(ws, pictures.Picture3, 0, kEdgesUnderTheModel);
  DrawFrameEdges(ws, pictures.Picture4, 0, kEdgesUnderTheModel);
  DrawFacets(ws, pictures.Picture1, pictures.Picture3);
  DrawFrameEdges(ws, pictures.Picture3, kEdgesUnderTheModel, static_cast<int>(kFrameEdges.size()));
}

}  // namespace stlprep
