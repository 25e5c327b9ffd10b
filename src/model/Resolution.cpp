// Reading the resolution text: a plain decimal number from 1 to 2000, read the
// same whatever the locale, and the work-zone sizes that hold it.
#include "model/Resolution.h"

#include <charconv>
#include <optional>
#include <system_error>

#include "model/Workspace.h"

namespace stlprep {
namespace {

constexpr double kInitialResolution = 200;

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

// The number a text of digits and at most one point or comma stands for.
std::optional<double> DecimalValue(std::string_view text) {
  std::optional<std::string> decimal = DecimalWithPoint(text);
  if (!decimal) return std::nullopt;
  double value = 0;
  auto [end, error] =
      std::from_chars(decimal->data(), decimal->data() + decimal->size(), value, std::chars_format::fixed);
  if (error != std::errc() || end != decimal->data() + decimal->size()) return std::nullopt;
  return value;
}

// A refusal of a typed text: the rule it breaks, then the range.
Refusal OutOfRange(const std::string& russianRule, const std::string& englishRule) {
  return {"Разрешение " + russianRule + ": нужно число от 1 до 2000",
          "the resolution " + englishRule + ": use a number from 1 to 2000"};
}

// Why a text that is no accepted resolution was refused. A minus before a
// number makes it negative rather than no number at all.
Refusal RefusalOf(std::string_view text, std::optional<double> value) {
  const std::string typed(text);
  if (text.empty()) return OutOfRange("не задано", "is not given");
  const bool minus = text.front() == '-';
  if (minus) value = DecimalValue(text.substr(1));
  if (!value) {
    return {"«" + typed + "» не число: разрешение задаётся числом от 1 до 2000",
            "\"" + typed + "\" is not a number: the resolution is a number from 1 to 2000"};
  }
  if (*value == 0) return OutOfRange(typed + " равно нулю", "cannot be " + typed);
  if (minus) return OutOfRange(typed + " отрицательное", typed + " is negative");
  if (*value < kMinResolution) return OutOfRange(typed + " меньше 1", typed + " is below 1");
  return OutOfRange(typed + " больше 2000", typed + " is above 2000");
}

}  // namespace

Result<AcceptedResolution> ParseResolution(std::string_view typed) {
  const std::string_view text = TrimBlanks(typed);
  const std::optional<double> value = DecimalValue(text);
  if (!value || *value < kMinResolution || *value > kMaxResolution) return RefusalOf(text, value);
  return AcceptedResolution{*value, CanonicalText(*value)};
}

Result<AcceptedResolution> SetResolution(Workspace& ws, std::string_view typed) {
  Result<AcceptedResolution> parse = ParseResolution(typed);
  if (parse.Ok()) ws.ResX = ws.ResY = ws.ResZ = parse.Value().text;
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
