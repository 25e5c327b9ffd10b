// The steps since the load that made the facet table: each fit with the
// resolution it used, each mirror or turn with the resolution in force, and a
// resolution set without a refit ("ОК"). Replayed from the table as read, in
// order, they give the same table again, bit for bit.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/Result.h"
#include "model/Transforms.h"

namespace stlprep {

enum class StepKind { Fit, Resolution, Transform };

struct ModelStep {
  StepKind kind = StepKind::Fit;
  Transform transform = Transform::MirrorX;  // only for a Transform step
  std::string resolution;                    // an accepted resolution text ("200", "150.5")

  bool operator==(const ModelStep&) const = default;
};

using ModelSteps = std::vector<ModelStep>;

// "fit", "resolution", or the transform's name ("turn-x").
std::string_view StepName(const ModelStep& step);

// The step a name stands for, at `resolution`; none for an unknown name.
std::optional<ModelStep> StepOfName(std::string_view name, std::string resolution);

// What -r R and the -t list stand for: a fit at R, then each transform and
// the fit after it, all at R.
ModelSteps StepsOf(const std::string& resolution, const std::vector<Transform>& transforms);

// How many fits the steps hold: 1 for the load's alone.
std::size_t FitCount(const ModelSteps& steps);

// The mirrors and turns among the steps, in order.
std::vector<Transform> TransformsOf(const ModelSteps& steps);

// The fit after a load.
void AddLoadFit(ModelSteps& steps, const std::string& resolution);

// A mirror or turn and the fit after it, both at the resolution in force.
void AddTransform(ModelSteps& steps, Transform transform, const std::string& resolution);

// A resolution set without a refit. It replaces one set just before, and
// is no step at all when it is the resolution already in force.
void AddResolution(ModelSteps& steps, const std::string& resolution);

// Takes back the last mirror or turn and its fit, and gives it; none when the
// steps hold no transform. Resolution steps stay, merged as AddResolution does.
std::optional<Transform> TakeBackLastTransform(ModelSteps& steps);

// The resolution in force after the steps; empty for no steps.
std::string ResolutionAfter(const ModelSteps& steps);

// Whether the steps can be replayed: they start with a fit, every transform is
// followed by a fit, every resolution is an accepted text.
Result<> CheckSteps(const ModelSteps& steps);

}  // namespace stlprep
