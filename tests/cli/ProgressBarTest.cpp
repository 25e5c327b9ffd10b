// The progress line and its redraws: bar length, count and rate, and the
// last layer always shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "cli/ProgressBar.h"

namespace stlprep {
namespace {

// The filled part is the done share of the bar: 35 of 100 on a bar of 20 gives 7 marks and 13
// blanks. The rate is layers over seconds, 35 / 2.8 = 12.5, and with no time elapsed it is left
// out.
TEST(ProgressBar, LineShowsBarCountAndRate) {
  EXPECT_EQ(ProgressLine(35, 100, 2.8, 20), "[#######             ]  35/100 layers  12.5 layers/s");
  EXPECT_EQ(ProgressLine(100, 100, 4, 10), "[##########] 100/100 layers  25.0 layers/s");
  EXPECT_EQ(ProgressLine(0, 7, 0, 4), "[    ] 0/7 layers");
}

// The count is padded to the width of the total, "  1/120" beside "120/120", so a later line drawn
// over an earlier one leaves no old characters behind.
TEST(ProgressBar, CountKeepsItsWidthAsItGrows) {
  EXPECT_EQ(ProgressLine(1, 120, 0).size(), ProgressLine(120, 120, 0).size());
}

std::string Drawn(std::FILE* file) {
  std::rewind(file);
  std::string text;
  // `c` is an int so that EOF stays distinct from every byte value.
  for (int c; (c = std::fgetc(file)) != EOF;) text.push_back(static_cast<char>(c));
  return text;
}

TEST(ProgressBar, RedrawsSparinglyButAlwaysShowsTheLastLayer) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  {
    // The inner scope ends the bar's life before its file is read back and closed.
    ProgressBar bar(file, 500);
    for (int layer = 1; layer <= 500; ++layer) bar.LayerDone(layer);
    bar.Finish();
  }
  const std::string text = Drawn(file);
  std::fclose(file);
  EXPECT_NE(text.find("  1/500 layers"), std::string::npos) << "the first layer is drawn";
  EXPECT_NE(text.find("500/500 layers"), std::string::npos);
  EXPECT_LT(std::count(text.begin(), text.end(), '\r'), 50) << "a redraw per layer floods the terminal";
  EXPECT_EQ(text.back(), '\n');
}

}  // namespace
}  // namespace stlprep
