// The Russian rule goes by the last two digits: 11-14 take the many form
// whatever their last digit, otherwise the last digit decides.
#include "model/Plural.h"

namespace stlprep {

const char* FormFor(std::int64_t count, const RussianNoun& noun) {
  const std::int64_t magnitude = count < 0 ? -(count % 100) : count % 100;
  const std::int64_t last = magnitude % 10;
  if (magnitude >= 11 && magnitude <= 14) return noun.many;
  if (last == 1) return noun.one;
  if (last >= 2 && last <= 4) return noun.few;
  return noun.many;
}

const char* FormFor(std::int64_t count, const EnglishNoun& noun) {
  return count == 1 ? noun.one : noun.other;
}

std::string Counted(std::int64_t count, const RussianNoun& noun) {
  return std::to_string(count) + " " + FormFor(count, noun);
}

std::string Counted(std::int64_t count, const EnglishNoun& noun) {
  return std::to_string(count) + " " + FormFor(count, noun);
}

}  // namespace stlprep
