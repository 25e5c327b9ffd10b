// RasterSurface's grids of points against the PSet calls their runs stand
// for: the same pixels by each way in, for the layer view's and the pile's
// grids and for grids that take neither shortcut, dense and sparse, on and
// off the surface; the part of the image each says it drew in; and the pile
// drawn on drafts of a byte a pixel and laid over.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <ios>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "preview/PileDraft.h"
#include "preview/RasterSurface.h"

namespace stlprep {
namespace {

// Every run and grid drawn point by point through the pixel surface's PSet,
// as the drawing interface defines runs and grids.
struct PointByPointSurface : DrawingSurface {
  PointByPointSurface(int width, int height) : pixels(width, height) {}
  void Scale(double x1, double y1, double x2, double y2) override { pixels.Scale(x1, y1, x2, y2); }
  void Cls() override { pixels.Cls(); }
  void PSet(float x, float y, Colour colour) override { pixels.PSet(x, y, colour); }
  void Line(float x1, float y1, float x2, float y2, Colour colour) override {
    pixels.Line(x1, y1, x2, y2, colour);
  }
  void Refresh() override {}
  RasterSurface pixels;
};

// The ways a grid reaches a surface; each must set the pixels of the others.
using GridCall = void (DrawingSurface::*)(const PointGrid&);
struct GridEntry {
  const char* name;
  GridCall call;
};
const GridEntry kGridEntries[] = {{"GridPoints", &DrawingSurface::GridPoints},
                                  {"LayerViewGrid", &DrawingSurface::LayerViewGrid},
                                  {"PileGrid", &DrawingSurface::PileGrid}};

// A grid's bit rows, with every bit past the last column set, in the last
// word and in a spare word at the end of each row, since those must not count.
struct Bits {
  int columns, rows;
  std::ptrdiff_t wordsPerRow;
  std::vector<std::uint64_t> words;

  Bits(int columnCount, int rowCount)
      : columns(columnCount), rows(rowCount), wordsPerRow((columnCount + 63) / 64 + 1) {
    words.assign(static_cast<std::size_t>(wordsPerRow * rows), 0);
    for (int row = 0; row < rows; ++row) {
      for (int column = columns; column < wordsPerRow * 64; ++column) Set(column, row);
    }
  }
  void Set(int column, int row) {
    words[static_cast<std::size_t>(row * wordsPerRow + column / 64)] |= std::uint64_t{1} << (column % 64);
  }
};

using CellTest = std::function<bool(int column, int row, std::mt19937& random)>;

Bits MakeBits(int columns, int rows, const CellTest& filled, unsigned seed) {
  std::mt19937 random(seed);
  Bits bits(columns, rows);
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      if (filled(column, row, random)) bits.Set(column, row);
    }
  }
  return bits;
}

bool Chance(std::mt19937& random, double p) { return std::bernoulli_distribution(p)(random); }

struct PatternCase {
  const char* name;
  int columns, rows;
  CellTest filled;
};

// A disc with a hole and a few stray cells, as a layer of a part looks; its
// rows hold runs that end within a word, on a word's last bit and at the
// last column.
bool Disc(int column, int row, int columns, int rows, std::mt19937& random) {
  const double cx = columns / 2.0, cy = rows / 2.0, r = 0.45 * (columns < rows ? columns : rows);
  const double dx = column - cx, dy = row - cy, d2 = dx * dx + dy * dy;
  const bool ring = d2 <= r * r && d2 >= 0.04 * r * r;
  return ring || column == columns - 1 || column == 63 || Chance(random, 0.001);
}

std::vector<PatternCase> Patterns() {
  return {
      {"dense", 300, 280, [](int, int, std::mt19937& random) { return Chance(random, 0.9); }},
      {"sparse", 300, 280, [](int, int, std::mt19937& random) { return Chance(random, 0.02); }},
      {"disc", 400, 390, [](int c, int r, std::mt19937& random) { return Disc(c, r, 400, 390, random); }},
      // More points than a pile drawn point by point may have for a surface
      // this size, however few a pixel holds.
      {"large disc", 720, 600,
       [](int c, int r, std::mt19937& random) { return Disc(c, r, 720, 600, random); }},
      {"diagonal stripes", 200, 130, [](int c, int r, std::mt19937&) { return (c + 2 * r) % 9 < 3; }},
      {"full", 129, 70, [](int, int, std::mt19937&) { return true; }},
      {"one column", 1, 300, [](int, int r, std::mt19937&) { return r % 5 != 1; }},
      {"one row", 700, 1, [](int c, int, std::mt19937&) { return c % 130 < 100; }},
      {"corners only", 128, 64,
       [](int c, int r, std::mt19937&) { return (c == 0 || c == 127) && (r == 0 || r == 63); }},
      {"empty", 90, 40, [](int, int, std::mt19937&) { return false; }},
  };
}

struct MappingCase {
  const char* name;
  double x1, y1, x2, y2;  // the surface's user rectangle
  UserPoint origin, columnStep, rowStep;
  Colour colour, runEndColour;
};

constexpr Colour kBody = 6702097, kEnd = 0, kTop = 1127423;

// The grids are at most 720 x 600 cells; rectangles about that large put
// many cells on a pixel, small ones many pixels on a cell. A pile whose
// pixels hold a few points each is drawn point by point, one whose pixels
// hold many is searched pixel by pixel: both ways appear upright, mirrored,
// upside down and partly off the surface.
const MappingCase kMappings[] = {
    {"layer view, many cells a pixel", 0, 0, 400, 390, {0, 0}, {1, 0}, {0, 1}, kTop, kTop},
    {"layer view, one to one", 0, 0, 257, 249, {0, 0}, {1, 0}, {0, 1}, kTop, kTop},
    {"layer view, a few pixels a cell", 0, 0, 60, 50, {0, 0}, {1, 0}, {0, 1}, kTop, kTop},
    {"layer view, x to the left and y up", 500, 400, -20, -10, {3, 2}, {1, 0}, {0, 1}, kTop, kTop},
    {"layer view, rows two units apart", 0, 0, 400, 800, {0.5F, 1}, {1, 0}, {0, 2}, kTop, kTop},
    {"layer view, columns and rows backwards", 0, 0, 400, 390, {399, 389}, {-1, 0}, {0, -1}, kTop, kTop},
    {"layer view in two colours", 0, 0, 400, 390, {0, 0}, {1, 0}, {0, 1}, kTop, kEnd},
    {"layer view, partly off to the left and below", 0, 0, 300, 200, {-150, 100}, {1, 0}, {0, 1}, kTop, kTop},
    {"layer view, wholly off", 0, 0, 300, 200, {-1000, 0}, {1, 0}, {0, 1}, kTop, kTop},
    {"pile, many cells a pixel", 0, 1100, 1100, -10, {400, 700}, {-1, -0.5F}, {1, -0.5F}, kBody, kEnd},
    {"pile, a few pixels a cell", 380, 720, 430, 680, {400, 700}, {-1, -0.5F}, {1, -0.5F}, kBody, kEnd},
    {"pile, one to one", 100, 800, 357, 551, {400, 700.5F}, {-1, -0.5F}, {1, -0.5F}, kBody, kEnd},
    {"pile mirrored", 0, 1100, 1100, -10, {400, 200}, {1, 0.5F}, {-1, 0.5F}, kBody, kEnd},
    {"pile, partly off the top", 0, 500, 1100, -10, {400, 700}, {-1, -0.5F}, {1, -0.5F}, kBody, kEnd},
    {"pile, wholly off", 0, 500, 1100, -10, {-800, 2000}, {-1, -0.5F}, {1, -0.5F}, kBody, kEnd},
    {"pile, y down", 0, -10, 1100, 1100, {400, 100}, {-1, 0.5F}, {1, 0.5F}, kBody, kEnd},
    {"pile, two or three cells a pixel", 0, 760, 400, 350, {400, 700}, {-1, -0.5F}, {1, -0.5F}, kBody, kEnd},
    {"pile, 3.98 cells a pixel", 0, 760, 500, 250, {400, 700}, {-1, -0.5F}, {1, -0.5F}, kBody, kEnd},
    {"pile, 4.14 cells a pixel", 0, 760, 520, 250, {400, 700}, {-1, -0.5F}, {1, -0.5F}, kBody, kEnd},
    {"pile mirrored, two cells a pixel", 200, 700, 600, 300, {400, 200}, {1, 0.5F}, {-1, 0.5F}, kBody, kEnd},
    {"pile y down, two cells a pixel", 200, 100, 600, 500, {400, 100}, {-1, 0.5F}, {1, 0.5F}, kBody, kEnd},
    {"off the lattice: a third of a unit", 0, 0, 400, 390, {0, 0}, {1.0F / 3, 0}, {0, 1.0F / 3}, kTop, kEnd},
    {"off the lattice: origin between multiples", 0, 0, 400, 390, {0.3F, 0.7F}, {1, 0}, {0, 1}, kTop, kTop},
    {"off the lattice: steps of different sizes",
     0,
     1100,
     1100,
     -10,
     {400, 700},
     {-1, -0.5F},
     {2, -0.5F},
     kBody,
     kEnd},
    {"sheared", 0, 0, 1000, 800, {0, 0}, {1, 0.5F}, {1, 1}, kTop, kEnd},
    {"far off in single precision", 0, 0, 400, 390, {3e7F, 0}, {1, 0}, {0, 1}, kTop, kTop},
};

// Where two pictures part, for the failure message.
std::string FirstDifference(const RasterSurface& expected, const RasterSurface& got) {
  const auto& e = expected.Pixels();
  const auto& g = got.Pixels();
  for (std::size_t i = 0; i < e.size(); ++i) {
    if (e[i] != g[i]) {
      std::ostringstream out;
      out << "pixel (" << i % static_cast<std::size_t>(expected.Width()) << ", "
          << i / static_cast<std::size_t>(expected.Width()) << ") is " << std::hex << g[i] << ", not "
          << e[i];
      return out.str();
    }
  }
  return "none";
}

PointGrid GridOf(const Bits& bits, const MappingCase& mapping) {
  return {bits.words.data(),  bits.wordsPerRow, bits.columns,   bits.rows,           mapping.origin,
          mapping.columnStep, mapping.rowStep,  mapping.colour, mapping.runEndColour};
}

TEST(GridRaster, SetsThePixelsItsPointsWould) {
  const std::vector<PatternCase> patterns = Patterns();
  for (const MappingCase& mapping : kMappings) {
    SCOPED_TRACE(mapping.name);
    for (const PatternCase& pattern : patterns) {
      SCOPED_TRACE(pattern.name);
      const Bits bits = MakeBits(pattern.columns, pattern.rows, pattern.filled, 7);
      PointByPointSurface byPoints(257, 249);
      byPoints.Scale(mapping.x1, mapping.y1, mapping.x2, mapping.y2);
      byPoints.Cls();
      byPoints.GridPoints(GridOf(bits, mapping));
      for (const GridEntry& entry : kGridEntries) {
        SCOPED_TRACE(entry.name);
        RasterSurface byGrid(257, 249);
        byGrid.Scale(mapping.x1, mapping.y1, mapping.x2, mapping.y2);
        byGrid.Cls();
        (byGrid.*entry.call)(GridOf(bits, mapping));
        ASSERT_TRUE(byGrid.Pixels() == byPoints.pixels.Pixels()) << FirstDifference(byPoints.pixels, byGrid);
        // Laying a draft over and clearing again reach only the part of the
        // image the grid says it drew in, which must hold every pixel it set.
        const RasterSurface white(257, 249);
        RasterSurface draft(257, 249), laidOver(257, 249);
        draft.Scale(mapping.x1, mapping.y1, mapping.x2, mapping.y2);
        draft.MakeSeeThrough();
        (draft.*entry.call)(GridOf(bits, mapping));
        laidOver.LayOver(draft);
        ASSERT_TRUE(laidOver.Pixels() == byGrid.Pixels())
            << "laid over: " << FirstDifference(byGrid, laidOver);
        if (entry.call == &DrawingSurface::PileGrid) {
          // The same grid on a draft of a byte a pixel, laid over a copy of
          // the picture: by the pile's rasterisers or, for a grid they do not
          // take, point by point.
          PileDraft codes(257, 249, byGrid.Mapping());
          codes.Draw(GridOf(bits, mapping));
          RasterSurface laidOverCodes(257, 249);
          codes.LayOverOn(laidOverCodes);
          ASSERT_TRUE(laidOverCodes.Pixels() == byGrid.Pixels())
              << "laid over from codes: " << FirstDifference(byGrid, laidOverCodes);
        }
        byGrid.Cls();
        ASSERT_TRUE(byGrid.Pixels() == white.Pixels())
            << "left by clearing: " << FirstDifference(white, byGrid);
      }
    }
  }
}

// Layers of a part one after another on the same pile, each a step up, with
// lines drawn between them: each grid changes only the pixels its points
// land on, and the last point on a pixel decides its colour; with many points
// a pixel (searched) and with two or three (drawn point by point), partly off
// the surface. Drawn on the picture itself, and on one draft of a byte a
// pixel made see-through again for each layer and laid over a picture that
// gets the lines.
TEST(GridRaster, StacksGridsOnWhatIsDrawn) {
  struct Rectangle {
    double x1, y1, x2, y2;
  };
  for (const Rectangle& rectangle : {Rectangle{0, 1400, 900, 0}, Rectangle{250, 1000, 650, 600}}) {
    SCOPED_TRACE(rectangle.x2);
    RasterSurface byGrid(257, 249), byDraft(257, 249);
    PointByPointSurface byPoints(257, 249);
    for (DrawingSurface* surface :
         {static_cast<DrawingSurface*>(&byGrid), static_cast<DrawingSurface*>(&byDraft),
          static_cast<DrawingSurface*>(&byPoints)}) {
      surface->Scale(rectangle.x1, rectangle.y1, rectangle.x2, rectangle.y2);
      surface->Cls();
    }
    PileDraft draft(257, 249, byDraft.Mapping());
    for (int layer = 0; layer < 12; ++layer) {
      const int size = 200 + 30 * (layer % 4);
      const Bits bits = MakeBits(
          size, size, [&](int c, int r, std::mt19937& random) { return Disc(c, r, size, size, random); },
          static_cast<unsigned>(layer));
      const MappingCase pile{"",          0,          0,     0,   0, {450, 600.0F + 40 * layer},
                             {-1, -0.5F}, {1, -0.5F}, kBody, kEnd};
      for (DrawingSurface* surface :
           {static_cast<DrawingSurface*>(&byGrid), static_cast<DrawingSurface*>(&byPoints)}) {
        surface->PileGrid(GridOf(bits, pile));
        surface->Line(0, 100.0F * layer, 900, 1400 - 100.0F * layer, static_cast<Colour>(layer * 5000));
      }
      draft.MakeSeeThrough();
      draft.Draw(GridOf(bits, pile));
      draft.LayOverOn(byDraft);
      byDraft.Line(0, 100.0F * layer, 900, 1400 - 100.0F * layer, static_cast<Colour>(layer * 5000));
      ASSERT_TRUE(byGrid.Pixels() == byPoints.pixels.Pixels())
          << "layer " << layer << ": " << FirstDifference(byPoints.pixels, byGrid);
      ASSERT_TRUE(byDraft.Pixels() == byPoints.pixels.Pixels())
          << "layer " << layer << " from drafts: " << FirstDifference(byPoints.pixels, byDraft);
    }
  }
}

}  // namespace
}  // namespace stlprep
