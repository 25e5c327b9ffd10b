// The directions in the turn tips are those the turns of the model's
// transforms give (a turn about X takes +Z to +Y and +Y to −Z); the window's
// test checks each tip against the transform itself.
#include "ui/ButtonTips.h"

#include <QWidget>

namespace stlprep {
namespace {

const struct {
  const char* name;
  const char* tip;
} kTips[] = {
    {"Text1", "Разрешение: сторона рабочей зоны в клетках, от 1 до 2000. Enter — как «ОК»"},
    {"Command1",
     "Применить разрешение. Модель вписывается в новую зону при следующем открытии, отражении или повороте"},
    {"Command9", "Открыть STL-файл (Ctrl+O)"},
    {"Command10", "Отразить вдоль X: +X → −X, левое и правое меняются местами (Ctrl+Z — отменить)"},
    {"Command11", "Отразить вдоль Y: +Y → −Y, переднее и заднее меняются местами (Ctrl+Z — отменить)"},
    {"Command12", "Отразить вдоль Z: +Z → −Z, верх и низ меняются местами (Ctrl+Z — отменить)"},
    {"Command13", "Повернуть на четверть оборота вокруг X: +Z → +Y, +Y → −Z (Ctrl+Z — отменить)"},
    {"Command14", "Повернуть на четверть оборота вокруг Y: +Z → +X, +X → −Z (Ctrl+Z — отменить)"},
    {"Command15", "Повернуть на четверть оборота вокруг Z: +Y → +X, +X → −Y (Ctrl+Z — отменить)"},
    {"Command7", "Разрезать модель на слои толщиной в одну клетку (F5)"},
    {"Command8", "Остановить построение после текущего слоя (Esc)"},
};

}  // namespace

void SetButtonTips(QWidget& window) {
  for (const auto& entry : kTips) {
    if (auto* control = window.findChild<QWidget*>(QString::fromLatin1(entry.name))) {
      control->setToolTip(QString::fromUtf8(entry.tip));
    }
  }
}

}  // namespace stlprep
