// Builds at a machine's true size: parts of known millimetres come out as
// many pixels and layers, both builds agree on grids wider than the fit to
// R cells allows, and a part that leaves the display is refused before any
// layer is cut, saying which axis, by how much and what fits.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/FitZone.h"
#include "model/Resolution.h"
#include "model/Workspace.h"
#include "slicing/BitLayer.h"
#include "slicing/BuildRun.h"
#include "slicing/DisplayFit.h"
#include "slicing/LayerRuns.h"
#include "slicing/LayerSink.h"
#include "support/Shapes.h"

namespace stlprep {
namespace {

using support::MakeBox;
using support::MakeSphere;

// Describes a display by its pixels and millimetres, fits a mesh to it and checks the placement
// and the cut layers against sizes worked out from the millimetres. The order of calls matters:
// the machine and the mesh are set first, then FitZone runs, and only then PlaceOnDisplay or
// Build. Build gathers the layers as runs, which ExpectSameLayers compares between the two
// methods. Tests with several cases reuse one workspace, so each case puts in its own mesh and
// fits again.
MachineProfile Display(int width, int height, double pixel, double layerHeight) {
  MachineProfile machine;
  machine.displayWidth = width;
  machine.displayHeight = height;
  machine.pixelX = machine.pixelY = pixel;
  machine.layerHeight = layerHeight;
  return machine;
}

// What a build delivered: every layer's runs, and the box of all its cells.
struct Built {
  BuildResult result = BuildOutcome{};
  std::vector<LayerRuns> layers;
  // The lows start above and the highs below any cell these tests use, so the first run replaces
  // all four. If no cell is delivered, low stays greater than high.
  int lowColumn = 1 << 30, highColumn = -1, lowRow = 1 << 30, highRow = -1;
};

Built Build(Workspace& ws, BuildMethod method) {
  Built built;
  LayerCallbacks keep;
  keep.inOrder = [&built](const BitLayer& layer) {
    // The runs are stored in the result, so the layers can still be compared after the build has
    // returned.
    built.layers.emplace_back(layer);
    for (int y = 0; y < layer.Rows(); ++y) {
      for (const CellRun& run : built.layers.back().Row(y)) {
        built.lowColumn = std::min<int>(built.lowColumn, run.first);
        // run.last is the last filled cell itself, not one past it: a full row of 200 cells gives
        // 199.
        built.highColumn = std::max<int>(built.highColumn, run.last);
        built.lowRow = std::min(built.lowRow, y);
        built.highRow = std::max(built.highRow, y);
      }
    }
    return true;
  };
  built.result = RunBuild(ws, {&keep}, {method, 0});
  return built;
}

// A failed ASSERT leaves only this function, and the calling test goes on. The layer count is
// compared first because the loop indexes both lists by the same number, and the row count before
// the rows for the same reason.
void ExpectSameLayers(const Built& expected, const Built& got) {
  ASSERT_EQ(expected.layers.size(), got.layers.size());
  for (std::size_t i = 0; i < expected.layers.size(); ++i) {
    const LayerRuns& e = expected.layers[i];
    const LayerRuns& g = got.layers[i];
    ASSERT_EQ(e.Columns(), g.Columns());
    ASSERT_EQ(e.Rows(), g.Rows());
    for (int y = 0; y < e.Rows(); ++y) {
      ASSERT_TRUE(std::equal(e.Row(y).begin(), e.Row(y).end(), g.Row(y).begin(), g.Row(y).end(),
                             [](CellRun a, CellRun b) { return a.first == b.first && a.last == b.last; }))
          << "layer " << e.LayerZ() << " row " << y;
    }
  }
}

TEST(TrueSizeBuild, TenMillimetrePartsAreTwoHundredPixelsAcrossAndTwoHundredLayers) {
  struct PartCase {
    const char* name;
    support::Mesh mesh;
  };
  // Both parts span 10 mm on every axis, the sphere from -5 to 5, so they share one set of
  // expected numbers although their positions differ.
  const PartCase parts[] = {
      {"cube", MakeBox({0, 0, 0}, {10, 10, 10})},
      {"sphere", MakeSphere({0, 0, 0}, 5, 40, 80)},
  };
  auto ws = std::make_unique<Workspace>();
  ws->Machine = Display(1920, 1080, 0.05, 0.05);
  for (const PartCase& part : parts) {
    SCOPED_TRACE(part.name);
    support::PutMesh(*ws, part.mesh);
    FitZone(*ws);
    const Result<DisplayPlacement> placement = PlaceOnDisplay(*ws);
    ASSERT_TRUE(placement.Ok());
    // Without an offset the part is centred: 10 mm at 0.05 mm is 200 pixels, which leaves (1920 -
    // 200) / 2 = 860 on the left and (1080 - 200) / 2 = 440 in the rows.
    EXPECT_EQ(placement.Value().column, 860);
    EXPECT_EQ(placement.Value().row, 440);
    EXPECT_EQ(placement.Value().columns, 200);
    EXPECT_EQ(placement.Value().rows, 200);
    const Built fast = Build(*ws, BuildMethod::Fast);
    ASSERT_TRUE(fast.result.Ok());
    ASSERT_EQ(fast.result.Value().end, BuildEnd::Finished);
    EXPECT_EQ(fast.layers.size(), 200u);
    // Layer cells count from the part's own corner, not from the display's, so the box starts at 0
    // and not at 860 and 440.
    EXPECT_EQ(fast.lowColumn, 0);
    EXPECT_EQ(fast.highColumn, 199);
    EXPECT_EQ(fast.lowRow, 0);
    EXPECT_EQ(fast.highRow, 199);
    ExpectSameLayers(Build(*ws, BuildMethod::Reference), fast);
  }
}

// 4000 pixels across and 2500 deep: twice the fit to R cells' grid. The
// reference grids are sized for the build and given back after.
TEST(TrueSizeBuild, BothBuildsAgreeOnAGridWiderThanTheFitToRCells) {
  auto ws = std::make_unique<Workspace>();
  ws->Machine = Display(4096, 2560, 0.05, 0.05);
  support::PutMesh(*ws, [] {
    support::Mesh plate = MakeBox({0, 0, 0}, {200, 125, 0.2F});
    // The peg reaches from 0.1 to 0.9 mm, so it starts inside the 0.2 mm plate and rises above it.
    // Its centre is near column 3000 and row 2000, far from the origin of the wide grid.
    const support::Mesh peg = MakeSphere({150, 100, 0.5F}, 0.4F, 8, 16);
    plate.insert(plate.end(), peg.begin(), peg.end());
    return plate;
  }());
  FitZone(*ws);
  // 200 mm / 0.05 mm is 4000 columns and 125 mm / 0.05 mm is 2500 rows; MaxX and MaxY are the last
  // indices, one less.
  ASSERT_EQ(ws->MaxX, 3999);
  ASSERT_EQ(ws->MaxY, 2499);
  const Built reference = Build(*ws, BuildMethod::Reference);
  // Read straight after the reference build, whose grid is two wider than MaxX: 3999 + 2 = 4001,
  // and likewise 2499 + 2 = 2501 rows.
  EXPECT_EQ(ws->GridColumns(), 4001);
  EXPECT_EQ(ws->GridRows(), 2501);
  const Built fast = Build(*ws, BuildMethod::Fast);
  // The peg's top sets the height: 0.9 mm / 0.05 mm is 18 layers. The plate takes up the first 4,
  // so layers[10], which starts at 0.5 mm, holds the peg alone.
  ASSERT_EQ(fast.layers.size(), 18u);
  EXPECT_EQ(fast.layers[0].Count(), 4000 * 2500);
  EXPECT_GT(fast.layers[10].Count(), 0) << "the peg";
  ExpectSameLayers(reference, fast);

  // With no machine set, the model is fitted to a resolution again. A small reference build must
  // then leave the grid at its usual size.
  ws->Machine.reset();
  ASSERT_TRUE(SetResolution(*ws, "20").Ok());
  support::PutMesh(*ws, MakeBox({0, 0, 0}, {1, 1, 1}));
  FitZone(*ws);
  Build(*ws, BuildMethod::Reference);
  EXPECT_EQ(ws->GridColumns(), kGridSize);
  EXPECT_EQ(ws->GridRows(), kGridSize);
}

struct RefusalCase {
  const char* name;
  MachineProfile machine;
  support::Mesh mesh;
  const char* english;
  const char* russian;  // empty: not compared
};

TEST(TrueSizeBuild, PartsThatLeaveTheDisplayAreRefusedBeforeAnyLayer) {
  // The 90 mm offset leaves 96 - 90 = 6 mm, or 120 pixels, for a part needing 200. Along Y, 10 mm
  // is 200 pixels and leaves 880, so X is the only axis that fails.
  MachineProfile offset = Display(1920, 1080, 0.05, 0.05);
  offset.offsetX = 90;
  offset.offsetY = 10;
  MachineProfile negative = offset;
  negative.offsetX = 0;
  negative.offsetY = -0.1;
  // Each part breaks one limit only, so the message can name just that one. The tall part is 20
  // pixels square, but 20 mm / 0.001 mm is 20000 layers, 3616 above 16384.
  const RefusalCase cases[] = {
      {"too wide", Display(1920, 1080, 0.05, 0.05), MakeBox({0, 0, 0}, {100, 10, 1}),
       "the part does not fit on the machine's display along X: it needs 2000 pixels (100 mm), the display "
       "has "
       "1920 pixels (96 mm), 80 pixels (4 mm) too many; a part up to 96 mm along X fits",
       "деталь не помещается на экран машины по X: нужно 2000 пикселей (100 мм), а на экране 1920 пикселей "
       "(96 мм), на 80 пикселей (4 мм) больше; поместится деталь до 96 мм по X"},
      {"too deep", Display(1920, 1080, 0.05, 0.05), MakeBox({0, 0, 0}, {10, 54.5F, 1}),
       "the part does not fit on the machine's display along Y: it needs 1090 pixels (54.5 mm), the display "
       "has "
       "1080 pixels (54 mm), 10 pixels (0.5 mm) too many; a part up to 54 mm along Y fits",
       ""},
      {"pushed off by its offset", offset, MakeBox({0, 0, 0}, {10, 10, 1}),
       "the part does not fit on the machine's display along X: it needs 200 pixels (10 mm), the display has "
       "120 "
       "pixels (6 mm) after the offset of 90 mm, 80 pixels (4 mm) too many; a part up to 6 mm along X fits",
       "деталь не помещается на экран машины по X: нужно 200 пикселей (10 мм), а на экране после отступа 90 "
       "мм "
       "120 пикселей (6 мм), на 80 пикселей (4 мм) больше; поместится деталь до 6 мм по X"},
      {"a negative offset", negative, MakeBox({0, 0, 0}, {10, 10, 1}),
       "the offset of -0.1 mm along Y puts the part off the display: it must be 0 mm or more", ""},
      {"too tall", Display(1920, 1080, 0.05, 0.001), MakeBox({0, 0, 0}, {1, 1, 20}),
       "the part is taller than one build takes: it needs 20000 layers (20 mm), at most 16384 layers are "
       "built, "
       "3616 layers too many; a part up to 16.384 mm tall fits",
       "деталь выше, чем строится за раз: нужно 20000 слоёв (20 мм), а можно не более 16384 слоёв, на 3616 "
       "слоёв больше; поместится деталь высотой до 16.384 мм"},
  };
  auto ws = std::make_unique<Workspace>();
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    ws->Machine = c.machine;
    support::PutMesh(*ws, c.mesh);
    FitZone(*ws);
    const Result<DisplayPlacement> placement = PlaceOnDisplay(*ws);
    ASSERT_FALSE(placement.Ok());
    EXPECT_EQ(placement.Why().english, c.english);
    if (*c.russian != '\0') {
      EXPECT_EQ(placement.Why().russian, c.russian);
    }
    // Both methods must refuse with the placement's own message behind a fixed opening, in both
    // languages. The empty layer list shows that the callback was never reached.
    for (BuildMethod method : {BuildMethod::Reference, BuildMethod::Fast}) {
      const Built built = Build(*ws, method);
      ASSERT_FALSE(built.result.Ok());
      EXPECT_EQ(built.result.Why().russian, "Сечения не построены: " + placement.Why().russian);
      EXPECT_EQ(built.result.Why().english, "the layers cannot be built: " + placement.Why().english);
      EXPECT_TRUE(built.layers.empty());
    }
  }
}

TEST(TrueSizeBuild, AnOffsetPlacesThePartOnWholePixels) {
  auto ws = std::make_unique<Workspace>();
  MachineProfile machine = Display(1920, 1080, 0.05, 0.05);
  machine.offsetX = 0.025;  // half a pixel: ties go to the even pixel
  // 40.08 mm / 0.05 mm is 801.6 pixels, which rounds to row 802. The part's 200 rows then end
  // within the 1080 of the display.
  machine.offsetY = 40.08;
  ws->Machine = machine;
  support::PutMesh(*ws, MakeBox({0, 0, 0}, {10, 10, 1}));
  FitZone(*ws);
  const Result<DisplayPlacement> placement = PlaceOnDisplay(*ws);
  ASSERT_TRUE(placement.Ok());
  // An offset is measured from the display's edge and takes the place of centring: 0.025 mm is 0.5
  // pixel and gives column 0, where the same width without an offset would start at 860.
  EXPECT_EQ(placement.Value().column, 0);
  EXPECT_EQ(placement.Value().row, 802);
}

}  // namespace
}  // namespace stlprep
