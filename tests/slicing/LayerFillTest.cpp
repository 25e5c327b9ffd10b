// Layer fill and cleanup: the runs a row's marks fill, what the extent
// bounds, and the in-place vertical cleanup of one-row defects.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "model/Workspace.h"
#include "slicing/LayerFill.h"

namespace stlprep {
namespace {

constexpr int kRow = 4;

std::vector<int> FilledColumns(const Workspace& ws, int y, int lastColumn) {
  std::vector<int> columns;
  for (int x = 0; x <= lastColumn; ++x) {
    if (ws.FillCell(x, y) != 0) columns.push_back(x);
  }
  return columns;
}

std::vector<int> Span(int first, int last) {
  std::vector<int> columns;
  for (int x = first; x <= last; ++x) columns.push_back(x);
  return columns;
}

std::vector<int> Join(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct RowCase {
  std::string name;
  std::vector<std::pair<int, int>> marks;  // column, crossing mark
  std::vector<int> filled;
};

TEST(FillLayer, FillsFromEachEntryToTheNextExit) {
  const RowCase cases[] = {
      {"no marks", {}, {}},
      {"an entry and an exit, both ends included", {{3, -1}, {7, 1}}, Span(3, 7)},
      {"a lone entry floods nothing", {{3, -1}}, {}},
      {"a lone exit floods nothing", {{7, 1}}, {}},
      {"an exit before the entry", {{2, 1}, {5, -1}}, {}},
      {"two entries: the run starts at the last", {{2, -1}, {4, -1}, {6, 1}}, Span(4, 6)},
      {"two exits: the run ends at the first", {{2, -1}, {4, 1}, {6, 1}}, Span(2, 4)},
      {"the magnitude plays no part", {{3, -3}, {7, 2}}, Span(3, 7)},
      {"two runs", {{1, -1}, {3, 1}, {6, -2}, {9, 1}}, Join(Span(1, 3), Span(6, 9))},
      {"the whole row", {{0, -1}, {10, 1}}, Span(0, 10)},
      // A fitted model's highest vertices can lie one column past MaxX; the
      // exit they mark there still closes the row's run.
      {"an exit just beyond the last column closes the run", {{3, -1}, {11, 1}}, Span(3, 10)},
      {"an exit further out is not read", {{3, -1}, {12, 1}}, {}},
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.name);
    Workspace ws;
    ws.MaxX = 10;
    ws.MaxY = 6;
    for (auto [x, mark] : c.marks) ws.CrossCell(x, kRow) = static_cast<std::int16_t>(mark);
    FillLayer(ws);
    EXPECT_EQ(FilledColumns(ws, kRow, kGridSize - 1), c.filled);
    for (int y = 0; y <= 6; ++y) {
      if (y != kRow) {
        EXPECT_EQ(FilledColumns(ws, y, kGridSize - 1), std::vector<int>{}) << "row " << y;
      }
    }
  }
}

TEST(FillLayer, WritesTheExtentAndNothingBeyond) {
  Workspace ws;
  ws.MaxX = 10;
  ws.MaxY = 6;
  ws.FillCell(5, 2) = 1;   // an earlier layer's cell inside the extent
  ws.FillCell(11, 2) = 1;  // and beyond it, from a wider model
  ws.FillCell(3, 7) = 1;
  FillLayer(ws);
  EXPECT_EQ(ws.FillCell(5, 2), 0);
  EXPECT_EQ(ws.FillCell(11, 2), 1);
  EXPECT_EQ(ws.FillCell(3, 7), 1);
}

// The loops never leave the grid, whatever extents they are given.
TEST(FillLayer, ExtentsBeyondTheGridStopAtItsEdge) {
  Workspace ws;
  ws.MaxX = 1e9;
  ws.MaxY = 5000;
  ws.CrossCell(2000, kGridSize - 1) = -1;
  ws.CrossCell(kGridSize - 1, kGridSize - 1) = 1;
  FillLayer(ws);
  CleanLayer(ws);
  EXPECT_EQ(FilledColumns(ws, kGridSize - 1, kGridSize - 1), Span(2000, 2001));
}

struct ColumnCase {
  std::string name;
  int maxY;
  std::vector<int> before, after;  // rows 0, 1, ... of one column
};

TEST(CleanLayer, MendsOneRowDefectsInPlace) {
  const ColumnCase cases[] = {
      {"one-row gaps close", 4, {1, 0, 1, 0, 1}, {1, 1, 1, 1, 1}},
      {"one-row specks vanish", 4, {0, 1, 0, 1, 0}, {0, 0, 0, 0, 0}},
      // Row 1 is cleared first, so row 2 then sees 0 above and 1 below.
      {"rows above are already cleaned", 4, {0, 1, 0, 1, 1}, {0, 0, 0, 1, 1}},
      {"the first and last rows stay", 4, {1, 0, 0, 0, 1}, {1, 0, 0, 0, 1}},
      {"MaxY 0 changes nothing", 0, {1, 0, 1}, {1, 0, 1}},
      {"MaxY 1 changes nothing", 1, {1, 0, 1}, {1, 0, 1}},
      {"rows beyond MaxY take no part", 2, {1, 0, 1, 0, 1}, {1, 1, 1, 0, 1}},
  };
  constexpr int kColumn = 3;
  for (const ColumnCase& c : cases) {
    SCOPED_TRACE(c.name);
    Workspace ws;
    ws.MaxX = 5;
    ws.MaxY = c.maxY;
    for (int y = 0; y < static_cast<int>(c.before.size()); ++y) {
      ws.FillCell(kColumn, y) = static_cast<std::int16_t>(c.before[y]);
      ws.FillCell(6, y) = static_cast<std::int16_t>(c.before[y]);  // beyond MaxX: left alone
    }
    CleanLayer(ws);
    for (int y = 0; y < static_cast<int>(c.after.size()); ++y) {
      EXPECT_EQ(ws.FillCell(kColumn, y), c.after[y]) << "row " << y;
      EXPECT_EQ(ws.FillCell(6, y), c.before[y]) << "column beyond MaxX, row " << y;
    }
  }
}

}  // namespace
}  // namespace stlprep
