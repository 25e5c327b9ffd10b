// The step list. Only the fits, transforms and resolutions that change what a
// replay makes are kept, so that two sessions that made the same table and
// hold the same resolution have the same list.
#include "model/ModelSteps.h"

#include <algorithm>

#include "model/Resolution.h"

namespace stlprep {
namespace {

constexpr std::string_view kFitName = "fit";
constexpr std::string_view kResolutionName = "resolution";

// Takes the English text first, while Refusal is filled Russian first, so the two arguments swap
// places in the braces.
Refusal BadSteps(const std::string& english, const std::string& russian) {
  return Refusal{"шаги не воспроизводимы: " + russian, "the steps cannot be replayed: " + english};
}

}  // namespace

std::string_view StepName(const ModelStep& step) {
  switch (step.kind) {
    case StepKind::Fit:
      return kFitName;
    case StepKind::Resolution:
      return kResolutionName;
    case StepKind::Transform:
      return TransformOptionName(step.transform);
  }
  return {};
}

std::optional<ModelStep> StepOfName(std::string_view name, std::string resolution) {
  // MirrorX only fills the field of a step that is no transform. Every place here that makes such
  // a step uses the same filler, because ModelStep's == compares all three fields.
  if (name == kFitName) return ModelStep{StepKind::Fit, Transform::MirrorX, std::move(resolution)};
  if (name == kResolutionName)
    return ModelStep{StepKind::Resolution, Transform::MirrorX, std::move(resolution)};
  // Compares with the same TransformOptionName that StepName returns, so a transform's name
  // written by one is read back by the other.
  for (const Transform transform : kAllTransforms) {
    if (TransformOptionName(transform) == name)
      return ModelStep{StepKind::Transform, transform, std::move(resolution)};
  }
  return std::nullopt;
}

ModelSteps StepsOf(const std::string& resolution, const std::vector<Transform>& transforms) {
  ModelSteps steps;
  AddLoadFit(steps, resolution);
  // Two transforms at "200" give five steps: fit, transform, fit, transform, fit.
  for (const Transform transform : transforms) AddTransform(steps, transform, resolution);
  return steps;
}

std::size_t FitCount(const ModelSteps& steps) {
  return static_cast<std::size_t>(std::count_if(
      steps.begin(), steps.end(), [](const ModelStep& step) { return step.kind == StepKind::Fit; }));
}

std::vector<Transform> TransformsOf(const ModelSteps& steps) {
  std::vector<Transform> transforms;
  for (const ModelStep& step : steps) {
    if (step.kind == StepKind::Transform) transforms.push_back(step.transform);
  }
  return transforms;
}

void AddLoadFit(ModelSteps& steps, const std::string& resolution) {
  steps.push_back({StepKind::Fit, Transform::MirrorX, resolution});
}

void AddTransform(ModelSteps& steps, Transform transform, const std::string& resolution) {
  steps.push_back({StepKind::Transform, transform, resolution});
  steps.push_back({StepKind::Fit, Transform::MirrorX, resolution});
}

void AddResolution(ModelSteps& steps, const std::string& resolution) {
  // The earlier resolution step goes before the comparison, so the new text is held against what
  // was in force without it. After a fit at 200, setting 150 and then 200 leaves the fit alone.
  if (!steps.empty() && steps.back().kind == StepKind::Resolution) steps.pop_back();
  if (ResolutionAfter(steps) != resolution)
    steps.push_back({StepKind::Resolution, Transform::MirrorX, resolution});
}

std::optional<Transform> TakeBackLastTransform(ModelSteps& steps) {
  const auto last = std::find_if(steps.rbegin(), steps.rend(),
                                 [](const ModelStep& step) { return step.kind == StepKind::Transform; });
  if (last == steps.rend()) return std::nullopt;
  const Transform transform = last->transform;
  // base() of a reverse iterator points one past the element found, hence the step back.
  const auto at = std::prev(last.base());
  // The end test comes first, as a transform may be the last step and have no fit to skip.
  const auto fitAfter =
      std::next(at) != steps.end() && std::next(at)->kind == StepKind::Fit ? std::next(at, 2) : std::next(at);
  // Copied out before the erase, which invalidates fitAfter.
  const ModelSteps after(fitAfter, steps.end());
  steps.erase(at, steps.end());
  // The steps behind the gap may now repeat what stands before it. From fit 200, resolution 150,
  // transform 150, fit 150, resolution 200, the erase leaves fit 200 and resolution 150; adding
  // 200 again drops the 150 and adds nothing, so only fit 200 remains.
  for (const ModelStep& step : after) {
    if (step.kind == StepKind::Resolution) {
      AddResolution(steps, step.resolution);
    } else {
      steps.push_back(step);
    }
  }
  return transform;
}

// Each step carries the resolution in force at it, whatever its kind, so the last one is enough.
std::string ResolutionAfter(const ModelSteps& steps) {
  return steps.empty() ? std::string() : steps.back().resolution;
}

Result<> CheckSteps(const ModelSteps& steps) {
  if (steps.empty() || steps.front().kind != StepKind::Fit) {
    return BadSteps("they must start with the fit after the load", "первым должен быть «fit» после загрузки");
  }
  for (std::size_t i = 0; i < steps.size(); ++i) {
    if (!ParseResolution(steps[i].resolution).Ok()) {
      return BadSteps(
          "step " + std::to_string(i + 1) + " has a bad resolution \"" + steps[i].resolution + "\"",
          "у шага " + std::to_string(i + 1) + " неверное разрешение «" + steps[i].resolution + "»");
    }
    // False for the last step, so a list ending in a transform is refused.
    const bool fitFollows = i + 1 < steps.size() && steps[i + 1].kind == StepKind::Fit;
    if (steps[i].kind == StepKind::Transform && !fitFollows) {
      return BadSteps("step " + std::to_string(i + 1) + " (" + std::string(StepName(steps[i])) +
                          ") is not followed by a fit",
                      "за шагом " + std::to_string(i + 1) + " («" + std::string(StepName(steps[i])) +
                          "») не следует «fit»");
    }
  }
  return Done{};
}

}  // namespace stlprep
