// The PNG container written by hand around one zlib stream: signature, IHDR,
// one IDAT, IEND. The rows reach the deflater as runs, so neither a byte per
// cell nor a pass over every cell is ever made.
#include "output/LayerPng.h"

#include <zlib.h>

#include <cstdint>
#include <string_view>

#include "output/AtomicFile.h"
#include "output/RunDeflate.h"
#include "slicing/LayerRuns.h"

namespace stlprep {
namespace {

constexpr std::string_view kSignature{"\x89PNG\r\n\x1a\n", 8};
constexpr std::uint8_t kFilled = 255;
constexpr std::uint8_t kEmpty = 0;
constexpr std::uint8_t kNoFilter = 0;  // the filter byte that opens every row
constexpr std::uint8_t kGreyscale = 0;
constexpr std::uint8_t kBitDepth = 8;

void AppendBigEndian(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

// The chunk whose type begins at `typeStart` of `out` and runs to its end:
// its length goes before the type, its CRC of type and data after.
void CloseChunk(std::string& out, std::size_t typeStart) {
  const auto length = static_cast<std::uint32_t>(out.size() - typeStart - 4);
  for (int i = 0; i < 4; ++i) out[typeStart - 4 + i] = static_cast<char>((length >> (24 - 8 * i)) & 0xFF);
  const auto* type = reinterpret_cast<const Bytef*>(out.data() + typeStart);
  AppendBigEndian(out, static_cast<std::uint32_t>(crc32(0, type, static_cast<uInt>(length + 4))));
}

// Opens a chunk: room for its length, then its type. Returns where the type begins.
std::size_t OpenChunk(std::string& out, std::string_view type) {
  out.append(4, '\0');
  const std::size_t typeStart = out.size();
  out.append(type);
  return typeStart;
}

void AppendHeader(std::string& out, int columns, int rows) {
  const std::size_t chunk = OpenChunk(out, "IHDR");
  AppendBigEndian(out, static_cast<std::uint32_t>(columns));
  AppendBigEndian(out, static_cast<std::uint32_t>(rows));
  const char rest[] = {static_cast<char>(kBitDepth), static_cast<char>(kGreyscale), 0, 0, 0};
  out.append(rest, sizeof rest);  // then deflate, the one filter method, no interlace
  CloseChunk(out, chunk);
}

// Every row as its filter byte and one byte a cell, handed on a run at a time.
void AppendImageData(std::string& out, const LayerRuns& layer) {
  RunDeflate deflate(out);
  for (int y = 0; y < layer.Rows(); ++y) {
    deflate.Add(kNoFilter, 1);
    int next = 0;  // the first cell not yet handed on
    for (const CellRun& run : layer.Row(y)) {
      deflate.Add(kEmpty, static_cast<std::size_t>(run.first - next));
      deflate.Add(kFilled, static_cast<std::size_t>(run.Length()));
      next = run.last + 1;
    }
    deflate.Add(kEmpty, static_cast<std::size_t>(layer.Columns() - next));
  }
  deflate.Finish();
}

}  // namespace

std::string EncodeLayerPng(const LayerRuns& layer) {
  if (layer.Columns() < 1 || layer.Rows() < 1) return {};
  std::string png(kSignature);
  AppendHeader(png, layer.Columns(), layer.Rows());
  const std::size_t data = OpenChunk(png, "IDAT");
  AppendImageData(png, layer);
  CloseChunk(png, data);
  CloseChunk(png, OpenChunk(png, "IEND"));
  return png;
}

Result<> StageEncodedPng(AtomicFile& file, const std::string& png) {
  if (png.empty()) {
    return OfFile(file.Path(),
                  {"в слое нет клеток, изображение не из чего сделать", "the layer has no cells to show"});
  }
  return WriteAndClose(file, png);
}

}  // namespace stlprep
