// The readout finds the cell's run by a binary search of its row, so it
// costs the same whatever the layer's size.
#include "ui/CellReadout.h"

#include <algorithm>
#include <cmath>

#include "slicing/LayerStore.h"
#include "ui/LayerAxes.h"

namespace stlprep {

// Classifies a layer's cell and words it for the cursor. CellAt turns a point into a cell,
// KindOfCell finds a cell's kind from the runs, and CellReadout combines a given kind with the
// point in file units.
CellKind KindOfCell(const StoredLayer& layer, const StoredLayer* below, const std::vector<bool>& islandMarks,
                    int x, int y) {
  if (y < 0 || y >= layer.runs.Rows()) return CellKind::Empty;
  const std::span<const CellRun> row = layer.runs.Row(y);
  // Needs the row's runs in ascending order: with runs 2–4 and 8–9, x = 6 lands on 8–9, which
  // starts past 6, so the cell is empty.
  const auto run = std::lower_bound(row.begin(), row.end(), x,
                                    [](const CellRun& cells, int column) { return cells.last < column; });
  if (run == row.end() || run->first > x) return CellKind::Empty;
  const std::size_t index = layer.runs.RunIndex(y) + static_cast<std::size_t>(run - row.begin());
  // An island mark wins over the check against the layer below.
  if (index < islandMarks.size() && islandMarks[index]) return CellKind::Island;
  if (below != nullptr && !below->runs.Cell(x, y)) return CellKind::Unsupported;
  return CellKind::Filled;
}

QPoint CellAt(QPointF zonePoint) {
  // Floor puts −0.3 in column −1; a bare cast would give 0.
  return {static_cast<int>(std::floor(zonePoint.x())), static_cast<int>(std::floor(zonePoint.y()))};
}

QString CellReadout(QPointF zonePoint, CellKind kind, double fileUnitsPerCell) {
  // Indexed by CellKind, so the order must match the enum.
  static const QString kKinds[] = {QStringLiteral("пусто"), QStringLiteral("заполнена"),
                                   QStringLiteral("остров"), QStringLiteral("без опоры")};
  const QPoint cell = CellAt(zonePoint);
  return QStringLiteral("Клетка %1, %2 · X %3 ед., Y %4 ед. · %5")
      .arg(cell.x())
      .arg(cell.y())
      .arg(FileUnitsText(zonePoint.x() * fileUnitsPerCell), FileUnitsText(zonePoint.y() * fileUnitsPerCell),
           kKinds[static_cast<int>(kind)]);
}

}  // namespace stlprep
