// The fields become the JSON text of a profile file and are read by the same
// reader as a file, so a value typed wrong gets the message a file would:
// a field that is not a number goes in as text and is refused as one.
#include "ui/MachineDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <array>

#include "output/AtomicFile.h"
#include "ui/UserMessages.h"

namespace stlprep {
namespace {

const QString kTitle = QStringLiteral("Машина");
const QString kFilter = QStringLiteral("Профиль машины (*.json)");

// `key` serves twice: as the key in the profile's JSON and as the object name by which Field()
// finds the line edit.
struct FieldRow {
  const char* key;
  const char* label;
};
// The text fields, in the dialog's order.
constexpr std::array<FieldRow, 11> kFields = {{
    {"name", "Название:"},
    {"displayWidth", "Экран, пикселей по X:"},
    {"displayHeight", "Экран, пикселей по Y:"},
    {"pixelX", "Пиксель, мм (по X):"},
    {"pixelY", "Пиксель по Y, мм:"},
    {"layerHeight", "Высота слоя, мм:"},
    {"offsetX", "Отступ по X, мм:"},
    {"offsetY", "Отступ по Y, мм:"},
    {"exposure", "Выдержка, с:"},
    {"firstExposure", "Выдержка первых слоёв, с:"},
    {"slowLayers", "Первых слоёв:"},
}};

// The combo box is filled in this order, so its current index is also the index into kMirrors.
struct MirrorItem {
  const char* text;
  ImageMirror mirror;
};
constexpr std::array<MirrorItem, 4> kMirrors = {{{"нет", ImageMirror::None},
                                                 {"по X", ImageMirror::X},
                                                 {"по Y", ImageMirror::Y},
                                                 {"по X и Y", ImageMirror::XY}}};

// A number typed with a point or a comma; anything else stays text.
QJsonValue FieldValue(const QString& text) {
  // "0,05" becomes the number 0.05, while "1,234.5" turns into "1.234.5", fails to convert and
  // goes on as the text that was typed.
  QString number = text.trimmed();
  number.replace(QLatin1Char(','), QLatin1Char('.'));
  bool isNumber = false;
  const double value = number.toDouble(&isNumber);
  return isNumber ? QJsonValue(value) : QJsonValue(text);
}

// Up to ten significant digits without trailing zeros, so 0.05 shows as "0.05" and not with the
// tail of its binary form.
QString NumberText(double value) { return QString::number(value, 'g', 10); }

}  // namespace

// AddFields comes first: AddButtons appends to the layout it installs, and ShowProfile and
// UpdateEnabled look up the widgets it makes. `accepted_` starts as the given profile and changes
// only in accept().
MachineDialog::MachineDialog(const std::optional<MachineProfile>& profile, const QString& path,
                             UserMessages& messages, QWidget* parent)
    : QDialog(parent), messages_(messages), path_(path), accepted_(profile) {
  setWindowTitle(kTitle);
  setObjectName(QStringLiteral("MachineDialog"));
  AddFields();
  AddButtons();
  if (profile) ShowProfile(*profile);
  UpdateEnabled();
}

void MachineDialog::AddFields() {
  auto* form = new QFormLayout;
  for (const FieldRow& row : kFields) {
    auto* field = new QLineEdit(this);
    field->setObjectName(QString::fromLatin1(row.key));
    form->addRow(QString::fromUtf8(row.label), field);
    // The extra widgets are placed by the row they follow: this box sits between the two pixel
    // fields, the mirror and centring rows between the layer height and the offsets.
    if (QLatin1String(row.key) == QLatin1String("pixelX")) {
      separatePixels_ = new QCheckBox(QStringLiteral("пиксель по X и Y разный"), this);
      form->addRow(QString(), separatePixels_);
    }
    if (QLatin1String(row.key) == QLatin1String("layerHeight")) {
      mirror_ = new QComboBox(this);
      for (const MirrorItem& item : kMirrors) mirror_->addItem(QString::fromUtf8(item.text));
      form->addRow(QStringLiteral("Отражение изображения:"), mirror_);
      centred_ = new QCheckBox(QStringLiteral("деталь по центру экрана"), this);
      centred_->setChecked(true);
      form->addRow(QString(), centred_);
    }
  }
  // Connected only after the loop, because UpdateEnabled needs both boxes and the pixelY and
  // offset fields. The setChecked(true) above happens while the offset fields do not exist yet.
  connect(separatePixels_, &QCheckBox::toggled, this, [this] { UpdateEnabled(); });
  connect(centred_, &QCheckBox::toggled, this, [this] { UpdateEnabled(); });
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
}

void MachineDialog::AddButtons() {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  // Buttons with ActionRole neither accept nor reject, so the dialog stays open after a profile is
  // opened or saved.
  QPushButton* open = buttons->addButton(QStringLiteral("Открыть…"), QDialogButtonBox::ActionRole);
  QPushButton* save = buttons->addButton(QStringLiteral("Сохранить…"), QDialogButtonBox::ActionRole);
  connect(open, &QPushButton::clicked, this, [this] {
    const QString path = QFileDialog::getOpenFileName(this, kTitle, QFileInfo(path_).absolutePath(), kFilter);
    if (!path.isEmpty()) OpenProfile(path);
  });
  connect(save, &QPushButton::clicked, this, [this] {
    const QString path = QFileDialog::getSaveFileName(this, kTitle, path_, kFilter);
    if (!path.isEmpty()) SaveProfile(path);
  });
  // This reaches the accept() below, which may refuse and keep the dialog open.
  connect(buttons, &QDialogButtonBox::accepted, this, &MachineDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &MachineDialog::reject);
  layout()->addWidget(buttons);
}

// Returns null for a name no field has, and callers dereference the result unchecked, so keys used
// here must match kFields exactly.
QLineEdit* MachineDialog::Field(const char* key) const {
  return findChild<QLineEdit*>(QString::fromLatin1(key));
}

// Enabling also decides what is saved: EditedProfile skips disabled fields, so text left in them
// has no effect.
void MachineDialog::UpdateEnabled() {
  Field("pixelY")->setEnabled(separatePixels_->isChecked());
  Field("offsetX")->setEnabled(!centred_->isChecked());
  Field("offsetY")->setEnabled(!centred_->isChecked());
}

void MachineDialog::ShowProfile(const MachineProfile& profile) {
  Field("name")->setText(QString::fromStdString(profile.name));
  Field("displayWidth")->setText(QString::number(profile.displayWidth));
  Field("displayHeight")->setText(QString::number(profile.displayHeight));
  Field("pixelX")->setText(NumberText(profile.pixelX));
  Field("pixelY")->setText(NumberText(profile.pixelY));
  // Equal sizes leave the box unticked, and the profile is then written with a single "pixel" key.
  separatePixels_->setChecked(profile.pixelX != profile.pixelY);
  Field("layerHeight")->setText(NumberText(profile.layerHeight));
  for (std::size_t i = 0; i < kMirrors.size(); ++i) {
    if (kMirrors[i].mirror == profile.mirror) mirror_->setCurrentIndex(static_cast<int>(i));
  }
  // One offset is enough to untick the box. With offsetX 3 and no offsetY, both fields are enabled
  // and the Y one stays blank, so it is left out again on reading back.
  centred_->setChecked(!profile.offsetX && !profile.offsetY);
  Field("offsetX")->setText(profile.offsetX ? NumberText(*profile.offsetX) : QString());
  Field("offsetY")->setText(profile.offsetY ? NumberText(*profile.offsetY) : QString());
  Field("exposure")->setText(NumberText(profile.exposure));
  Field("firstExposure")->setText(NumberText(profile.firstExposure));
  Field("slowLayers")->setText(QString::number(profile.slowLayers));
  // Needed even after the setChecked calls, which emit toggled only when the state really changes.
  UpdateEnabled();
}

QString MachineDialog::MessageName() const {
  return path_.isEmpty() ? QStringLiteral("машина.json") : QFileInfo(path_).fileName();
}

// Empty fields are left out, so the reader's defaults hold or it names the
// missing key; the pixel goes in once unless X and Y are given apart.
Result<MachineProfile> MachineDialog::EditedProfile() const {
  QJsonObject profile;
  for (const FieldRow& row : kFields) {
    const QLineEdit* field = Field(row.key);
    const QString key = QString::fromLatin1(row.key);
    // A disabled field is skipped like an empty one: pixelY when the pixel is square, the offsets
    // when the part is centred.
    if (!field->isEnabled() || field->text().trimmed().isEmpty()) continue;
    // The name bypasses FieldValue, so a machine called "3" stays text and does not become a
    // number.
    if (key == QLatin1String("name")) {
      profile.insert(key, field->text());
    } else if (key == QLatin1String("pixelX") && !separatePixels_->isChecked()) {
      // With the box unticked, "0,05" in the X field gives "pixel": 0.05; ticked, it gives
      // "pixelX": 0.05 and pixelY goes in under its own key.
      profile.insert(QStringLiteral("pixel"), FieldValue(field->text()));
    } else {
      profile.insert(key, FieldValue(field->text()));
    }
  }
  const ImageMirror mirror = kMirrors[static_cast<std::size_t>(mirror_->currentIndex())].mirror;
  profile.insert(QStringLiteral("mirror"), QString::fromLatin1(ImageMirrorName(mirror)));
  const QByteArray text = QJsonDocument(profile).toJson();
  return ParseMachineProfile(text.toStdString(), QFile::encodeName(MessageName()).toStdString());
}

void MachineDialog::Warn(const QString& text) { messages_.Warn(this, kTitle, text); }

// A file that fails to read leaves the fields and `path_` untouched. A good one only fills the
// fields; it becomes the accepted profile when the user presses OK.
bool MachineDialog::OpenProfile(const QString& path) {
  const Result<MachineProfile> read = ReadMachineProfile(QFile::encodeName(path).toStdString());
  if (!read.Ok()) {
    Warn(QString::fromStdString(read.Why().russian));
    return false;
  }
  path_ = path;
  ShowProfile(read.Value());
  return true;
}

// The file gets the text of the parsed profile, not of the raw fields, so fields the reader
// refuses are never written. Saving does not accept the profile.
bool MachineDialog::SaveProfile(const QString& path) {
  const Result<MachineProfile> edited = EditedProfile();
  if (!edited.Ok()) {
    Warn(QString::fromStdString(edited.Why().russian));
    return false;
  }
  const Result<> written =
      WriteFileAtomically(QFile::encodeName(path).toStdString(), MachineProfileText(edited.Value()));
  if (!written.Ok()) {
    Warn(QString::fromStdString(written.Why().russian));
    return false;
  }
  // Set only after the write succeeded, so ProfilePath() and later messages do not name a file
  // that was not written.
  path_ = path;
  return true;
}

// Invalid fields give a warning and return without calling the base class, which keeps the dialog
// open for correction.
void MachineDialog::accept() {
  const Result<MachineProfile> edited = EditedProfile();
  if (!edited.Ok()) {
    Warn(QString::fromStdString(edited.Why().russian));
    return;
  }
  // Stored before QDialog::accept() ends exec(), after which the caller reads the result.
  accepted_ = edited.Value();
  QDialog::accept();
}

}  // namespace stlprep
