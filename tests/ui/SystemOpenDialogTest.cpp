// The desktop's file-open dialog as "Открыть файл" shows it: its title, STL
// files before all files, the last model's folder to start in, a cancel that
// gives no file, and the full path of a choice.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "ModalDialogs.h"
#include "support/Shapes.h"
#include "ui/SystemOpenDialog.h"

namespace stlprep {
namespace {

using support::AnswerTheDialogOnceShown;
using support::ShownDialog;

TEST(SystemOpenDialog, IsTitledOpenWithStlFirstAndCancelGivesNoFile) {
  ShownDialog seen;
  AnswerTheDialogOnceShown(seen, QString());
  SystemOpenDialog dialog;
  EXPECT_EQ(dialog.ChooseFile(nullptr), QString());

  ASSERT_TRUE(seen.shown) << "no modal file dialog was shown";
  EXPECT_EQ(seen.title, QStringLiteral("Open"));
  EXPECT_EQ(seen.filters,
            (QStringList{QStringLiteral("STL (*.stl *.STL)"), QStringLiteral("All Files (*.*)")}));
  EXPECT_EQ(seen.mode, QFileDialog::ExistingFile);
  EXPECT_EQ(seen.accept, QFileDialog::AcceptOpen);
}

TEST(SystemOpenDialog, GivesTheFullPathOfTheChosenFile) {
  const QString path = QString::fromStdString(support::TempPath("chosen.stl"));
  support::WriteFile(path.toStdString(), "x");
  ShownDialog seen;
  AnswerTheDialogOnceShown(seen, path);
  SystemOpenDialog dialog;
  EXPECT_EQ(QFileInfo(dialog.ChooseFile(nullptr)).canonicalFilePath(), QFileInfo(path).canonicalFilePath());
  EXPECT_TRUE(seen.shown);
}

TEST(SystemOpenDialog, StartsInTheFolderOfTheLastModelOpened) {
  for (const char* name : {"first-folder", "second-folder"}) {
    const QString folder = QString::fromStdString(support::TempPath(name));
    QDir().mkpath(folder);
    RememberOpenedModel(folder + QStringLiteral("/part.stl"));
    ShownDialog seen;
    AnswerTheDialogOnceShown(seen, QString());
    SystemOpenDialog().ChooseFile(nullptr);
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(QFileInfo(seen.folder).canonicalFilePath(), QFileInfo(folder).canonicalFilePath());
  }
}

}  // namespace
}  // namespace stlprep
