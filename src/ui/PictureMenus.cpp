// Mouse events of the pictures taken by an event filter, so the picture
// widgets stay plain surfaces.
#include "ui/PictureMenus.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>

#include "ui/LayerActions.h"

namespace stlprep {
namespace {

// Picture2 and Picture4 show layers; the others show the model.
bool ShowsLayers(int picture) { return picture == 1 || picture == 3; }

}  // namespace

PictureMenus::PictureMenus(const std::array<QWidget*, 4>& pictures, LayerActions& actions)
    : QObject(&actions), pictures_(pictures), actions_(actions) {
  for (QWidget* picture : pictures_) picture->installEventFilter(this);
}

int PictureMenus::PictureIndex(QObject* watched) const {
  for (std::size_t i = 0; i < pictures_.size(); ++i) {
    if (pictures_[i] == watched) return static_cast<int>(i);
  }
  return -1;
}

QMenu* PictureMenus::MenuFor(int picture) {
  auto* menu = new QMenu(pictures_[static_cast<std::size_t>(picture)]);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->addAction(actions_.OpenBrowser());
  menu->addSeparator();
  menu->addAction(actions_.SaveLayer());
  menu->addAction(actions_.SaveAllLayers());
  QAction* savePicture = menu->addAction(QStringLiteral("Сохранить изображение…"));
  connect(savePicture, &QAction::triggered, &actions_, [this, picture] { actions_.SavePicture(picture); });
  if (!actions_.MenuActions().isEmpty()) menu->addSeparator();
  menu->addActions(actions_.MenuActions());
  return menu;
}

bool PictureMenus::eventFilter(QObject* watched, QEvent* event) {
  const int picture = PictureIndex(watched);
  if (picture >= 0 && event->type() == QEvent::MouseButtonDblClick && ShowsLayers(picture)) {
    // The layer view shows the newest layer during a build and the last one
    // after it; the pile's top is the same layer.
    actions_.OpenBrowserAtNewestLayer();
    return true;
  }
  if (picture >= 0 && event->type() == QEvent::ContextMenu) {
    MenuFor(picture)->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
    return true;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace stlprep
