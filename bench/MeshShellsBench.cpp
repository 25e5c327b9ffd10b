// The shell analysis a load runs (FindShells) on closed spheres of 150000,
// 1.5 million and 5 million facets and on 1.5 million facets that share no
// edge, beside reading and fitting the same file; with the process's peak
// memory, so run one size at a time (--benchmark_filter) to see its own.
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>

#include "SphereSession.h"
#include "model/FitZone.h"
#include "model/MeshShells.h"
#include "model/StlReader.h"
#include "model/Workspace.h"
#include "support/Shapes.h"

namespace stlprep {
namespace {

// range(0) facets: a closed sphere of about that many, or with range(1) set
// small triangles strewn through a box, no two sharing an edge.
support::Mesh BenchMesh(int facets, bool strewn) {
  if (!strewn) {
    const int segments = static_cast<int>(std::sqrt(facets / 2.0));
    return support::MakeSphere({60, 50, 40}, 30, segments + 1, segments);
  }
  std::uint32_t state = 12345;
  auto next = [&state](float range) {
    state = state * 1664525u + 1013904223u;
    return range * static_cast<float>(state >> 8) / 16777216.0f;
  };
  support::Mesh mesh(static_cast<std::size_t>(facets));
  for (support::Triangle& triangle : mesh) {
    triangle.normal = {0, 0, 1};
    const float x = next(100), y = next(60), z = next(80);
    for (support::Vec3& vertex : triangle.vertices) vertex = {x + next(1), y + next(1), z + next(1)};
  }
  return mesh;
}

// The file of the benchmark's mesh, made at its first use.
const std::string& BenchFile(const benchmark::State& state) {
  static std::map<std::pair<int, bool>, std::string> files;
  const std::pair key{static_cast<int>(state.range(0)), state.range(1) != 0};
  auto found = files.find(key);
  if (found == files.end()) {
    const std::string name =
        "mesh-shells-bench-" + std::to_string(key.first) + (key.second ? "-strewn" : "") + ".stl";
    found = files
                .emplace(key, support::TempFileWith(
                                  name, support::BinaryStlBytes(BenchMesh(key.first, key.second))))
                .first;
  }
  return found->second;
}

void Label(benchmark::State& state, const Workspace& ws) {
  state.SetLabel(std::to_string(ws.FacetCount) + (state.range(1) ? " strewn facets" : " facets of a sphere"));
  state.counters["peak_MB"] = bench::PeakMemoryMegabytes();
}

void BM_FindShells(benchmark::State& state) {
  Workspace ws;
  if (!ReadStl(ws, BenchFile(state)).Ok()) state.SkipWithError("the file was refused");
  for (auto _ : state) {
    FindShells(ws);
    benchmark::DoNotOptimize(ws.Shells);
  }
  if (ws.Shells.Facts() && ws.Shells.Facts()->shells == 0) state.SkipWithError("no shells found");
  Label(state, ws);
}

// The load the analysis is part of: reading (with the analysis) and fitting.
void BM_ReadAndFit(benchmark::State& state) {
  Workspace ws;
  for (auto _ : state) {
    if (!ReadStl(ws, BenchFile(state)).Ok()) state.SkipWithError("the file was refused");
    FitZone(ws);
    benchmark::DoNotOptimize(ws.MaxZ);
  }
  Label(state, ws);
}

BENCHMARK(BM_FindShells)
    ->ArgNames({"facets", "strewn"})
    ->Args({150000, 0})
    ->Args({1500000, 0})
    ->Args({1500000, 1})
    ->Args({5000000, 0})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndFit)
    ->ArgNames({"facets", "strewn"})
    ->Args({1500000, 0})
    ->Args({1500000, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace stlprep
