// Speed of the model preview: Show3D of 150000 and 5 million facets onto four
// pixel surfaces of the window's sizes, beside merely projecting every vertex;
// and lines across the top view from ends near and far, whose cost the
// surface's size bounds.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "model/FitZone.h"
#include "model/Workspace.h"
#include "preview/Axonometric.h"
#include "preview/ModelPreview.h"
#include "preview/Pictures.h"
#include "preview/RasterSurface.h"
#include "support/Shapes.h"

namespace stlprep {
namespace {

// A sphere of 2 x 250 x (rings - 1) facets, range(0) of them (150000 or 5
// million), fitted into the initial work zone of 200 cells.
std::unique_ptr<Workspace> Sphere(const benchmark::State& state) {
  const int rings = static_cast<int>(state.range(0) / 500) + 1;
  auto ws = std::make_unique<Workspace>();
  support::PutMesh(*ws, support::MakeSphere({0, 0, 0}, 10, rings, 250));
  FitZone(*ws);
  return ws;
}

void SetVerticesCounter(benchmark::State& state, const Workspace& ws) {
  state.counters["vertices"] = benchmark::Counter(
      3.0 * ws.FacetCount * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_Show3D(benchmark::State& state) {
  const auto ws = Sphere(state);
  RasterSurface picture1(kPicture1Size.width, kPicture1Size.height);
  RasterSurface picture2(kPicture2Size.width, kPicture2Size.height);
  RasterSurface picture3(kPicture3Size.width, kPicture3Size.height);
  RasterSurface picture4(kPicture4Size.width, kPicture4Size.height);
  const Pictures pictures{picture1, picture2, picture3, picture4};
  for (auto _ : state) {
    Show3D(*ws, pictures);
    benchmark::DoNotOptimize(picture3.Pixels().data());
    benchmark::ClobberMemory();
  }
  SetVerticesCounter(state, *ws);
}
BENCHMARK(BM_Show3D)->Arg(150000)->Arg(5000000)->Unit(benchmark::kMillisecond);

// The floor under Show3D: each vertex projected and rounded to the single-
// precision point a line would be handed, into an array.
void BM_ProjectVertices(benchmark::State& state) {
  const auto ws = Sphere(state);
  std::vector<float> points(static_cast<std::size_t>(ws->FacetCount) * 3 * 2);
  for (auto _ : state) {
    std::size_t next = 0;
    for (int facet = 1; facet <= ws->FacetCount; ++facet) {
      for (int row = kFirstVertexRow; row <= kLastVertexRow; ++row) {
        const SurfacePoint point = Axonometric(*ws, ws->Facets(facet, row, kX), ws->Facets(facet, row, kY),
                                               ws->Facets(facet, row, kZ));
        points[next++] = static_cast<float>(point.x);
        points[next++] = static_cast<float>(point.y);
      }
    }
    benchmark::DoNotOptimize(points.data());
    benchmark::ClobberMemory();
  }
  SetVerticesCounter(state, *ws);
}
BENCHMARK(BM_ProjectVertices)->Arg(150000)->Arg(5000000)->Unit(benchmark::kMillisecond);

// Lines through the centre of the top view at 64 angles, their ends the
// range's distance away in pixels: a line costs at most a walk across the
// surface, however far its ends.
void BM_LinesAcross(benchmark::State& state) {
  const double reach = std::exp2(static_cast<double>(state.range(0)));
  RasterSurface top(kPicture1Size.width, kPicture1Size.height);
  top.Scale(0, 0, kPicture1Size.width, kPicture1Size.height);
  std::vector<std::array<float, 4>> lines;
  for (int i = 0; i < 64; ++i) {
    const double angle = i * std::acos(-1.0) / 32 + 0.01;
    const double dx = reach * std::cos(angle), dy = reach * std::sin(angle);
    lines.push_back({static_cast<float>(124.5 - dx), static_cast<float>(123.5 - dy),
                     static_cast<float>(124.5 + dx), static_cast<float>(123.5 + dy)});
  }
  for (auto _ : state) {
    for (const auto& [x1, y1, x2, y2] : lines) top.Line(x1, y1, x2, y2, 0);
    benchmark::DoNotOptimize(top.Pixels().data());
    benchmark::ClobberMemory();
  }
  state.counters["lines"] =
      benchmark::Counter(static_cast<double>(lines.size() * state.iterations()), benchmark::Counter::kIsRate);
}
// 2^7: just past the edges; 2^20: far off, walked as they are; 2^70 and 2^120:
// brought in first.
BENCHMARK(BM_LinesAcross)->Arg(7)->Arg(20)->Arg(70)->Arg(120);

}  // namespace
}  // namespace stlprep
