// Millimetres with up to four decimals, as the machine's numbers are given.
#include "ui/BuildWayText.h"

#include "output/SummaryJson.h"

namespace stlprep {
namespace {

// Turns a slice summary into one Russian line: the part's size is worded first, then set after
// either the fitted resolution or the machine's display, pixel and layer height.
QString Mm(double value) { return QString::number(value, 'g', 6); }

QString PixelText(const MachineProfile& machine) {
  // Square pixels need one number: 0.05 by 0.05 reads 0.05, while 0.05 by 0.04 gives both sides.
  if (machine.pixelX == machine.pixelY) return Mm(machine.pixelX);
  return Mm(machine.pixelX) + QStringLiteral(" × ") + Mm(machine.pixelY);
}

}  // namespace

QString BuildWayText(const SliceSummary& summary) {
  const QString size =
      QStringLiteral("деталь %1 × %2 × %3 мм")
          .arg(QString::number(summary.sizeX, 'f', 3), QString::number(summary.sizeY, 'f', 3),
               QString::number(summary.sizeZ, 'f', 3));
  if (!summary.machine) {
    return QStringLiteral("Вписано в %1 клеток, ").arg(QString::number(summary.resolution, 'g', 10)) + size;
  }
  // A summary without a machine has already returned above, so the dereference is valid.
  const MachineProfile& machine = *summary.machine;
  return QStringLiteral("В натуральную величину: экран %1 × %2, пиксель %3 мм, слой %4 мм, ")
             .arg(machine.displayWidth)
             .arg(machine.displayHeight)
             .arg(PixelText(machine), Mm(machine.layerHeight)) +
         size;
}

}  // namespace stlprep
