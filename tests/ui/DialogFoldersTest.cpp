// Where the file dialogs start and what they accept: only a usable folder is
// remembered, and only after a save or open there succeeded; settings that
// hold /proc never send a dialog there; the folder dialog takes a new folder's
// name; Qt's own texts of the dialogs are Russian.
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>
#include <filesystem>
#include <memory>

#include "GivenPathDialog.h"
#include "GivenSaveDialog.h"
#include "ModalDialogs.h"
#include "ProcRemembered.h"
#include "RecordedMessages.h"
#include "RecordingPort.h"
#include "output/FolderListing.h"
#include "support/Shapes.h"
#include "ui/LayerActions.h"
#include "ui/MainWindow.h"
#include "ui/QtTranslations.h"
#include "ui/RememberedFolders.h"
#include "ui/SystemOpenDialog.h"
#include "ui/SystemSaveDialog.h"

namespace stlprep {
namespace {

namespace shapes = stlprep::support;
using shapes::FreshFolder;
using shapes::ShownDialog;

// Checks the path a folder takes through the settings: a save or open that succeeds stores it, and
// the next dialog reads it back if it is still usable. Some tests call the remembering functions
// directly, some save and open through a main window with scripted dialogs, and the rest bring up
// the file dialogs themselves. Settings are shared by the whole process, so a test that compares a
// remembered folder first writes a known one under its key. A dialog blocks its caller, so what is
// to be done in it is arranged before it opens.
QString Q(const std::string& text) { return QString::fromStdString(text); }

// Resolves links and dots so that two spellings of one folder compare equal. A path that does not
// exist gives an empty string, so at least one side of a comparison should be known to exist.
QString Canonical(const QString& path) { return QFileInfo(path).canonicalFilePath(); }

// Settings as a user might have left them, one key at a time.
void Remembered(const QString& key, const QString& folder) { QSettings().setValue(key, folder); }
// A key that was never set reads as an empty string.
QString RememberedNow(const QString& key) { return QSettings().value(key).toString(); }

TEST(RememberedFolders, OnlyUsableFoldersAreRememberedAndUsed) {
  const std::string base = FreshFolder("remembered-folders");
  const std::string plainFile = base + "/plain";
  shapes::WriteFile(plainFile, "a file");
  const std::string linkToProc = base + "/to-proc";
  // A link with a harmless name that leads into /proc: the folder has to be judged by where it
  // leads, not by its spelling.
  std::filesystem::create_directory_symlink("/proc", linkToProc);
  const struct {
    std::string folder;
    bool usable;
  } kCases[] = {{base, true},    {"/proc", false},    {"/proc/self", false},   {"/sys/kernel", false},
                {"/dev", false}, {linkToProc, false}, {base + "/gone", false}, {plainFile, false},
                {"", false}};
  const QString kKey = QStringLiteral("test/remembered");
  const QString earlier = Q(FreshFolder("remembered-earlier"));
  for (const auto& testCase : kCases) {
    SCOPED_TRACE(testCase.folder);
    EXPECT_EQ(IsUsableFolder(Q(testCase.folder)), testCase.usable);

    // Reset in each round, so that a refused folder shows as the earlier one left in place and not
    // as the result of the round before.
    Remembered(kKey, earlier);
    RememberFolder(kKey, Q(testCase.folder));
    EXPECT_EQ(RememberedNow(kKey), testCase.usable ? Q(testCase.folder) : earlier);

    Remembered(kKey, Q(testCase.folder));  // left by hand, or by an older version
    // Reading is checked apart from writing: the value was put in without RememberFolder, so
    // RememberedFolder has to judge it itself and give the fallback.
    EXPECT_EQ(RememberedFolder(kKey, QStringLiteral("fallback")),
              testCase.usable ? Q(testCase.folder) : QStringLiteral("fallback"));
  }
}

// A window with a 10-unit box opened at resolution 20, ready to build and save. The constructor
// swaps in the scripted save dialog first, and sets the resolution before it opens the model.
class FolderSaving : public ::testing::Test {
 protected:
  FolderSaving() {
    window->LayerTools().UseSaveDialog(saveDialog);
    const std::string path = shapes::TempPath("folder-saving.stl");
    shapes::WriteFile(path, shapes::BinaryStlBytes(shapes::MakeBox({0, 0, 0}, {10, 10, 10})));
    window->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("20"));
    window->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    EXPECT_TRUE(window->OpenModel(Q(path)));
  }
  // "Сохранить все слои…" into `folder`; whether the folder was written.
  bool SaveAllLayersInto(const QString& folder) {
    // Each call builds again, so the save has finished layers whatever the test did before.
    window->findChild<QPushButton*>(QStringLiteral("Command7"))->click();
    EXPECT_TRUE(QTest::qWaitFor([this] { return !window->IsBuilding(); }, 20000));
    saveDialog.folder = folder;
    // The spy listens before the trigger, because a save that fails at once may end inside it.
    // wait() only sees later signals, hence the look at isEmpty() first.
    QSignalSpy ended(&window->LayerTools(), &LayerActions::FolderSaveEnded);
    window->LayerTools().SaveAllLayers()->trigger();
    if (ended.isEmpty() && !ended.wait(20000)) return false;
    // The signal's first argument tells whether the save succeeded. A wait that runs out also
    // gives false, so a test that expects failure should check the message too.
    return ended.front().front().toBool();
  }

  shapes::RecordingPort port;
  shapes::GivenPathDialog dialog;
  shapes::GivenSaveDialog saveDialog;
  shapes::RecordedMessages messages;
  // Declared last, so the port, dialogs and messages it refers to are made before the window and
  // outlive it.
  std::unique_ptr<MainWindow> window = std::make_unique<MainWindow>(&port, dialog, messages);
};

TEST_F(FolderSaving, OnlyASaveThatSucceededIsRemembered) {
  const QString earlier = Q(FreshFolder("saving-earlier"));
  Remembered(SaveFolderKey(), earlier);

  saveDialog.file = QStringLiteral("/proc/stlprep-top.png");
  window->LayerTools().SavePicture(0);
  ASSERT_EQ(messages.shown.size(), 1u) << "saving into /proc fails";
  EXPECT_EQ(RememberedNow(SaveFolderKey()), earlier);

  EXPECT_FALSE(SaveAllLayersInto(QStringLiteral("/proc/stlprep-layers")));
  // The second message shows that the save reported a failure and did not merely time out.
  EXPECT_EQ(messages.shown.size(), 2u);
  EXPECT_EQ(RememberedNow(SaveFolderKey()), earlier);

  const QString pictures = Q(FreshFolder("saving-pictures"));
  saveDialog.file = pictures + QStringLiteral("/top.png");
  window->LayerTools().SavePicture(0);
  // For a single file the folder that holds it is remembered, without the file name.
  EXPECT_EQ(RememberedNow(SaveFolderKey()), pictures);

  // This folder does not exist until the save makes it. It is then remembered itself, not its
  // parent.
  const QString layers = Q(FreshFolder("saving-layers")) + QStringLiteral("/made-by-the-save");
  EXPECT_TRUE(SaveAllLayersInto(layers));
  EXPECT_EQ(RememberedNow(SaveFolderKey()), layers);
  // Still the two messages of the failures: the saves that succeeded added none.
  EXPECT_EQ(messages.shown.size(), 2u);
}

TEST_F(FolderSaving, AModelThatFailedToOpenIsNotRemembered) {
  const QString earlier = Q(FreshFolder("opening-earlier"));
  // Set after the fixture has opened its own model, so whatever that left under the key is
  // replaced.
  Remembered(OpenFolderKey(), earlier);
  const std::string folder = FreshFolder("opening-refused");
  // The folder itself is usable, so only the failed opening can keep it from being remembered.
  shapes::WriteFile(folder + "/short.stl", "not a model");
  EXPECT_FALSE(window->OpenModel(Q(folder + "/short.stl")));
  EXPECT_EQ(RememberedNow(OpenFolderKey()), earlier);
}

TEST(SystemDialogs, StartAtHomeWhenTheSettingsHoldProc) {
  // DialogScreenTest runs the same check on an X screen.
  shapes::ExpectEveryDialogAtHomeWithProcRemembered();
}

// The name box of the folder dialog after typing `name`: the button enabled,
// and what the dialog gives once it is clicked.
struct TypedAnswer {
  bool buttonEnabled = false;
  // Stays empty when the dialog is rejected.
  QString chosen;
};

TypedAnswer TypeIntoTheFolderDialog(const QString& name) {
  TypedAnswer answer;
  ShownDialog seen;
  // Arranged before ChooseFolder, which does not return until the dialog closes. The answer is
  // captured by reference and outlives that call.
  shapes::OnceTheDialogIsUp(seen, [&answer, name](QFileDialog& dialog) {
    // This is the object name Qt gives the name box in its own, non-native file dialog.
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QPushButton* button = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open);
    edit->setText(name);
    answer.buttonEnabled = button->isEnabled();
    if (answer.buttonEnabled) button->click();
    // A disabled button, or a click the dialog did not accept, leaves it open, and without this
    // ChooseFolder would not return.
    if (dialog.isVisible()) dialog.reject();
  });
  answer.chosen = SystemSaveDialog().ChooseFolder(nullptr, QStringLiteral("Сохранить все слои"));
  // If the callback never ran, the untouched answer would look just like a refused name: button
  // disabled, nothing chosen.
  EXPECT_TRUE(seen.shown);
  return answer;
}

TEST(SystemSaveDialog, TheFolderDialogTakesTheNameOfANewFolder) {
  const QString start = Q(FreshFolder("new-folder-dialog"));
  QDir(start).mkdir(QStringLiteral("existing"));
  Remembered(SaveFolderKey(), start);

  const TypedAnswer fresh = TypeIntoTheFolderDialog(QStringLiteral("new-run"));
  EXPECT_TRUE(fresh.buttonEnabled);
  EXPECT_EQ(fresh.chosen, start + QStringLiteral("/new-run"));
  EXPECT_FALSE(QFileInfo::exists(fresh.chosen)) << "the save makes the folder, not the dialog";

  const TypedAnswer existing = TypeIntoTheFolderDialog(QStringLiteral("existing"));
  // Compared in canonical form, since the dialog may spell an existing folder's path differently.
  EXPECT_EQ(Canonical(existing.chosen), Canonical(start + QStringLiteral("/existing")));

  // The parent "no-such" is missing, so the button stays disabled, the helper rejects the dialog
  // and the chosen path is empty.
  const TypedAnswer deep = TypeIntoTheFolderDialog(QStringLiteral("no-such/new-run"));
  EXPECT_FALSE(deep.buttonEnabled) << "a new folder goes into one that exists";
  EXPECT_EQ(deep.chosen, QString());
}

bool HasCyrillic(const QString& text) {
  // One Cyrillic letter is enough, so shortcut marks and punctuation do not matter; an empty text
  // gives false.
  return std::any_of(text.begin(), text.end(), [](QChar c) { return c.script() == QChar::Script_Cyrillic; });
}

TEST(QtTranslations, QtsOwnDialogTextsAreRussian) {
  // Installed before the dialog is made, as its texts are looked up then. Destroying a QTranslator
  // also removes it from the application, so later tests are not affected.
  std::unique_ptr<QTranslator> translator(InstallQtTranslations(*QCoreApplication::instance()));
  ASSERT_NE(translator, nullptr) << "qtbase_ru not found: install qt6-translations-l10n";
  QString buttonText;
  ShownDialog seen;
  shapes::OnceTheDialogIsUp(seen, [&buttonText](QFileDialog& dialog) {
    // Copied while the dialog is up, since the button goes with it. If no dialog appears, the text
    // stays empty and the Cyrillic check fails.
    buttonText = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open)->text();
    dialog.reject();
  });
  SystemSaveDialog().ChooseFolder(nullptr, QStringLiteral("Сохранить все слои"));
  EXPECT_TRUE(HasCyrillic(buttonText)) << buttonText.toStdString();
  // Asks the translations directly, by Qt's own context and source text, apart from what the
  // dialog shows.
  EXPECT_TRUE(HasCyrillic(QCoreApplication::translate("QFileDialog", "Directory:")));
}

}  // namespace
}  // namespace stlprep
