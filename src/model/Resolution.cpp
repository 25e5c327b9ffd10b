// Reading the resolution text: a plain decimal number from 1 to 2000, read the
// same whatever the locale, and the work-zone sizes that hold it.
#include "model/Resolution.h"

#include <charconv>
#include <system_error>

#include "model/Workspace.h"

namespace stlprep {
namespace {

constexpr double kInitialResolution = 200;
constexpr const char* kRangeText = "от 1 до 2000";

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Digits with at most one decimal point or comma and at least one digit; the
// comma becomes a point. Signs, exponents and anything else are refused, so the
// reading never depends on what the number parser would also accept.
std::optional<std::string> DecimalWithPoint(std::string_view text) {
  std::string decimal;
  bool seenPoint = false;
  bool seenDigit = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      seenDigit = true;
      decimal.push_back(c);
    } else if ((c == '.' || c == ',') && !seenPoint) {
      seenPoint = true;
      decimal.push_back('.');
    } else {
      return std::nullopt;
    }
  }
  if (!seenDigit) return std::nullopt;
  return decimal;
}

std::string CanonicalText(double value) {
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  return std::string(buffer, result.ptr);
}

ResolutionParse Refusal(std::string message) {
  ResolutionParse parse;
  parse.message = std::move(message);
  return parse;
}

// The decimal number the text holds, if it is one (a comma read as a point).
std::optional<double> DecimalValue(std::string_view text) {
  std::optional<std::string> decimal = DecimalWithPoint(text);
  if (!decimal) return std::nullopt;
  double value = 0;
  auto [end, error] =
      std::from_chars(decimal->data(), decimal->data() + decimal->size(), value, std::chars_format::fixed);
  if (error != std::errc() || end != decimal->data() + decimal->size()) return std::nullopt;
  return value;
}

}  // namespace

ResolutionParse ParseResolution(std::string_view typed) {
  std::string_view text = TrimBlanks(typed);
  if (text.empty()) return Refusal(std::string("Разрешение не задано: введите число ") + kRangeText + ".");

  std::optional<double> value = DecimalValue(text);
  if (!value) {
    return Refusal("«" + std::string(text) + "» не число: разрешение задаётся числом " + kRangeText + ".");
  }
  if (*value < kMinResolution || *value > kMaxResolution) {
    return Refusal("Разрешение " + std::string(text) + " вне допустимых пределов: нужно число " + kRangeText +
                   ".");
  }

  ResolutionParse parse;
  parse.value = *value;
  parse.text = CanonicalText(*value);
  return parse;
}

ResolutionParse SetResolution(Workspace& ws, std::string_view typed) {
  ResolutionParse parse = ParseResolution(typed);
  if (parse.value) ws.ResX = ws.ResY = ws.ResZ = parse.text;
  return parse;
}

double ResolutionValue(const std::string& text) {
  // The sizes only ever hold accepted or fitted texts; a text set by hand that
  // is not one counts as the initial resolution rather than as no number.
  std::optional<double> value = DecimalValue(TrimBlanks(text));
  return value && *value > 0 ? *value : kInitialResolution;
}

std::string ResolutionText(double value) { return CanonicalText(value); }

}  // namespace stlprep
