// A picture control of the window: shows the pixels of one drawing surface
// and paints them again whenever the window system asks.
#pragma once

#include <QWidget>

class QPaintEvent;

namespace stlprep {

class RasterSurface;

class SurfaceView : public QWidget {
  Q_OBJECT

 public:
  SurfaceView(RasterSurface& surface, QWidget* parent);

  RasterSurface& Surface() { return surface_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  RasterSurface& surface_;
};

}  // namespace stlprep
