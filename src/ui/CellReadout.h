// What the layer browser says of the cell under the cursor: its column and
// row, the cursor's place in file units, and whether the cell is empty,
// filled, part of an island or filled over an empty cell of the layer below.
#pragma once

#include <QPointF>
#include <QString>
#include <vector>

namespace stlprep {

struct StoredLayer;

enum class CellKind { Empty, Filled, Island, Unsupported };

// Cell (x, y) of `layer` over `below` (null for layer 1, which stands on the
// platform); `islandMarks` are the island marks of the layer's runs. Cells
// outside the layer are empty.
CellKind KindOfCell(const StoredLayer& layer, const StoredLayer* below, const std::vector<bool>& islandMarks,
                    int x, int y);

// The cell holding zone point `zonePoint` (cells, y up).
QPoint CellAt(QPointF zonePoint);

// "Клетка 12, 34 · X 3,6 ед., Y 10,2 ед. · остров" for the cursor at
// `zonePoint` over a cell of that kind.
QString CellReadout(QPointF zonePoint, CellKind kind, double fileUnitsPerCell);

}  // namespace stlprep
