// PNG output read back with libpng: greyscale layer bitmaps byte for byte,
// colour views channel for channel.
#include <gtest/gtest.h>

#include <set>

#include "output/FolderListing.h"
#include "output/PngFile.h"
#include "output/PngWriter.h"
#include "preview/PixelImage.h"

namespace stlprep {
namespace {

using support::FreshFolder;
using support::ReadPng;

TEST(PngWriter, GreyImageReadsBackWithItsSizeAndBytes) {
  const std::string folder = FreshFolder("png-grey");
  // Two rows of six with different patterns, so rows that are swapped or mirrored would not
  // compare equal.
  const std::vector<std::uint8_t> pixels = {0,   255, 255, 0, 0,   0,  //
                                            255, 0,   0,   0, 255, 255};
  ASSERT_TRUE(WriteGreyPng(folder + "/g.png", 6, 2, pixels.data()).Ok());
  support::PngFile png = ReadPng(folder + "/g.png");
  ASSERT_TRUE(png.ok) << png.message;
  EXPECT_EQ(png.width, 6);
  EXPECT_EQ(png.height, 2);
  EXPECT_EQ(png.channels, 1);
  EXPECT_EQ(png.bitDepth, 8);
  // Comparing whole vectors also checks the length: 12 bytes, with no padding between rows.
  EXPECT_EQ(png.bytes, pixels);
}

TEST(PngWriter, ColourImageKeepsRedGreenAndBlue) {
  const std::string folder = FreshFolder("png-colour");
  PixelImage image(5, 4);
  // The user rectangle has the image's own size, so one unit is one pixel and the points plotted
  // below are the centres of two opposite corner pixels.
  image.MapUserRectangle(0, 0, 5, 4);
  image.Clear();
  // Red is the lowest byte of a colour: 17 * 65536 + 51 * 256 + 255 = 1127423.
  image.Plot({0.5f, 0.5f}, 1127423);  // red 255, green 51, blue 17
  image.Plot({4.5f, 3.5f}, 1179426);  // red 34, green 255, blue 17
  ASSERT_TRUE(WriteImagePng(folder + "/s.png", image).Ok());
  support::PngFile png = ReadPng(folder + "/s.png");
  ASSERT_TRUE(png.ok) << png.message;
  ASSERT_EQ(png.width, 5);
  ASSERT_EQ(png.height, 4);
  ASSERT_EQ(png.channels, 3);
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 5; ++column) {
      // Three bytes a pixel, row by row: column 4 of row 3 starts at (3 * 5 + 4) * 3 = 57, the
      // last pixel of 60 bytes.
      const std::size_t at = static_cast<std::size_t>((row * 5 + column) * 3);
      const Colour colour = image.PixelAt(column, row);
      SCOPED_TRACE(::testing::Message() << "pixel " << column << ", " << row);
      EXPECT_EQ(png.bytes[at], colour & 0xFF);
      EXPECT_EQ(png.bytes[at + 1], (colour >> 8) & 0xFF);
      EXPECT_EQ(png.bytes[at + 2], (colour >> 16) & 0xFF);
    }
  }
  // The loop compares the file with the image only, and would also pass if Plot had drawn nothing.
  // These fixed values tie the first pixel to the colour plotted there.
  EXPECT_EQ(png.bytes[0], 255);
  EXPECT_EQ(png.bytes[1], 51);
  EXPECT_EQ(png.bytes[2], 17);
}

TEST(PngWriter, UnwritablePathGivesAMessageAndNoFile) {
  const std::string folder = FreshFolder("png-unwritable");
  const std::uint8_t pixel = 255;
  EXPECT_FALSE(WriteGreyPng(folder + "/absent/g.png", 1, 1, &pixel).Ok());
  // The listing must be empty, so neither the missing folder nor a temporary file may have been
  // made.
  EXPECT_TRUE(support::FileNames(folder).empty());
}

}  // namespace
}  // namespace stlprep
