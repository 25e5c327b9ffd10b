// Show3D as the surfaces see it: the order of calls across the four
// pictures, the frame from the extents, the projection of vertices and the
// rounding of every end point.
#include <gtest/gtest.h>
#include <tbb/global_control.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "model/Workspace.h"
#include "preview/ModelPreview.h"
#include "preview/Pictures.h"
#include "preview/RasterSurface.h"
#include "support/RecordingSurface.h"

namespace stlprep {
namespace {

using Kind = SurfaceCall::Kind;
constexpr Colour kFrame = 1179426;
constexpr Colour kModel = 6702097;

SurfaceCall LineCall(double x1, double y1, double x2, double y2, Colour colour) {
  return {Kind::Line, x1, y1, x2, y2, colour};
}

class ModelPreview : public ::testing::Test {
 protected:
  void SetExtents(double maxX, double maxY, double maxZ) {
    ws.MaxX = maxX;
    ws.MaxY = maxY;
    ws.MaxZ = maxZ;
  }
  void AddFacet(std::array<std::array<float, 3>, 3> vertices) {
    const int facet = ++ws.FacetCount;
    for (int corner = 0; corner < 3; ++corner) {
      for (int coord = kX; coord <= kZ; ++coord) {
        ws.Facets(facet, kFirstVertexRow + corner, coord) = vertices[corner][coord - kX];
      }
    }
  }
  void Show() { Show3D(ws, pictures); }
  std::vector<SurfaceCall> Lines(const RecordingSurface& surface) const {
    return surface.CallsOf(Kind::Line);
  }

  std::unique_ptr<Workspace> workspace = std::make_unique<Workspace>();
  Workspace& ws = *workspace;
  SurfaceJournal journal;
  RecordingSurface picture1{journal, 1}, picture2{journal, 2}, picture3{journal, 3}, picture4{journal, 4};
  Pictures pictures{picture1, picture2, picture3, picture4};
};

// Extents 100 x 60 x 40: P(x, y, z) = (100 - x + y, 60 + z - x/2 - y/2), so
// the box's corners land on distinct points and a swapped axis shows.
const std::vector<SurfaceCall> kFrameOf100By60By40 = {
    LineCall(100, 60, 0, 10, kFrame),     // 1
    LineCall(100, 60, 160, 30, kFrame),   // 2
    LineCall(100, 60, 100, 100, kFrame),  // 3
    LineCall(60, -20, 0, 10, kFrame),     // 4
    LineCall(159, 70, 159, 30, kFrame),   // 5, one unit left of the border
    LineCall(0, 50, 100, 100, kFrame),    // 6
    LineCall(0, 50, 0, 10, kFrame),       // 7
    LineCall(60, -20, 160, 30, kFrame),   // 8
    LineCall(160, 70, 100, 100, kFrame),  // 9
    LineCall(60, 20, 60, -20, kFrame),    // 10
    LineCall(60, 20, 160, 70, kFrame),    // 11
    LineCall(60, 20, 0, 50, kFrame),      // 12
};

TEST_F(ModelPreview, DrawsAOneFacetModelInTheWholeOrderAcrossThePictures) {
  SetExtents(100, 60, 40);
  ws.ResX = "150";  // unequal sizes show which axis each one scales
  ws.ResY = "120";
  AddFacet({{{10, 20, 30}, {90, 10, 5}, {40, 50, 0}}});  // projects to (110, 75), (20, 15), (110, 15)
  Show();

  const SurfaceCall cellRectangle{Kind::Scale, 0, 0, 150, 120};
  const SurfaceCall boxRectangle{Kind::Scale, 0, 100, 160, -20};
  SurfaceJournal expected = {{1, {Kind::Cls}},   {2, {Kind::Cls}},   {3, {Kind::Cls}},  {4, {Kind::Cls}},
                             {1, cellRectangle}, {2, cellRectangle}, {3, boxRectangle}, {4, boxRectangle}};
  for (int picture : {3, 4}) {
    for (int edge = 0; edge < 9; ++edge) expected.push_back({picture, kFrameOf100By60By40[edge]});
  }
  expected.push_back({1, LineCall(10, 20, 90, 10, kModel)});
  expected.push_back({1, LineCall(90, 10, 40, 50, kModel)});
  expected.push_back({1, LineCall(40, 50, 10, 20, kModel)});
  expected.push_back({3, LineCall(110, 75, 20, 15, kModel)});
  expected.push_back({3, LineCall(20, 15, 110, 15, kModel)});
  expected.push_back({3, LineCall(110, 15, 110, 75, kModel)});
  for (int edge = 9; edge < 12; ++edge) expected.push_back({3, kFrameOf100By60By40[edge]});

  ASSERT_EQ(journal.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(journal[i], expected[i]) << "call " << i;
}

TEST_F(ModelPreview, FramesACubeOf200InTheProjectedBoundingBox) {
  SetExtents(200, 200, 200);
  AddFacet({{{50, 100, 30}, {50, 100, 30}, {50, 100, 30}}});
  Show();

  EXPECT_EQ(picture3.CallsOf(Kind::Scale), (std::vector<SurfaceCall>{{Kind::Scale, 0, 400, 400, 0}}));
  EXPECT_EQ(picture4.CallsOf(Kind::Scale), picture3.CallsOf(Kind::Scale));
  EXPECT_EQ(picture1.CallsOf(Kind::Scale), (std::vector<SurfaceCall>{{Kind::Scale, 0, 0, 200, 200}}));

  const std::vector<SurfaceCall> wireframe = Lines(picture3);
  ASSERT_EQ(wireframe.size(), 15u);
  EXPECT_EQ(wireframe[4], LineCall(399, 300, 399, 100, kFrame)) << "edge 5";
  EXPECT_EQ(wireframe[6].x1, 0) << "edge 7 on the left border";
  EXPECT_EQ(wireframe[6].x2, 0) << "edge 7 on the left border";
  EXPECT_EQ(wireframe[9], LineCall(250, 155, 250, 155, kModel)) << "the vertex (50, 100, 30)";
}

// A new resolution sets the rectangles alone, the pile's upside down, and
// draws nothing: X of 150 cells and Y of 120.
TEST_F(ModelPreview, ANewResolutionScalesEveryPictureAndDrawsNothing) {
  ws.ResX = "150";
  ws.ResY = "120";
  ScaleToResolution(ws, pictures);
  const SurfaceCall cells{Kind::Scale, 0, 0, 150, 120};
  EXPECT_EQ(picture1.Calls(), std::vector<SurfaceCall>{cells});
  EXPECT_EQ(picture2.Calls(), std::vector<SurfaceCall>{cells});
  EXPECT_EQ(picture3.Calls(), (std::vector<SurfaceCall>{{Kind::Scale, 0, 0, 300, 240}}));
  EXPECT_EQ(picture4.Calls(), (std::vector<SurfaceCall>{{Kind::Scale, 0, 240, 300, 0}}));
}

TEST_F(ModelPreview, AnEmptyModelGetsTheFrameAndBlankTopViews) {
  SetExtents(100, 60, 40);
  Show();

  EXPECT_EQ(Lines(picture3), kFrameOf100By60By40);
  EXPECT_EQ(Lines(picture4),
            std::vector<SurfaceCall>(kFrameOf100By60By40.begin(), kFrameOf100By60By40.begin() + 9));
  for (const RecordingSurface* blank : {&picture1, &picture2}) {
    ASSERT_EQ(blank->Calls().size(), 2u);
    EXPECT_EQ(blank->Calls()[0].kind, Kind::Cls);
    EXPECT_EQ(blank->Calls()[1].kind, Kind::Scale);
  }
}

TEST_F(ModelPreview, DrawsOnlyTheFacetsUpToTheCount) {
  SetExtents(100, 60, 40);
  AddFacet({{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}});
  AddFacet({{{9, 8, 7}, {6, 5, 4}, {3, 2, 1}}});
  ws.FacetCount = 1;  // facet 2 is left over from a larger model
  Show();
  EXPECT_EQ(Lines(picture1).size(), 3u);
  EXPECT_EQ(Lines(picture3).size(), 12u + 3u);
}

TEST_F(ModelPreview, EachSurfaceGetsEveryFacetsEdgesInFacetOrder) {
  // More facets than go to a surface in one batch, the last batch part-full;
  // each facet's corners are told apart by its number.
  constexpr int kFacets = 600;
  SetExtents(200, 200, 200);
  for (int facet = 1; facet <= kFacets; ++facet) {
    const float f = static_cast<float>(facet) / 4;
    AddFacet({{{f, 1, 2}, {f, 3, 4}, {f, 5, 6}}});
  }
  Show();

  const std::vector<SurfaceCall> topView = Lines(picture1), wireframe = Lines(picture3);
  ASSERT_EQ(topView.size(), 3u * kFacets);
  ASSERT_EQ(wireframe.size(), 3u * kFacets + 12);
  for (int facet = 1; facet <= kFacets; ++facet) {
    SCOPED_TRACE(facet);
    const float f = static_cast<float>(facet) / 4;
    const std::size_t first = 3 * static_cast<std::size_t>(facet - 1);
    EXPECT_EQ(topView[first], LineCall(f, 1, f, 3, kModel));
    EXPECT_EQ(topView[first + 1], LineCall(f, 3, f, 5, kModel));
    EXPECT_EQ(topView[first + 2], LineCall(f, 5, f, 1, kModel));
    // P(f, 1, 2) = ((200 - f) + 1, ((200 + 2) - f/2) - 1/2)
    EXPECT_EQ(wireframe[9 + first].x1, static_cast<float>((200.0 - f) + 1));
    EXPECT_EQ(wireframe[9 + first].y1, static_cast<float>((202.0 - f / 2) - 0.5));
  }
}

TEST_F(ModelPreview, SumsInDoubleAndRoundsEachEndPointOnce) {
  // Rounding (200 - x) to single precision before adding y would give
  // 200.09999084f for X of the first vertex, and rounding (200 + z) first
  // 100.69999695f for Y of the second.
  SetExtents(200, 200, 200);
  AddFacet({{{0.1f, 0.2f, 0.3f}, {199.9f, 0.1f, 0.7f}, {0, 0, 0}}});
  Show();

  const SurfaceCall firstEdge = Lines(picture3)[9];
  EXPECT_EQ(firstEdge.x1, 200.10000610351562);
  EXPECT_EQ(firstEdge.y1, 200.14999389648438);
  EXPECT_EQ(firstEdge.x2, 0.20000609755516052);
  EXPECT_EQ(firstEdge.y2, 100.70000457763672);
  // The top view hands the stored values on unchanged.
  EXPECT_EQ(Lines(picture1)[0], LineCall(0.1f, 0.2f, 199.9f, 0.1f, kModel));
}

TEST_F(ModelPreview, HalvesAVertexInSinglePrecision) {
  // Half the smallest positive float rounds to 0 in single precision; in
  // double it would survive and make Y = -(smallest float), not 0.
  const float tiny = std::numeric_limits<float>::denorm_min();
  AddFacet({{{tiny, tiny, 0}, {0, 0, 0}, {0, 0, 0}}});
  Show();

  const SurfaceCall firstEdge = Lines(picture3)[9];
  EXPECT_EQ(firstEdge.x1, 0);
  EXPECT_EQ(firstEdge.y1, 0);
  EXPECT_FALSE(std::signbit(firstEdge.y1));
}

TEST_F(ModelPreview, RedrawingLeavesNothingOfThePreviousPicture) {
  // Two surfaces of each picture's size: one shows a model and then, after a
  // turn, another; the other shows only the second. Their pixels must agree.
  const PixelSize sizes[] = {kPicture1Size, kPicture2Size, kPicture3Size, kPicture4Size};
  std::vector<RasterSurface> redrawn, fresh;
  for (const PixelSize& size : sizes) {
    redrawn.emplace_back(size.width, size.height);
    fresh.emplace_back(size.width, size.height);
  }
  const Pictures redrawnPictures{redrawn[0], redrawn[1], redrawn[2], redrawn[3]};
  const Pictures freshPictures{fresh[0], fresh[1], fresh[2], fresh[3]};

  SetExtents(200, 120, 80);
  AddFacet({{{0, 0, 0}, {200, 120, 80}, {200, 0, 40}}});
  Show3D(ws, redrawnPictures);
  SetExtents(80, 200, 120);
  ws.Facets(1, kFirstVertexRow + 1, kX) = 10;
  Show3D(ws, redrawnPictures);
  Show3D(ws, freshPictures);

  for (std::size_t i = 0; i < redrawn.size(); ++i) {
    EXPECT_EQ(redrawn[i].Pixels(), fresh[i].Pixels()) << "Picture" << i + 1;
  }
}

TEST_F(ModelPreview, DrawsADenseModelOnPixelSurfacesAsItsCallsOneByOne) {
  // Many small facets all over the box, some reaching a unit beyond the
  // floored maxima as a fit leaves them, and a few large ones: enough for
  // many threads' drafts when several draw side by side.
  SetExtents(200, 150, 120);
  std::mt19937 random(7u);
  const auto unit = [&random] { return random() / 4294967296.0; };
  for (int facet = 0; facet < 40000; ++facet) {
    const float size = facet % 50 == 0 ? 80.0f : 3.0f;
    const std::array<float, 3> corner = {static_cast<float>(unit() * 201), static_cast<float>(unit() * 151),
                                         static_cast<float>(unit() * 121)};
    std::array<std::array<float, 3>, 3> vertices;
    for (auto& vertex : vertices) {
      for (int axis = 0; axis < 3; ++axis) vertex[axis] = corner[axis] + size * static_cast<float>(unit());
    }
    AddFacet(vertices);
  }
  Show();

  const PixelSize sizes[] = {kPicture1Size, kPicture2Size, kPicture3Size, kPicture4Size};
  std::vector<RasterSurface> replayed;
  for (const PixelSize& size : sizes) replayed.emplace_back(size.width, size.height);
  for (const JournalEntry& entry : journal) {
    DrawingSurface& surface = replayed[static_cast<std::size_t>(entry.surface - 1)];
    const SurfaceCall& call = entry.call;
    if (call.kind == Kind::Cls) surface.Cls();
    if (call.kind == Kind::Scale) surface.Scale(call.x1, call.y1, call.x2, call.y2);
    if (call.kind == Kind::Line) {
      surface.Line(static_cast<float>(call.x1), static_cast<float>(call.y1), static_cast<float>(call.x2),
                   static_cast<float>(call.y2), call.colour);
    }
  }
  // Every core draws side by side; one thread draws the facets in order.
  for (const std::size_t threads : {std::size_t{0}, std::size_t{1}}) {
    std::optional<tbb::global_control> bound;
    if (threads > 0) bound.emplace(tbb::global_control::max_allowed_parallelism, threads);
    std::vector<RasterSurface> shown;
    for (const PixelSize& size : sizes) shown.emplace_back(size.width, size.height);
    Show3D(ws, {shown[0], shown[1], shown[2], shown[3]});
    for (std::size_t i = 0; i < shown.size(); ++i) {
      EXPECT_EQ(shown[i].Pixels(), replayed[i].Pixels()) << "Picture" << i + 1 << ", threads " << threads;
    }
    EXPECT_NE(shown[0].Pixels(), RasterSurface(kPicture1Size.width, kPicture1Size.height).Pixels());
  }
}

}  // namespace
}  // namespace stlprep
