// Reading steps back: what a summary writes reads back as the same steps,
// alone or in the whole summary, and what is not a replayable list is refused.
#include <gtest/gtest.h>

#include "output/StepsJson.h"
#include "output/SummaryJson.h"

namespace stlprep {
namespace {

// Round-trips five steps through SummaryJson and ReadSteps, from the whole object and then from
// the bare array cut out of it. A second test feeds ReadSteps ten bad texts, and each must fail
// with its expected phrase in the English refusal and some Russian text beside it.
TEST(StepsJson, TheSummarysStepsReadBackAsTheSame) {
  SliceSummary summary;
  summary.steps = {{StepKind::Fit, Transform::MirrorX, "200"},
                   {StepKind::Resolution, Transform::MirrorX, "150.5"},
                   {StepKind::Transform, Transform::TurnX, "150.5"},
                   {StepKind::Fit, Transform::MirrorX, "150.5"},
                   {StepKind::Resolution, Transform::MirrorX, "1999.25"}};
  const std::string json = SummaryJson(summary);
  const Result<ModelSteps> whole = ReadSteps(json);
  ASSERT_TRUE(whole.Ok()) << whole.Why().english;
  EXPECT_EQ(whole.Value(), summary.steps);

  // The first "[{" opens the steps, because the other lists are empty here and write "[]". The + 2
  // takes in both characters of "}]", so the cut text is a complete array.
  const std::string list = json.substr(json.find("[{"), json.find("}]") + 2 - json.find("[{"));
  const Result<ModelSteps> alone = ReadSteps(list);
  ASSERT_TRUE(alone.Ok()) << list;
  EXPECT_EQ(alone.Value(), summary.steps);
}

TEST(StepsJson, WhatIsNoReplayableListIsRefused) {
  const struct {
    const char* text;
    const char* refusal;  // part of the English refusal
  } kCases[] = {
      {"{\"steps\": [", "not JSON"},
      {"{\"layers\": []}", "neither a list of steps nor a summary"},
      {"7", "neither a list of steps nor a summary"},
      {"[{\"step\": \"fit\"}]", "step 1 is not {\"step\": NAME, \"resolution\": R}"},
      {"[{\"step\": \"fit\", \"resolution\": \"200\"}]", "step 1 is not"},
      {"[{\"step\": \"fit\", \"resolution\": 200}, {\"step\": \"spin\", \"resolution\": 200}]",
       "step 2 \"spin\" is unknown"},
      {"[{\"step\": \"fit\", \"resolution\": -5}]", "step 1: "},
      {"[{\"step\": \"fit\", \"resolution\": 2001}]", "step 1: "},
      {"[]", "start with the fit"},
      {"[{\"step\": \"fit\", \"resolution\": 200}, {\"step\": \"turn-x\", \"resolution\": 200}]",
       "not followed by a fit"},
  };
  // The bounds matter as much as the shapes: 1999.25 reads back above, while 2001 and -5 are
  // refused, each naming the step by a number counted from 1.
  for (const auto& testCase : kCases) {
    SCOPED_TRACE(testCase.text);
    const Result<ModelSteps> read = ReadSteps(testCase.text);
    ASSERT_FALSE(read.Ok());
    EXPECT_NE(read.Why().english.find(testCase.refusal), std::string::npos) << read.Why().english;
    EXPECT_FALSE(read.Why().russian.empty());
  }
}

}  // namespace
}  // namespace stlprep
