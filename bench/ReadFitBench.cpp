// Loading a full table: ReadStl plus FitZone on a 150000-facet binary file,
// beside the floor of one bulk read with floats copied straight from the bytes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "model/FitZone.h"
#include "model/StlReader.h"
#include "model/Workspace.h"
#include "support/Shapes.h"

namespace {

constexpr int kFacets = stlprep::kMaxFacets;
constexpr std::size_t kFileSize = 84 + 50 * static_cast<std::size_t>(kFacets);

// Small triangles scattered through a 100 x 60 x 80 box by a fixed sequence,
// so every run reads the same file.
const std::string& BenchFile() {
  static const std::string path = [] {
    std::uint32_t state = 12345;
    auto next = [&state](float range) {
      state = state * 1664525u + 1013904223u;
      return range * static_cast<float>(state >> 8) / 16777216.0f;
    };
    stlprep::testing::Mesh mesh(kFacets);
    for (stlprep::testing::Triangle& triangle : mesh) {
      triangle.normal = {0, 0, 1};
      float x = next(100), y = next(60), z = next(80);
      for (stlprep::testing::Vec3& vertex : triangle.vertices)
        vertex = {x + next(1), y + next(1), z + next(1)};
    }
    std::string file = (std::filesystem::temp_directory_path() / "stlprep-read-fit-bench.stl").string();
    stlprep::testing::WriteFile(file, stlprep::testing::BinaryStlBytes(mesh, ""));
    return file;
  }();
  return path;
}

void BM_ReadStlAndFitZone(benchmark::State& state) {
  const std::string& path = BenchFile();
  static stlprep::Workspace ws;
  for (auto _ : state) {
    stlprep::StlReadResult result = stlprep::ReadStl(ws, path);
    if (!result.ok) state.SkipWithError(result.message.c_str());
    stlprep::FitZone(ws);
    benchmark::DoNotOptimize(ws.MaxZ);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(kFileSize));
}
BENCHMARK(BM_ReadStlAndFitZone)->Unit(benchmark::kMillisecond);

// The two halves apart: the reader alone, and the fit alone on a loaded table
// (a fitted model fits onto itself, so each round scales the same values).
void BM_ReadStl(benchmark::State& state) {
  const std::string& path = BenchFile();
  static stlprep::Workspace ws;
  for (auto _ : state) {
    stlprep::StlReadResult result = stlprep::ReadStl(ws, path);
    if (!result.ok) state.SkipWithError(result.message.c_str());
    benchmark::DoNotOptimize(ws.FacetCount);
  }
}
BENCHMARK(BM_ReadStl)->Unit(benchmark::kMillisecond);

void BM_FitZone(benchmark::State& state) {
  static stlprep::Workspace ws;
  stlprep::StlReadResult result = stlprep::ReadStl(ws, BenchFile());
  if (!result.ok) state.SkipWithError(result.message.c_str());
  for (auto _ : state) {
    stlprep::FitZone(ws);
    benchmark::DoNotOptimize(ws.MaxZ);
  }
}
BENCHMARK(BM_FitZone)->Unit(benchmark::kMillisecond);

// The floor: one read of the whole file, then the twelve floats of each record
// copied out of the bytes, assuming the machine is little-endian.
void BM_BulkReadAndCopyFloats(benchmark::State& state) {
  const std::string& path = BenchFile();
  std::vector<char> bytes(kFileSize);
  std::vector<float> floats(static_cast<std::size_t>(kFacets) * 12);
  for (auto _ : state) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    if (got != bytes.size()) state.SkipWithError("short read");
    for (int facet = 0; facet < kFacets; ++facet) {
      std::memcpy(&floats[static_cast<std::size_t>(facet) * 12],
                  &bytes[84 + 50 * static_cast<std::size_t>(facet)], 48);
    }
    benchmark::DoNotOptimize(floats.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(kFileSize));
}
BENCHMARK(BM_BulkReadAndCopyFloats)->Unit(benchmark::kMillisecond);

}  // namespace
