// The island table keeps each row's layer and island centre in its first
// item, so choosing a row needs no lookup in the layers.
#include "ui/IslandList.h"

#include <QHeaderView>
#include <QLocale>
#include <QTableWidget>
#include <QVBoxLayout>

#include "slicing/LayerStore.h"

namespace stlprep {
namespace {

// Shows layers with islands as table rows and reports the chosen one. ShowLayers decides whether
// the rows so far still hold, then has AddRow append one for each further layer it finds.
// Selecting a row sends the layer number and centre stored in its first item through IslandChosen.
constexpr int kCentreRole = Qt::UserRole + 1;

const QLocale kRussian(QLocale::Russian, QLocale::Russia);

// The raw value sits in Qt::UserRole beside its text; from column 0 the selection handler reads it
// back as the layer.
QTableWidgetItem* NumberItem(const QString& text, const QVariant& sortValue) {
  auto* item = new QTableWidgetItem(text);
  item->setData(Qt::UserRole, sortValue);
  item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  return item;
}

}  // namespace

IslandList::IslandList(QWidget* parent) : QWidget(parent, Qt::Window), table_(new QTableWidget(0, 5, this)) {
  setObjectName(QStringLiteral("IslandList"));
  setWindowTitle(QStringLiteral("Острова"));
  table_->setHorizontalHeaderLabels({QStringLiteral("Слой"), QStringLiteral("Островов"),
                                     QStringLiteral("Клеток без опоры"), QStringLiteral("Крупнейший, клеток"),
                                     QStringLiteral("Крупнейший, ед.²")});
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->verticalHeader()->hide();
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(table_);
  resize(560, 420);
  connect(table_, &QTableWidget::currentCellChanged, this, [this](int row) {
    // Row is -1 when no cell is current, as after the table is emptied, and then nothing is
    // chosen.
    const QTableWidgetItem* first = row < 0 ? nullptr : table_->item(row, 0);
    if (first != nullptr)
      emit IslandChosen(first->data(Qt::UserRole).toInt(), first->data(kCentreRole).toPointF());
  });
}

void IslandList::ShowLayers(const LayerStore& layers, std::int64_t minCells, double fileUnitsPerCell) {
  const int found = layers.IslandsFound();
  // Fewer layers than listed, another minimum or another scale makes the old rows wrong, so the
  // list starts again from layer 1.
  if (found < listedLayers_ || minCells != listedMinCells_ || fileUnitsPerCell != listedUnitsPerCell_) {
    table_->setRowCount(0);
    listedLayers_ = 0;
    listedMinCells_ = minCells;
    listedUnitsPerCell_ = fileUnitsPerCell;
  }
  // Resumes after the layers already covered, so with 40 listed the search starts past layer 40; a
  // result of 0 ends it.
  for (int z = layers.NextLayerWithIslands(listedLayers_, 1, minCells); z != 0;
       z = layers.NextLayerWithIslands(z, 1, minCells)) {
    AddRow(layers, z, fileUnitsPerCell);
  }
  // Counts covered layers, not rows, so layers without islands are not searched again.
  listedLayers_ = found;
}

void IslandList::AddRow(const LayerStore& layers, int layerZ, double fileUnitsPerCell) {
  const LayerSupport& support = layers.Layer(layerZ).support;
  // Dereferenced unchecked: the layer must have an island of at least listedMinCells_, which holds
  // because ShowLayers searches with that same minimum.
  const Island& largest = *support.LargestIsland(listedMinCells_);
  const int row = table_->rowCount();
  table_->insertRow(row);
  QTableWidgetItem* first = NumberItem(QString::number(layerZ), layerZ);
  // Right and top are inclusive, so 1 is added to reach the far edge: left 3 and right 5 cover 3
  // to 6, with the middle at 4.5.
  first->setData(kCentreRole,
                 QPointF((largest.left + largest.right + 1) / 2.0, (largest.bottom + largest.top + 1) / 2.0));
  const double area = static_cast<double>(largest.cells) * fileUnitsPerCell * fileUnitsPerCell;
  const int islands = support.IslandsOfAtLeast(listedMinCells_);
  table_->setItem(row, 0, first);
  table_->setItem(row, 1, NumberItem(QString::number(islands), islands));
  table_->setItem(row, 2,
                  NumberItem(kRussian.toString(static_cast<qlonglong>(support.unsupported)),
                             static_cast<qlonglong>(support.unsupported)));
  table_->setItem(row, 3,
                  NumberItem(kRussian.toString(static_cast<qlonglong>(largest.cells)),
                             static_cast<qlonglong>(largest.cells)));
  table_->setItem(row, 4, NumberItem(kRussian.toString(area, 'g', 6), area));
}

}  // namespace stlprep
