// Building at a machine's true size in the window: the machine dialog keeps
// the last good profile, the choice and units are remembered, a part that
// leaves the display is refused unbuilt, and "Сохранить задание…" writes the
// archive the tool writes for the same model and profile.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "BuildWait.h"
#include "GivenPathDialog.h"
#include "GivenSaveDialog.h"
#include "RecordedMessages.h"
#include "output/FolderListing.h"
#include "output/ZipEntries.h"
#include "support/Machines.h"
#include "support/Shapes.h"
#include "ui/LayerActions.h"
#include "ui/MachineActions.h"
#include "ui/MachineChoice.h"
#include "ui/MachineDialog.h"
#include "ui/MainWindow.h"
#include "ui/SaveProgress.h"

namespace stlprep {
namespace {

namespace shapes = stlprep::support;

// Puts a profile that may be absent into text, so that two of them can be compared in one check
// and a failure prints them readably. A missing profile becomes "none", which differs from the
// text of a real one.
std::string ProfileText(const std::optional<MachineProfile>& profile) {
  return profile ? MachineProfileText(*profile) : std::string("none");
}

// A sphere 8 mm across whose file is in millimetres.
std::string SphereModel(const char* name) {
  // The sphere has radius 4 and its centre is away from the origin, so a test also covers moving
  // the model into place. The file goes to the temporary folder under the given name; a second
  // call with that name writes over it.
  const std::string path = shapes::TempPath(name);
  shapes::WriteFile(path, shapes::BinaryStlBytes(shapes::MakeSphere({2, 3, 1}, 4.0f, 20, 32)));
  return path;
}

// Gives each test windows whose dialogs answer with preset paths and whose messages are recorded,
// so nothing waits for a user. The windows refer to these helpers and are locals of the tests, so
// they are gone before the fixture's members are.
class MachineWindowTest : public ::testing::Test {
 protected:
  // The machine choice outlives a window, and so could reach the next test. Each test starts from
  // the default choice, which the check for "the default" way below depends on.
  void SetUp() override { RememberMachineChoice(MachineChoice{}); }
  // The other window tests build fitted to R cells.
  void TearDown() override { RememberMachineChoice(MachineChoice{}); }

  // A new window takes up the remembered choice as it is made, so a test can play a restart by
  // destroying one window and calling this again.
  std::unique_ptr<MainWindow> NewWindow() {
    auto window = std::make_unique<MainWindow>(nullptr, openDialog, messages);
    window->LayerTools().UseSaveDialog(saveDialog);
    return window;
  }
  // Writes the profile to a file and returns its path, so that the window and the tool can be
  // given the very same profile.
  QString SavedProfile(const MachineProfile& machine, const char* name) {
    const std::string path = shapes::TempPath(name);
    shapes::WriteFile(path, MachineProfileText(machine));
    return QString::fromStdString(path);
  }

  shapes::GivenPathDialog openDialog;
  shapes::GivenSaveDialog saveDialog;
  shapes::RecordedMessages messages;
};

TEST_F(MachineWindowTest, ABadProfileGetsTheReadersMessageAndTheLastGoodOneStays) {
  // Different pixel sizes and a set offset make both check boxes of the dialog matter. With square
  // pixels and a centred picture, clearing them at the end of the test would change nothing.
  MachineProfile good = shapes::TestMachine(1920, 1080, 0.05);
  good.pixelY = 0.04;
  good.offsetX = 3.5;
  MachineDialog dialog(good, QString(), messages, nullptr);
  ASSERT_TRUE(dialog.EditedProfile().Ok()) << dialog.EditedProfile().Why().russian;
  EXPECT_EQ(MachineProfileText(dialog.EditedProfile().Value()), MachineProfileText(good))
      << "the fields show the profile as it is";

  const struct {
    const char* key;
    const char* text;
    const char* named;  // what the message names
  } kBad[] = {{"displayWidth", "0", "displayWidth"}, {"displayHeight", "16385", "displayHeight"},
              {"pixelX", "-0.05", "pixelX"},         {"layerHeight", "abc", "layerHeight"},
              {"layerHeight", "", "layerHeight"},    {"slowLayers", "2.5", "slowLayers"}};
  for (const auto& bad : kBad) {
    SCOPED_TRACE(std::string(bad.key) + " = " + bad.text);
    // The good text is kept and put back at the end of the round, so each case has one bad field
    // and the message can be about that field alone.
    const QString before = dialog.Field(bad.key)->text();
    dialog.Field(bad.key)->setText(QString::fromLatin1(bad.text));
    // Emptied in every round, so that the count of one below belongs to this accept() and not to
    // an earlier case.
    messages.shown.clear();
    dialog.accept();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].text.contains(QLatin1String(bad.named)))
        << messages.shown[0].text.toStdString();
    // Rejected is also the result a QDialog has before it is closed, so this shows that accept()
    // did not go through. Accepted() accordingly still gives the profile the dialog was opened
    // with.
    EXPECT_EQ(dialog.result(), QDialog::Rejected) << "the dialog stays open";
    EXPECT_EQ(ProfileText(dialog.Accepted()), MachineProfileText(good));
    // Saving checks the fields just as accepting does, so a bad value cannot get into a profile
    // file either.
    EXPECT_FALSE(dialog.SaveProfile(QString::fromStdString(shapes::TempPath("never.json"))));
    dialog.Field(bad.key)->setText(before);
  }

  // A file that does not read leaves the fields as they were.
  shapes::WriteFile(shapes::TempPath("broken-machine.json"), "{\"displayWidth\": 1920,");
  messages.shown.clear();
  EXPECT_FALSE(dialog.OpenProfile(QString::fromStdString(shapes::TempPath("broken-machine.json"))));
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_TRUE(messages.shown[0].text.contains(QLatin1String("broken-machine.json")));
  EXPECT_EQ(MachineProfileText(dialog.EditedProfile().Value()), MachineProfileText(good));

  // Saved and opened again it is the same profile; centred it has no offsets.
  dialog.Centred()->setChecked(true);
  // With separate pixels off, the two sizes 0.05 and 0.04 become one, which the check on pixelY
  // and pixelX below confirms.
  dialog.SeparatePixels()->setChecked(false);
  const QString saved = QString::fromStdString(shapes::TempPath("edited-machine.json"));
  ASSERT_TRUE(dialog.SaveProfile(saved));
  // The file is read by the profile reader and not by the dialog, so a mistake shared by the
  // dialog's saving and opening would show. A centred picture is an absent offset, not an offset
  // of 0.
  const Result<MachineProfile> read = ReadMachineProfile(saved.toStdString());
  ASSERT_TRUE(read.Ok());
  EXPECT_FALSE(read.Value().offsetX);
  EXPECT_EQ(read.Value().pixelY, read.Value().pixelX);
  // This dialog starts without a profile, so what its fields hold afterwards has come from the
  // file.
  MachineDialog reopened(std::nullopt, QString(), messages, nullptr);
  ASSERT_TRUE(reopened.OpenProfile(saved));
  EXPECT_EQ(MachineProfileText(reopened.EditedProfile().Value()), MachineProfileText(read.Value()));
}

TEST_F(MachineWindowTest, TheMachineTheWayAndTheUnitsAreRememberedAndTaken) {
  // The display is 800 * 0.05 = 40 mm by 600 * 0.05 = 30 mm. The sphere fits it when its 8 units
  // are millimetres and leaves it when they are inches.
  const MachineProfile machine = shapes::TestMachine(800, 600, 0.05);
  const std::string model = SphereModel("remembered-sphere.stl");
  {
    // This window is destroyed at the end of the block, so the second one can learn of the choice
    // just from what was remembered.
    auto window = NewWindow();
    EXPECT_TRUE(window->MachineTools().WayAction(BuildWay::FitToCells)->isChecked()) << "the default";
    EXPECT_FALSE(window->MachineTools().WayAction(BuildWay::TrueSize)->isEnabled()) << "no machine yet";
    // Taking a machine also switches the way to true size; no way action is triggered here, yet
    // TrueSize is what is remembered. The made-up path shows that the profile itself is kept
    // beside its path.
    window->MachineTools().UseMachine(machine, QStringLiteral("/somewhere/m.json"));
    window->MachineTools().InchesAction()->trigger();
  }
  const MachineChoice remembered = RememberedMachineChoice();
  EXPECT_EQ(remembered.way, BuildWay::TrueSize);
  EXPECT_EQ(remembered.fileUnit, kMillimetresPerInch);
  EXPECT_EQ(remembered.profilePath, QStringLiteral("/somewhere/m.json"));
  EXPECT_EQ(ProfileText(remembered.machine), MachineProfileText(machine));

  auto window = NewWindow();
  EXPECT_TRUE(window->MachineTools().WayAction(BuildWay::TrueSize)->isChecked());
  EXPECT_TRUE(window->MachineTools().InchesAction()->isChecked());
  ASSERT_TRUE(window->OpenModel(QString::fromStdString(model)));
  const Workspace& ws = window->Session();
  ASSERT_TRUE(ws.Machine);
  // 8 inches are 8 * 25.4 = 203.2 mm. The tolerance leaves room for the flat facets, which do not
  // quite reach the sphere's full width.
  EXPECT_NEAR(ws.SizeMmX, 8 * kMillimetresPerInch, 0.5) << "the file's units are inches";
  // Inches make the sphere 203 mm, far over the 40 mm display: refused.
  window->findChild<QPushButton*>(QStringLiteral("Command7"))->click();
  EXPECT_FALSE(window->IsBuilding());
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_TRUE(messages.shown[0].text.startsWith(QStringLiteral("remembered-sphere.stl: ")));
  EXPECT_EQ(window->Layers().Layers().LayerCount(), 0) << "nothing was built";

  // Back to millimetres and to R cells, each taken at once.
  window->findChild<QAction*>(QStringLiteral("Millimetres"))->trigger();
  // The open model is measured anew when the unit changes, without being opened again: 203 mm goes
  // back to 8.
  EXPECT_NEAR(window->Session().SizeMmX, 8, 0.05);
  window->MachineTools().WayAction(BuildWay::FitToCells)->trigger();
  EXPECT_FALSE(window->Session().Machine);
  // The fit makes the longest side fill the resolution, so the largest of the three extents is
  // compared and not a particular axis.
  EXPECT_EQ(std::max({window->Session().MaxX, window->Session().MaxY, window->Session().MaxZ}), 200)
      << "fitted to the resolution box's 200 cells";
  // Changes are remembered as they are made, while the window is still open. The file unit is kept
  // in millimetres, so 1.0 stands for a file in millimetres.
  EXPECT_EQ(RememberedMachineChoice().way, BuildWay::FitToCells);
  EXPECT_EQ(RememberedMachineChoice().fileUnit, 1.0);
}

// The tool's run, its error output shown on failure.
void RunTool(const QStringList& arguments) {
  // A failed ASSERT leaves this function but not the test that called it; the caller then fails
  // when it reads the archive that was not written. A tool that cannot be started fails at the
  // wait.
  QProcess tool;
  tool.start(QStringLiteral(STLPREP_SLICE_PATH), arguments);
  ASSERT_TRUE(tool.waitForFinished(120000));
  ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
}

TEST_F(MachineWindowTest, TheSavedJobIsTheToolsArchiveForTheSameModelAndProfile) {
  // Unequal pixels and a mirrored X make swapped axes or a forgotten mirror visible in the images.
  // The display is 400 * 0.035 = 14 mm by 300 * 0.04 = 12 mm, so the 8 mm sphere has room.
  MachineProfile machine = shapes::TestMachine(400, 300, 0.035);
  machine.pixelY = 0.04;
  machine.mirror = ImageMirror::X;
  const QString profile = SavedProfile(machine, "job-machine.json");
  const std::string model = SphereModel("job-sphere.stl");
  // Loaded and turned fitted to R cells, then taken to true size: the table
  // is the one the tool makes of the file, not a refit of the fitted one.
  auto window = NewWindow();
  ASSERT_TRUE(window->OpenModel(QString::fromStdString(model)));
  window->findChild<QPushButton*>(QStringLiteral("Command13"))->click();  // turn about X
  window->MachineTools().UseMachine(machine, profile);
  EXPECT_FALSE(window->MachineTools().SaveJob()->isEnabled()) << "nothing built yet";
  window->findChild<QPushButton*>(QStringLiteral("Command7"))->click();
  shapes::WaitForBuild(*window);
  ASSERT_TRUE(messages.shown.empty()) << messages.shown[0].text.toStdString();
  // 8 / 0.05 = 160 layers. The count follows from the machine's layer height and no longer from
  // the resolution box.
  EXPECT_EQ(window->Layers().Layers().LayerCount(), 160) << "8 mm in 0.05 mm layers";
  EXPECT_TRUE(window->StatusText().startsWith(
      QStringLiteral("В натуральную величину: экран 400 × 300, пиксель 0.035 × 0.04 мм, слой 0.05 мм")))
      << window->StatusText().toStdString();

  const std::string folder = shapes::FreshFolder("window-job");
  saveDialog.zipFile = QString::fromStdString(folder + "/job.zip");
  QSignalSpy ended(&window->MachineTools(), &MachineActions::JobSaveEnded);
  window->MachineTools().SaveJob()->trigger();
  // The progress exists as soon as trigger() returns, which shows that the save has started and
  // was not refused.
  ASSERT_NE(window->MachineTools().JobSaveProgress(), nullptr);
  ASSERT_TRUE(ended.wait(60000));
  ASSERT_TRUE(ended.front().front().toBool());

  const std::string toolFolder = shapes::FreshFolder("tool-job");
  // The tool gets the same profile file and the untouched model, with turn-x standing for the
  // click on Command13.
  RunTool({"-q", "--machine", profile, "-t", "turn-x", "-o", QString::fromStdString(toolFolder + "/job.zip"),
           QString::fromStdString(model)});
  const shapes::ZipRead ours = shapes::ReadZip(folder + "/job.zip");
  const shapes::ZipRead tools = shapes::ReadZip(toolFolder + "/job.zip");
  ASSERT_TRUE(ours.ok) << ours.message;
  ASSERT_TRUE(tools.ok) << tools.message;
  // Equal counts come first, since the loop uses one index for both archives. Comparing the names
  // position by position also checks that the entries stand in the same order.
  ASSERT_EQ(ours.entries.size(), tools.entries.size());
  for (std::size_t i = 0; i < ours.entries.size(); ++i) {
    const shapes::ZipEntry& entry = ours.entries[i];
    SCOPED_TRACE(entry.name);
    ASSERT_EQ(entry.name, tools.entries[i].name);
    EXPECT_EQ(entry.stored, tools.entries[i].stored);
    // The images and other entries must match byte for byte. config.ini holds the time it was
    // made, so it is compared by its keys instead. The bytes are compared inside EXPECT_TRUE,
    // which keeps a mismatch from printing whole images.
    if (entry.name != "config.ini") {
      EXPECT_TRUE(entry.bytes == tools.entries[i].bytes);
      continue;
    }
    auto ourKeys = shapes::IniValues(entry.bytes);
    auto toolKeys = shapes::IniValues(tools.entries[i].bytes);
    // The two archives are made at different moments, so this key is taken out of both maps; the
    // other keys and their values must agree.
    ourKeys.erase("fileCreationTimestamp");
    toolKeys.erase("fileCreationTimestamp");
    EXPECT_EQ(ourKeys, toolKeys);
  }

  // A cancelled save leaves no file.
  const std::string cancelled = shapes::FreshFolder("cancelled-job");
  saveDialog.zipFile = QString::fromStdString(cancelled + "/job.zip");
  // The build is still in the session, so a second job can be saved without building again.
  window->MachineTools().SaveJob()->trigger();
  ASSERT_NE(window->MachineTools().JobSaveProgress(), nullptr);
  window->MachineTools().JobSaveProgress()->Cancel();
  // Checked directly after Cancel() with no wait between, so neither the archive nor a temporary
  // may be left by the time it returns.
  EXPECT_TRUE(shapes::FileNames(cancelled).empty());
}

}  // namespace
}  // namespace stlprep
