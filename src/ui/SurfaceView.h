// A picture control of the window: shows the pixels of one drawing surface
// and paints them again whenever the window system asks.
#pragma once

#include <QElapsedTimer>
#include <QWidget>

class QPaintEvent;

namespace stlprep {

class RasterSurface;

// A screen's frame: showing an image more often than this is not seen.
inline constexpr qint64 kFrameMilliseconds = 16;

class SurfaceView : public QWidget {
  Q_OBJECT

 public:
  SurfaceView(RasterSurface& surface, QWidget* parent);

  RasterSurface& Surface() { return surface_; }

  // Shows the image on the screen now, at most once a frame; a request within
  // a frame of the last one is shown at the next turn of the event loop.
  void ShowNow();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  RasterSurface& surface_;
  QElapsedTimer sinceLastShow_;
};

}  // namespace stlprep
