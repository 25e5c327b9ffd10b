// Triangle outlines of one colour drawn side by side: each thread draws on
// see-through drafts of the two images, laid over them once all are drawn.
#pragma once

#include <memory>
#include <span>

#include "preview/DrawingSurface.h"

namespace stlprep {

class PixelImage;

// A line sets its pixels to its colour whatever they held, so outlines of
// one colour leave the same pixels in any order: drafts drawn on several
// threads and laid over in any order leave what the outlines drawn one after
// the other on the images leave.
class OutlineDrafts {
 public:
  // The images stay untouched until LayOver; drafts are made of them as they
  // are now, on each thread's first Draw.
  OutlineDrafts(PixelImage& first, PixelImage& second, Colour colour);
  ~OutlineDrafts();
  OutlineDrafts(const OutlineDrafts&) = delete;
  OutlineDrafts& operator=(const OutlineDrafts&) = delete;

  // On any thread: outlines for the first image and for the second.
  void Draw(std::span<const Triangle> onFirst, std::span<const Triangle> onSecond);
  // Once every Draw has returned: the images take what every draft drew.
  void LayOver();

 private:
  struct Drafts;

  PixelImage& first_;
  PixelImage& second_;
  Colour colour_;
  const std::unique_ptr<Drafts> drafts_;
};

}  // namespace stlprep
