// Thumbnails: the picture scaled by one factor to fill the size asked,
// centred with white beside it, each pixel from the picture's pixel under it.
#include <gtest/gtest.h>

#include "output/PngFile.h"
#include "output/Thumbnail.h"
#include "preview/PixelImage.h"

namespace stlprep {
namespace {

constexpr Colour kRed = 1127423;  // red 255, green 51, blue 17

struct Rgb {
  int red, green, blue;
  bool operator==(const Rgb&) const = default;
};

Rgb PixelOf(const support::PngFile& image, int column, int row) {
  const std::uint8_t* pixel = image.bytes.data() + (static_cast<std::size_t>(row) * image.width + column) * 3;
  return {pixel[0], pixel[1], pixel[2]};
}

TEST(Thumbnail, ScalesThePictureToFitCentredOnWhite) {
  PixelImage picture(4, 2);
  picture.MapUserRectangle(0, 0, 4, 2);
  picture.Plot({0.5f, 0.5f}, kRed);  // the top-left pixel
  struct Case {
    int width, height;
    int left, top, scale;  // where the picture lands and how many pixels a pixel of it takes
  };
  const Case cases[] = {{400, 400, 0, 100, 100}, {800, 480, 0, 40, 200}, {10, 10, 0, 2, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const support::PngFile image = support::ReadPngBytes(ThumbnailPng(picture, c.width, c.height));
    ASSERT_TRUE(image.ok) << image.message;
    ASSERT_EQ(image.width, c.width);
    ASSERT_EQ(image.height, c.height);
    EXPECT_EQ(image.channels, 3);
    for (int row = 0; row < c.height; ++row) {
      for (int column = 0; column < c.width; ++column) {
        const bool red =
            column >= c.left && column < c.left + c.scale && row >= c.top && row < c.top + c.scale;
        const Rgb expected = red ? Rgb{255, 51, 17} : Rgb{255, 255, 255};
        ASSERT_EQ(PixelOf(image, column, row), expected) << column << ", " << row;
      }
    }
  }
}

}  // namespace
}  // namespace stlprep
