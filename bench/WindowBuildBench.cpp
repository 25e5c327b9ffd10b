// The window's build of a 150000-facet sphere at R = 2000 on a real screen
// (run it under xvfb-run): from the click on "Построить сечения" to the
// build's end, with the layer view's paints counted, beside the same build
// headless on the window's pictures in the same run.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QWindow>
#include <memory>

#include "SphereSession.h"
#include "preview/ModelPreview.h"
#include "slicing/BuildRun.h"
#include "slicing/LayerViewsSink.h"
#include "ui/BuildWait.h"
#include "ui/GivenPathDialog.h"
#include "ui/MainWindow.h"
#include "ui/PaintCounter.h"
#include "ui/RecordedMessages.h"
#include "ui/SurfaceView.h"

namespace stlprep {
namespace {

constexpr int kResolution = 2000;

// The sphere is written on the first call only, and that call comes before the timed loop, so disk
// writing stays out of the measured time.
const std::string& SphereFile() {
  static const std::string path = [] {
    std::string made = support::TempPath("window-bench-sphere.stl");
    support::WriteFile(made, support::BinaryStlBytes(bench::SphereMesh()));
    return made;
  }();
  return path;
}

void BM_WindowBuild(benchmark::State& state) {
  support::GivenPathDialog dialog;
  support::RecordedMessages messages;
  MainWindow window(nullptr, dialog, messages);
  window.show();
  // No event loop runs here, so events are pumped by hand until the window is exposed. The wait is
  // bounded: 500 turns of about 10 ms at most, some 5 seconds, after which the run goes on
  // regardless.
  for (int turn = 0; turn < 500 && !(window.windowHandle() && window.windowHandle()->isExposed()); ++turn) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  window.findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QString::number(kResolution));
  window.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
  if (!window.OpenModel(QString::fromStdString(SphereFile()))) state.SkipWithError("the sphere was refused");
  // Installed after the model is opened, so paints delivered before this point are not counted.
  support::PaintCounter counter;
  window.findChild<SurfaceView*>(QStringLiteral("Picture2"))->installEventFilter(&counter);
  for (auto _ : state) {
    window.findChild<QPushButton*>(QStringLiteral("Command7"))->click();
    support::WaitForBuild(window);
  }
  // Checked once after the loop, so the text tells how the last build ended.
  if (window.StatusText() != QStringLiteral("Готово")) state.SkipWithError("the build did not finish");
  // kAvgIterations divides the total by the iterations: 90 paints over 3 builds are reported as
  // 30.
  state.counters["layer_view_paints"] =
      benchmark::Counter(counter.paints, benchmark::Counter::kAvgIterations);
  state.SetLabel(QGuiApplication::platformName().toStdString());
}
// Wall time is needed because the default CPU time is the benchmark thread's own and misses work
// done on other threads.
BENCHMARK(BM_WindowBuild)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_HeadlessBuild(benchmark::State& state) {
  Workspace& ws = bench::SphereWorkspace(kResolution);
  auto window = std::make_unique<bench::WindowSurfaces>();
  // Drawn before the loop, so the preview is not part of the headless time.
  Show3D(ws, window->pictures);
  for (auto _ : state) {
    LayerViewsSink views(ws, window->pictures);
    BuildResult result = RunBuild(ws, {&views}, {BuildMethod::Fast, 0});
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_HeadlessBuild)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
}  // namespace stlprep

// QApplication comes first: widgets need it alive, and it takes Qt's own arguments out of argv
// before the benchmark library reads the rest.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
