// Draws a pile of flat slices, widest at the bottom, each a rhombus in the
// same axonometric view as the stacked-layer picture, with its dark edge.
#include "ui/Artwork.h"

#include <QPainter>
#include <QPolygonF>

namespace stlprep {
namespace {

const QColor kSliceFill(17, 68, 102);  // the colour of the model lines
const QColor kSliceTop(60, 130, 180);
const QColor kSliceEdge(0, 0, 0);

// The rhombus of one slice: half-width w across, half-height w / 2 deep.
QPolygonF Slice(QPointF centre, double halfWidth) {
  const double halfDepth = halfWidth / 2;
  return QPolygonF({centre + QPointF(0, -halfDepth), centre + QPointF(halfWidth, 0),
                    centre + QPointF(0, halfDepth), centre + QPointF(-halfWidth, 0)});
}

void DrawPile(QPainter& painter, QSizeF size) {
  constexpr int kSlices = 12;
  const double bottomHalfWidth = size.width() * 0.45;
  const double layerStep = size.height() * 0.6 / kSlices;
  const QPointF bottomCentre(size.width() / 2, size.height() - bottomHalfWidth / 2 - 2);
  painter.setPen(QPen(kSliceEdge, 1));
  for (int slice = 0; slice < kSlices; ++slice) {
    const double taper = 1.0 - 0.7 * slice / (kSlices - 1);
    const QPointF centre = bottomCentre - QPointF(0, slice * layerStep);
    painter.setBrush(slice == kSlices - 1 ? kSliceTop : kSliceFill);
    painter.drawPolygon(Slice(centre, bottomHalfWidth * taper));
  }
}

}  // namespace

QPixmap LayerPilePicture(QSize size) {
  QPixmap picture(size);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  DrawPile(painter, size);
  return picture;
}

QIcon WindowIcon() {
  QIcon icon;
  for (int edge : {16, 32, 48}) icon.addPixmap(LayerPilePicture(QSize(edge, edge)));
  return icon;
}

}  // namespace stlprep
