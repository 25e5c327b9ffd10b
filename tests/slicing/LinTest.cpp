// The crossing rasterizer: which cells a segment marks and with what sign,
// the walk from the lower end, the consecutive rows of a segment starting
// between two rows, and the grid's
// edges and 16-bit range.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "model/Workspace.h"
#include "slicing/GridCells.h"
#include "slicing/Lin.h"

namespace stlprep {
namespace {

using support::GridCell;
using support::NonZeroCells;
using ::testing::UnorderedElementsAreArray;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Facet 1 with a normal whose X component is normalX, being marked.
struct MarkingFacet {
  explicit MarkingFacet(float normalX) {
    ws.Facets(1, kNormalRow, kX) = normalX;
    ws.FacetCount = 1;
    ws.FacetIndex = 1;
  }
  Workspace ws;
};

struct Segment {
  double x1, y1, x2, y2;
};

struct LinCase {
  std::string name;
  float normalX;
  Segment segment;
  std::vector<GridCell> marks;
};

void ExpectMarks(const LinCase& c) {
  SCOPED_TRACE(c.name);
  MarkingFacet facet(c.normalX);
  Lin(facet.ws, c.segment.x1, c.segment.y1, c.segment.x2, c.segment.y2);
  EXPECT_THAT(NonZeroCells(facet.ws.CrossGrid), UnorderedElementsAreArray(c.marks));
}

TEST(Lin, MarksTheCellsOfEachSegment) {
  const LinCase cases[] = {
      {"along a row, left end first", 0.5f, {3.2, 7, 9.8, 7}, {{3, 7, -1}, {10, 7, 1}}},
      {"along a row, right end first", 0.5f, {9.8, 7, 3.2, 7}, {{3, 7, -1}, {10, 7, 1}}},
      {"along a row the normal plays no part", -0.5f, {3.2, 7, 9.8, 7}, {{3, 7, -1}, {10, 7, 1}}},
      {"a point: both marks cancel", 1, {5, 5, 5, 5}, {}},
      {"along a row, ties go to the even cell", 1, {0.5, 2.5, 2.5, 2.5}, {{0, 2, -1}, {2, 2, 1}}},
      {"both end rows of a whole-row segment", 1, {2, 1, 2, 4}, {{2, 1, 1}, {2, 2, 1}, {2, 3, 1}, {2, 4, 1}}},
      // At yy = 1 the column is 1.5, which goes to the even 2.
      {"column ties go to the even cell", -1, {0, 0, 3, 2}, {{0, 0, -1}, {2, 1, -1}, {3, 2, -1}}},
      {"column 2.5 goes to 2", -1, {0, 0, 5, 2}, {{0, 0, -1}, {2, 1, -1}, {5, 2, -1}}},
      {"rows from the lower end", 1, {0, 10.4, 0, 12.6}, {{0, 10, 1}, {0, 11, 1}, {0, 12, 1}}},
      // From 12.6 downwards the rows would be 13, 12, 11.
      {"upper end given first: still from the lower end",
       1,
       {0, 12.6, 0, 10.4},
       {{0, 10, 1}, {0, 11, 1}, {0, 12, 1}}},
      // yy steps through 10.5, 11.5 and 12.5. Ties of a step's row go up, so
      // the rows are consecutive; to the even row they would be 10, 12, 12,
      // and the vertical cleanup would then wipe the lone marks of row 12.
      {"first end between rows", 1, {0, 10.5, 0, 12.5}, {{0, 11, 1}, {0, 12, 1}, {0, 13, 1}}},
      {"the same given upper end first", 1, {0, 12.5, 0, 10.5}, {{0, 11, 1}, {0, 12, 1}, {0, 13, 1}}},
      {"ends less than a row apart: one mark", -1, {4.7, 3.2, 8.1, 3.9}, {{5, 3, -1}}},
      {"a tiny slope is not a row: one mark at the lower end", 1, {2, 7, 9, 7.000001}, {{2, 7, 1}}},
      {"the same given upper end first", 1, {9, 7.000001, 2, 7}, {{2, 7, 1}}},
      {"a zero normal X marks nothing on a slope", 0, {1, 1, 6, 9}, {}},
      {"a negative zero normal X marks nothing either", -0.0f, {1, 1, 6, 9}, {}},
  };
  for (const LinCase& c : cases) ExpectMarks(c);
}

TEST(Lin, DropsMarksOutsideTheGridOrNotFinite) {
  const LinCase cases[] = {
      {"left end left of column 0", 1, {-3, 5, 2.4, 5}, {{2, 5, 1}}},
      {"right end beyond the last column", 1, {1999.6, 5, 2001.6, 5}, {{2000, 5, -1}}},
      {"rows past the last one", 1, {7, 1999, 7, 2003}, {{7, 1999, 1}, {7, 2000, 1}, {7, 2001, 1}}},
      {"rows before the first one", 1, {7, 1, 7, -2}, {{7, 1, 1}, {7, 0, 1}}},
      {"a row that rounds to -1", 1, {7, -0.6, 9, -0.6}, {}},
      // NaN is not smaller than 4, so the finite end is taken as the left one.
      {"a column that is not a number", 1, {kNaN, 5, 4, 5}, {{4, 5, -1}}},
      {"sloped with a column that is not a number", 1, {kNaN, 5, 4, 9}, {}},
      {"an end row that is not a number", 1, {4, 5, 4, kNaN}, {}},
      {"an infinite end row", 1, {4, 5, 4, kInf}, {}},
      {"an infinite start row", 1, {4, -kInf, 4, 5}, {}},
      {"a row segment at an infinite row", 1, {4, kInf, 9, kInf}, {}},
  };
  for (const LinCase& c : cases) ExpectMarks(c);
}

// A segment from far below the grid to far above it (or back) marks every row
// of its column once and returns at once, however long it is.
TEST(Lin, AFarReachingSegmentMarksEachGridRowOnce) {
  for (double direction : {1.0, -1.0}) {
    SCOPED_TRACE(direction > 0 ? "upward" : "downward");
    MarkingFacet facet(-1);
    Lin(facet.ws, 5, -1e18 * direction, 5, 1e18 * direction);
    std::vector<GridCell> column;
    for (int y = 0; y < kGridSize; ++y) column.push_back({5, y, -1});
    EXPECT_THAT(NonZeroCells(facet.ws.CrossGrid), UnorderedElementsAreArray(column));
  }
}

TEST(Lin, SumsSaturateAtTheSixteenBitRange) {
  struct SaturationCase {
    float normalX;
    std::int16_t start;
  };
  for (SaturationCase c : {SaturationCase{1, std::numeric_limits<std::int16_t>::max()},
                           SaturationCase{-1, std::numeric_limits<std::int16_t>::min()}}) {
    SCOPED_TRACE(c.start);
    MarkingFacet facet(c.normalX);
    facet.ws.CrossCell(5, 5) = c.start;
    Lin(facet.ws, 5, 5, 5, 6);
    EXPECT_EQ(facet.ws.CrossCell(5, 5), c.start) << "the sign must not flip";
    EXPECT_EQ(facet.ws.CrossCell(5, 6), c.normalX > 0 ? 1 : -1);
  }
  MarkingFacet facet(1);
  facet.ws.CrossCell(3, 2) = std::numeric_limits<std::int16_t>::min();
  facet.ws.CrossCell(9, 2) = std::numeric_limits<std::int16_t>::max();
  Lin(facet.ws, 3, 2, 9, 2);
  EXPECT_EQ(facet.ws.CrossCell(3, 2), std::numeric_limits<std::int16_t>::min());
  EXPECT_EQ(facet.ws.CrossCell(9, 2), std::numeric_limits<std::int16_t>::max());
}

TEST(Lin, AddsToWhatTheCellsHold) {
  MarkingFacet facet(1);
  Lin(facet.ws, 2, 1, 2, 3);
  Lin(facet.ws, 2.2, 3, 2.4, 5);
  facet.ws.Facets(1, kNormalRow, kX) = -0.25f;
  Lin(facet.ws, 2, 5, 2, 5.5);
  EXPECT_THAT(
      NonZeroCells(facet.ws.CrossGrid),
      UnorderedElementsAreArray({GridCell{2, 1, 1}, GridCell{2, 2, 1}, GridCell{2, 3, 2}, GridCell{2, 4, 1}}))
      << "row 5 got +1 then -1";
}

}  // namespace
}  // namespace stlprep
