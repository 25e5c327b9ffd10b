// The step list: what each change adds, how a resolution without a refit is
// merged, what taking back the last transform leaves, and which lists can be
// replayed.
#include <gtest/gtest.h>

#include "model/ModelSteps.h"

namespace stlprep {
namespace {

// A fit has no transform of its own, so MirrorX merely fills the field. Fits and resolutions built
// here use the same filler, which keeps it from making two equal steps differ.
ModelStep Fit(const char* r) { return {StepKind::Fit, Transform::MirrorX, r}; }
ModelStep Res(const char* r) { return {StepKind::Resolution, Transform::MirrorX, r}; }
ModelStep Turn(Transform t, const char* r) { return {StepKind::Transform, t, r}; }

TEST(ModelSteps, TheToolsOptionsAreAFitThenEachTransformAndItsFit) {
  // Every transform adds two steps, itself and a fit, after the opening fit: two transforms make 1
  // + 2 * 2 = 5 steps, all at the one resolution.
  EXPECT_EQ(StepsOf("30", {Transform::TurnX, Transform::MirrorY}),
            (ModelSteps{Fit("30"), Turn(Transform::TurnX, "30"), Fit("30"), Turn(Transform::MirrorY, "30"),
                        Fit("30")}));
  // The same turn twice must come back twice: repeats are kept and not folded together.
  EXPECT_EQ(TransformsOf(StepsOf("30", {Transform::TurnZ, Transform::TurnZ})),
            (std::vector<Transform>{Transform::TurnZ, Transform::TurnZ}));
  for (const ModelStep& step :
       {Fit("1"), Res("2"), Turn(Transform::MirrorZ, "3"), Turn(Transform::TurnY, "4")}) {
    // The name does not carry the resolution, so that is handed over beside it for the round trip.
    EXPECT_EQ(StepOfName(StepName(step), step.resolution), step) << StepName(step);
  }
  EXPECT_FALSE(StepOfName("turn-w", "200"));
}

TEST(ModelSteps, AResolutionWithoutARefitIsOneStepAtMost) {
  const struct {
    const char* name;
    std::vector<const char*> typed;  // "ОК" after the load's fit at 200
    ModelSteps expected;
  } kCases[] = {
      {"the same resolution", {"200"}, {Fit("200")}},
      {"a new one", {"500"}, {Fit("200"), Res("500")}},
      {"the last of several", {"500", "300", "700"}, {Fit("200"), Res("700")}},
      {"back to the fit's", {"500", "200"}, {Fit("200")}},
  };
  for (const auto& testCase : kCases) {
    SCOPED_TRACE(testCase.name);
    // Every case starts from the load's fit at 200, so typing 200 again changes nothing and must
    // add no step.
    ModelSteps steps{Fit("200")};
    // A later resolution replaces the one before it: 500, 300, 700 leaves only 700. With 500 and
    // then 200 the step goes away altogether, since the fit already stands at 200.
    for (const char* r : testCase.typed) AddResolution(steps, r);
    EXPECT_EQ(steps, testCase.expected);
  }
}

TEST(ModelSteps, TakingBackLeavesTheStepsBeforeAndTheResolutionInForce) {
  // The transform goes together with the fit that followed it, and a resolution set later is kept.
  // In the merging case, removing the turn and its fit leaves Fit 200, Res 500, Res 200; the last
  // replaces 500, and as it equals the fit's own it vanishes too, leaving Fit 200.
  const struct {
    const char* name;
    ModelSteps before;
    std::optional<Transform> takenBack;
    ModelSteps after;
  } kCases[] = {
      {"nothing to take back", {Fit("200"), Res("500")}, std::nullopt, {Fit("200"), Res("500")}},
      {"the only turn",
       {Fit("200"), Turn(Transform::TurnX, "200"), Fit("200")},
       Transform::TurnX,
       {Fit("200")}},
      {"the turn after a new resolution",
       {Fit("200"), Res("500"), Turn(Transform::TurnX, "500"), Fit("500")},
       Transform::TurnX,
       {Fit("200"), Res("500")}},
      {"a resolution set after the turn stays",
       {Fit("200"), Turn(Transform::MirrorY, "200"), Fit("200"), Res("500")},
       Transform::MirrorY,
       {Fit("200"), Res("500")}},
      {"and merges with the one before",
       {Fit("200"), Res("500"), Turn(Transform::TurnZ, "500"), Fit("500"), Res("200")},
       Transform::TurnZ,
       {Fit("200")}},
      {"only the last of two",
       {Fit("200"), Turn(Transform::TurnY, "200"), Fit("200"), Turn(Transform::MirrorX, "200"), Fit("200")},
       Transform::MirrorX,
       {Fit("200"), Turn(Transform::TurnY, "200"), Fit("200")}},
  };
  for (const auto& testCase : kCases) {
    SCOPED_TRACE(testCase.name);
    ModelSteps steps = testCase.before;
    EXPECT_EQ(TakeBackLastTransform(steps), testCase.takenBack);
    EXPECT_EQ(steps, testCase.after);
    // Compared with the untouched list from the table, because the steps themselves have changed
    // by now.
    EXPECT_EQ(ResolutionAfter(steps), ResolutionAfter(testCase.before)) << "the resolution in force stays";
  }
}

TEST(ModelSteps, OnlyListsAFitStartsAndEveryTransformsFitFollowsCanBeReplayed) {
  // Step numbers in a refusal count from 1, so a turn right after the opening fit is step 2. The
  // accepted list ends in a resolution with no fit behind it, which shows that only transforms
  // need one.
  const struct {
    const char* name;
    ModelSteps steps;
    const char* refusal;  // part of the English refusal; null when accepted
  } kCases[] = {
      {"the window's",
       {Fit("200"), Res("500"), Turn(Transform::TurnX, "500"), Fit("500"), Res("7.5")},
       nullptr},
      {"none", {}, "start with the fit"},
      {"a turn first", {Turn(Transform::TurnX, "200"), Fit("200")}, "start with the fit"},
      {"a turn with no fit",
       {Fit("200"), Turn(Transform::TurnX, "200")},
       "step 2 (turn-x) is not followed by a fit"},
      {"a bad resolution", {Fit("200"), Res("0")}, "step 2 has a bad resolution \"0\""},
  };
  for (const auto& testCase : kCases) {
    SCOPED_TRACE(testCase.name);
    const Result<> check = CheckSteps(testCase.steps);
    // This must stop the test on a mismatch, because the lines below ask for the reason of a
    // refusal.
    ASSERT_EQ(check.Ok(), testCase.refusal == nullptr);
    if (testCase.refusal != nullptr) {
      EXPECT_NE(check.Why().english.find(testCase.refusal), std::string::npos) << check.Why().english;
      EXPECT_FALSE(check.Why().russian.empty());
    }
  }
}

}  // namespace
}  // namespace stlprep
