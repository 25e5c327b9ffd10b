// Pixel tests of the pixel image: how user points land on pixels, the flat
// rectangle, clearing, and drafts made see-through and laid over, copied and
// swapped.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include "preview/RasterSurface.h"
#include "support/InkedPixels.h"

namespace stlprep {
namespace {

using support::InkedPixels;
using support::kInk;
using support::kWhite;
using support::PixelSet;
using support::RowRun;

TEST(PixelImage, StartsWhiteAndStoresOpaquePixelsRowByRow) {
  RasterSurface surface(4, 3);
  EXPECT_EQ(InkedPixels(surface), PixelSet{});
  surface.Scale(0, 0, 4, 3);
  surface.PSet(2.5f, 1.5f, 0x112233);
  EXPECT_EQ(surface.PixelAt(2, 1), 0x112233u);
  ASSERT_EQ(surface.Pixels().size(), 12u);
  EXPECT_EQ(surface.Pixels()[1 * 4 + 2], 0xFF112233u);
  EXPECT_EQ(surface.Pixels()[0], 0xFFFFFFFFu);
}

struct PointCase {
  const char* name;
  double x1, y1, x2, y2;  // the user rectangle
  float x, y;             // the point set
  PixelSet expected;
};

TEST(PixelImage, MapsUserCornersOntoPixelsWithYGrowingEitherWay) {
  // A 10 x 8 surface; a point on the far border of the rectangle is outside.
  const PointCase cases[] = {
      {"down: top-left corner", 0, 0, 10, 8, 0.0f, 0.0f, {{0, 0}}},
      {"down: just inside bottom-right", 0, 0, 10, 8, 9.99f, 7.99f, {{9, 7}}},
      {"down: bottom-right corner is outside", 0, 0, 10, 8, 10.0f, 8.0f, {}},
      {"down: right border is outside", 0, 0, 10, 8, 10.0f, 3.0f, {}},
      {"up: top-left corner", 0, 8, 10, 0, 0.0f, 8.0f, {{0, 0}}},
      {"up: just above the bottom", 0, 8, 10, 0, 0.0f, 0.5f, {{0, 7}}},
      {"up: bottom border is outside", 0, 8, 10, 0, 5.0f, 0.0f, {}},
      {"up: above the top is outside", 0, 8, 10, 0, 5.0f, 8.5f, {}},
      {"shifted and stretched", -5, 100, 5, 20, -5.0f, 100.0f, {{0, 0}}},
      {"shifted and stretched, last pixel", -5, 100, 5, 20, 4.5f, 25.0f, {{9, 7}}},
      {"left of the rectangle", -5, 100, 5, 20, -5.01f, 50.0f, {}},
      // 38.5 * (10 / 38.5) and 24.5 * (8 / 24.5) fall just short of 10 and 8.
      {"right border where the factor rounds short", 0, 0, 38.5, 8, 38.5f, 1.0f, {}},
      {"just left of that border", 0, 0, 38.5, 8, 38.49f, 1.0f, {{9, 1}}},
      {"up: bottom border where the factor rounds short", 0, 24.5, 10, 0, 1.0f, 0.0f, {}},
  };
  for (const PointCase& c : cases) {
    SCOPED_TRACE(c.name);
    RasterSurface surface(10, 8);
    surface.Scale(c.x1, c.y1, c.x2, c.y2);
    surface.PSet(c.x, c.y, kInk);
    EXPECT_EQ(InkedPixels(surface), c.expected);
  }
}

TEST(PixelImage, WidensAFlatRectangleToOneUnitAboutItsCentre) {
  RasterSurface surface(10, 10);
  surface.Scale(5, 5, 5, 5);
  surface.PSet(4.5f, 4.5f, kInk);  // the new top-left corner
  surface.PSet(5.0f, 5.0f, kInk);  // the centre
  surface.PSet(5.5f, 5.0f, kInk);  // the new right border: outside
  surface.Line(4.5f, 5.45f, 5.45f, 5.45f, kInk);
  PixelSet expected = RowRun(0, 9, 9);
  expected.insert({0, 0});
  expected.insert({5, 5});
  EXPECT_EQ(InkedPixels(surface), expected);

  // Only the flat side is widened.
  RasterSurface tall(10, 10);
  tall.Scale(0, 3, 10, 3);
  tall.PSet(9.5f, 2.5f, kInk);
  EXPECT_EQ(InkedPixels(tall), (PixelSet{{9, 0}}));
}

TEST(PixelImage, IgnoresNonFiniteCoordinates) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  RasterSurface surface(10, 10);
  surface.Scale(0, 0, 10, 10);
  surface.PSet(nan, 1.0f, kInk);
  surface.PSet(1.0f, -inf, kInk);
  surface.Line(nan, 1.0f, 5.0f, 5.0f, kInk);
  surface.Line(1.0f, 1.0f, inf, 5.0f, kInk);
  surface.Line(-inf, 5.5f, inf, 5.5f, kInk);
  EXPECT_EQ(InkedPixels(surface), PixelSet{});

  // A rectangle with a non-finite corner leaves the previous one in force.
  surface.Scale(0, 0, std::nan(""), 10);
  surface.PSet(9.5f, 9.5f, kInk);
  EXPECT_EQ(InkedPixels(surface), (PixelSet{{9, 9}}));
}

TEST(PixelImage, ScaleKeepsTheImageAndClsKeepsTheScale) {
  RasterSurface surface(10, 10);
  surface.Scale(0, 0, 10, 10);
  surface.PSet(2.5f, 2.5f, kInk);
  surface.Scale(0, 100, 100, 0);
  EXPECT_EQ(InkedPixels(surface), (PixelSet{{2, 2}}));

  surface.Cls();
  EXPECT_EQ(InkedPixels(surface), PixelSet{});
  surface.PSet(25.0f, 75.0f, kInk);
  EXPECT_EQ(InkedPixels(surface), (PixelSet{{2, 2}}));
}

// Points and lines of fixed-seed places and colours, black and white among
// them, some beyond the edges.
void DrawScribbles(RasterSurface& surface, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> place(-3.0f, 23.0f);
  const Colour colours[] = {0x000000, 0xFFFFFF, 0x123456, kInk};
  for (int i = 0; i < 40; ++i) {
    const Colour colour = colours[random() % 4];
    if (i % 3 == 0) {
      surface.Line(place(random), place(random), place(random), place(random), colour);
    } else {
      surface.PSet(place(random), place(random), colour);
    }
  }
}

// 40 x 30 cells, a word a row: a disc, and the corners, whose points lie on
// the edges of what a grid of them can reach.
std::vector<std::uint64_t> DiscWithCorners() {
  std::vector<std::uint64_t> disc(30);
  for (int r = 0; r < 30; ++r) {
    for (int c = 0; c < 40; ++c) {
      const bool corner = (c == 0 || c == 39) && (r == 0 || r == 29);
      if (corner || (c - 20) * (c - 20) + (r - 15) * (r - 15) < 200)
        disc[static_cast<std::size_t>(r)] |= 1ULL << c;
    }
  }
  return disc;
}

// What the build draws ahead on a draft, laid over in order, is what
// drawing on the surface itself in that order gives; black and white are
// drawn pixels like any other.
TEST(PixelImage, ADraftLaidOverEqualsDrawingInOrder) {
  RasterSurface direct(23, 17);
  direct.Scale(0, 20, 20, 0);
  RasterSurface layered = direct;
  DrawScribbles(direct, 1);
  DrawScribbles(layered, 1);
  RasterSurface draft = layered;
  for (std::uint32_t seed : {2u, 3u, 4u}) {
    DrawScribbles(direct, seed);
    draft.MakeSeeThrough();
    DrawScribbles(draft, seed);
    layered.LayOver(draft);
  }
  EXPECT_EQ(layered.Pixels(), direct.Pixels());
  draft.MakeSeeThrough();
  layered.LayOver(draft);
  EXPECT_EQ(layered.Pixels(), direct.Pixels()) << "a draft that drew nothing changes nothing";
}

// A pile grid tells a draft the part it draws on and anything else drawn
// makes that the whole surface, so what a draft drew is laid over whatever
// drew it: grids whose pixels hold a point or two (drawn point by point) and
// many (searched), alone, after and before other drawings, on a draft used
// again.
TEST(PixelImage, ADraftOfPileGridsLaidOverEqualsDrawingInOrder) {
  const std::vector<std::uint64_t> disc = DiscWithCorners();
  const auto pileAt = [&disc](float x, float y) {
    return PointGrid{disc.data(), 1, 40, 30, {x, y}, {-1, -0.5F}, {1, -0.5F}, kInk, 0x123456};
  };
  using Drawing = std::function<void(RasterSurface&)>;
  const Drawing grid = [&](RasterSurface& s) { s.PileGrid(pileAt(60, 90)); };
  const Drawing lowerGrid = [&](RasterSurface& s) { s.PileGrid(pileAt(45, 50)); };
  const Drawing point = [](RasterSurface& s) { s.PSet(95.5f, 5.5f, 0x000000); };
  const Drawing line = [](RasterSurface& s) { s.Line(0, 0, 100, 100, 0xFFFFFF); };
  const std::vector<std::vector<Drawing>> rounds = {{grid}, {lowerGrid, grid}, {point, grid}, {grid, line},
                                                    {grid}, {lowerGrid}};
  struct Scaled {
    const char* name;
    int pixels;
  };
  for (const Scaled scaled : {Scaled{"a point or two a pixel", 80}, Scaled{"many points a pixel", 20}}) {
    SCOPED_TRACE(scaled.name);
    RasterSurface direct(scaled.pixels, scaled.pixels);
    direct.Scale(0, 100, 100, 0);
    RasterSurface layered = direct;
    RasterSurface draft = direct;
    for (std::size_t round = 0; round < rounds.size(); ++round) {
      draft.MakeSeeThrough();
      for (const Drawing& drawing : rounds[round]) {
        drawing(direct);
        drawing(draft);
      }
      layered.LayOver(draft);
      ASSERT_EQ(layered.Pixels(), direct.Pixels()) << "round " << round;
    }
  }
}

// What a draft held before it was last made see-through is never taken,
// however it was drawn; what it drew since is, anywhere on it. A draft never
// made see-through is taken whole.
TEST(PixelImage, ADraftLaysOverWhatItDrewSinceItWasMadeSeeThrough) {
  const std::vector<std::uint64_t> disc = DiscWithCorners();
  RasterSurface picture(8, 6);
  picture.Scale(0, 0, 8, 6);
  RasterSurface draft = picture;
  draft.LayerViewGrid({disc.data(), 1, 40, 30, {0, 0}, {1, 0}, {0, 1}, kInk, kInk});
  draft.PSet(1.5f, 0.5f, kInk);
  draft.MakeSeeThrough();
  draft.PSet(2.5f, 2.5f, kInk);
  draft.PSet(7.5f, 5.5f, kInk);
  picture.LayOver(draft);
  EXPECT_EQ(InkedPixels(picture), (PixelSet{{2, 2}, {7, 5}}));

  RasterSurface unfilled(8, 6);
  unfilled.Scale(0, 0, 8, 6);
  const std::uint64_t oneCell = 1;
  unfilled.LayerViewGrid({&oneCell, 1, 1, 1, {3, 4}, {1, 0}, {0, 1}, kInk, kInk});
  picture.LayOver(unfilled);
  EXPECT_EQ(InkedPixels(picture), (PixelSet{{3, 4}})) << "white and all";
}

// Clearing again, or making see-through again, touches only what was drawn
// since the last time: so whatever was drawn, by grids that tell their part,
// by any other drawing, on an image swapped or copied in or laid over, must
// be gone after it.
TEST(PixelImage, FillingAgainLeavesNothingOfWhatWasDrawn) {
  const std::vector<std::uint64_t> disc = DiscWithCorners();
  using Drawing = std::function<void(RasterSurface&)>;
  const auto drawnElsewhere = [](const Drawing& drawing) {
    return [drawing](RasterSurface& s) {
      RasterSurface other(s.Width(), s.Height());
      other.Scale(0, 0, 100, 100);
      drawing(other);
      s.SwapImage(other);
    };
  };
  const Drawing layerView = [&](RasterSurface& s) {
    s.LayerViewGrid({disc.data(), 1, 40, 30, {50, 40}, {1, 0}, {0, 1}, kInk, kInk});
  };
  const Drawing pile = [&](RasterSurface& s) {
    s.PileGrid({disc.data(), 1, 40, 30, {60, 90}, {-1, -0.5F}, {1, -0.5F}, kInk, 0x123456});
  };
  const Drawing point = [](RasterSurface& s) { s.PSet(5.5f, 95.5f, 0x000000); };
  const Drawing line = [](RasterSurface& s) { s.Line(0, 0, 100, 100, kInk); };
  const Drawing swapped = drawnElsewhere(layerView);
  const Drawing copied = [&](RasterSurface& s) {
    RasterSurface other(s.Width(), s.Height());
    other.Scale(0, 0, 100, 100);
    pile(other);
    s.CopyImage(other);
  };
  const Drawing laidOver = [&](RasterSurface& s) {
    RasterSurface draft(s.Width(), s.Height());
    draft.Scale(0, 0, 100, 100);
    draft.MakeSeeThrough();
    layerView(draft);
    s.LayOver(draft);
  };
  const struct {
    const char* name;
    std::vector<Drawing> drawings;
  } cases[] = {{"a layer view grid", {layerView}},
               {"a pile grid", {pile}},
               {"two grids", {pile, layerView}},
               {"a point", {point}},
               {"a line", {line}},
               {"an image swapped in", {swapped}},
               {"an image copied in", {copied}},
               {"a draft laid over", {laidOver}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (int pixels : {80, 20}) {  // grids of a point or two a pixel, and of many
      RasterSurface surface(pixels, pixels);
      surface.Scale(0, 0, 100, 100);
      for (const Drawing& drawing : c.drawings) drawing(surface);
      surface.Cls();
      EXPECT_EQ(InkedPixels(surface), PixelSet{});
      surface.MakeSeeThrough();
      for (const Drawing& drawing : c.drawings) drawing(surface);
      surface.MakeSeeThrough();
      RasterSurface picture(pixels, pixels);
      picture.LayOver(surface);
      EXPECT_EQ(InkedPixels(picture), PixelSet{}) << "a draft made see-through again lays nothing over";
    }
  }
}

TEST(PixelImage, ImagesCopyAndSwapButScalesStay) {
  RasterSurface first(10, 10), second(10, 10);
  first.Scale(0, 0, 10, 10);
  second.Scale(0, 0, 100, 100);
  first.PSet(2.5f, 2.5f, kInk);
  second.Cls();
  first.SwapImage(second);
  EXPECT_EQ(InkedPixels(first), PixelSet{});
  EXPECT_EQ(InkedPixels(second), (PixelSet{{2, 2}}));
  second.PSet(55.0f, 55.0f, kInk);
  first.CopyImage(second);
  EXPECT_EQ(InkedPixels(first), (PixelSet{{2, 2}, {5, 5}}));
  first.PSet(75.0f, 75.0f, kInk);
  EXPECT_EQ(InkedPixels(first), (PixelSet{{2, 2}, {5, 5}})) << "still the first's scale";
  first.PSet(7.5f, 7.5f, kInk);
  EXPECT_EQ(InkedPixels(first), (PixelSet{{2, 2}, {5, 5}, {7, 7}}));
}

}  // namespace
}  // namespace stlprep
