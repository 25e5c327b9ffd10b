// The run summary as a JSON object built with nlohmann-json, which escapes
// every string and writes every number; only the layout is kept here.
#include "output/SummaryJson.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <nlohmann/json.hpp>

#include "model/Resolution.h"
#include "model/Workspace.h"
#include "slicing/LayerStore.h"
#include "slicing/LayerTally.h"

namespace stlprep {
namespace {

using Json = nlohmann::ordered_json;

// Ill-formed UTF-8 comes out as U+FFFD, one for each maximal ill-formed
// part, so any header still gives a valid document.
std::string Dump(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

// Whole numbers below 2^53 are written without a fraction ("200", not
// "200.0"); they read back as the same double either way.
Json NumberValue(double value) {
  constexpr double kExactIntegers = 9007199254740992.0;  // 2^53
  if (!std::isfinite(value)) return nullptr;
  if (std::trunc(value) == value && std::fabs(value) <= kExactIntegers)
    return static_cast<std::int64_t>(value);
  return value;
}

// The status text is padded with blanks to one character per header byte.
std::string_view WithoutTrailingBlanks(std::string_view text) {
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// The volume in the file's units cubed, as the file gives them, and in cubic
// millimetres by the unit the load took.
Json MeshObject(const std::optional<MeshFacts>& mesh) {
  if (!mesh) return nullptr;
  return {{"shells", mesh->shells},
          {"normalsAgainstOutside", mesh->normalsAgainstOutside},
          {"unsharedEdges", mesh->unsharedEdges},
          {"sameWayEdges", mesh->sameWayEdges},
          {"volumeInFileUnits", NumberValue(mesh->volume)},
          {"volumeMm3", NumberValue(mesh->volumeMm3)}};
}

// [{"step": "fit", "resolution": 200}, {"step": "turn-x", "resolution": 500}, ...]
Json StepsValue(const ModelSteps& steps) {
  Json list = Json::array();
  for (const ModelStep& step : steps) {
    list.push_back({{"step", StepName(step)}, {"resolution", NumberValue(ResolutionValue(step.resolution))}});
  }
  return list;
}

// The machine's part of a true-size summary: a layer's area is its filled
// cells, each a pixel of the display.
void AddMachine(Json& object, const SliceSummary& summary) {
  const MachineProfile& machine = *summary.machine;
  object["machine"] = Json::parse(MachineProfileText(machine));
  object["size"] = {{"X", NumberValue(summary.sizeX)},
                    {"Y", NumberValue(summary.sizeY)},
                    {"Z", NumberValue(summary.sizeZ)}};
  Json areas = Json::array();
  for (std::int64_t cells : summary.layers)
    areas.push_back(NumberValue(cells * machine.pixelX * machine.pixelY));
  object["areas"] = std::move(areas);
}

Json SummaryObject(const SliceSummary& summary) {
  Json object;
  object["header"] = WithoutTrailingBlanks(summary.header);
  object["facets"] = summary.facets;
  object["mesh"] = MeshObject(summary.mesh);
  object["resolution"] = NumberValue(summary.resolution);
  object["span"] = summary.span ? NumberValue(*summary.span) : nullptr;
  object["extents"] = {{"MaxX", NumberValue(summary.maxX)},
                       {"MaxY", NumberValue(summary.maxY)},
                       {"MaxZ", NumberValue(summary.maxZ)}};
  object["transforms"] = summary.transforms;
  object["steps"] = StepsValue(summary.steps);
  object["layers"] = summary.layers;
  object["islands"] = summary.islands;
  object["unsupported"] = summary.unsupported;
  if (summary.machine) AddMachine(object, summary);
  return object;
}

// A value on one line, its parts parted by ", " and ": ", added to `text`.
// Whole numbers are written as the library writes them, in plain decimals,
// without a serializer for each: a summary's lists hold a number per layer.
void AddOneLine(const Json& value, std::string& text) {
  if (value.is_number_integer()) {
    char digits[24];
    const auto written = value.is_number_unsigned()
                             ? std::to_chars(digits, std::end(digits), value.get<std::uint64_t>())
                             : std::to_chars(digits, std::end(digits), value.get<std::int64_t>());
    text.append(digits, written.ptr);
    return;
  }
  if (!value.is_structured() || value.empty()) {
    text += Dump(value);
    return;
  }
  const bool isObject = value.is_object();
  text += isObject ? '{' : '[';
  for (auto item = value.begin(); item != value.end(); ++item) {
    if (item != value.begin()) text += ", ";
    if (isObject) text += Dump(item.key()) + ": ";
    AddOneLine(item.value(), text);
  }
  text += isObject ? '}' : ']';
}

}  // namespace

SliceSummary FitSummary(const std::string& header, const Workspace& ws, const ModelSteps& steps) {
  SliceSummary summary;
  summary.header = header;
  summary.facets = ws.FacetCount;
  summary.mesh = ws.Shells.Facts();
  summary.resolution = ResolutionValue(ws.ResX);
  if (ws.FacetCount > 0) summary.span = ws.Span;
  summary.maxX = ws.MaxX;
  summary.maxY = ws.MaxY;
  summary.maxZ = ws.MaxZ;
  for (Transform transform : TransformsOf(steps))
    summary.transforms.emplace_back(TransformOptionName(transform));
  summary.steps = steps;
  summary.machine = ws.Machine;
  summary.sizeX = ws.SizeMmX;
  summary.sizeY = ws.SizeMmY;
  summary.sizeZ = ws.SizeMmZ;
  return summary;
}

void AddLayers(SliceSummary& summary, const LayerStore& layers, std::int64_t minIslandCells) {
  for (int z = 1; z <= layers.LayerCount(); ++z) summary.layers.push_back(layers.Layer(z).runs.Count());
  summary.islands = layers.IslandCounts(minIslandCells);
  summary.unsupported = layers.UnsupportedCounts();
}

void AddLayers(SliceSummary& summary, const LayerTally& tally) {
  summary.layers.assign(tally.Filled().begin(), tally.Filled().end());
  summary.islands.assign(tally.Islands().begin(), tally.Islands().end());
  summary.unsupported.assign(tally.Unsupported().begin(), tally.Unsupported().end());
}

std::string JsonString(std::string_view utf8) { return Dump(Json(utf8)); }

std::string JsonNumber(double value) { return Dump(NumberValue(value)); }

std::string SummaryJson(const SliceSummary& summary) {
  const Json object = SummaryObject(summary);
  std::string text = "{\n";
  for (auto item = object.begin(); item != object.end(); ++item) {
    if (item != object.begin()) text += ",\n";
    text += "  " + Dump(item.key()) + ": ";
    AddOneLine(item.value(), text);
  }
  return text + "\n}\n";
}

}  // namespace stlprep
