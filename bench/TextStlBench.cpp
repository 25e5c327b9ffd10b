// Loading a full table from a text file: ReadStl on a 150000-facet text STL
// file, beside the floor of one bulk read with every number parsed by from_chars.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "model/StlReader.h"
#include "model/Workspace.h"
#include "support/Shapes.h"

namespace {

// 2 x 250 x (301 - 1) facets: a full table.
constexpr int kRings = 301;
constexpr int kSegments = 250;
constexpr std::size_t kNumbers = static_cast<std::size_t>(stlprep::kMaxFacets) * 12;

struct BenchFile {
  std::string path;
  std::size_t size = 0;
};

const BenchFile& TextFile() {
  static const BenchFile file = [] {
    stlprep::testing::Mesh sphere = stlprep::testing::MakeSphere({12.5f, -40, 7}, 55.3f, kRings, kSegments);
    std::string bytes = stlprep::testing::TextStlBytes(sphere, "sphere");
    BenchFile made;
    made.path = (std::filesystem::temp_directory_path() / "stlprep-text-stl-bench.stl").string();
    made.size = bytes.size();
    stlprep::testing::WriteFile(made.path, bytes);
    return made;
  }();
  return file;
}

void BM_ReadStlText(benchmark::State& state) {
  const BenchFile& file = TextFile();
  static stlprep::Workspace ws;
  for (auto _ : state) {
    stlprep::StlReadResult result = stlprep::ReadStl(ws, file.path);
    if (!result.ok || ws.FacetCount != stlprep::kMaxFacets) state.SkipWithError(result.message.c_str());
    benchmark::DoNotOptimize(ws.Facets(ws.FacetCount, 3, 3));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(file.size));
}
BENCHMARK(BM_ReadStlText)->Unit(benchmark::kMillisecond);

bool StartsNumber(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// The floor: one read of the whole file, then each token that starts like a
// number parsed with std::from_chars, the keywords only skipped.
void BM_BulkReadAndFromChars(benchmark::State& state) {
  const BenchFile& file = TextFile();
  std::vector<char> bytes(file.size);
  std::vector<float> numbers(kNumbers);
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
      if (tokenStart && StartsNumber(*at) && count < kNumbers) {
        at = std::from_chars(at, end, numbers[count++]).ptr;
      } else {
        ++at;
      }
    }
    if (count != kNumbers) state.SkipWithError("numbers missing");
    benchmark::DoNotOptimize(numbers.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(file.size));
}
BENCHMARK(BM_BulkReadAndFromChars)->Unit(benchmark::kMillisecond);

}  // namespace
