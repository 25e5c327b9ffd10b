// Chunk framing by hand: the length before the type, the CRC of type and data
// after, every number big-endian by arithmetic.
#include "output/PngChunks.h"

#include <zlib.h>

#include <cmath>

namespace stlprep {
namespace {

constexpr std::string_view kSignature{"\x89PNG\r\n\x1a\n", 8};
constexpr std::uint8_t kGreyscale = 0;
constexpr std::uint8_t kBitDepth = 8;
constexpr std::uint8_t kPerMetre = 1;  // the unit of pHYs
constexpr double kMillimetresPerMetre = 1000.0;

void AppendBigEndian(std::string& out, std::uint32_t value) {
  // Highest byte first: 800 is 0x320 and goes out as 00 00 03 20, whatever the host's byte order.
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

std::uint32_t PerMetre(double millimetres) {
  // Turns a pixel's size into pixels per metre, rounded to a whole number: 0.05 mm gives 20000.
  return static_cast<std::uint32_t>(std::nearbyint(kMillimetresPerMetre / millimetres));
}

}  // namespace

std::size_t OpenChunk(std::string& out, std::string_view type) {
  // Holds the place of the length, unknown until CloseChunk fills it in. The caller gets an
  // offset, not a pointer, because appending data may move the string's buffer.
  out.append(4, '\0');
  const std::size_t typeStart = out.size();
  out.append(type);
  return typeStart;
}

void CloseChunk(std::string& out, std::size_t typeStart) {
  // The length counts the data alone, so the four type bytes are taken off.
  const auto length = static_cast<std::uint32_t>(out.size() - typeStart - 4);
  for (int i = 0; i < 4; ++i) out[typeStart - 4 + i] = static_cast<char>((length >> (24 - 8 * i)) & 0xFF);
  const auto* type = reinterpret_cast<const Bytef*>(out.data() + typeStart);
  // The CRC covers type and data but not the length field: for IHDR's 13 data bytes it runs over
  // 17. It is computed before the append, which may move the buffer `type` points into.
  AppendBigEndian(out, static_cast<std::uint32_t>(crc32(0, type, static_cast<uInt>(length + 4))));
}

std::string GreyPngStart(int width, int height) {
  std::string out(kSignature);
  const std::size_t chunk = OpenChunk(out, "IHDR");
  AppendBigEndian(out, static_cast<std::uint32_t>(width));
  AppendBigEndian(out, static_cast<std::uint32_t>(height));
  const char rest[] = {static_cast<char>(kBitDepth), static_cast<char>(kGreyscale), 0, 0, 0};
  out.append(rest, sizeof rest);  // then deflate, the one filter method, no interlace
  CloseChunk(out, chunk);
  return out;
}

void AppendPixelSize(std::string& out, double pixelX, double pixelY) {
  // PNG requires pHYs ahead of the first IDAT, so call this after GreyPngStart and before opening
  // the image data.
  const std::size_t chunk = OpenChunk(out, "pHYs");
  AppendBigEndian(out, PerMetre(pixelX));
  AppendBigEndian(out, PerMetre(pixelY));
  out.push_back(static_cast<char>(kPerMetre));
  CloseChunk(out, chunk);
}

// An empty chunk: length 0, with the CRC taken over the four type bytes alone.
void AppendPngEnd(std::string& out) { CloseChunk(out, OpenChunk(out, "IEND")); }

}  // namespace stlprep
