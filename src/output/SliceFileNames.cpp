// A name is the tool's when the tool would write exactly that name, so a
// user's own "layer-57.png" or "layer-0057.png.bak" is never taken for one.
#include "output/SliceFileNames.h"

#include <algorithm>
#include <cctype>
#include <functional>

#include "output/LayerImages.h"

namespace stlprep {
namespace {

// The layer number in `name` between `prefix` and ".png", when `name` is the
// file `nameOf` gives that layer.
bool IsNumberedName(const std::string& name, const std::string& prefix,
                    const std::function<std::string(int)>& nameOf) {
  constexpr std::size_t kMaxDigits = 9;  // any int layer, no overflow
  const std::string suffix = ".png";
  if (!name.starts_with(prefix) || !name.ends_with(suffix)) return false;
  if (name.size() <= prefix.size() + suffix.size()) return false;
  const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  if (digits.size() > kMaxDigits) return false;
  if (!std::ranges::all_of(digits, [](unsigned char c) { return std::isdigit(c) != 0; })) return false;
  return nameOf(std::stoi(digits)) == name;
}

}  // namespace

bool IsSliceFileName(const std::string& name) {
  if (name == kSummaryFileName) return true;
  if (std::ranges::find(kViewFileNames, name) != kViewFileNames.end()) return true;
  return IsNumberedName(name, "layer-", LayerFileName) || IsNumberedName(name, "islands-", IslandFileName);
}

}  // namespace stlprep
