// The shell analysis a load runs (FindShells) on closed spheres of 150000,
// 1.5 million and 5 million facets and on 1.5 million facets that share no
// edge, beside reading and fitting the same file; with the process's peak
// memory.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "SphereSession.h"
#include "model/FitZone.h"
#include "model/MeshShells.h"
#include "model/StlReader.h"
#include "model/Workspace.h"
#include "support/Shapes.h"

namespace stlprep {
namespace {

// Facets of the sphere of about `facets` facets: 2 x segments x segments.
int SphereSegments(int facets) { return static_cast<int>(std::sqrt(facets / 2.0)); }

// range(0) facets: a closed sphere of about that many, or with range(1) set
// small triangles strewn through a box, no two sharing an edge.
support::Mesh BenchMesh(int facets, bool strewn) {
  if (!strewn)
    return support::MakeSphere({60, 50, 40}, 30, SphereSegments(facets) + 1, SphereSegments(facets));
  return support::StrewnFacets(facets);
}

// The file of the benchmark's mesh in the temporary folder, made unless a
// run before made it, so that a run's peak memory is the load's, not that of
// making the file: run one size at a time to see it.
std::string BenchFile(const benchmark::State& state) {
  const int facets = static_cast<int>(state.range(0));
  const bool strewn = state.range(1) != 0;
  const std::string name =
      "stlprep-mesh-shells-bench-" + std::to_string(facets) + (strewn ? "-strewn" : "") + ".stl";
  const std::filesystem::path path = std::filesystem::temp_directory_path() / name;
  const std::int64_t count =
      strewn ? facets : 2 * std::int64_t{SphereSegments(facets)} * SphereSegments(facets);
  std::error_code error;
  if (std::filesystem::file_size(path, error) != static_cast<std::uintmax_t>(84 + 50 * count)) {
    support::WriteFile(path.string(), support::BinaryStlBytes(BenchMesh(facets, strewn)));
  }
  return path.string();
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
  const std::string path = BenchFile(state);
  Workspace ws;
  for (auto _ : state) {
    if (!ReadStl(ws, path).Ok()) state.SkipWithError("the file was refused");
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
