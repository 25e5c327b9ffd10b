// Writing the run summary as JSON text, with the escaping and number forms
// that keep any header and any fit readable by a JSON parser.
#include "output/SummaryJson.h"

#include <charconv>
#include <cmath>

#include "model/Resolution.h"
#include "model/Workspace.h"
#include "slicing/LayerStore.h"

namespace stlprep {
namespace {

void AppendEscaped(std::string& out, char c) {
  switch (c) {
    case '"':
      out += "\\\"";
      return;
    case '\\':
      out += "\\\\";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\t':
      out += "\\t";
      return;
    default:
      break;
  }
  const auto byte = static_cast<unsigned char>(c);
  if (byte >= 0x20) {
    out += c;
    return;
  }
  constexpr const char* kHexDigits = "0123456789abcdef";
  out += "\\u00";
  out += kHexDigits[byte >> 4];
  out += kHexDigits[byte & 0xF];
}

std::string JsonLayerList(const std::vector<std::int64_t>& layers) {
  std::string list = "[";
  for (std::size_t i = 0; i < layers.size(); ++i) {
    if (i > 0) list += ", ";
    list += std::to_string(layers[i]);
  }
  return list + "]";
}

std::string JsonNameList(const std::vector<std::string>& names) {
  std::string list = "[";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) list += ", ";
    list += JsonString(names[i]);
  }
  return list + "]";
}

}  // namespace

SliceSummary FitSummary(const std::string& header, const Workspace& ws,
                        const std::vector<Transform>& transforms) {
  SliceSummary summary;
  summary.header = header;
  summary.facets = ws.FacetCount;
  summary.resolution = ResolutionValue(ws.ResX);
  if (ws.FacetCount > 0) summary.span = ws.Span;
  summary.maxX = ws.MaxX;
  summary.maxY = ws.MaxY;
  summary.maxZ = ws.MaxZ;
  for (Transform transform : transforms) summary.transforms.emplace_back(TransformOptionName(transform));
  return summary;
}

void AddLayers(SliceSummary& summary, const LayerStore& layers) {
  for (int z = 1; z <= layers.LayerCount(); ++z) summary.layers.push_back(layers.Layer(z).runs.Count());
  summary.islands = layers.IslandCounts();
  summary.unsupported = layers.UnsupportedCounts();
}

std::string JsonString(std::string_view utf8) {
  std::string quoted = "\"";
  for (char c : utf8) AppendEscaped(quoted, c);
  return quoted + "\"";
}

std::string JsonNumber(double value) {
  if (!std::isfinite(value)) return "null";
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string SummaryJson(const SliceSummary& summary) {
  std::string json = "{\n";
  json += "  \"header\": " + JsonString(summary.header) + ",\n";
  json += "  \"facets\": " + std::to_string(summary.facets) + ",\n";
  json += "  \"resolution\": " + JsonNumber(summary.resolution) + ",\n";
  json += "  \"span\": " + (summary.span ? JsonNumber(*summary.span) : std::string("null")) + ",\n";
  json += "  \"extents\": {\"MaxX\": " + JsonNumber(summary.maxX) +
          ", \"MaxY\": " + JsonNumber(summary.maxY) + ", \"MaxZ\": " + JsonNumber(summary.maxZ) + "},\n";
  json += "  \"transforms\": " + JsonNameList(summary.transforms) + ",\n";
  json += "  \"layers\": " + JsonLayerList(summary.layers) + ",\n";
  json += "  \"islands\": " + JsonLayerList(summary.islands) + ",\n";
  json += "  \"unsupported\": " + JsonLayerList(summary.unsupported) + "\n";
  return json + "}\n";
}

}  // namespace stlprep
