// "Машина…": a dialog that edits a machine profile, opens it from and saves
// it to its JSON file, and checks it as a file is checked.
#pragma once

#include <QDialog>
#include <QString>
#include <optional>

#include "model/MachineProfile.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace stlprep {

class UserMessages;

class MachineDialog : public QDialog {
  Q_OBJECT

 public:
  // Shows `profile` (empty fields when there is none); `path` is its file.
  MachineDialog(const std::optional<MachineProfile>& profile, const QString& path, UserMessages& messages,
                QWidget* parent);

  // The fields read as a profile file would be, with the same ranges and messages.
  Result<MachineProfile> EditedProfile() const;
  // The profile of the last "ОК" that passed the checks.
  const std::optional<MachineProfile>& Accepted() const { return accepted_; }
  const QString& ProfilePath() const { return path_; }

  // Reads the file into the fields; a bad file gets its message and the
  // fields stay as they were.
  bool OpenProfile(const QString& path);
  // Writes the fields' profile to the file, whole or not at all; a bad
  // profile gets its message and nothing is written.
  bool SaveProfile(const QString& path);

  // The field for a profile key ("name", "displayWidth", "pixelX", ...).
  QLineEdit* Field(const char* key) const;
  QComboBox* MirrorBox() const { return mirror_; }
  QCheckBox* SeparatePixels() const { return separatePixels_; }
  QCheckBox* Centred() const { return centred_; }

  // "ОК": closes only with a good profile.
  void accept() override;

 private:
  void AddFields();
  void AddButtons();
  void ShowProfile(const MachineProfile& profile);
  void UpdateEnabled();
  QString MessageName() const;
  void Warn(const QString& text);

  UserMessages& messages_;
  QString path_;
  std::optional<MachineProfile> accepted_;
  QComboBox* mirror_ = nullptr;
  QCheckBox* separatePixels_ = nullptr;
  QCheckBox* centred_ = nullptr;
};

}  // namespace stlprep
