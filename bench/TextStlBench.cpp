// Loading a text file: ReadStl on text STL files of 150000 and 1 million facets,
// beside the floor of one bulk read with every number parsed by from_chars.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "model/StlReader.h"
#include "model/Workspace.h"
#include "support/Shapes.h"

namespace {

constexpr int kSegments = 250;

struct BenchFile {
  std::string path;
  std::size_t size = 0;
  int facets = 0;
};

// A sphere of 2 x 250 x (rings - 1) = range(0) facets as text, made in the
// temporary folder at its first use.
const BenchFile& TextFile(const benchmark::State& state) {
  static std::map<int, BenchFile> files;
  const int facets = static_cast<int>(state.range(0));
  auto found = files.find(facets);
  if (found == files.end()) {
    const int rings = facets / (2 * kSegments) + 1;
    stlprep::support::Mesh sphere = stlprep::support::MakeSphere({12.5f, -40, 7}, 55.3f, rings, kSegments);
    std::string bytes = stlprep::support::TextStlBytes(sphere, "sphere");
    BenchFile made;
    const std::string name = "stlprep-text-stl-bench-" + std::to_string(facets) + ".stl";
    made.path = (std::filesystem::temp_directory_path() / name).string();
    made.size = bytes.size();
    made.facets = static_cast<int>(sphere.size());
    stlprep::support::WriteFile(made.path, bytes);
    found = files.emplace(facets, made).first;
  }
  return found->second;
}

void BM_ReadStlText(benchmark::State& state) {
  const BenchFile& file = TextFile(state);
  static stlprep::Workspace ws;
  for (auto _ : state) {
    stlprep::StlReadResult result = stlprep::ReadStl(ws, file.path);
    if (!result.Ok() || ws.FacetCount != file.facets)
      state.SkipWithError(result.Ok() ? "wrong facet count" : result.Why().english.c_str());
    benchmark::DoNotOptimize(ws.Facets(ws.FacetCount, 3, 3));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(file.size));
}
BENCHMARK(BM_ReadStlText)->Arg(150000)->Arg(1000000)->Unit(benchmark::kMillisecond);

bool StartsNumber(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// The floor: one read of the whole file, then each token that starts like a
// number parsed with std::from_chars, the keywords only skipped.
void BM_BulkReadAndFromChars(benchmark::State& state) {
  const BenchFile& file = TextFile(state);
  const std::size_t numberCount = static_cast<std::size_t>(file.facets) * 12;
  std::vector<char> bytes(file.size);
  std::vector<float> numbers(numberCount);
  for (auto _ : state) {
    std::FILE* handle = std::fopen(file.path.c_str(), "rb");
    std::size_t got = std::fread(bytes.data(), 1, bytes.size(), handle);
    std::fclose(handle);
    if (got != bytes.size()) state.SkipWithError("short read");
    const char* at = bytes.data();
    const char* end = at + bytes.size();
    std::size_t count = 0;
    while (at < end) {
      bool tokenStart = at == bytes.data() || at[-1] == ' ' || at[-1] == '\n';
      if (tokenStart && StartsNumber(*at) && count < numberCount) {
        at = std::from_chars(at, end, numbers[count++]).ptr;
      } else {
        ++at;
      }
    }
    if (count != numberCount) state.SkipWithError("numbers missing");
    benchmark::DoNotOptimize(numbers.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(file.size));
}
BENCHMARK(BM_BulkReadAndFromChars)->Arg(150000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
