// Loading a full table: ReadStl plus FitZone on a 150000-facet binary file,
// beside the floor of one bulk read with floats copied straight from the bytes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "model/FitZone.h"
#include "model/StlReader.h"
#include "model/Workspace.h"

namespace {

constexpr int kFacets = stlprep::kMaxFacets;
constexpr std::size_t kFileSize = 84 + 50 * static_cast<std::size_t>(kFacets);

void AppendFloat(std::string& out, float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, 4);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

// Small triangles scattered through a 100 x 60 x 80 box by a fixed sequence,
// so every run reads the same file.
const std::string& BenchFile() {
  static const std::string path = [] {
    std::string bytes(80, ' ');
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((kFacets >> (8 * i)) & 0xFF));
    std::uint32_t state = 12345;
    auto next = [&state](float range) {
      state = state * 1664525u + 1013904223u;
      return range * static_cast<float>(state >> 8) / 16777216.0f;
    };
    for (int facet = 0; facet < kFacets; ++facet) {
      for (float n : {0.0f, 0.0f, 1.0f}) AppendFloat(bytes, n);
      float x = next(100), y = next(60), z = next(80);
      for (int vertex = 0; vertex < 3; ++vertex) {
        AppendFloat(bytes, x + next(1));
        AppendFloat(bytes, y + next(1));
        AppendFloat(bytes, z + next(1));
      }
      bytes.append(2, '\0');
    }
    std::string file = (std::filesystem::temp_directory_path() / "stlprep-read-fit-bench.stl").string();
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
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
