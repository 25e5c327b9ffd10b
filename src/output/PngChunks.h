// The PNG container of an 8-bit greyscale image, written by hand around its
// zlib stream: signature and IHDR, the pixel size (pHYs), chunks opened and
// closed around their data, and IEND.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace stlprep {

// The bytes of a layer image's rows: a filled cell, an empty one, and the
// filter byte that opens every row (no filter).
inline constexpr std::uint8_t kPngFilled = 255;
inline constexpr std::uint8_t kPngEmpty = 0;
inline constexpr std::uint8_t kPngNoFilter = 0;

// The signature and the IHDR of a `width` x `height` image of one byte a
// pixel, unfiltered rows and no interlace; both at least 1.
std::string GreyPngStart(int width, int height);

// Appends room for a chunk's length and its type; returns where the type
// begins, for CloseChunk once the data is appended.
std::size_t OpenChunk(std::string& out, std::string_view type);
// Fills in the length of the chunk whose type begins at `typeStart` and runs
// to the end of `out`, and appends its CRC.
void CloseChunk(std::string& out, std::size_t typeStart);

// The pHYs chunk of pixels `pixelX` x `pixelY` millimetres, as whole pixels
// per metre (rounded to nearest).
void AppendPixelSize(std::string& out, double pixelX, double pixelY);

void AppendPngEnd(std::string& out);

}  // namespace stlprep
