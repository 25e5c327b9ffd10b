// The choice in the settings: the profile is kept as the JSON text its file
// holds, read back with the same checks as a file.
#include "ui/MachineChoice.h"

#include <QSettings>

namespace stlprep {
namespace {

const QString kWayKey = QStringLiteral("machine/trueSize");
const QString kInchKey = QStringLiteral("machine/inches");
const QString kProfileKey = QStringLiteral("machine/profile");
const QString kPathKey = QStringLiteral("machine/profilePath");

}  // namespace

MachineChoice RememberedMachineChoice() {
  const QSettings settings;
  MachineChoice choice;
  choice.way = settings.value(kWayKey, false).toBool() ? BuildWay::TrueSize : BuildWay::FitToCells;
  choice.fileUnit = settings.value(kInchKey, false).toBool() ? kMillimetresPerInch : 1.0;
  choice.profilePath = settings.value(kPathKey).toString();
  const QByteArray text = settings.value(kProfileKey).toByteArray();
  if (!text.isEmpty()) {
    const Result<MachineProfile> read = ParseMachineProfile(text.toStdString(), "settings");
    if (read.Ok()) choice.machine = read.Value();
  }
  if (!choice.machine) choice.way = BuildWay::FitToCells;
  return choice;
}

void RememberMachineChoice(const MachineChoice& choice) {
  QSettings settings;
  settings.setValue(kWayKey, choice.way == BuildWay::TrueSize);
  settings.setValue(kInchKey, choice.fileUnit != 1.0);
  settings.setValue(kPathKey, choice.profilePath);
  if (choice.machine) {
    settings.setValue(kProfileKey, QByteArray::fromStdString(MachineProfileText(*choice.machine)));
  } else {
    settings.remove(kProfileKey);
  }
}

}  // namespace stlprep
