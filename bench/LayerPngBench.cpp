// Encoding layer images of a 150000-facet sphere at R = 2000: the encoder the
// programs use (zlib, fastest level, run-length matches, row by row) beside
// zlib's ordinary match search, libdeflate on the whole image, and libpng's
// fast setting, each on the same layers; the bytes they come to as counters.
#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "SphereSession.h"
#include "output/LayerPng.h"
#include "slicing/BitLayer.h"
#include "slicing/FastLayer.h"
#include "slicing/LayerRuns.h"
#include "slicing/LayerSource.h"

namespace stlprep {
namespace {

constexpr int kResolution = 2000;

// Layers low, middle and near the top of the sphere, cut once.
const std::vector<BitLayer>& SampleLayers() {
  static const std::vector<BitLayer> layers = [] {
    Workspace& ws = bench::SphereWorkspace(kResolution);
    const LayerSource source(ws);
    LayerScratch scratch(source);
    std::vector<BitLayer> cut;
    for (int layerZ : {100, 500, 1000, 1500, 1900}) {
      cut.emplace_back();
      BuildLayerFast(source, layerZ, scratch, cut.back());
    }
    return cut;
  }();
  return layers;
}

// The image as PNG holds it before deflate: per row a filter byte, then a
// byte a cell.
std::vector<std::uint8_t> Scanlines(const BitLayer& layer) {
  const std::size_t stride = static_cast<std::size_t>(layer.Columns()) + 1;
  std::vector<std::uint8_t> bytes(stride * static_cast<std::size_t>(layer.Rows()), 0);
  for (int y = 0; y < layer.Rows(); ++y) {
    std::uint8_t* cells = bytes.data() + static_cast<std::size_t>(y) * stride + 1;
    layer.ForEachRun(y,
                     [cells](int firstX, int lastX) { std::fill(cells + firstX, cells + lastX + 1, 255); });
  }
  return bytes;
}

template <class Encode>
void EncodeEveryLayer(benchmark::State& state, Encode encode) {
  const std::vector<BitLayer>& layers = SampleLayers();
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (const BitLayer& layer : layers) bytes += encode(layer);
  }
  state.counters["per_layer"] =
      benchmark::Counter(static_cast<double>(layers.size()),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["KB_per_layer"] = static_cast<double>(bytes) / 1024.0 / static_cast<double>(layers.size());
}

// The programs encode a layer from the runs they keep of it, made once here.
void BM_EncodeLayerPng(benchmark::State& state) {
  static const std::vector<LayerRuns> runs = [] {
    std::vector<LayerRuns> made;
    for (const BitLayer& layer : SampleLayers()) made.emplace_back(layer);
    return made;
  }();
  std::size_t next = 0;
  EncodeEveryLayer(state,
                   [&next](const BitLayer&) { return EncodeLayerPng(runs[next++ % runs.size()]).size(); });
}
BENCHMARK(BM_EncodeLayerPng)->Unit(benchmark::kMillisecond);

// zlib over the whole image at once; range(0) the level, range(1) the strategy.
void BM_ZlibWholeImage(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  const int strategy = static_cast<int>(state.range(1));
  EncodeEveryLayer(state, [level, strategy](const BitLayer& layer) {
    std::vector<std::uint8_t> raw = Scanlines(layer);
    z_stream stream{};
    deflateInit2(&stream, level, Z_DEFLATED, 15, 9, strategy);
    std::vector<std::uint8_t> out(deflateBound(&stream, raw.size()));
    stream.next_in = raw.data();
    stream.avail_in = static_cast<uInt>(raw.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    const std::size_t size = stream.total_out;
    deflateEnd(&stream);
    return size;
  });
  state.SetLabel(strategy == Z_RLE ? "Z_RLE" : "default strategy");
}
BENCHMARK(BM_ZlibWholeImage)
    ->ArgNames({"level", "strategy"})
    ->Args({1, Z_RLE})
    ->Args({1, Z_DEFAULT_STRATEGY})
    ->Unit(benchmark::kMillisecond);

void BM_Libdeflate(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  std::unique_ptr<libdeflate_compressor, void (*)(libdeflate_compressor*)> compressor(
      libdeflate_alloc_compressor(level), libdeflate_free_compressor);
  EncodeEveryLayer(state, [&compressor](const BitLayer& layer) {
    std::vector<std::uint8_t> raw = Scanlines(layer);
    std::vector<std::uint8_t> out(libdeflate_zlib_compress_bound(compressor.get(), raw.size()));
    return libdeflate_zlib_compress(compressor.get(), raw.data(), raw.size(), out.data(), out.size());
  });
}
BENCHMARK(BM_Libdeflate)->ArgName("level")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// What the tool did before: the layer as one byte a cell, through libpng's
// simplified writer with its fast flag.
void BM_LibpngFast(benchmark::State& state) {
  EncodeEveryLayer(state, [](const BitLayer& layer) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(layer.Columns()) *
                                     static_cast<std::size_t>(layer.Rows()));
    for (int y = 0; y < layer.Rows(); ++y) {
      std::uint8_t* row =
          pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(layer.Columns());
      layer.ForEachRun(y, [row](int firstX, int lastX) { std::fill(row + firstX, row + lastX + 1, 255); });
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(layer.Columns());
    image.height = static_cast<png_uint_32>(layer.Rows());
    image.format = PNG_FORMAT_GRAY;
    image.flags = PNG_IMAGE_FLAG_FAST;
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
    std::vector<std::uint8_t> out(size);
    png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr);
    png_image_free(&image);
    return static_cast<std::size_t>(size);
  });
}
BENCHMARK(BM_LibpngFast)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace stlprep
