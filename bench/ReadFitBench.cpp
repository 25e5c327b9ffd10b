// Loading a binary model: ReadStl plus FitZone on files of 150000, 1.5 million
// and 5 million facets, beside the floor of one bulk read with floats copied
// straight from the bytes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "model/FitZone.h"
#include "model/StlReader.h"
#include "model/Workspace.h"
#include "support/Shapes.h"

namespace {

std::size_t FileSize(int facets) { return 84 + 50 * static_cast<std::size_t>(facets); }

// Small triangles scattered through a 100 x 60 x 80 box by a fixed sequence,
// so every run reads the same file.
std::string MakeBenchFile(int facets) {
  const stlprep::support::Mesh mesh = stlprep::support::StrewnFacets(facets);
  const std::string name = "stlprep-read-fit-bench-" + std::to_string(facets) + ".stl";
  std::string file = (std::filesystem::temp_directory_path() / name).string();
  stlprep::support::WriteFile(file, stlprep::support::BinaryStlBytes(mesh, ""));
  return file;
}

// The file of range(0) facets, made in the temporary folder at its first use.
const std::string& BenchFile(const benchmark::State& state) {
  static std::map<int, std::string> files;
  const int facets = static_cast<int>(state.range(0));
  auto found = files.find(facets);
  if (found == files.end()) found = files.emplace(facets, MakeBenchFile(facets)).first;
  return found->second;
}

void SetBytesProcessed(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(FileSize(static_cast<int>(state.range(0)))));
}

void BM_ReadStlAndFitZone(benchmark::State& state) {
  const std::string& path = BenchFile(state);
  static stlprep::Workspace ws;
  for (auto _ : state) {
    stlprep::StlReadResult result = stlprep::ReadStl(ws, path);
    if (!result.Ok()) state.SkipWithError(result.Why().english.c_str());
    stlprep::FitZone(ws);
    benchmark::DoNotOptimize(ws.MaxZ);
  }
  SetBytesProcessed(state);
}
BENCHMARK(BM_ReadStlAndFitZone)->Arg(150000)->Arg(1500000)->Arg(5000000)->Unit(benchmark::kMillisecond);

// The two halves apart: the reader alone, and the fit alone on a loaded table
// (a fitted model fits onto itself, so each round scales the same values).
void BM_ReadStl(benchmark::State& state) {
  const std::string& path = BenchFile(state);
  static stlprep::Workspace ws;
  for (auto _ : state) {
    stlprep::StlReadResult result = stlprep::ReadStl(ws, path);
    if (!result.Ok()) state.SkipWithError(result.Why().english.c_str());
    benchmark::DoNotOptimize(ws.FacetCount);
  }
}
BENCHMARK(BM_ReadStl)->Arg(150000)->Arg(1500000)->Arg(5000000)->Unit(benchmark::kMillisecond);

void BM_FitZone(benchmark::State& state) {
  static stlprep::Workspace ws;
  stlprep::StlReadResult result = stlprep::ReadStl(ws, BenchFile(state));
  if (!result.Ok()) state.SkipWithError(result.Why().english.c_str());
  for (auto _ : state) {
    stlprep::FitZone(ws);
    benchmark::DoNotOptimize(ws.MaxZ);
  }
}
BENCHMARK(BM_FitZone)->Arg(150000)->Arg(5000000)->Unit(benchmark::kMillisecond);

// The floor: one read of the whole file, then the twelve floats of each record
// copied out of the bytes, assuming the machine is little-endian.
void BM_BulkReadAndCopyFloats(benchmark::State& state) {
  const std::string& path = BenchFile(state);
  const int facets = static_cast<int>(state.range(0));
  std::vector<char> bytes(FileSize(facets));
  std::vector<float> floats(static_cast<std::size_t>(facets) * 12);
  for (auto _ : state) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    if (got != bytes.size()) state.SkipWithError("short read");
    for (int facet = 0; facet < facets; ++facet) {
      std::memcpy(&floats[static_cast<std::size_t>(facet) * 12],
                  &bytes[84 + 50 * static_cast<std::size_t>(facet)], 48);
    }
    benchmark::DoNotOptimize(floats.data());
    benchmark::ClobberMemory();
  }
  SetBytesProcessed(state);
}
BENCHMARK(BM_BulkReadAndCopyFloats)->Arg(150000)->Arg(1500000)->Arg(5000000)->Unit(benchmark::kMillisecond);

}  // namespace
