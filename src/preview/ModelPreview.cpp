// Show3D: clears and scales the four surfaces, draws the top view and the
// axonometric wireframe inside its bounding-box frame, and readies the
// layer surfaces.
#include "preview/ModelPreview.h"

#include <tbb/blocked_range.h>
#include <tbb/global_control.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_pipeline.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include "model/FacetChunks.h"
#include "model/Resolution.h"
#include "model/Workspace.h"
#include "preview/Axonometric.h"
#include "preview/OutlineDrafts.h"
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
// The top view and the layer view in grid cells: model X to the right, model
// Y downward.
void ScaleToCells(const Workspace& ws, const Pictures& pictures) {
  const double cellsX = ResolutionValue(ws.ResX);
  const double cellsY = ResolutionValue(ws.ResY);
  pictures.Picture1.Scale(0, 0, cellsX, cellsY);
  pictures.Picture2.Scale(0, 0, cellsX, cellsY);
}

void ScaleToProjectedBox(const Workspace& ws, DrawingSurface& surface) {
  surface.Scale(Project(ws, {Max, Min, Min}).x, Project(ws, {Min, Min, Max}).y,
                Project(ws, {Min, Max, Min}).x, Project(ws, {Max, Max, Min}).y);
}

// The facets go to the surfaces in batches, a batch's outlines in one call
// to each, the top view's first: each surface sees its lines in facet order,
// as edge by edge.
constexpr int kFacetsPerBatch = 256;

// Facets projected at a time, on every core, while earlier ones are drawn.
constexpr int kFacetsPerChunk = 64 * kFacetsPerBatch;
constexpr int kChunksInFlight = 4;

// A chunk's facets from above and in the axonometric view, each facet's
// outline at its index from the chunk's first.
struct ProjectedChunk {
  int first = 0;
  int count = 0;
  std::vector<Triangle> fromAbove;
  std::vector<Triangle> projected;
};

// Facet `facet` seen from above and in the axonometric view.
void ProjectFacet(const Workspace& ws, int facet, Triangle& fromAbove, Triangle& projected) {
  const float* const corners = ws.FacetVertices(facet);  // X, Y, Z of each corner in turn
  for (std::size_t corner = 0; corner < 3; ++corner) {
    const float x = corners[3 * corner], y = corners[3 * corner + 1], z = corners[3 * corner + 2];
    fromAbove[corner] = {x, y};
    projected[corner] = Rounded(Axonometric(ws, x, y, z));
  }
}

void ProjectChunk(const Workspace& ws, ProjectedChunk& chunk) {
  chunk.fromAbove.resize(static_cast<std::size_t>(chunk.count));
  chunk.projected.resize(static_cast<std::size_t>(chunk.count));
  tbb::parallel_for(tbb::blocked_range<int>(0, chunk.count, kFacetsPerBatch),
                    [&](const tbb::blocked_range<int>& part) {
                      for (int i = part.begin(); i < part.end(); ++i) {
                        const auto slot = static_cast<std::size_t>(i);
                        ProjectFacet(ws, chunk.first + i, chunk.fromAbove[slot], chunk.projected[slot]);
                      }
                    });
}

// Two surfaces that each draw into a pixel image of their own and nothing
// else may be drawn at the same time, on drafts laid over them. Any other
// surface (one that records calls in a shared journal, say) is drawn a batch
// of each in turn.
bool DrawnApart(DrawingSurface& topView, DrawingSurface& wireframe) {
  const PixelImage* const top = topView.Image();
  return top != nullptr && top != wireframe.Image() && wireframe.Image() != nullptr;
}

// Whether facets may be drawn on more than one thread: the arena's size and
// a run's bound on its threads both allow it.
bool SeveralThreads() {
  const std::size_t bound = tbb::global_control::active_value(tbb::global_control::max_allowed_parallelism);
  return tbb::this_task_arena::max_concurrency() > 1 && bound > 1;
}

// A thread's share of the facets drawn side by side, a few batches.
constexpr int kFacetsPerTask = 8 * kFacetsPerBatch;

// Each thread projects facets of its own, a batch at a time, and draws their
// outlines on drafts of the two images (OutlineDrafts), laid over them once
// every facet is drawn.
void DrawFacetsSideBySide(const Workspace& ws, PixelImage& topView, PixelImage& wireframe) {
  OutlineDrafts drafts(topView, wireframe, kModelColour);
  tbb::parallel_for(tbb::blocked_range<int>(1, std::min(ws.FacetCount, kMaxFacets) + 1, kFacetsPerTask),
                    [&](const tbb::blocked_range<int>& part) {
                      std::array<Triangle, kFacetsPerBatch> fromAbove, projected;
                      for (int first = part.begin(); first < part.end(); first += kFacetsPerBatch) {
                        const int count = std::min(kFacetsPerBatch, part.end() - first);
                        for (int i = 0; i < count; ++i) {
                          const auto slot = static_cast<std::size_t>(i);
                          ProjectFacet(ws, first + i, fromAbove[slot], projected[slot]);
                        }
                        const auto batch = static_cast<std::size_t>(count);
                        drafts.Draw(std::span(fromAbove).first(batch), std::span(projected).first(batch));
                      }
                    });
  drafts.LayOver();
}

// Two pixel images of their own on several threads are drawn side by side;
// otherwise chunks are projected in parallel and drawn in facet order, a
// batch of each surface in turn.
void DrawFacets(const Workspace& ws, DrawingSurface& topView, DrawingSurface& wireframe) {
  if (DrawnApart(topView, wireframe) && SeveralThreads()) {
    DrawFacetsSideBySide(ws, *topView.Image(), *wireframe.Image());
    return;
  }
  FacetChunks<ProjectedChunk> chunks(std::min(ws.FacetCount, kMaxFacets), kFacetsPerChunk, kChunksInFlight);
  auto make = [&chunks](tbb::flow_control& control) {
    ProjectedChunk* chunk = chunks.Next();
    if (chunk == nullptr) control.stop();
    return chunk;
  };
  auto project = [&ws](ProjectedChunk* chunk) {
    ProjectChunk(ws, *chunk);
    return chunk;
  };
  auto drawInTurn = [&](ProjectedChunk* chunk) {
    for (std::size_t start = 0; start < chunk->fromAbove.size(); start += kFacetsPerBatch) {
      const std::size_t batch = std::min<std::size_t>(kFacetsPerBatch, chunk->fromAbove.size() - start);
      topView.Outlines(std::span(chunk->fromAbove).subspan(start, batch), kModelColour);
      wireframe.Outlines(std::span(chunk->projected).subspan(start, batch), kModelColour);
    }
  };
  tbb::parallel_pipeline(
      chunks.Slots(),
      tbb::make_filter<void, ProjectedChunk*>(tbb::filter_mode::serial_in_order, make) &
          tbb::make_filter<ProjectedChunk*, ProjectedChunk*>(tbb::filter_mode::parallel, project) &
          tbb::make_filter<ProjectedChunk*, void>(tbb::filter_mode::serial_in_order, drawInTurn));
}

}  // namespace

void Show3D(const Workspace& ws, const Pictures& pictures) {
  pictures.Picture1.Cls();
  pictures.Picture2.Cls();
  pictures.Picture3.Cls();
  pictures.Picture4.Cls();

  ScaleToCells(ws, pictures);
  ScaleToProjectedBox(ws, pictures.Picture3);
  ScaleToProjectedBox(ws, pictures.Picture4);

  DrawFrameEdges(ws, pictures.Picture3, 0, kEdgesUnderTheModel);
  DrawFrameEdges(ws, pictures.Picture4, 0, kEdgesUnderTheModel);
  DrawFacets(ws, pictures.Picture1, pictures.Picture3);
  DrawFrameEdges(ws, pictures.Picture3, kEdgesUnderTheModel, static_cast<int>(kFrameEdges.size()));
}

void ScaleToResolution(const Workspace& ws, const Pictures& pictures) {
  ScaleToCells(ws, pictures);
  const double cellsX = ResolutionValue(ws.ResX);
  const double cellsY = ResolutionValue(ws.ResY);
  pictures.Picture3.Scale(0, 0, 2 * cellsX, 2 * cellsY);
  pictures.Picture4.Scale(0, 2 * cellsY, 2 * cellsX, 0);
}

}  // namespace stlprep
