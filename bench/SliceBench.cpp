// stlprep-slice run as a child process: on a 150000-facet closed sphere, the
// time with and without writing layer images, on 8 threads, one and the
// reference procedures, and the child's peak memory for zones from R = 100 to
// R = 2000 (bounded by the tables plus the layers in flight), beside the
// layer build alone of the same file in this process, with and without the
// views; writing into a
// new folder against over the folder of the same run; on spheres of 1.5
// and 5 million facets, one layer's time and peak memory beside an independent
// mesh tool (Debian's admesh) merely reading the same file.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "model/FitZone.h"
#include "model/StlReader.h"
#include "model/Workspace.h"
#include "preview/ModelPreview.h"
#include "slicing/BuildRun.h"
#include "slicing/LayerTally.h"
#include "slicing/LayerViewsSink.h"
#include "support/Shapes.h"
#include "support/WindowSurfaces.h"

extern char** environ;

namespace stlprep {
namespace {

// 2 * 300 * (251 - 1) = 150000 facets, the table's capacity.
constexpr int kRings = 251;
constexpr int kSegments = 300;

// The tool of the same build: build/bench/slice_bench -> build/src/cli/stlprep-slice.
std::string ToolPath() {
  if (const char* path = std::getenv("STLPREP_SLICE")) return path;
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() /
          "src/cli/stlprep-slice")
      .string();
}

const std::string& SphereFile() {
  static const std::string path = [] {
    std::string made = support::TempPath("slice-bench-sphere.stl");
    support::WriteFile(made, support::BinaryStlBytes(support::MakeSphere({0, 0, 0}, 50, kRings, kSegments)));
    return made;
  }();
  return path;
}

// A closed sphere of 2 x 1000 x (rings - 1) = `facets` facets, its centre off
// the origin so that coordinates of both signs fill the records.
const std::string& BigSphereFile(int facets) {
  static std::map<int, std::string> files;
  auto found = files.find(facets);
  if (found == files.end()) {
    const std::string made = support::TempPath("slice-bench-sphere-" + std::to_string(facets) + ".stl");
    const int rings = facets / 2000 + 1;
    support::WriteFile(made, support::BinaryStlBytes(support::MakeSphere({-30, 20, -10}, 50, rings, 1000)));
    found = files.emplace(facets, made).first;
  }
  return found->second;
}

struct ChildRun {
  int exitStatus = -1;
  double seconds = 0;
  double systemSeconds = 0;  // the child's time in the kernel
  double peakMegabytes = 0;
};

// Spawned, not forked: a fork copies this process's page tables, which grow
// with the memory the benchmarks before took, and would time that too.
ChildRun RunChild(std::vector<std::string> arguments) {
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  // The summary a run without -o prints would bury the figures.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  ChildRun run;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  rusage usage{};
  if (spawned != 0 || ::wait4(pid, &status, 0, &usage) != pid) return run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
  run.systemSeconds = static_cast<double>(usage.ru_stime.tv_sec) + usage.ru_stime.tv_usec / 1e6;
  return run;
}

// range(0): the resolution; range(1): 1 to write the layer images, 0 not
// to; range(2): the threads of the fast build, 0 for --reference.
void BM_SliceSphere(benchmark::State& state) {
  const std::string resolution = std::to_string(state.range(0));
  const bool writeLayers = state.range(1) != 0;
  const int threads = static_cast<int>(state.range(2));
  const std::string output = support::TempPath("slice-bench-out");
  ChildRun run;
  for (auto _ : state) {
    std::filesystem::remove_all(output);
    std::vector<std::string> arguments = {ToolPath(), "-q", "-r", resolution, SphereFile()};
    if (writeLayers) arguments.insert(arguments.end() - 1, {"-o", output});
    if (threads > 0) {
      arguments.insert(arguments.end() - 1, {"--threads", std::to_string(threads)});
    } else {
      arguments.insert(arguments.end() - 1, "--reference");
    }
    run = RunChild(arguments);
    if (run.exitStatus != 0) {
      state.SkipWithError(("stlprep-slice failed: " + ToolPath()).c_str());
      break;
    }
    state.SetIterationTime(run.seconds);
  }
  std::filesystem::remove_all(output);
  state.counters["peak_MiB"] = run.peakMegabytes;
  state.SetLabel(std::string(writeLayers ? "with -o" : "without -o") +
                 (threads > 0 ? ", " + std::to_string(threads) + " threads" : ", reference"));
}

BENCHMARK(BM_SliceSphere)
    ->ArgNames({"R", "png", "threads"})
    ->ArgsProduct({{2000}, {0, 1}, {8, 1}})
    ->Args({1000, 1, 8})
    ->Args({200, 1, 8})
    ->Args({200, 1, 0})
    ->Args({100, 1, 8})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// What the whole run is held to: the build alone of the same file, after the
// load, fit and preview the run makes first, with what the tool attaches to
// a run without -o (each layer counted for the summary) and,
// with views, both views drawn for every layer as the window draws them.
// range(0): the resolution; range(1): 1 for the views, 0 without;
// range(2): the fast build's threads.
void BM_BuildSphereAlone(benchmark::State& state) {
  Workspace ws;
  ws.ResX = ws.ResY = ws.ResZ = std::to_string(state.range(0));
  if (!ReadStl(ws, SphereFile()).Ok()) state.SkipWithError("the sphere's file was refused");
  FitZone(ws);
  support::WindowSurfaces window;
  Show3D(ws, window.pictures);
  const bool drawViews = state.range(1) != 0;
  const BuildSettings settings{BuildMethod::Fast, static_cast<int>(state.range(2))};
  for (auto _ : state) {
    LayerTally tally(1);
    LayerViewsSink views(ws, window.pictures);
    const BuildResult built = RunBuild(ws, {&tally, drawViews ? &views : nullptr}, settings);
    if (!built.Ok() || built.Value().end != BuildEnd::Finished)
      state.SkipWithError("the build did not finish");
  }
  state.SetLabel(std::string(drawViews ? "views, " : "") + std::to_string(state.range(2)) + " threads");
}
BENCHMARK(BM_BuildSphereAlone)
    ->ArgNames({"R", "views", "threads"})
    ->ArgsProduct({{2000}, {0, 1}, {8, 1}})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// range(0): 0 to write into a new folder each round, 1 to write over the
// folder the same run wrote the round before, replacing every file.
void BM_SliceSphereOverFolder(benchmark::State& state) {
  const bool over = state.range(0) != 0;
  const std::string output = support::TempPath("slice-bench-over");
  const std::vector<std::string> arguments = {ToolPath(), "-q", "-r", "2000", "-o", output, SphereFile()};
  std::filesystem::remove_all(output);
  if (over && RunChild(arguments).exitStatus != 0) state.SkipWithError("stlprep-slice failed");
  ChildRun run;
  double systemSeconds = 0;
  for (auto _ : state) {
    if (!over) std::filesystem::remove_all(output);
    run = RunChild(arguments);
    if (run.exitStatus != 0) {
      state.SkipWithError(("stlprep-slice failed: " + ToolPath()).c_str());
      break;
    }
    state.SetIterationTime(run.seconds);
    systemSeconds += run.systemSeconds;
  }
  std::filesystem::remove_all(output);
  state.counters["system_s"] = benchmark::Counter(systemSeconds, benchmark::Counter::kAvgIterations);
  state.SetLabel(over ? "over the same run's folder" : "into a new folder");
}
BENCHMARK(BM_SliceSphereOverFolder)
    ->ArgName("over")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(5)
    ->Repetitions(3)
    ->ReportAggregatesOnly()
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Runs `arguments` once a round, timing the child and keeping its peak memory.
void TimeChild(benchmark::State& state, const std::vector<std::string>& arguments) {
  ChildRun run;
  for (auto _ : state) {
    run = RunChild(arguments);
    if (run.exitStatus != 0) {
      state.SkipWithError((arguments[0] + " failed or is missing").c_str());
      break;
    }
    state.SetIterationTime(run.seconds);
  }
  state.counters["peak_MiB"] = run.peakMegabytes;
}

// range(0): the facets of the sphere. One layer: the load, the fits and turns,
// and the summary, for a model of millions of facets.
void BM_SliceBigSphereOneLayer(benchmark::State& state) {
  TimeChild(state, {ToolPath(), "-q", "-r", "1", BigSphereFile(static_cast<int>(state.range(0)))});
}
BENCHMARK(BM_SliceBigSphereOneLayer)
    ->Arg(1500000)
    ->Arg(5000000)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The independent tool reading the same file without checking it (-c).
void BM_AdmeshReadBigSphere(benchmark::State& state) {
  TimeChild(state, {"/usr/bin/admesh", "-c", BigSphereFile(static_cast<int>(state.range(0)))});
}
BENCHMARK(BM_AdmeshReadBigSphere)
    ->Arg(1500000)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace stlprep
