// Moving the layer browser's slider at R = 2000: each step shows another layer of
// a sphere 2000 cells across (its image made from the kept runs and painted
// on an offscreen canvas of the layer browser's size), the time one move takes;
// and F3 and Shift+F3 between the only two island layers, 1990 layers apart.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QWidget>
#include <cmath>

#include "slicing/BitLayer.h"
#include "slicing/LayerStore.h"
#include "ui/DrawnLayersBrowser.h"
#include "ui/LayerBrowser.h"
#include "ui/LayerCanvas.h"
#include "ui/LayerSession.h"

namespace stlprep {
namespace {

constexpr int kCells = 2001;  // columns and rows of the zone at R = 2000
constexpr int kLayers = 2000;
constexpr int kLowIslandLayer = 5, kHighIslandLayer = 1995;  // a one-cell speck in the corner

// Layer z of a ball of radius 1000 centred in the zone: a disc, a run a row.
void SphereLayer(int layerZ, BitLayer& layer) {
  layer.Reset(layerZ, kCells, kCells);
  const double centre = 1000, radius = 1000;
  const double discRadius = std::sqrt(std::max(0.0, radius * radius - (layerZ - centre) * (layerZ - centre)));
  for (int y = 0; y < kCells; ++y) {
    const double half = discRadius * discRadius - (y - centre) * (y - centre);
    if (half < 0) continue;
    const int reach = static_cast<int>(std::sqrt(half));
    layer.SetRun(y, static_cast<int>(centre) - reach, static_cast<int>(centre) + reach);
  }
  if (layerZ == kLowIslandLayer || layerZ == kHighIslandLayer) layer.Set(5, 5);
}

// The sphere's layers kept in a session, shown in a browser of its usual size.
struct SphereBrowser : support::DrawnLayersBrowser {
  SphereBrowser() : DrawnLayersBrowser(kLayers, kCells, kCells, SphereLayer) {
    browser.resize(900, 640);
    browser.show();
    QCoreApplication::processEvents();
  }
};

void BM_SliderMoveAtR2000(benchmark::State& state) {
  SphereBrowser sphere;
  LayerBrowser& browser = sphere.browser;
  LayerCanvas& canvas = browser.Canvas();
  QImage screen(canvas.size() * 2, QImage::Format_RGB32);  // a screen of twice the pixel density
  screen.setDevicePixelRatio(2);
  int z = kLayers / 4;
  for (auto _ : state) {
    browser.ShowLayer(z);
    canvas.render(&screen);
    z = z == kLayers / 4 ? kLayers / 2 : kLayers / 4;
  }
  state.counters["layers"] = sphere.session.Layers().LayerCount();
}
BENCHMARK(BM_SliderMoveAtR2000)->Unit(benchmark::kMillisecond);

// The key pressed on the picture until the island layer is shown and painted.
void BM_NextIslandKeyAtR2000(benchmark::State& state) {
  SphereBrowser sphere;
  LayerBrowser& browser = sphere.browser;
  LayerCanvas& canvas = browser.Canvas();
  QImage screen(canvas.size() * 2, QImage::Format_RGB32);
  screen.setDevicePixelRatio(2);
  browser.ShowLayer(kLowIslandLayer);
  bool up = true;
  for (auto _ : state) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F3, up ? Qt::NoModifier : Qt::ShiftModifier);
    QCoreApplication::sendEvent(&canvas, &press);
    canvas.render(&screen);
    if (browser.ShownLayer() != (up ? kHighIslandLayer : kLowIslandLayer))
      state.SkipWithError("missed the island");
    up = !up;
  }
}
BENCHMARK(BM_NextIslandKeyAtR2000)->Unit(benchmark::kMillisecond);

// The search alone, over the islands kept with the layers.
void BM_NextIslandSearchAtR2000(benchmark::State& state) {
  SphereBrowser sphere;
  const LayerStore& layers = sphere.session.Layers();
  for (auto _ : state) benchmark::DoNotOptimize(layers.NextLayerWithIslands(kLowIslandLayer, 1, 1));
}
BENCHMARK(BM_NextIslandSearchAtR2000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace stlprep

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
