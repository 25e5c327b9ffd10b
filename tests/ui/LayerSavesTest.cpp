// Saving from the window: all layers as the tool's own folder, over an
// earlier save, cancelled or refused, a failed write told in Russian alone,
// and the shown layer or a picture on its own.
#include <gtest/gtest.h>

#include <QAction>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <set>
#include <string>

#include "LayerBrowserFixture.h"
#include "output/FolderListing.h"
#include "output/PngFile.h"
#include "preview/Pictures.h"
#include "slicing/LayerStore.h"
#include "support/FullDisk.h"
#include "support/OneLanguage.h"
#include "support/Shapes.h"
#include "ui/LayerActions.h"
#include "ui/LayerBrowser.h"
#include "ui/MainWindow.h"
#include "ui/SaveProgress.h"

namespace stlprep {
namespace {

namespace shapes = stlprep::support;
using shapes::FileNames;
using shapes::FreshFolder;
using shapes::LayerBrowserTest;
using shapes::ReadWholeFile;
using shapes::StandingAndFloatingBlocks;

// "Сохранить все слои…" gives, file for file, what the tool writes with
// -o DIR --views --islands for the same file, resolution and transforms.
TEST_F(LayerBrowserTest, SavedFolderIsTheToolsFolder) {
  const std::string path = OpenModel("inspect-save.stl", StandingAndFloatingBlocks(), "30");
  // The order of the two clicks matters: the tool is given turn-z and then mirror-y below, and
  // summary.json lists the transforms in that same order.
  Find<QPushButton>("Command15")->click();  // turn about Z
  Find<QPushButton>("Command11")->click();  // mirror in Y
  Build();
  saveDialog.folder = QString::fromStdString(FreshFolder("inspect-save-window"));
  // The spy is attached before the save is triggered and waits on the event loop, because the
  // folder save ends some time after trigger() has returned. The signal's first argument tells
  // whether the save succeeded.
  QSignalSpy ended(&window->LayerTools(), &LayerActions::FolderSaveEnded);
  window->LayerTools().SaveAllLayers()->trigger();
  ASSERT_TRUE(ended.wait(20000));
  EXPECT_TRUE(ended.front().front().toBool());
  EXPECT_TRUE(messages.shown.empty());

  const std::string toolFolder = FreshFolder("inspect-save-tool");
  QProcess tool;
  // The resolution 30 and the two -t options repeat what was done in the window. A change to one
  // side has to be made on the other too, or the folders differ for a reason that has nothing to
  // do with saving.
  tool.start(QStringLiteral(STLPREP_SLICE_PATH),
             {QStringLiteral("-q"), QStringLiteral("-r"), QStringLiteral("30"), QStringLiteral("-t"),
              QStringLiteral("turn-z"), QStringLiteral("-t"), QStringLiteral("mirror-y"),
              QStringLiteral("-o"), QString::fromStdString(toolFolder), QStringLiteral("--views"),
              QStringLiteral("--islands"), QString::fromStdString(path)});
  ASSERT_TRUE(tool.waitForFinished(60000));
  ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();

  const std::string windowFolder = saveDialog.folder.toStdString();
  const std::set<std::string> names = FileNames(toolFolder);
  // The loop below runs over the tool's names alone, so a surplus file in the window's folder
  // would go unnoticed there; comparing the two sets of names catches it.
  EXPECT_EQ(FileNames(windowFolder), names);
  // Two folders that lack the same files would still compare equal. One name each for the islands,
  // the views and the summary shows that the tool's options took effect.
  EXPECT_TRUE(names.contains("islands-0001.png") && names.contains("stack.png") &&
              names.contains("summary.json"));
  for (const std::string& name : names) {
    EXPECT_EQ(ReadWholeFile(windowFolder + "/" + name), ReadWholeFile(toolFolder + "/" + name)) << name;
  }
  // Equal bytes would also result if both sides left the transforms out, so the window's summary
  // is searched for them by name.
  EXPECT_NE(ReadWholeFile(windowFolder + "/summary.json").find("\"transforms\": [\"turn-z\", \"mirror-y\"]"),
            std::string::npos);
}

// A save over an earlier, larger one leaves exactly its own files of the
// tool's names beside the user's: the earlier save's later layers go.
TEST_F(LayerBrowserTest, ASmallerSaveRemovesTheEarlierSavesFiles) {
  QSignalSpy ended(&window->LayerTools(), &LayerActions::FolderSaveEnded);
  // Saves the layers now in the session into the given folder and waits for the end. takeFirst()
  // removes the signal it has read, so the next call reads its own result and not an earlier one.
  // A failed ASSERT leaves the lambda alone, and the test goes on after it.
  const auto saveInto = [&](const std::string& folder) {
    saveDialog.folder = QString::fromStdString(folder);
    window->LayerTools().SaveAllLayers()->trigger();
    ASSERT_TRUE(ended.wait(20000));
    EXPECT_TRUE(ended.takeFirst().front().toBool());
  };
  const std::string folder = FreshFolder("inspect-smaller");
  OpenModel("inspect-smaller.stl", StandingAndFloatingBlocks(), "30");
  Build();
  saveInto(folder);
  shapes::WriteFile(folder + "/notes.txt", "the user's");
  // Proves that the first save reached layer 30. Without that file the later save at resolution 12
  // would have nothing left over to remove, and the comparison at the end would prove little.
  ASSERT_TRUE(FileNames(folder).contains("layer-0030.png"));
  OpenModel("inspect-smaller.stl", StandingAndFloatingBlocks(), "12");
  Build();
  saveInto(folder);
  // The same built layers are saved once more into an empty folder, which gives the exact set of
  // files that a save at resolution 12 makes. The reused folder may differ from it by the user's
  // notes.txt and by nothing else.
  const std::string alone = FreshFolder("inspect-smaller-alone");
  saveInto(alone);
  EXPECT_EQ(shapes::DifferingFiles(folder, alone), std::set<std::string>{"notes.txt"});
  EXPECT_EQ(ReadWholeFile(folder + "/notes.txt"), "the user's");
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(LayerBrowserTest, ACancelledSaveLeavesNothing) {
  OpenModel("inspect-cancel.stl", shapes::MakeBox({0, 0, 0}, {10, 10, 10}), "60");
  Build();
  const std::string folder = FreshFolder("inspect-cancel");
  // The older file bears a name that this save would write itself. Finding its old bytes after the
  // cancel shows that finished layers do not replace existing files while the save is still under
  // way.
  shapes::WriteFile(folder + "/layer-0001.png", "an older file");
  saveDialog.folder = QString::fromStdString(folder);
  QSignalSpy ended(&window->LayerTools(), &LayerActions::FolderSaveEnded);
  window->LayerTools().SaveAllLayers()->trigger();
  SaveProgress* progress = window->LayerTools().FolderSaveProgress();
  ASSERT_NE(progress, nullptr);
  // Waiting for three steps puts the cancel in the middle of the work, not before its start.
  // Resolution 60 leaves plenty of steps to come after the third.
  EXPECT_TRUE(QTest::qWaitFor([&] { return progress->StepsDone() >= 3; }, 20000));
  progress->Cancel();
  // The end may be signalled inside Cancel() or on a later turn of the event loop.
  // QSignalSpy::wait() notices just the signals that arrive during the wait, so the count is
  // looked at first; otherwise an end already signalled would run into the timeout.
  ASSERT_TRUE(ended.count() == 1 || ended.wait(5000));
  EXPECT_FALSE(ended.front().front().toBool());
  EXPECT_EQ(FileNames(folder), std::set<std::string>{"layer-0001.png"}) << "nothing new, no staging left";
  EXPECT_EQ(ReadWholeFile(folder + "/layer-0001.png"), "an older file");
  EXPECT_TRUE(messages.shown.empty()) << "a cancel is no error";
  EXPECT_TRUE(window->LayerTools().SaveAllLayers()->isEnabled()) << "a new save can start";
}

TEST_F(LayerBrowserTest, AnUnwritableFolderGetsAMessageAndLosesNothing) {
  OpenModel("inspect-refused.stl", shapes::MakeBox({0, 0, 0}, {10, 10, 10}), "20");
  Build();
  const std::string folder = FreshFolder("inspect-refused");
  // A path that leads through a plain file cannot be created whatever rights the user has, so the
  // refusal does not depend on the account that runs the test.
  shapes::WriteFile(folder + "/plain", "a file");
  saveDialog.folder = QString::fromStdString(folder + "/plain/out");
  window->LayerTools().SaveAllLayers()->trigger();
  // There is no wait before this check: the refusal has to be told by the time trigger() returns.
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].title, QStringLiteral("Сохранить все слои"));
  EXPECT_EQ(messages.shown[0].text,
            QStringLiteral("«%1/plain/out»: не удалось создать папку: часть пути не является папкой")
                .arg(folder.c_str()));
  EXPECT_EQ(FileNames(folder), std::set<std::string>{"plain"});
  EXPECT_EQ(ReadWholeFile(folder + "/plain"), "a file");

  // Saving a single layer takes the dialog's file instead of its folder, and has its own title and
  // wording: a file that could not be created, not a folder.
  saveDialog.file = QString::fromStdString(folder + "/plain/layer.png");
  window->LayerTools().SaveLayer()->trigger();
  ASSERT_EQ(messages.shown.size(), 2u);
  EXPECT_EQ(messages.shown.back().title, QStringLiteral("Сохранить слой"));
  EXPECT_EQ(messages.shown.back().text,
            QStringLiteral("«%1/plain/layer.png»: не удалось создать файл: часть пути не является папкой")
                .arg(folder.c_str()));
}

// A write that fails midway is told in Russian alone, naming the file as the
// user chose it and never its temporary, for a single file and a folder.
TEST_F(LayerBrowserTest, AFailedWriteIsToldInRussianAlone) {
  OpenModel("inspect-full.stl", shapes::MakeBox({0, 0, 0}, {10, 10, 10}), "20");
  Build();
  const std::string folder = FreshFolder("inspect-full");
  saveDialog.file = QString::fromStdString(folder + "/layer.png");
  saveDialog.folder = QString::fromStdString(folder + "/all");
  QSignalSpy ended(&window->LayerTools(), &LayerActions::FolderSaveEnded);
  {
    // The block bounds the time in which writes fail. The wait for the folder save stays inside
    // it, since that save goes on after trigger() and would otherwise find the disk writable
    // again.
    shapes::FullDisk full;
    window->LayerTools().SaveLayer()->trigger();
    window->LayerTools().SavePicture(0);
    window->LayerTools().SaveAllLayers()->trigger();
    ASSERT_TRUE(ended.count() == 1 || ended.wait(5000));
  }
  // One message for each of the three saves, in the order they were triggered. The folder save
  // reports its first failed file and stops, so it does not add a message per layer.
  ASSERT_EQ(messages.shown.size(), 3u);
  const QString tooLarge = QStringLiteral(": не удалось записать файл: файл слишком велик");
  EXPECT_EQ(messages.shown[0].text, QStringLiteral("«%1/layer.png»").arg(folder.c_str()) + tooLarge);
  EXPECT_EQ(messages.shown[1].text, QStringLiteral("«%1/layer.png»").arg(folder.c_str()) + tooLarge)
      << "the picture goes where the dialog says too";
  EXPECT_EQ(messages.shown[2].text, QStringLiteral("«%1/all/layer-0001.png»").arg(folder.c_str()) + tooLarge)
      << "named where it was to appear, not in the staging folder";
  for (const auto& shown : messages.shown) EXPECT_EQ(support::EnglishWordIn(shown.text.toStdString()), "");
  // The folder the user chose has been created and stays, but it is empty, and neither single save
  // leaves a partial or temporary file beside it.
  EXPECT_EQ(FileNames(folder), std::set<std::string>{"all"});
  EXPECT_EQ(FileNames(folder + "/all"), std::set<std::string>{});
}

// The shown layer saved alone is the tool's layer image; a picture is saved
// as its surface's pixels.
TEST_F(LayerBrowserTest, SavesTheShownLayerAndAPicture) {
  OpenModel("inspect-one.stl", shapes::MakePyramid(0, 0, 10, 6, 0, 8), "24");
  Build();
  LayerBrowser& browser = Browser();
  // The browser stands on the newest layer after a build, so a layer in the middle is chosen to
  // show that the save takes the shown one. Its number, padded to four digits, makes the suggested
  // name.
  browser.ShowLayer(4);
  const std::string folder = FreshFolder("inspect-one");
  saveDialog.file = QString::fromStdString(folder + "/fourth.png");
  window->LayerTools().SaveLayer()->trigger();
  // The suggestion is recorded apart from the answer: the dialog is offered layer-0004.png and
  // answers fourth.png, and the file must appear under the answer.
  EXPECT_EQ(saveDialog.suggested, QStringLiteral("layer-0004.png"));
  const shapes::PngFile png = shapes::ReadPng(folder + "/fourth.png");
  ASSERT_TRUE(png.ok) << png.message;
  const LayerRuns& runs = window->Layers().Layers().Layer(4).runs;
  ASSERT_EQ(png.width, runs.Columns());
  for (int y = 0; y < png.height; ++y) {
    for (int x = 0; x < png.width; ++x) {
      // The image has one byte per pixel, row after row in the order of the layer's own rows. In
      // an image 24 wide, cell (2, 1) would be byte 1 * 24 + 2 = 26, which is 255 for a filled
      // cell and 0 for an empty one.
      ASSERT_EQ(png.bytes[static_cast<std::size_t>(y * png.width + x)], runs.Cell(x, y) ? 255 : 0)
          << x << ", " << y;
    }
  }

  saveDialog.file = QString::fromStdString(folder + "/pile.png");
  // Pictures are counted from 0, so index 3 is the one whose size is kPicture4Size. It has three
  // channels, where the layer image above has one.
  window->LayerTools().SavePicture(3);
  EXPECT_EQ(saveDialog.suggested, QStringLiteral("stack.png"));
  const shapes::PngFile pile = shapes::ReadPng(folder + "/pile.png");
  ASSERT_TRUE(pile.ok) << pile.message;
  EXPECT_EQ(pile.width, kPicture4Size.width);
  EXPECT_EQ(pile.channels, 3);
}

}  // namespace
}  // namespace stlprep
