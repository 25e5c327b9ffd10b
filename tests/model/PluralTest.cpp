// Counted nouns: the Russian form each number takes, by its last two digits,
// and the English one.
#include <gtest/gtest.h>

#include <string>

#include "model/Plural.h"

namespace stlprep {
namespace {

TEST(Plural, RussianNounsTakeTheFormOfTheirNumber) {
  struct Case {
    std::int64_t count;
    const char* cells;
  };
  // Numbers ending in 11 to 14 take the third form whatever their last digit, so 111 and 112
  // differ from 101 and 122. The sign plays no part in the choice: -1 goes like 1. The count
  // 4000000001 does not fit in 32 bits, and its ending 01 still gives the singular.
  const Case cases[] = {
      {0, "0 клеток"},
      {1, "1 клетка"},
      {2, "2 клетки"},
      {4, "4 клетки"},
      {5, "5 клеток"},
      {10, "10 клеток"},
      {11, "11 клеток"},
      {12, "12 клеток"},
      {14, "14 клеток"},
      {15, "15 клеток"},
      {20, "20 клеток"},
      {21, "21 клетка"},
      {22, "22 клетки"},
      {25, "25 клеток"},
      {101, "101 клетка"},
      {111, "111 клеток"},
      {112, "112 клеток"},
      {122, "122 клетки"},
      {201, "201 клетка"},
      {1000000, "1000000 клеток"},
      {4000000001, "4000000001 клетка"},
      {-1, "-1 клетка"},
      {-12, "-12 клеток"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    EXPECT_EQ(Counted(c.count, kCellsRu), c.cells);
  }
  EXPECT_EQ(Counted(3, kBytesRu), "3 байта");
  EXPECT_EQ(Counted(21, kBytesRu), "21 байт");
  EXPECT_EQ(Counted(2, kFacetsRu), "2 грани");
}

TEST(Plural, EnglishNounsTakeTheSingularAfterOneOnly) {
  EXPECT_EQ(Counted(1, kFacetsEn), "1 facet");
  EXPECT_EQ(Counted(0, kFacetsEn), "0 facets");
  // Unlike in Russian, 21 takes the plural here: the whole number counts, not its last digit.
  EXPECT_EQ(Counted(21, kFacetsEn), "21 facets");
  EXPECT_EQ(Counted(2, kBytesEn), "2 bytes");
}

}  // namespace
}  // namespace stlprep
