// Counted nouns in the form their number takes: "1 клетка", "2 клетки",
// "5 клеток", "21 клетка" in the window, "1 facet", "2 facets" in the tool.
#pragma once

#include <cstdint>
#include <string>

namespace stlprep {

// A Russian noun's three counted forms: after 1 (and 21, 101...), after 2-4
// (and 22-24...), and after the rest (0, 5-20, 11-14, 25...).
struct RussianNoun {
  const char* one;
  const char* few;
  const char* many;
};

// A counted English noun: after 1, and after every other number.
struct EnglishNoun {
  const char* one;
  const char* other;
};

// The form of `noun` that follows `count`, alone.
const char* FormFor(std::int64_t count, const RussianNoun& noun);
const char* FormFor(std::int64_t count, const EnglishNoun& noun);

// The number and the noun: "21 клетка", "3 facets".
std::string Counted(std::int64_t count, const RussianNoun& noun);
std::string Counted(std::int64_t count, const EnglishNoun& noun);

inline constexpr RussianNoun kCellsRu{"клетка", "клетки", "клеток"};
inline constexpr RussianNoun kFacetsRu{"грань", "грани", "граней"};
inline constexpr RussianNoun kBytesRu{"байт", "байта", "байт"};
inline constexpr EnglishNoun kFacetsEn{"facet", "facets"};
inline constexpr EnglishNoun kBytesEn{"byte", "bytes"};
inline constexpr EnglishNoun kVerticesEn{"vertex", "vertices"};

}  // namespace stlprep
