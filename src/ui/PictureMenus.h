// The four pictures' own mouse actions: a double click on the layer view or
// the stacked view opens the layer browser, and each picture's context menu
// offers the layer browser and the saves.
#pragma once

#include <QObject>
#include <array>

class QMenu;
class QWidget;

namespace stlprep {

class LayerActions;

class PictureMenus : public QObject {
  Q_OBJECT

 public:
  // pictures[i] is Picture(i + 1); the menus live as long as the actions.
  PictureMenus(const std::array<QWidget*, 4>& pictures, LayerActions& actions);

  // The context menu of picture 0..3, as it would pop up.
  QMenu* MenuFor(int picture);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int PictureIndex(QObject* watched) const;

  std::array<QWidget*, 4> pictures_;
  LayerActions& actions_;
};

}  // namespace stlprep
