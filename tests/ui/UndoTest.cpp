// Undo and redo in the main window: after any sequence of mirrors, turns,
// resolutions, Ctrl+Z and Ctrl+Shift+Z (or Ctrl+Y), the window holds the
// table, pictures and steps that the remaining steps give done by hand from
// the load, and builds the same layers; the buttons' tips say which way the
// transforms really go.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cstring>
#include <map>
#include <memory>

#include "BuildWait.h"
#include "GivenPathDialog.h"
#include "RecordedMessages.h"
#include "RecordingPort.h"
#include "model/Transforms.h"
#include "model/Workspace.h"
#include "output/SummaryJson.h"
#include "support/Shapes.h"
#include "ui/MainWindow.h"
#include "ui/SurfaceView.h"

namespace stlprep {
namespace {

namespace shapes = stlprep::support;

// Maps each action name to the object name of its button. Session::Do looks here first, and the
// keys are the names the test cases use.
const std::map<std::string, const char*> kTransformButtons = {
    {"mirror-x", "Command10"}, {"mirror-y", "Command11"}, {"mirror-z", "Command12"},
    {"turn-x", "Command13"},   {"turn-y", "Command14"},   {"turn-z", "Command15"}};

// A window with the model opened at R = 30 that takes what a user does:
// "turn-x" ... clicks a button, "undo", "redo" and "redo-y" press Ctrl+Z,
// Ctrl+Shift+Z and Ctrl+Y, and a number is typed into the resolution box
// and confirmed with Enter.
struct Session {
  // Both windows of a comparison start here, so they share the same load and differ only in the
  // actions that follow.
  explicit Session(const std::string& model) {
    window->show();
    // The resolution is confirmed before the model is opened, so that the load already works at 30
    // and no later resolution step is needed for it.
    Type("30");
    EXPECT_TRUE(window->OpenModel(QString::fromStdString(model)));
  }
  // Setting the text alone is not a confirmation; the Enter key is what makes the window take the
  // value.
  void Type(const std::string& resolution) {
    auto* text1 = window->findChild<QLineEdit*>(QStringLiteral("Text1"));
    text1->setText(QString::fromStdString(resolution));
    QTest::keyClick(text1, Qt::Key_Return);
  }
  void Press(QKeyCombination keys) {
    QApplication::setActiveWindow(window.get());
    // Shortcuts depend on the window being active. A failed ASSERT here leaves only Press, so the
    // key is not sent but the test goes on and is marked failed.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), keys.key(), keys.keyboardModifiers());
  }
  void Do(const std::string& action) {
    if (const auto button = kTransformButtons.find(action); button != kTransformButtons.end()) {
      window->findChild<QPushButton*>(QString::fromLatin1(button->second))->click();
    } else if (action == "undo") {
      Press(Qt::CTRL | Qt::Key_Z);
    } else if (action == "redo") {
      Press(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
    } else if (action == "redo-y") {
      Press(Qt::CTRL | Qt::Key_Y);
    } else {
      // Whatever is not a known action is typed as a resolution, such as "22.5". A misspelt action
      // name would end up in the box too.
      Type(action);
    }
  }
  void Build() {
    window->findChild<QPushButton*>(QStringLiteral("Command7"))->click();
    shapes::WaitForBuild(*window);
  }
  std::vector<std::uint32_t> PicturePixels(const char* name) const {
    return window->findChild<SurfaceView*>(QString::fromLatin1(name))->Surface().Pixels();
  }

  shapes::RecordingPort port;
  shapes::GivenPathDialog dialog;
  shapes::RecordedMessages messages;
  // Declared last because it is built from the three members above: they exist before the window
  // is made and outlive it on destruction.
  std::unique_ptr<MainWindow> window = std::make_unique<MainWindow>(&port, dialog, messages);
};

bool SameFloats(const float* a, const float* b, std::size_t count) {
  return std::memcmp(a, b, count * sizeof(float)) == 0;
}

void ExpectSameModel(const Session& undone, const Session& byHand) {
  const Workspace& a = undone.window->Session();
  const Workspace& b = byHand.window->Session();
  // Equal counts come first, since the float comparisons below use one count for both tables.
  ASSERT_EQ(a.FacetCount, b.FacetCount);
  const auto facets = static_cast<std::size_t>(a.FacetCount);
  // Facets are numbered from 1 and lie one after another, with nine vertex floats and three normal
  // floats each. For 12 facets this compares 108 and 36 floats.
  EXPECT_TRUE(SameFloats(a.FacetVertices(1), b.FacetVertices(1), facets * 9)) << "vertices bit for bit";
  EXPECT_TRUE(SameFloats(a.FacetNormals(1), b.FacetNormals(1), facets * 3)) << "normals bit for bit";
  EXPECT_EQ(std::tie(a.MaxX, a.MaxY, a.MaxZ, a.Span, a.ResX),
            std::tie(b.MaxX, b.MaxY, b.MaxZ, b.Span, b.ResX));
  EXPECT_EQ(std::tie(a.CellMmX, a.CellMmY, a.CellMmZ, a.SizeMmX, a.SizeMmY, a.SizeMmZ),
            std::tie(b.CellMmX, b.CellMmY, b.CellMmZ, b.SizeMmX, b.SizeMmY, b.SizeMmZ));
  for (const char* picture : {"Picture1", "Picture2", "Picture3", "Picture4"}) {
    EXPECT_EQ(undone.PicturePixels(picture), byHand.PicturePixels(picture)) << picture;
  }
  // A step taken back must be gone from the list, not just without effect on the table.
  EXPECT_EQ(undone.window->History().Steps(), byHand.window->History().Steps());
  EXPECT_EQ(undone.window->Layers().Model().fileUnitsPerCell,
            byHand.window->Layers().Model().fileUnitsPerCell);
}

// Both sessions must have been built before this is called.
void ExpectSameLayers(const Session& undone, const Session& byHand) {
  const LayerStore& a = undone.window->Layers().Layers();
  const LayerStore& b = byHand.window->Layers().Layers();
  ASSERT_EQ(a.LayerCount(), b.LayerCount());
  // Two empty stacks would agree on everything below, so at least one layer is required.
  ASSERT_GT(a.LayerCount(), 0);
  for (int z = 1; z <= a.LayerCount(); ++z) {
    const LayerRuns& runsA = a.Layer(z).runs;
    const LayerRuns& runsB = b.Layer(z).runs;
    ASSERT_EQ(runsA.Count(), runsB.Count()) << z;
    for (int y = 0; y < runsA.Rows(); ++y) {
      for (int x = 0; x < runsA.Columns(); ++x)
        ASSERT_EQ(runsA.Cell(x, y), runsB.Cell(x, y)) << x << ", " << y;
    }
  }
  // Comparing the JSON text covers whatever the summary writes, the recorded steps included.
  EXPECT_EQ(SummaryJson(undone.window->Layers().Summary()), SummaryJson(byHand.window->Layers().Summary()));
  // ExpectSameModel compared these pictures before the build; here they are compared again as the
  // build left them.
  for (const char* picture : {"Picture2", "Picture4"}) {
    EXPECT_EQ(undone.PicturePixels(picture), byHand.PicturePixels(picture)) << picture << " after the build";
  }
}

// A model with no symmetry, so that every mirror and turn shows.
std::string LopsidedPyramid() {
  const std::string model = shapes::TempPath("undo-pyramid.stl");
  shapes::WriteFile(model, shapes::BinaryStlBytes(shapes::MakePyramid(0, 0, 10, 6, 1, 8)));
  return model;
}

TEST(Undo, GivesWhatTheRemainingStepsGiveDoneByHand) {
  const std::string model = LopsidedPyramid();
  // Undo takes back the latest transform and leaves resolutions alone: "turn-x", "45", "undo"
  // equals just "45". A resolution set after an undo keeps the redo, so "turn-z", "undo", "45",
  // "redo" equals "45", "turn-z". A new transform drops it, so "turn-y", "undo", "turn-x", "redo"
  // equals "turn-x". Surplus undos and redos do nothing.
  const struct {
    std::vector<std::string> done;
    std::vector<std::string> byHand;
  } kCases[] = {
      {{"turn-x", "undo"}, {}},
      {{"turn-x", "mirror-y", "undo"}, {"turn-x"}},
      {{"turn-x", "mirror-y", "undo", "undo", "redo"}, {"turn-x"}},
      {{"turn-x", "turn-x", "turn-y", "undo", "redo-y"}, {"turn-x", "turn-x", "turn-y"}},
      {{"45", "turn-x", "undo"}, {"45"}},
      {{"turn-x", "45", "undo"}, {"45"}},
      {{"45", "turn-x", "22.5", "mirror-z", "undo"}, {"45", "turn-x", "22.5"}},
      {{"turn-z", "undo", "45", "redo"}, {"45", "turn-z"}},
      {{"mirror-z", "undo", "undo", "redo", "redo"}, {"mirror-z"}},
      {{"turn-y", "undo", "turn-x", "redo"}, {"turn-x"}},
  };
  for (const auto& testCase : kCases) {
    SCOPED_TRACE(::testing::PrintToString(testCase.done));
    // Names the failing case by its list of actions, as the cases have no titles.
    Session undone(model);
    for (const std::string& action : testCase.done) undone.Do(action);
    Session byHand(model);
    for (const std::string& action : testCase.byHand) byHand.Do(action);
    // The models are compared before either window builds, so a difference here comes from the
    // steps and not from slicing.
    ExpectSameModel(undone, byHand);
    undone.Build();
    byHand.Build();
    ExpectSameLayers(undone, byHand);
    EXPECT_TRUE(undone.messages.shown.empty());
  }
}

TEST(Undo, TakesBackTheKeptLayersAsAnyTransformDoes) {
  const std::string model = shapes::TempPath("undo-layers.stl");
  shapes::WriteFile(model, shapes::BinaryStlBytes(shapes::MakeBox({0, 0, 0}, {10, 6, 4})));
  Session session(model);
  // The turn gives the undo something to take back, and it comes before the build so that the
  // layers belong to the turned model.
  session.Do("turn-y");
  session.Build();
  ASSERT_TRUE(session.window->Layers().Complete());
  session.Do("undo");
  EXPECT_EQ(session.window->Layers().Layers().LayerCount(), 0);
  // The step that remains is the one the load itself recorded; undo does not go past it.
  EXPECT_EQ(session.window->History().Steps().size(), 1u);
  EXPECT_TRUE(session.window->Layers().Model().transforms.empty());
}

// Where a unit axis goes under a transform: its normal is turned as the
// vertices are, without the offset.
std::string WhereTheAxisGoes(Transform transform, int axis) {
  auto ws = std::make_unique<Workspace>();
  ws->FacetCount = 1;
  // The normal is the unit vector along the axis, and the other two components are expected to be
  // zero already.
  ws->Facets(1, kNormalRow, axis) = 1;
  ApplyTransform(*ws, transform);
  for (const int to : {kX, kY, kZ}) {
    const float value = ws->Facets(1, kNormalRow, to);
    // The first component that is not exactly zero names the target, which works because a unit
    // axis lands wholly on one axis. A value of -1 at kY gives "−Y". The minus is the typographic
    // sign, which the tips must use too.
    if (value != 0) return std::string(value > 0 ? "+" : "−") + "XYZ"[to - kX];
  }
  // Reached when the transform left no component; no tip is expected to contain it, so the
  // caller's search fails.
  return "?";
}

TEST(ButtonTips, SayWhereTheTransformsTakeTheAxes) {
  Session session(LopsidedPyramid());
  // A mirror changes one axis, so its tip names one; a turn names the two axes it moves and not
  // the one it turns about.
  const struct {
    const char* button;
    Transform transform;
    std::vector<int> axes;  // the axes the tip names the way of
  } kButtons[] = {
      {"Command10", Transform::MirrorX, {kX}},   {"Command11", Transform::MirrorY, {kY}},
      {"Command12", Transform::MirrorZ, {kZ}},   {"Command13", Transform::TurnX, {kZ, kY}},
      {"Command14", Transform::TurnY, {kZ, kX}}, {"Command15", Transform::TurnZ, {kY, kX}},
  };
  for (const auto& button : kButtons) {
    SCOPED_TRACE(button.button);
    const std::string tip =
        session.window->findChild<QPushButton*>(QString::fromLatin1(button.button))->toolTip().toStdString();
    for (const int axis : button.axes) {
      // Builds the wording from the transform's real effect: if +X comes back as "−X", the tip
      // must contain "+X → −X". A change to either the tip or the transform alone fails here.
      const std::string way =
          std::string("+") + "XYZ"[axis - kX] + " → " + WhereTheAxisGoes(button.transform, axis);
      EXPECT_NE(tip.find(way), std::string::npos) << tip << " lacks " << way;
    }
  }
  // These controls do no transform, so a tip only has to exist. The lookup uses QWidget because
  // Text1 is a line edit and the others are buttons.
  for (const char* control : {"Text1", "Command1", "Command9", "Command7", "Command8"}) {
    EXPECT_FALSE(session.window->findChild<QWidget*>(QString::fromLatin1(control))->toolTip().isEmpty())
        << control;
  }
}

}  // namespace
}  // namespace stlprep
