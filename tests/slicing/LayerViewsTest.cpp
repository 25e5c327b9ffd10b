// The layer views: the points a layer puts on its top view and on the pile,
// their places and colours, and the refresh after every row.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "model/Workspace.h"
#include "preview/Pictures.h"
#include "slicing/LayerViews.h"
#include "support/RecordingSurface.h"

namespace stlprep {
namespace {

using ::testing::ElementsAre;
using Kind = SurfaceCall::Kind;

SurfaceCall Point(double x, double y, Colour colour) { return {Kind::PSet, x, y, 0, 0, colour}; }

struct RecordedViews {
  RecordedViews(double maxX, double maxY, int layerZ) {
    ws.MaxX = maxX;
    ws.MaxY = maxY;
    ws.LayerZ = layerZ;
  }
  void Draw() { DrawLayerViews(ws, pictures); }

  Workspace ws;
  SurfaceJournal journal;
  RecordingSurface top{journal, 1}, layer{journal, 2}, wire{journal, 3}, pile{journal, 4};
  Pictures pictures{top, layer, wire, pile};
};

// A filled run at columns 3..7 of row 2, layer 3, MaxX 10, MaxY 4: the pile
// puts cell x at ((10 + 2) - x, ((4 + 3) - 1) - x / 2), and only the last cell
// of the run, whose right neighbour is empty, is black.
TEST(LayerViews, ARunGivesOnePointPerCellOnEachView) {
  RecordedViews views(10, 4, 3);
  for (int x = 3; x <= 7; ++x) views.ws.FillCell(x, 2) = 1;
  views.Draw();
  EXPECT_THAT(
      views.layer.CallsOf(Kind::PSet),
      ElementsAre(Point(3, 2, kLayerCellColour), Point(4, 2, kLayerCellColour), Point(5, 2, kLayerCellColour),
                  Point(6, 2, kLayerCellColour), Point(7, 2, kLayerCellColour)));
  EXPECT_THAT(views.pile.Calls(), ElementsAre(Point(9, 4.5, kPileCellColour), Point(8, 4, kPileCellColour),
                                              Point(7, 3.5, kPileCellColour), Point(6, 3, kPileCellColour),
                                              Point(5, 2.5, kRunEndColour)));
  EXPECT_TRUE(views.top.Calls().empty());
  EXPECT_TRUE(views.wire.Calls().empty());
}

TEST(LayerViews, CornerCellsOfLayerOneAtMaxima200) {
  RecordedViews views(200, 200, 1);
  views.ws.FillCell(0, 0) = 1;
  views.ws.FillCell(200, 200) = 1;
  views.Draw();
  EXPECT_THAT(views.pile.Calls(), ElementsAre(Point(200, 201, kRunEndColour), Point(200, 1, kRunEndColour)));
}

// Picture2 is cleared first and refreshed after every row, filled or not,
// each refresh following the points of its row; Picture4 is never cleared.
TEST(LayerViews, ClearsTheLayerViewAndRefreshesItAfterEachRow) {
  RecordedViews views(3, 2, 1);
  views.ws.FillCell(1, 0) = 1;
  views.ws.FillCell(0, 2) = 1;
  views.ws.FillCell(3, 2) = 1;
  views.Draw();
  const SurfaceCall cls{Kind::Cls}, refresh{Kind::Refresh};
  EXPECT_THAT(
      views.journal,
      ElementsAre(JournalEntry{2, cls}, JournalEntry{2, Point(1, 0, kLayerCellColour)},
                  JournalEntry{4, Point(2, 2.5, kRunEndColour)}, JournalEntry{2, refresh},
                  JournalEntry{2, refresh}, JournalEntry{2, Point(0, 2, kLayerCellColour)},
                  JournalEntry{4, Point(5, 2, kRunEndColour)}, JournalEntry{2, Point(3, 2, kLayerCellColour)},
                  JournalEntry{4, Point(2, 0.5, kRunEndColour)}, JournalEntry{2, refresh}));
}

TEST(LayerViews, AnEmptyLayerLeavesTheLayerViewBlankAndThePileAlone) {
  RecordedViews views(5, 3, 2);
  views.ws.FillCell(6, 1) = 1;  // beyond MaxX: not part of this model
  views.ws.FillCell(2, 4) = 1;  // beyond MaxY
  views.Draw();
  EXPECT_EQ(views.layer.CountOf(Kind::Cls), 1u);
  EXPECT_EQ(views.layer.CountOf(Kind::Refresh), 4u);
  EXPECT_EQ(views.layer.CountOf(Kind::PSet), 0u);
  EXPECT_TRUE(views.pile.Calls().empty());
}

// An earlier, wider build may have left a 1 in column MaxX + 1; the last
// column's cell still ends its run.
TEST(LayerViews, TheCellBeyondTheLastColumnCountsAsEmpty) {
  RecordedViews views(4, 0, 1);
  for (int x = 0; x <= 5; ++x) views.ws.FillCell(x, 0) = 1;
  views.Draw();
  std::vector<SurfaceCall> pile = views.pile.Calls();
  ASSERT_EQ(pile.size(), 5u);
  EXPECT_EQ(pile[3].colour, kPileCellColour);
  EXPECT_EQ(pile[4], Point(0, -1, kRunEndColour));
}

}  // namespace
}  // namespace stlprep
