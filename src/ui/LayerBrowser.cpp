// The layer browser window wires its controls to the session's layers; the canvas
// draws, the actions save, the island list lists, and the facts are worked out
// here from the layer's counts and the cell size of the fit.
#include "ui/LayerBrowser.h"

#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <optional>

#include "model/MeshShells.h"
#include "model/Plural.h"
#include "model/Workspace.h"
#include "slicing/LayerStore.h"
#include "ui/BuildWayText.h"
#include "ui/CellReadout.h"
#include "ui/IslandList.h"
#include "ui/IslandSlider.h"
#include "ui/LayerActions.h"
#include "ui/LayerCanvas.h"
#include "ui/LayerSession.h"
#include "ui/StepsText.h"

namespace stlprep {
namespace {

// Keeps one layer number in step across a picture, a slider, a spin box, a title and a facts
// panel. The slider, the spin box, the keys and the island list all end in ShowLayer, which cuts
// the number to the built layers, stores it in shownLayer_ and writes it back to the controls. The
// session's two signals drive the rest: added or dropped layers go through LayersChanged, a new
// island threshold through IslandsChanged, which LayersChanged also runs last. The constructor
// must make the canvas before the controls that connect to it, and both before the event filters
// go on.
constexpr int kPageLayers = 10;

const QLocale kRussian(QLocale::Russian, QLocale::Russia);

// Six significant digits with a decimal comma: 12.3456789 reads 12,3457. From a million up the 'g'
// format turns to an exponent.
QString Units(double value) { return kRussian.toString(value, 'g', 6); }

QString Count(std::int64_t value) { return kRussian.toString(static_cast<qlonglong>(value)); }

// What the load found in the mesh: a broken file shows here for what it is.
QString MeshFactsText(const std::optional<MeshFacts>& mesh) {
  // The text brings its own leading line break, because the steps line before it ends without one;
  // with no mesh facts nothing is added, not even a blank line.
  if (!mesh) return {};
  return QStringLiteral("<br>Оболочек: %1<br>").arg(Count(mesh->shells)) +
         QStringLiteral("Нормалей внутрь тела: %1<br>").arg(Count(mesh->normalsAgainstOutside)) +
         QStringLiteral("Рёбер не у двух граней: %1<br>").arg(Count(mesh->unsharedEdges)) +
         QStringLiteral("Рёбер, пройденных двумя гранями в одну сторону: %1<br>")
             .arg(Count(mesh->sameWayEdges)) +
         QStringLiteral("Объём: %1 мм³").arg(Units(mesh->volumeMm3));
}

QString ColourName(QRgb colour) { return QColor::fromRgb(colour).name(); }

// "Островов: 2" in the islands' colour when there are any, and the largest.
QString IslandFacts(const LayerSupport& support, std::int64_t minCells, double cell) {
  // The count and the largest island must be asked for with the same threshold: the pointer below
  // is dereferenced only because the count has shown that at least one island passes.
  const int islands = support.IslandsOfAtLeast(minCells);
  if (islands == 0) return QStringLiteral("Островов: 0<br>");
  const Island& largest = *support.LargestIsland(minCells);
  return QStringLiteral("Островов: <font color=\"%1\">%2</font><br>")
             .arg(ColourName(LayerCanvas::kIsland))
             .arg(islands) +
         QStringLiteral("Крупнейший: %1 %2, %3 ед.²<br>")
             .arg(Count(largest.cells), QString::fromUtf8(FormFor(largest.cells, kCellsRu)),
                  Units(static_cast<double>(largest.cells) * cell * cell));
}

// A square of each cell colour with what it means.
QString LegendText() {
  QString text;
  // The colours are the canvas's own constants, so the legend follows when the picture's colours
  // are changed.
  for (const auto& [colour, meaning] :
       {std::pair{LayerCanvas::kFilled, "заполнено"}, std::pair{LayerCanvas::kIsland, "остров"},
        std::pair{LayerCanvas::kShadow, "слой ниже"}}) {
    text += QStringLiteral("<span style=\"color:%1\">■</span> %2<br>")
                .arg(ColourName(colour), QString::fromUtf8(meaning));
  }
  return text;
}

// Up and PgUp go to higher layers, Home and End to the first and the last;
// the keys act the same whichever control has the focus.
std::optional<int> LayerStepOfKey(int key, int layerCount) {
  // Home and End step by the whole layer count and leave the cutting to StepLayers: from layer 7
  // of 20, Home gives 7 - 20 = -13, cut to 1, and End gives 27, cut to 20. A key without a step
  // yields nullopt, so the control handles it itself.
  switch (key) {
    case Qt::Key_Up:
      return 1;
    case Qt::Key_Down:
      return -1;
    case Qt::Key_PageUp:
      return kPageLayers;
    case Qt::Key_PageDown:
      return -kPageLayers;
    case Qt::Key_Home:
      return -layerCount;
    case Qt::Key_End:
      return layerCount;
    default:
      return std::nullopt;
  }
}

}  // namespace

LayerBrowser::LayerBrowser(LayerSession& session, LayerActions& actions, QWidget* parent)
    : QWidget(parent, Qt::Window), session_(session) {
  setObjectName(QStringLiteral("LayerBrowser"));
  setWindowTitle(QStringLiteral("Слои"));
  resize(900, 640);

  canvas_ = new LayerCanvas(this);
  readout_ = new QLabel(this);
  readout_->setObjectName(QStringLiteral("CursorReadout"));
  auto* layout = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  left->addWidget(canvas_, 1);
  left->addWidget(readout_);
  left->addWidget(BuildControls(actions));
  layout->addLayout(left, 1);
  BuildCanvasMenu(actions);

  auto* facts = new QVBoxLayout;
  layerFacts_ = new QLabel(this);
  modelFacts_ = new QLabel(this);
  for (QLabel* label : {layerFacts_, modelFacts_}) {
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    facts->addWidget(label);
  }
  BuildIslandControls(*facts);
  facts->addStretch(1);
  layout->addLayout(facts);

  // The smallest-island box is left out on purpose of the filter, so Up and Down there change its
  // number and not the layer.
  for (QWidget* control : std::initializer_list<QWidget*>{canvas_, slider_, spinBox_})
    control->installEventFilter(this);
  connect(&session_, &LayerSession::LayersChanged, this, [this] { LayersChanged(); });
  connect(&session_, &LayerSession::MinIslandCellsChanged, this, [this] { IslandsChanged(); });
  connect(canvas_, &LayerCanvas::CursorMoved, this, [this](QPointF zonePoint) { ShowCursorCell(zonePoint); });
  // Forgetting the point matters as much as clearing the text: ShowLayer and IslandsChanged would
  // otherwise fill the readout again for a cursor that has left.
  connect(canvas_, &LayerCanvas::CursorLeft, this, [this] {
    cursorAt_.reset();
    readout_->clear();
  });
  canvas_->SetMinIslandCells(session_.MinIslandCells());
  // The signals tell only of later changes, so layers the session already holds are taken over by
  // this direct call.
  LayersChanged();
}

// The legend, the smallest island that counts, and the list of island layers.
void LayerBrowser::BuildIslandControls(QVBoxLayout& facts) {
  auto* legend = new QLabel(LegendText(), this);
  legend->setObjectName(QStringLiteral("Legend"));
  facts.addWidget(legend);
  auto* minimumRow = new QHBoxLayout;
  minimumRow->addWidget(new QLabel(QStringLiteral("Острова от, клеток:"), this));
  minIsland_ = new QSpinBox(this);
  minIsland_->setObjectName(QStringLiteral("MinIslandCells"));
  minIsland_->setRange(1, kGridSize * kGridSize);
  // Set before the connection below, so that taking over the session's value is not sent back to
  // it as a user's choice.
  minIsland_->setValue(static_cast<int>(session_.MinIslandCells()));
  minIsland_->setToolTip(QStringLiteral("Меньшие острова не считаются и не выделяются"));
  // The box only tells the session; the picture, marks and facts are refreshed when
  // MinIslandCellsChanged comes back and runs IslandsChanged.
  connect(minIsland_, &QSpinBox::valueChanged, this,
          [this](int cells) { session_.SetMinIslandCells(cells); });
  minimumRow->addWidget(minIsland_);
  facts.addLayout(minimumRow);
  auto* listButton = new QPushButton(QStringLiteral("Острова…"), this);
  listButton->setObjectName(QStringLiteral("ShowIslandList"));
  listButton->setToolTip(QStringLiteral("Слои с островами; F3 и Shift+F3 — следующий и предыдущий"));
  connect(listButton, &QPushButton::clicked, this, [this] { ShowIslandList(); });
  facts.addWidget(listButton);
}

// The picture's own menu: the saves and "Вписать".
void LayerBrowser::BuildCanvasMenu(LayerActions& actions) {
  // With this policy Qt builds the menu from the widget's own actions in the order they are added,
  // so the order of the calls below is the order of the menu.
  canvas_->setContextMenuPolicy(Qt::ActionsContextMenu);
  canvas_->addAction(actions.SaveLayer());
  canvas_->addAction(actions.SaveAllLayers());
  auto* separator = new QAction(canvas_);
  separator->setSeparator(true);
  canvas_->addAction(separator);
  auto* fit = new QAction(QStringLiteral("Вписать"), canvas_);
  connect(fit, &QAction::triggered, canvas_, &LayerCanvas::FitZone);
  canvas_->addAction(fit);
  // Leaving before the second separator keeps the menu from ending in a bare line when there are
  // no further actions.
  if (actions.MenuActions().isEmpty()) return;
  auto* machineSeparator = new QAction(canvas_);
  machineSeparator->setSeparator(true);
  canvas_->addAction(machineSeparator);
  canvas_->addActions(actions.MenuActions());
}

IslandList& LayerBrowser::Islands() {
  // A null pointer means the list was never asked for, which IslandsChanged checks too. The
  // connection sits inside the branch so that it is made once; made at each call, one choice would
  // be handled several times.
  if (islandList_ == nullptr) {
    islandList_ = new IslandList(this);
    connect(islandList_, &IslandList::IslandChosen, this, [this](int layerZ, QPointF centre) {
      // The layer goes first: while the view is fitted, the canvas fits the zone again on a new
      // layer, which would undo a centring done before it.
      ShowLayer(layerZ);
      canvas_->CentreOn(centre);
    });
  }
  return *islandList_;
}

void LayerBrowser::ShowIslandList() {
  IslandList& list = Islands();
  // Filled at each opening, because IslandsChanged skips a hidden list, whose rows may therefore
  // be out of date.
  list.ShowLayers(session_.Layers(), session_.MinIslandCells(), session_.Model().fileUnitsPerCell);
  list.show();
  list.raise();
}

// The marks along the slider, the picture, the facts, the readout and the
// list follow the islands that count.
void LayerBrowser::IslandsChanged() {
  const LayerStore& layers = session_.Layers();
  const std::int64_t minCells = session_.MinIslandCells();
  std::vector<int> marked;
  // Here 0 serves both as the place below the first layer and as the answer for no further one.
  // With islands on layers 3 and 7 the calls go 0 to 3, 3 to 7, 7 to 0, and the loop ends.
  for (int z = layers.NextLayerWithIslands(0, 1, minCells); z != 0;
       z = layers.NextLayerWithIslands(z, 1, minCells))
    marked.push_back(z);
  slider_->SetMarkedLayers(std::move(marked));
  canvas_->SetMinIslandCells(minCells);
  if (islandList_ != nullptr && islandList_->isVisible())
    islandList_->ShowLayers(layers, minCells, session_.Model().fileUnitsPerCell);
  ShowFacts();
  // Comes after the canvas has the new threshold, since the cell under a still cursor may have
  // become, or ceased to be, part of an island that counts.
  if (cursorAt_) ShowCursorCell(*cursorAt_);
}

void LayerBrowser::StepToIslands(int step) {
  const int z = session_.Layers().NextLayerWithIslands(shownLayer_, step, session_.MinIslandCells());
  if (z != 0) ShowLayer(z);
}

void LayerBrowser::ShowCursorCell(QPointF zonePoint) {
  // Kept even when the point lies outside the zone, so that a later layer or threshold change
  // reads the same place again without a mouse move.
  cursorAt_ = zonePoint;
  const LayerStore& layers = session_.Layers();
  const QPoint cell = CellAt(zonePoint);
  // The test for layer 0 and the bounds guard the lookups below, which need a built layer and a
  // cell inside it.
  if (shownLayer_ == 0 || cell.x() < 0 || cell.y() < 0 || cell.x() >= layers.Columns() ||
      cell.y() >= layers.Rows()) {
    readout_->clear();
    return;
  }
  // Layer 1 has nothing under it, so it passes null; from layer 2 on the lower neighbour exists.
  const StoredLayer* below = shownLayer_ >= 2 ? &layers.Layer(shownLayer_ - 1) : nullptr;
  const CellKind kind =
      KindOfCell(layers.Layer(shownLayer_), below, canvas_->IslandMarks(), cell.x(), cell.y());
  readout_->setText(CellReadout(zonePoint, kind, session_.Model().fileUnitsPerCell));
}

QWidget* LayerBrowser::BuildControls(LayerActions& actions) {
  auto* controls = new QWidget(this);
  auto* row = new QHBoxLayout(controls);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(new QLabel(QStringLiteral("Слой:"), controls));
  slider_ = new IslandSlider(controls);
  slider_->setPageStep(kPageLayers);
  spinBox_ = new QSpinBox(controls);
  row->addWidget(slider_, 1);
  row->addWidget(spinBox_);
  auto* fit = new QPushButton(QStringLiteral("Вписать"), controls);
  fit->setToolTip(QStringLiteral("Показать всю рабочую зону"));
  connect(fit, &QPushButton::clicked, canvas_, &LayerCanvas::FitZone);
  row->addWidget(fit);
  for (QAction* action : {actions.SaveLayer(), actions.SaveAllLayers()}) {
    auto* button = new QPushButton(action->text(), controls);
    connect(button, &QPushButton::clicked, action, &QAction::trigger);
    // Copies the action's state to its button. A QAction without a tooltip of its own hands back
    // its text, which would only repeat the button's label, so that case shows none.
    auto followAction = [button, action] {
      button->setEnabled(action->isEnabled());
      button->setToolTip(action->toolTip() == action->text() ? QString() : action->toolTip());
    };
    connect(action, &QAction::changed, button, followAction);
    // The changed signal reports later changes only; this call sets the button's first state.
    followAction();
    row->addWidget(button);
  }
  // Each control's change goes to ShowLayer, which sets the other one; the echo carries the number
  // already shown and so ends there.
  connect(slider_, &QSlider::valueChanged, this, [this](int z) { ShowLayer(z); });
  connect(spinBox_, &QSpinBox::valueChanged, this, [this](int z) { ShowLayer(z); });
  addAction(actions.OpenBrowser());
  return controls;
}

void LayerBrowser::LayersChanged() {
  const int count = session_.Layers().LayerCount();
  {
    // A range that grows past several layers at once moves a value of 0 up
    // to 1; that is not the user choosing layer 1.
    const QSignalBlocker blockSlider(slider_), blockSpinBox(spinBox_);
    // With no layers the range is 0 to 0, otherwise 1 to count, so 0 can be chosen only when there
    // is nothing to show.
    slider_->setRange(std::min(1, count), count);
    spinBox_->setRange(std::min(1, count), count);
  }
  canvas_->SetFileUnitsPerCell(session_.Model().fileUnitsPerCell);
  // An emptied store turns following back on, so the next build is shown as it grows even if the
  // user had left the last layer before.
  if (count == 0) followNewest_ = true;
  // Layers are only ever added until they are all dropped: a layer already
  // shown changes only when the count falls.
  if (count < layersSeen_) shownLayer_ = -1;
  layersSeen_ = count;
  // With 8 layers and layer 5 chosen this stays at 5. After a drop shownLayer_ is -1, which equals
  // no layer number, so ShowLayer loads the picture anew even if the same number comes up again;
  // -1 itself is raised to 1, or cut to 0 when no layers are left.
  ShowLayer(followNewest_ ? count : std::min(std::max(shownLayer_, 1), count));
  IslandsChanged();
}

void LayerBrowser::ShowLayer(int layerZ) {
  const LayerStore& layers = session_.Layers();
  const int count = layers.LayerCount();
  // The empty case is split off because std::clamp needs its lower bound no greater than the
  // upper, and 1 to 0 would break that.
  const int z = count == 0 ? 0 : std::clamp(layerZ, 1, count);
  // Following is decided by place alone: of 20 layers, choosing 20 follows the build from then on,
  // choosing 19 stops it.
  followNewest_ = z == count;
  if (z != shownLayer_) {
    // Stored before the controls are set: their valueChanged comes straight back into this method
    // and must find the number unchanged, or the calls would not end.
    shownLayer_ = z;
    slider_->setValue(z);
    spinBox_->setValue(z);
    canvas_->ShowLayer(layers, z);
  }
  ShowFacts();  // "слой 7 из N" changes with every new layer
  ShowTitle();
  if (cursorAt_) ShowCursorCell(*cursorAt_);  // a key moved the layer under a still cursor
}

void LayerBrowser::StepLayers(int layers) {
  // The upper bound is at least 1 to keep the clamp valid with no layers; ShowLayer then turns
  // that 1 into 0.
  ShowLayer(std::clamp(shownLayer_ + layers, 1, std::max(1, session_.Layers().LayerCount())));
}

void LayerBrowser::ShowTitle() {
  QString title = QStringLiteral("Слои");
  const QString file = QFileInfo(session_.Model().path).fileName();
  if (!file.isEmpty()) title += QStringLiteral(" — ") + file;
  if (shownLayer_ > 0) {
    title += QStringLiteral(", слой %1 из %2").arg(shownLayer_).arg(session_.Layers().LayerCount());
  }
  setWindowTitle(title);
}

void LayerBrowser::ShowFacts() {
  const ModelFacts& model = session_.Model();
  // File units per cell: lengths take it once and areas twice. At 0.2 units a cell, layer 7 stands
  // at 1.4 units and 50 filled cells cover 2 square units.
  const double cell = model.fileUnitsPerCell;
  QString layerText = QStringLiteral("<b>Слой</b><br>");
  if (shownLayer_ == 0) {
    layerText += QStringLiteral("Слои не построены");
  } else {
    const StoredLayer& layer = session_.Layers().Layer(shownLayer_);
    const std::int64_t filled = layer.runs.Count();
    layerText +=
        QStringLiteral("Номер: %1 из %2<br>").arg(shownLayer_).arg(session_.Layers().LayerCount()) +
        QStringLiteral("Высота: %1 %2, %3 ед.<br>")
            .arg(QString::number(shownLayer_), QString::fromUtf8(FormFor(shownLayer_, kCellsRu)),
                 Units(shownLayer_ * cell)) +
        QStringLiteral("Заполнено клеток: %1<br>").arg(Count(filled)) +
        QStringLiteral("Площадь: %1 ед.²<br>").arg(Units(static_cast<double>(filled) * cell * cell)) +
        IslandFacts(layer.support, session_.MinIslandCells(), cell) +
        QStringLiteral("Клеток без опоры: %1").arg(Count(layer.support.unsupported));
  }
  layerFacts_->setText(layerText);
  const QString file = model.path.isEmpty() ? QStringLiteral("нет") : QFileInfo(model.path).fileName();
  // The label shows rich text, so text from outside is escaped: a file name holding "<b>" would
  // otherwise act as a tag. Each piece fills its own placeholders before the joining, so a "%1" in
  // a file name stays as it is.
  modelFacts_->setText(QStringLiteral("<b>Модель</b><br>Файл: %1<br>").arg(file.toHtmlEscaped()) +
                       QStringLiteral("Граней: %1<br>").arg(Count(model.fit.facets)) +
                       QStringLiteral("Размер: %1 × %2 × %3 мм<br>")
                           .arg(Units(model.fit.sizeX), Units(model.fit.sizeY), Units(model.fit.sizeZ)) +
                       QStringLiteral("В клетках: %1 × %2 × %3<br>")
                           .arg(model.fit.maxX)
                           .arg(model.fit.maxY)
                           .arg(model.fit.maxZ) +
                       QStringLiteral("Клетка: %1 ед.<br>").arg(Units(cell)) +
                       QStringLiteral("Построение: %1<br>").arg(BuildWayText(model.fit).toHtmlEscaped()) +
                       QStringLiteral("Шаги: %1").arg(StepsText(model.steps).toHtmlEscaped()) +
                       MeshFactsText(model.fit.mesh));
}

// Returns the labels' source text, tags and escapes included, not the words as they look on
// screen.
QString LayerBrowser::FactsText() const { return layerFacts_->text() + "\n" + modelFacts_->text(); }

// Returning true keeps the key from the control, which would otherwise also act on it, as a slider
// moves by itself on Up or Home. Other keys, such as digits typed into the spin box, pass through.
bool LayerBrowser::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_F3) {
      StepToIslands(key->modifiers() & Qt::ShiftModifier ? -1 : 1);
      return true;
    }
    if (std::optional<int> step = LayerStepOfKey(key->key(), session_.Layers().LayerCount())) {
      StepLayers(*step);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace stlprep
