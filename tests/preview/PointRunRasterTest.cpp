// RasterSurface's runs of points against the PSet calls they stand for: the
// same pixels for runs along rows, diagonals and steep lines, dense and
// sparse, partly or wholly off the surface, under scales either way up.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "preview/RasterSurface.h"

namespace stlprep {
namespace {

struct ScaleCase {
  const char* name;
  double x1, y1, x2, y2;
};

const ScaleCase kScales[] = {
    {"many points a pixel, y down", 0, 0, 2000, 2001},
    {"many points a pixel, y up, as the pile", 1990, 4010, -10, -5},
    {"a few pixels a point", 0, 0, 37, 40},
    {"one to one", 0, 0, 256, 248},
    {"x to the left", 500, 0, -3, 311},
};

// The pile's size at the scale, cleared, once to be drawn by runs and once
// point by point through DrawingSurface's default.
struct SurfacePair {
  explicit SurfacePair(const ScaleCase& scale) {
    for (RasterSurface* surface : {&byRuns, &byPoints}) {
      surface->Scale(scale.x1, scale.y1, scale.x2, scale.y2);
      surface->Cls();
    }
  }
  RasterSurface byRuns{257, 249}, byPoints{257, 249};
};

std::vector<PointRun> RandomRuns(std::mt19937& random) {
  std::uniform_real_distribution<float> places(-300, 2300);
  std::uniform_int_distribution<int> counts(1, 2500), kinds(0, 7);
  std::uniform_int_distribution<int> halves(-600, 4600);
  const float steps[][2] = {{1, 0}, {-1, -0.5F}, {0.5F, 3}, {-0.37F, 0.11F},
                            {0, 1}, {0, 0},      {1, 0.5F}, {-0.5F, 2}};
  std::vector<PointRun> runs;
  for (int n = 0; n < 400; ++n) {
    const int kind = kinds(random);
    const bool onHalves = n % 2 == 0;
    const float x = onHalves ? halves(random) / 2.0F : places(random);
    const float y = onHalves ? halves(random) / 2.0F : places(random);
    runs.push_back({x, y, steps[kind][0], steps[kind][1], counts(random), static_cast<Colour>(n * 40503)});
  }
  const float inf = std::numeric_limits<float>::infinity();
  runs.push_back({3e38F, 10, 3e38F, 1, 5, 1});  // points that run off to infinity
  runs.push_back({inf, 10, 1, 1, 3, 2});
  runs.push_back({std::nanf(""), 10, 1, 1, 3, 3});
  runs.push_back({1e7F, 100, 0.1F, 0.01F, 300, 4});  // steps below a float's spacing there
  runs.push_back({10, 10, 1, 1, 0, 5});              // no points
  return runs;
}

TEST(PointRunRaster, SetThePixelsThePointsWould) {
  std::mt19937 random(12);
  const std::vector<PointRun> runs = RandomRuns(random);
  for (const ScaleCase& scale : kScales) {
    SCOPED_TRACE(scale.name);
    SurfacePair surfaces(scale);
    RasterSurface &byRuns = surfaces.byRuns, &byPoints = surfaces.byPoints;
    for (const PointRun& run : runs) {
      byRuns.PointRuns({&run, 1});
      byPoints.DrawingSurface::PointRuns({&run, 1});
      ASSERT_EQ(byRuns.Pixels(), byPoints.Pixels())
          << "run from (" << run.x << ", " << run.y << ") by (" << run.stepX << ", " << run.stepY << "), "
          << run.count << " points";
    }
  }
}

// The same runs handed over in one call, as a layer's are: what a run leaves
// for the runs after it in the same call must not change what they set.
TEST(PointRunRaster, SetThePixelsThePointsWouldInOneCall) {
  std::mt19937 random(13);
  std::vector<PointRun> runs = RandomRuns(random);
  // Rows of a layer on the pile: the same places a row apart, again and
  // again, in alternating colours, with single black points between.
  for (int row = 0; row < 300; ++row) {
    const float x = 1000.0F + row, y = 1500.0F - row * 0.5F;
    runs.push_back({x, y, -1, -0.5F, 900 + row % 7, row % 3 == 0 ? 1127423U : 6702097U});
    runs.push_back({x - 900, y - 450, 0, 0, 1, 0});
  }
  // A row filled, points of another colour set in it one by one, then the
  // row filled again: the second fill must put back what the points took.
  for (const float stride : {8.0F, 5.0F}) {
    runs.push_back({100, 500, 1, 0, 800, 255});
    runs.push_back({100, 500, stride, 0, 100, 65280});
    runs.push_back({100, 500, 1, 0, 800, 255});
  }
  // The same with the other colour from a run that starts far off the surface.
  runs.push_back({0, 100, 1, 0, 800, 255});
  runs.push_back({3e9F, 100, -1e8F, 0, 40, 65280});
  runs.push_back({0, 100, 1, 0, 800, 255});
  for (const ScaleCase& scale : kScales) {
    SCOPED_TRACE(scale.name);
    SurfacePair surfaces(scale);
    RasterSurface &byRuns = surfaces.byRuns, &byPoints = surfaces.byPoints;
    byRuns.PointRuns(runs);
    byPoints.DrawingSurface::PointRuns(runs);
    EXPECT_EQ(byRuns.Pixels(), byPoints.Pixels());
  }
}

}  // namespace
}  // namespace stlprep
