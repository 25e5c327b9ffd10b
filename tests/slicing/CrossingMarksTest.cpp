// The listed crossing marks against Lin's marks in CrossGrid: the same cells
// and sums for segments along rows, sloped ones with ends a whole number of
// rows apart, ends on ties, far outside the grid or not finite.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "model/Workspace.h"
#include "slicing/CrossingMarks.h"
#include "slicing/GridCells.h"
#include "slicing/Lin.h"

namespace stlprep {
namespace {

struct Segment {
  double x1, y1, x2, y2;
  int facet;  // 1, 2, 3: normal X positive, negative, zero
};

constexpr int kNormalSigns[] = {0, +1, -1, 0};

// Sloped segments that end a whole number of rows apart, from a lower end
// holding all the bits of a quotient, as a cut across a facet gives them;
// rows up past 1024 and 2048, where the running row loses its last bits.
void AddWholeRowsApart(std::vector<Segment>& segments, std::mt19937& random) {
  std::uniform_int_distribution<int> numerators(1, 400), denominators(3, 29), spans(1, 2100);
  std::uniform_real_distribution<double> columns(-5, 2010);
  for (int n = 0; n < 1500; ++n) {
    const double q = denominators(random);
    const double low = numerators(random) / q + (n % 3 == 0 ? 1000 : 0);
    const double rows = spans(random);
    const double high = low + rows;
    if (high - low != rows) continue;
    const double x1 = columns(random), x2 = columns(random);
    if (n % 2 == 0) {
      segments.push_back({x1, low, x2, high, 1 + n % 3});
    } else {
      segments.push_back({x2, high, x1, low, 1 + n % 3});
    }
  }
}

// Ends on whole and half cells, along rows and sloped, and ends far out.
void AddTiesAndStrays(std::vector<Segment>& segments, std::mt19937& random) {
  std::uniform_int_distribution<int> halves(-8, 2 * 2002 + 8);
  for (int n = 0; n < 3000; ++n) {
    const double x1 = halves(random) / 2.0, x2 = halves(random) / 2.0;
    const double y1 = halves(random) / 2.0;
    const double y2 = n % 4 == 0 ? y1 : halves(random) / 2.0;
    segments.push_back({x1, y1, x2, y2, 1 + n % 3});
  }
  const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
  segments.push_back({5, -1e9, 7, 1e9, 1});
  segments.push_back({-1e12, 3, 1e12, 2000.5, 2});
  segments.push_back({5, 3, inf, 9, 1});
  segments.push_back({5, 3, 6, inf, 1});
  segments.push_back({nan, 3, 6, 7, 2});
  segments.push_back({3, 4, 9, 4, 3});
  segments.push_back({inf, 4, 9, 4, 3});
}

TEST(CrossingMarks, ListsTheMarksLinAdds) {
  std::mt19937 random(7);
  std::vector<Segment> segments;
  AddWholeRowsApart(segments, random);
  AddTiesAndStrays(segments, random);

  auto ws = std::make_unique<Workspace>();
  ws->FacetCount = 3;
  for (int facet = 1; facet <= 3; ++facet) ws->Facets(facet, kNormalRow, kX) = kNormalSigns[facet] * 0.5F;
  std::vector<CrossingMark> marks;
  CrossingMarks listed(marks, kGridSize - 1, kGridSize - 1);
  for (const Segment& s : segments) {
    ws->FacetIndex = s.facet;
    Lin(*ws, s.x1, s.y1, s.x2, s.y2);
    listed.AddSegment(kNormalSigns[s.facet], s.x1, s.y1, s.x2, s.y2);
  }
  std::vector<std::int16_t> sums(ws->CrossGrid.size(), 0);
  for (CrossingMark mark : marks) {
    sums[static_cast<std::size_t>(MarkRow(mark)) * kGridSize + static_cast<std::size_t>(MarkColumn(mark))] +=
        static_cast<std::int16_t>(MarkSign(mark));
  }
  EXPECT_EQ(support::NonZeroCells(sums), support::NonZeroCells(ws->CrossGrid));
}

// Only the columns and rows asked for are listed, in the order Lin adds them.
TEST(CrossingMarks, KeepsToItsColumnsAndRowsInLinsOrder) {
  std::vector<CrossingMark> marks;
  CrossingMarks listed(marks, 10, 5);
  listed.AddSegment(+1, 2, 0.5, 26, 8);  // rows 1, 2, 3; from row 4 on past column 10
  listed.AddSegment(-1, 12, 3, 4, 3);    // along row 3: the right end, past column 10, closes
  listed.AddSegment(0, 1, 1, 2, 4);      // a zero sign changes no sum
  std::vector<std::vector<int>> got;
  for (CrossingMark mark : marks) got.push_back({MarkRow(mark), MarkColumn(mark), MarkSign(mark)});
  const std::vector<std::vector<int>> expected = {{1, 2, +1}, {2, 5, +1}, {3, 8, +1}, {3, 4, -1}};
  EXPECT_EQ(got, expected);
}

}  // namespace
}  // namespace stlprep
