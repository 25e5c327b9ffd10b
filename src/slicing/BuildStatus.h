// The build's progress as Status text: "Слой 7 из  120..." as each layer
// takes its turn, then "Готово" or "Остановлено".
#pragma once

#include <functional>
#include <string>

#include "slicing/LayerSink.h"

namespace stlprep {

inline constexpr const char* kBuildDoneText = "Готово";
inline constexpr const char* kBuildStoppedText = "Остановлено";

// "Слой 7 из  120..." for layer 7 of 120.
std::string LayerProgressText(int layerZ, int lastLayer);

// Shows each layer's text as the layer takes its turn, so that attached ahead
// of the views it comes before the layer's drawing; a refused build shows
// nothing.
class BuildStatus final : public LayerSink {
 public:
  // `show` receives each new Status text (UTF-8).
  explicit BuildStatus(std::function<void(const std::string&)> show) : show_(std::move(show)) {}

  void Open(const BuildPlan& plan) override { lastLayer_ = plan.lastLayer; }
  bool LayerInOrder(const BitLayer& layer, int space) override;
  void Close(BuildEnd end) override;
  bool ReadsCells() const override { return false; }

 private:
  std::function<void(const std::string&)> show_;
  int lastLayer_ = 0;
};

}  // namespace stlprep
