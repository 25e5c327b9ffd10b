// Models reaching frmMain: opened through the dialog, cancelled, refused or
// dropped on the window, and the axis buttons, each drawn as the core alone
// draws it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <string>

#include "MainWindowFixture.h"
#include "model/FitZone.h"
#include "model/StlReader.h"
#include "model/Transforms.h"
#include "model/Workspace.h"
#include "preview/ModelPreview.h"
#include "support/Shapes.h"

namespace {

using stlprep::support::CoreSession;
using stlprep::support::kProbe;
using stlprep::support::LopsidedPyramid;
using stlprep::support::PicturePixels;
using MainWindow = stlprep::support::MainWindowFixture;
namespace shapes = stlprep::support;
using stlprep::Transform;
using stlprep::Workspace;

// "Куб" in Windows-1251, as a header written on a Russian desktop would be.
const std::string kCyrillicHeader = "\xCA\xF3\xE1 model";

TEST_F(MainWindow, OpensAFileThroughTheDialog) {
  const std::string path = WriteModel("cube.stl", LopsidedPyramid(), kCyrillicHeader);
  OpenThroughDialog(path);

  EXPECT_EQ(dialog.shown, 1);
  // The core reads the same file at resolution 200, the value the window starts with; another
  // resolution would fit the model to a different size and the pixels would differ.
  const CoreSession core("200", path);
  EXPECT_TRUE(window->StatusText().startsWith(QStringLiteral("Куб model")))
      << window->StatusText().toStdString();
  Workspace scratch;
  // The start of the text was checked against a literal, which proves the Cyrillic decoding. Here
  // the whole line is held against the reader's own, read into a separate workspace so that
  // neither session is touched.
  EXPECT_EQ(window->StatusText(), QString::fromStdString(stlprep::ReadStl(scratch, path).Value().statusText));
  EXPECT_EQ(Ws().FacetCount, static_cast<int>(LopsidedPyramid().size()));
  EXPECT_EQ(Ws().MaxX, core.ws.MaxX);
  // Compared exactly, pixel by pixel on all four pictures, with no tolerance.
  EXPECT_EQ(Pixels(), core.Pixels()) << "fitted and drawn as the core draws it";
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(MainWindow, CancelledDialogChangesNothing) {
  OpenThroughDialog(WriteModel("kept.stl", LopsidedPyramid()));
  const QString status = window->StatusText();
  const PicturePixels drawn = Pixels();
  // An empty path makes the given dialog answer as a cancelled one. It still counts as shown,
  // hence two with the opening above.
  OpenThroughDialog("");
  EXPECT_EQ(dialog.shown, 2);
  EXPECT_EQ(window->StatusText(), status);
  EXPECT_EQ(Pixels(), drawn);
  EXPECT_TRUE(messages.shown.empty()) << "cancelling is no error";
}

TEST_F(MainWindow, RefusedFileLeavesEverythingAsItWas) {
  // A good model goes in first, so that there is a status line, a drawing and a size for the
  // refused file to spoil.
  OpenThroughDialog(WriteModel("good.stl", LopsidedPyramid()));
  const QString status = window->StatusText();
  const PicturePixels drawn = Pixels();
  const int facetCount = Ws().FacetCount;
  const double maxX = Ws().MaxX, maxY = Ws().MaxY, maxZ = Ws().MaxZ;

  const std::string shortFile = shapes::TempPath("short.stl");
  // A binary STL file has an 80-byte header, a 4-byte count and 50 bytes for each facet. Cut to
  // 100 bytes, it keeps the header and the count but only 16 bytes of the first facet, so reading
  // fails after the count was accepted.
  shapes::WriteFile(shortFile, shapes::BinaryStlBytes(LopsidedPyramid()).substr(0, 100));
  OpenThroughDialog(shortFile);

  ASSERT_EQ(messages.shown.size(), 1u);
  Workspace scratch;
  // The same file read by the core gives the expected message. Why() is used only once the read is
  // known to have failed.
  const stlprep::StlReadResult read = stlprep::ReadStl(scratch, shortFile);
  ASSERT_FALSE(read.Ok());
  EXPECT_EQ(messages.shown[0].text, QString::fromStdString(read.Why().russian))
      << "the Russian message, whole";
  // The comparison above would hold for whatever the reader says; this one fixes the wording and
  // the file's path at its start.
  EXPECT_TRUE(messages.shown[0].text.startsWith(
      QStringLiteral("«%1»: файл обрывается на грани").arg(shortFile.c_str())))
      << messages.shown[0].text.toStdString();
  EXPECT_EQ(window->StatusText(), status);
  EXPECT_EQ(Pixels(), drawn);
  // The pictures could stay the same while the model behind them changed, so the facet count and
  // the three sizes are checked as well.
  EXPECT_EQ(Ws().FacetCount, facetCount);
  EXPECT_EQ(Ws().MaxX, maxX);
  EXPECT_EQ(Ws().MaxY, maxY);
  EXPECT_EQ(Ws().MaxZ, maxZ);
}

TEST_F(MainWindow, MirrorWithNoModelRedrawsAllFour) {
  // A mark on each picture that the core's surfaces never had: a view left uncleared would keep it
  // and differ.
  for (int i = 0; i < 4; ++i) Picture(i).PSet(1, 1, kProbe);
  Click("Command10");
  const CoreSession core("200", "");
  EXPECT_EQ(Pixels(), core.Pixels()) << "every view cleared and drawn again";
}

TEST_F(MainWindow, EachAxisButtonTransformsRefitsAndRedraws) {
  const std::string path = WriteModel("axes.stl", LopsidedPyramid());
  const struct {
    const char* button;
    Transform transform;
  } kButtons[] = {{"Command10", Transform::MirrorX}, {"Command11", Transform::MirrorY},
                  {"Command12", Transform::MirrorZ}, {"Command13", Transform::TurnX},
                  {"Command14", Transform::TurnY},   {"Command15", Transform::TurnZ}};
  for (const auto& b : kButtons) {
    SCOPED_TRACE(b.button);
    // The file is opened again for each button, so each transform starts from the untouched model
    // and they do not pile up.
    OpenThroughDialog(path);
    Click(b.button);
    CoreSession core("200", path);
    // The core session has already fitted and drawn the model as read. The order from here
    // matters: the transform changes the facets, the fit then places the result in the zone, and
    // only then is it drawn.
    stlprep::ApplyTransform(core.ws, b.transform);
    stlprep::FitZone(core.ws);
    stlprep::Show3D(core.ws, core.pictures);
    EXPECT_EQ(Pixels(), core.Pixels());
    // Coordinates of one vertex are compared too, as the pixels alone round away small
    // differences.
    EXPECT_EQ(Ws().Facets(1, 1, stlprep::kX), core.ws.Facets(1, 1, stlprep::kX));
    EXPECT_EQ(Ws().Facets(1, 1, stlprep::kZ), core.ws.Facets(1, 1, stlprep::kZ));
  }
}

TEST_F(MainWindow, DroppedStlFileOpens) {
  // The extension is in capitals on purpose: a drop must not depend on the case of the file name.
  const std::string path = WriteModel("dropped.STL", LopsidedPyramid(), kCyrillicHeader);
  const std::string text = shapes::TempPath("notes.txt");
  shapes::WriteFile(text, "not a model");

  QMimeData notModel;
  notModel.setUrls({QUrl::fromLocalFile(QString::fromStdString(text))});
  // The events hold only a pointer to the mime data, so each QMimeData object is declared before
  // the events that use it and outlives them.
  QDragEnterEvent refused(QPoint(100, 100), Qt::CopyAction, &notModel, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(window.get(), &refused);
  EXPECT_FALSE(refused.isAccepted());

  QMimeData model;
  model.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
  QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &model, Qt::LeftButton, Qt::NoModifier);
  // Entering comes before the drop, as in a real drag, where a window that refuses the entry gets
  // no drop.
  QCoreApplication::sendEvent(window.get(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &model, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(window.get(), &drop);

  EXPECT_EQ(dialog.shown, 0) << "a dropped file needs no dialog";
  EXPECT_TRUE(window->StatusText().startsWith(QStringLiteral("Куб model")));
  // Same pixels as a file read by the core at the starting resolution, so a drop ends in the same
  // fit and drawing as the dialog does.
  EXPECT_EQ(Pixels(), CoreSession("200", path).Pixels());
}

}  // namespace
