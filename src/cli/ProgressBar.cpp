// Drawing the build progress: carriage return and a line of fixed layout, so
// each redraw covers the one before.
#include "cli/ProgressBar.h"

#include <algorithm>
#include <cstdio>

namespace stlprep {
namespace {

constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

}  // namespace

std::string ProgressLine(int layersDone, int lastLayer, double seconds, int barWidth) {
  int filled =
      lastLayer > 0 ? static_cast<int>(static_cast<long long>(barWidth) * layersDone / lastLayer) : barWidth;
  filled = std::clamp(filled, 0, barWidth);
  std::string line = "[";  // appended: GCC 12 at -O3 warns falsely on a literal + string
  line.append(filled, '#').append(barWidth - filled, ' ').append("] ");
  std::string count = std::to_string(layersDone) + "/" + std::to_string(lastLayer);
  std::size_t countWidth = 2 * std::to_string(lastLayer).size() + 1;
  line += std::string(countWidth > count.size() ? countWidth - count.size() : 0, ' ') + count + " layers";
  if (seconds > 0) {
    char rate[32];
    std::snprintf(rate, sizeof rate, "  %.1f layers/s", layersDone / seconds);
    line += rate;
  }
  return line;
}

ProgressBar::ProgressBar(std::FILE* out, int lastLayer) : out_(out), lastLayer_(lastLayer) {}

void ProgressBar::LayerDone(int layerZ) {
  if (out_ == nullptr) return;
  Clock::time_point now = Clock::now();
  if (layerZ < lastLayer_ && drawn_ && now - lastDrawn_ < kRedrawInterval) return;
  double seconds = std::chrono::duration<double>(now - start_).count();
  // The trailing blanks wipe the end of a longer earlier line.
  std::fprintf(out_, "\r%s   ", ProgressLine(layerZ, lastLayer_, seconds).c_str());
  std::fflush(out_);
  lastDrawn_ = now;
  drawn_ = true;
}

void ProgressBar::Finish() {
  if (out_ == nullptr || !drawn_) return;
  std::fputc('\n', out_);
  std::fflush(out_);
  drawn_ = false;
}

}  // namespace stlprep
