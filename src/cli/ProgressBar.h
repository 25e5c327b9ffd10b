// The progress bar of a layer build on a terminal: a bar, the layer count and
// the rate, redrawn in place on one line.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>

namespace stlprep {

// "[#######             ]   35/100 layers  12.5 layers/s", `barWidth` marks
// between the brackets; no rate while no time has passed.
std::string ProgressLine(int layersDone, int lastLayer, double seconds, int barWidth = 30);

class ProgressBar {
 public:
  // Draws nothing when `out` is null.
  ProgressBar(std::FILE* out, int lastLayer);

  // Redraws the line at most a few times a second, and always for the last layer.
  void LayerDone(int layerZ);
  // Ends the line, so what follows starts on a new one.
  void Finish();

 private:
  using Clock = std::chrono::steady_clock;

  std::FILE* out_;
  int lastLayer_;
  Clock::time_point start_ = Clock::now();
  Clock::time_point lastDrawn_{};
  bool drawn_ = false;
};

}  // namespace stlprep
