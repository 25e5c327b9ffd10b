// The fit at a machine's true size: a cell is a display pixel and a layer a
// layer height, the model stands half a layer up, inch files count 25.4 mm a
// unit, and the real size in millimetres survives every transform and fit.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "model/FitZone.h"
#include "model/Resolution.h"
#include "model/Transforms.h"
#include "model/Workspace.h"
#include "support/Shapes.h"

namespace stlprep {
namespace {

using support::MakeBox;
using support::MakeSphere;

MachineProfile Machine(double pixelX, double pixelY, double layerHeight) {
  MachineProfile machine;
  machine.displayWidth = machine.displayHeight = kMaxDisplayPixels;
  machine.pixelX = pixelX;
  machine.pixelY = pixelY;
  machine.layerHeight = layerHeight;
  return machine;
}

struct AxisRange {
  float low, high;
};

AxisRange RangeOf(const Workspace& ws, int coord) {
  AxisRange range{ws.Facets(1, kFirstVertexRow, coord), ws.Facets(1, kFirstVertexRow, coord)};
  for (int facet = 1; facet <= ws.FacetCount; ++facet) {
    for (int row = kFirstVertexRow; row <= kLastVertexRow; ++row) {
      range.low = std::fmin(range.low, ws.Facets(facet, row, coord));
      range.high = std::fmax(range.high, ws.Facets(facet, row, coord));
    }
  }
  return range;
}

struct TrueSizeCase {
  const char* name;
  support::Mesh mesh;
  double fileUnit;
  double pixelX, pixelY, layerHeight;
  double maxX, maxY, maxZ;    // the last pixel and layer inside the model
  float highX, highY, highZ;  // its highest vertex in cells, lifted half a layer along Z
};

TEST(TrueSizeFit, CellsArePixelsAndLayersCutTheirSlabsInTheMiddle) {
  const TrueSizeCase cases[] = {
      {"10 mm cube at 0.05 mm", MakeBox({0, 0, 0}, {10, 10, 10}), 1, 0.05, 0.05, 0.05, 199, 199, 200, 200,
       200, 200.5F},
      {"10 mm sphere at 0.05 mm", MakeSphere({3, -4, 5}, 5, 24, 48), 1, 0.05, 0.05, 0.05, 199, 199, 200, 200,
       200, 200.5F},
      {"box off the origin, X and Y cells apart", MakeBox({-7, 20, 3}, {3, 27, 12}), 1, 0.035, 0.04, 0.05,
       285, 174, 180, 285.714294F, 175, 180.5F},
      {"half-inch cube read as inches", MakeBox({1, 1, 1}, {1.5F, 1.5F, 1.5F}), 25.4, 0.127, 0.127, 0.127, 99,
       99, 100, 100, 100, 100.5F},
      {"plate thinner than a layer", MakeBox({0, 0, 0}, {2, 2, 0.02F}), 1, 0.05, 0.05, 0.05, 39, 39, 0, 40,
       40, 0.9F},
  };
  auto ws = std::make_unique<Workspace>();
  for (const TrueSizeCase& c : cases) {
    SCOPED_TRACE(c.name);
    ws->Machine = Machine(c.pixelX, c.pixelY, c.layerHeight);
    ws->FileUnit = c.fileUnit;
    support::PutMesh(*ws, c.mesh);
    FitZone(*ws);
    EXPECT_EQ(ws->MaxX, c.maxX);
    EXPECT_EQ(ws->MaxY, c.maxY);
    EXPECT_EQ(ws->MaxZ, c.maxZ);
    EXPECT_EQ(RangeOf(*ws, kX).low, 0);
    EXPECT_EQ(RangeOf(*ws, kY).low, 0);
    EXPECT_EQ(RangeOf(*ws, kZ).low, 0.5F);
    EXPECT_FLOAT_EQ(RangeOf(*ws, kX).high, c.highX);
    EXPECT_FLOAT_EQ(RangeOf(*ws, kY).high, c.highY);
    EXPECT_FLOAT_EQ(RangeOf(*ws, kZ).high, c.highZ);
    EXPECT_EQ(ws->CellMmX, c.pixelX);
    EXPECT_EQ(ws->CellMmY, c.pixelY);
    EXPECT_EQ(ws->CellMmZ, c.layerHeight);
    // The work-zone sizes hold each axis's own size, as text read back exactly.
    EXPECT_EQ(ResolutionValue(ws->ResX) * c.pixelX, ResolutionValue(ws->ResZ) * c.layerHeight);
  }
}

// Inches are scaled by the fit, not in the table: the same file read as
// millimetres at a pixel 25.4 times smaller lands on the very same cells.
TEST(TrueSizeFit, InchFileEqualsMillimetreFileAtAPixel254TimesSmaller) {
  const support::Mesh sphere = MakeSphere({0.3F, 0.2F, 0.1F}, 0.75F, 16, 32);
  auto inches = std::make_unique<Workspace>();
  inches->FileUnit = 25.4;
  inches->Machine = Machine(0.05 * 25.4, 0.05 * 25.4, 0.05 * 25.4);
  auto millimetres = std::make_unique<Workspace>();
  millimetres->Machine = Machine(0.05, 0.05, 0.05);
  for (Workspace* ws : {inches.get(), millimetres.get()}) {
    support::PutMesh(*ws, sphere);
    FitZone(*ws);
  }
  EXPECT_NEAR(inches->SizeMmX, 1.5 * 25.4, 1e-5);
  EXPECT_NEAR(millimetres->SizeMmX, 1.5, 1e-6);
  EXPECT_EQ(inches->MaxX, millimetres->MaxX);
  EXPECT_EQ(inches->MaxZ, millimetres->MaxZ);
  int differing = 0;
  for (int facet = 1; facet <= inches->FacetCount; ++facet) {
    for (int row = kFirstVertexRow; row <= kLastVertexRow; ++row) {
      for (int coord = kX; coord <= kZ; ++coord) {
        differing += inches->Facets(facet, row, coord) != millimetres->Facets(facet, row, coord);
      }
    }
  }
  EXPECT_EQ(differing, 0);
}

// A quarter turn of a table whose axes have cells of different sizes takes
// the sizes with the coordinates, so the model keeps its shape; the real
// size is the same in both ways of fitting and after going from one to the
// other.
TEST(TrueSizeFit, RealSizeSurvivesTurnsMirrorsAndAChangeOfWay) {
  auto ws = std::make_unique<Workspace>();
  support::PutMesh(*ws, MakeBox({0, 0, 0}, {10, 7, 9}));
  ws->Machine = Machine(0.035, 0.04, 0.05);
  FitZone(*ws);
  EXPECT_NEAR(ws->SizeMmX, 10, 1e-9);
  EXPECT_NEAR(ws->SizeMmY, 7, 1e-9);
  EXPECT_NEAR(ws->SizeMmZ, 9, 1e-9);
  ApplyTransform(*ws, Transform::TurnX);
  FitZone(*ws);
  EXPECT_NEAR(ws->SizeMmY, 9, 1e-5);
  EXPECT_NEAR(ws->SizeMmZ, 7, 1e-5);
  // Refitted from cells, an extent of whole pixels may come out one more or
  // less as the single-precision quotients round.
  EXPECT_NEAR(ws->MaxY, 224, 1) << "9 mm of 0.04 mm pixels";
  EXPECT_NEAR(ws->MaxZ, 140, 1) << "7 mm of 0.05 mm layers";
  ApplyTransform(*ws, Transform::MirrorZ);
  FitZone(*ws);
  EXPECT_NEAR(ws->SizeMmZ, 7, 1e-5);

  ws->Machine.reset();
  ASSERT_TRUE(SetResolution(*ws, "200").Ok());
  FitZone(*ws);
  EXPECT_EQ(ws->MaxX, 200);
  EXPECT_NEAR(ws->MaxY, 180, 1) << "9 of 10 mm";
  EXPECT_NEAR(ws->MaxZ, 140, 1) << "7 of 10 mm";
  EXPECT_NEAR(ws->SizeMmY, 9, 1e-5);
  EXPECT_NEAR(ws->CellMmX, 0.05, 1e-8);
  EXPECT_EQ(ws->CellMmX, ws->CellMmZ);
}

TEST(TrueSizeFit, EmptyTableHasNothingToBuild) {
  auto ws = std::make_unique<Workspace>();
  ws->FacetCount = 0;
  ws->Machine = Machine(0.05, 0.05, 0.05);
  FitZone(*ws);
  EXPECT_EQ(ws->MaxX, 0);
  EXPECT_EQ(ws->MaxY, 0);
  EXPECT_EQ(ws->MaxZ, 0);
}

}  // namespace
}  // namespace stlprep
