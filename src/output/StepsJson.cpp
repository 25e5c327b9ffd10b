// Steps from JSON with nlohmann-json. A resolution, written as the number it
// stands for, is read back through the resolution's own parsing, so a replay
// holds the same text the window held.
#include "output/StepsJson.h"

#include <charconv>
#include <nlohmann/json.hpp>
#include <string>

#include "model/Resolution.h"

namespace stlprep {
namespace {

using Json = nlohmann::ordered_json;

// Takes the English reason first, while Refusal is filled with the Russian text first.
Refusal Unreadable(const std::string& english, const std::string& russian) {
  return Refusal{"не список шагов: " + russian, "not a list of steps: " + english};
}

// The shortest text of a resolution number, which ParseResolution reads back
// as the same number.
std::string ResolutionText(double value) {
  char buffer[64];
  // Fixed notation keeps an exponent out of the text: 200.0 gives "200" and 100000.0 gives
  // "100000". to_chars adds no terminating null, so the string's end comes from written.ptr.
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  return std::string(buffer, written.ptr);
}

Result<ModelStep> StepOf(const Json& item, std::size_t number) {
  const std::string where = std::to_string(number);
  // The order matters: on a const Json, operator[] must not be asked for a missing key, so
  // contains is tested before each lookup. Other keys in the item are ignored.
  if (!item.is_object() || !item.contains("step") || !item["step"].is_string() ||
      !item.contains("resolution") || !item["resolution"].is_number()) {
    return Unreadable("step " + where + " is not {\"step\": NAME, \"resolution\": R}",
                      "шаг " + where + " не вида {\"step\": ИМЯ, \"resolution\": R}");
  }
  const Result<AcceptedResolution> resolution =
      ParseResolution(ResolutionText(item["resolution"].get<double>()));
  if (!resolution.Ok()) {
    return Unreadable("step " + where + ": " + resolution.Why().english,
                      "шаг " + where + ": " + resolution.Why().russian);
  }
  const std::string name = item["step"].get<std::string>();
  // The step takes the text ParseResolution accepted, not the JSON number. A step with both a bad
  // resolution and an unknown name is refused for its resolution.
  std::optional<ModelStep> step = StepOfName(name, resolution.Value().text);
  if (!step) {
    return Unreadable(
        "step " + where + " \"" + name +
            "\" is unknown: use fit, resolution, mirror-x, mirror-y, mirror-z, turn-x, turn-y or turn-z",
        "шаг " + where + " «" + name + "» неизвестен");
  }
  return *step;
}

}  // namespace

Result<ModelSteps> ReadSteps(std::string_view text) {
  // With exceptions turned off by the last argument, malformed text gives a discarded value
  // instead of a throw.
  const Json document = Json::parse(text, nullptr, false);
  if (document.is_discarded()) return Unreadable("it is not JSON", "это не JSON");
  const Json* list = &document;
  // An object without "steps" stays selected and is refused by the array test below.
  if (document.is_object() && document.contains("steps")) list = &document["steps"];
  if (!list->is_array()) {
    return Unreadable("it is neither a list of steps nor a summary with \"steps\"",
                      "это ни список шагов, ни сводка с \"steps\"");
  }
  ModelSteps steps;
  for (std::size_t i = 0; i < list->size(); ++i) {
    // Messages count from 1, so item 0 is "step 1"; the first bad item ends the reading.
    Result<ModelStep> step = StepOf((*list)[i], i + 1);
    if (!step.Ok()) return step.Why();
    steps.push_back(step.Value());
  }
  // Checks the list as a whole, an empty one included, once each step has passed alone.
  if (const Result<> check = CheckSteps(steps); !check.Ok()) return check.Why();
  return steps;
}

}  // namespace stlprep
