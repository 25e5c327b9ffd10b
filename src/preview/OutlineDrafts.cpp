// Outline drafts: a pair of see-through raster surfaces per thread, made
// when the thread first draws, each image laid over from its own drafts.
#include "preview/OutlineDrafts.h"

#include <tbb/enumerable_thread_specific.h>
#include <tbb/parallel_invoke.h>

#include <optional>

#include "preview/RasterSurface.h"

namespace stlprep {
namespace {

// Images of the pictures' sizes and maps, every pixel see-through.
struct DraftPair {
  DraftPair(const PixelImage& first, const PixelImage& second)
      : onFirst(first.Width(), first.Height(), first.Mapping()),
        onSecond(second.Width(), second.Height(), second.Mapping()) {
    onFirst.MakeSeeThrough();
    onSecond.MakeSeeThrough();
  }
  RasterSurface onFirst, onSecond;
};

}  // namespace

struct OutlineDrafts::Drafts {
  tbb::enumerable_thread_specific<std::optional<DraftPair>> perThread;
};

OutlineDrafts::OutlineDrafts(PixelImage& first, PixelImage& second, Colour colour)
    : first_(first), second_(second), colour_(colour), drafts_(std::make_unique<Drafts>()) {}

OutlineDrafts::~OutlineDrafts() = default;

// The images are only read here until LayOver, so threads may copy them at once.
void OutlineDrafts::Draw(std::span<const Triangle> onFirst, std::span<const Triangle> onSecond) {
  std::optional<DraftPair>& drafts = drafts_->perThread.local();
  if (!drafts) drafts.emplace(first_, second_);
  drafts->onFirst.Outlines(onFirst, colour_);
  drafts->onSecond.Outlines(onSecond, colour_);
}

void OutlineDrafts::LayOver() {
  const auto layOver = [this](PixelImage& image, RasterSurface DraftPair::*side) {
    for (const std::optional<DraftPair>& drafts : drafts_->perThread) {
      if (drafts) image.LayOver((*drafts).*side);
    }
  };
  tbb::parallel_invoke([&] { layOver(first_, &DraftPair::onFirst); },
                       [&] { layOver(second_, &DraftPair::onSecond); });
}

}  // namespace stlprep
