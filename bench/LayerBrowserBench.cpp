// Moving the layer browser's slider at R = 2000: each step shows another layer of
// a sphere 2000 cells across (its image made from the kept runs and painted
// on an offscreen canvas of the layer browser's size), the time one move takes.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QWidget>
#include <cmath>

#include "output/SliceFolder.h"
#include "preview/Pictures.h"
#include "preview/RasterSurface.h"
#include "slicing/BitLayer.h"
#include "ui/LayerActions.h"
#include "ui/LayerBrowser.h"
#include "ui/LayerCanvas.h"
#include "ui/LayerSession.h"
#include "ui/UserMessages.h"

namespace stlprep {
namespace {

constexpr int kCells = 2001;  // columns and rows of the zone at R = 2000
constexpr int kLayers = 2000;

class NoMessages : public UserMessages {
 public:
  void Warn(QWidget*, const QString&, const QString&) override {}
};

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
}

void BM_SliderMoveAtR2000(benchmark::State& state) {
  LayerSession session;
  BitLayer layer;
  for (int z = 1; z <= kLayers; ++z) {
    SphereLayer(z, layer);
    session.LayerBuilt(layer);
  }
  QWidget window;
  RasterSurface top(kPicture1Size.width, kPicture1Size.height),
      view(kPicture2Size.width, kPicture2Size.height), wire(kPicture3Size.width, kPicture3Size.height),
      stack(kPicture4Size.width, kPicture4Size.height);
  NoMessages messages;
  LayerActions actions(&window, session, NamedViews(top, view, wire, stack), messages);
  LayerBrowser browser(session, actions, &window);
  browser.resize(900, 640);
  browser.show();
  QCoreApplication::processEvents();
  LayerCanvas& canvas = browser.Canvas();
  QImage screen(canvas.size() * 2, QImage::Format_RGB32);  // a screen of twice the pixel density
  screen.setDevicePixelRatio(2);
  int z = kLayers / 4;
  for (auto _ : state) {
    browser.ShowLayer(z);
    canvas.render(&screen);
    z = z == kLayers / 4 ? kLayers / 2 : kLayers / 4;
  }
  state.counters["layers"] = session.Layers().LayerCount();
}
BENCHMARK(BM_SliderMoveAtR2000)->Unit(benchmark::kMillisecond);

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
