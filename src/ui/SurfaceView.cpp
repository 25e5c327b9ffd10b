// Paints a drawing surface's pixel buffer as it stands, with no copy kept:
// the buffer is the image, so covering and uncovering loses nothing.
#include "ui/SurfaceView.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <bit>

#include "preview/RasterSurface.h"

namespace stlprep {

// Each pixel is 0xFF000000 | Colour with red lowest, so its bytes in memory
// read red, green, blue, opaque exactly when the machine is little-endian.
static_assert(std::endian::native == std::endian::little, "pixel packing read as RGBA bytes");

SurfaceView::SurfaceView(RasterSurface& surface, QWidget* parent) : QWidget(parent), surface_(surface) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

// Each paint waits for the window system: a caller refreshing thousands of
// times a second would spend most of its time painting frames nobody sees.
void SurfaceView::ShowNow() {
  if (sinceLastShow_.isValid() && sinceLastShow_.elapsed() < kFrameMilliseconds) {
    update();
    return;
  }
  repaint();
  sinceLastShow_.start();
}

void SurfaceView::paintEvent(QPaintEvent* event) {
  const QImage image(reinterpret_cast<const uchar*>(surface_.Pixels().data()), surface_.Width(),
                     surface_.Height(), surface_.Width() * 4, QImage::Format_RGBA8888);
  QPainter painter(this);
  painter.drawImage(event->rect(), image, event->rect());
}

}  // namespace stlprep
