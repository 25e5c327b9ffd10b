// Layer fill and cleanup: two opposite passes over each row with a run flag,
// then a vertical pass that removes one-row defects in place.
#include "slicing/LayerFill.h"

#include <cmath>
#include <cstdint>

#include "model/Workspace.h"
#include "slicing/GridBounds.h"

namespace stlprep {
namespace {

// Left to right a negative mark opens a run that includes its own cell and a
// positive mark closes it after its cell. Leaves each cell 1 inside a run.
void FillFromLeft(Workspace& ws, int y, int lastColumn) {
  int inRun = 0;
  for (int x = 0; x <= lastColumn; ++x) {
    std::int16_t mark = ws.CrossCell(x, y);
    if (mark < 0) inRun = 1;
    ws.FillCell(x, y) = static_cast<std::int16_t>(inRun);
    if (mark > 0) inRun = 0;
  }
}

// Whether the pass from the right starts inside a run. The fit floors MaxX,
// so a model's highest vertices can lie one column past it, and the exits of
// its right-hand faces are marked there; without them every run that reaches
// the model's right edge would be lost.
int ExitJustPastTheRow(Workspace& ws, int y, int lastColumn) {
  const int column = lastColumn + 1;
  return column < ws.GridColumns() && ws.CrossCell(column, y) > 0 ? 1 : 0;
}

// Right to left the roles of the signs swap. A cell keeps 1 only where this
// pass agrees: (1 + 1) / 2 is 1, and (0 + 1) / 2 = 0.5 rounds to the even 0.
void KeepWhereFromRightAgrees(Workspace& ws, int y, int lastColumn) {
  int inRun = ExitJustPastTheRow(ws, y, lastColumn);
  for (int x = lastColumn; x >= 0; --x) {
    std::int16_t mark = ws.CrossCell(x, y);
    if (mark > 0) inRun = 1;
    std::int16_t& cell = ws.FillCell(x, y);
    cell = static_cast<std::int16_t>(std::nearbyint((cell + inRun) / 2.0));
    if (mark < 0) inRun = 0;
  }
}

}  // namespace

void FillLayer(Workspace& ws) {
  const int lastColumn = LastGridIndex(ws.MaxX, ws.GridColumns());
  const int lastRow = LastGridIndex(ws.MaxY, ws.GridRows());
  for (int y = 0; y <= lastRow; ++y) {
    FillFromLeft(ws, y, lastColumn);
    KeepWhereFromRightAgrees(ws, y, lastColumn);
  }
}

// Row y - 1 already holds its cleaned values when row y is examined, and row
// y + 1 still holds the fill's; that order decides runs such as 0, 1, 0, 1, 1.
void CleanLayer(Workspace& ws) {
  const int lastColumn = LastGridIndex(ws.MaxX, ws.GridColumns());
  const int lastRow = LastGridIndex(ws.MaxY, ws.GridRows());
  for (int y = 1; y <= lastRow - 1; ++y) {
    for (int x = lastColumn; x >= 0; --x) {
      std::int16_t below = ws.FillCell(x, y + 1);
      if (ws.FillCell(x, y - 1) == below) ws.FillCell(x, y) = below;
    }
  }
}

}  // namespace stlprep
