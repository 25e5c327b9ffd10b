// Replaying steps from the table as read gives, bit for bit, the table,
// extents, sizes and pictures of the same steps done by hand one by one, as
// the window's buttons do them, also for a fit at a machine's true size,
// whose sizes the turn about X takes its offset from.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "model/FitZone.h"
#include "model/Resolution.h"
#include "model/StlReader.h"
#include "model/Workspace.h"
#include "preview/ModelPreview.h"
#include "preview/StepReplay.h"
#include "support/Machines.h"
#include "support/Shapes.h"
#include "support/WindowSurfaces.h"

namespace stlprep {
namespace {

struct Session {
  Session(const std::string& model, const std::optional<MachineProfile>& machine) {
    ws->Machine = machine;
    EXPECT_TRUE(ReadStl(*ws, model).Ok());
  }
  // As the window does it: "ОК" before the load and for a resolution step,
  // the fit and the preview after the load and after each mirror or turn.
  void ByHand(const ModelStep& step) {
    switch (step.kind) {
      case StepKind::Resolution:
        EXPECT_TRUE(SetResolution(*ws, step.resolution).Ok());
        ScaleToResolution(*ws, surfaces.pictures);
        break;
      case StepKind::Transform:
        ApplyTransform(*ws, step.transform);
        break;
      case StepKind::Fit:
        if (!loaded) {
          EXPECT_TRUE(SetResolution(*ws, step.resolution).Ok());
        }
        loaded = true;
        FitZone(*ws);
        Show3D(*ws, surfaces.pictures);
        break;
    }
  }
  bool loaded = false;
  std::unique_ptr<Workspace> ws = std::make_unique<Workspace>();
  support::WindowSurfaces surfaces;
};

ModelStep Fit(const char* r) { return {StepKind::Fit, Transform::MirrorX, r}; }
ModelStep Res(const char* r) { return {StepKind::Resolution, Transform::MirrorX, r}; }
ModelStep Do(Transform t, const char* r) { return {StepKind::Transform, t, r}; }

TEST(StepReplay, GivesWhatTheSameStepsGiveByHand) {
  const std::string model = support::TempPath("replay-pyramid.stl");
  support::WriteFile(model, support::BinaryStlBytes(support::MakePyramid(0, 0, 10, 6, 1, 8)));
  const ModelSteps kLists[] = {
      {Fit("200")},
      {Fit("200"), Res("500")},
      {Fit("200"), Res("500"), Do(Transform::TurnX, "500"), Fit("500")},
      {Fit("37.5"), Do(Transform::TurnY, "37.5"), Fit("37.5"), Do(Transform::MirrorZ, "37.5"), Fit("37.5"),
       Res("80")},
      {Fit("60"), Do(Transform::TurnX, "60"), Fit("60"), Do(Transform::TurnX, "60"), Fit("60"),
       Do(Transform::TurnZ, "60"), Fit("60")},
  };
  for (const std::optional<MachineProfile>& machine :
       {std::optional<MachineProfile>{},
        std::optional<MachineProfile>{support::TestMachine(800, 600, 0.05)}}) {
    for (const ModelSteps& steps : kLists) {
      SCOPED_TRACE(::testing::Message() << (machine ? "true size, " : "") << steps.size() << " steps");
      Session byHand(model, machine);
      for (const ModelStep& step : steps) byHand.ByHand(step);
      Session replayed(model, machine);
      ReplaySteps(*replayed.ws, replayed.surfaces.pictures, steps);

      const Workspace& a = *replayed.ws;
      const Workspace& b = *byHand.ws;
      const auto values = static_cast<std::size_t>(a.FacetCount) * 9;
      ASSERT_EQ(a.FacetCount, b.FacetCount);
      EXPECT_EQ(std::memcmp(a.FacetVertices(1), b.FacetVertices(1), values * sizeof(float)), 0);
      EXPECT_EQ(std::tie(a.MaxX, a.MaxY, a.MaxZ, a.Span, a.ResX, a.ResY, a.ResZ),
                std::tie(b.MaxX, b.MaxY, b.MaxZ, b.Span, b.ResX, b.ResY, b.ResZ));
      EXPECT_EQ(std::tie(a.CellMmX, a.CellMmY, a.CellMmZ), std::tie(b.CellMmX, b.CellMmY, b.CellMmZ));
      EXPECT_EQ(replayed.surfaces.picture1.Pixels(), byHand.surfaces.picture1.Pixels());
      EXPECT_EQ(replayed.surfaces.picture3.Pixels(), byHand.surfaces.picture3.Pixels());
    }
  }
}

}  // namespace
}  // namespace stlprep
