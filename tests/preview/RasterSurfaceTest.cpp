// The pixel surface's own part beside its image: the refresh observer, which
// stays with the surface it was set on.
#include <gtest/gtest.h>

#include <utility>

#include "preview/RasterSurface.h"

namespace stlprep {
namespace {

TEST(RasterSurface, RefreshTellsTheObserver) {
  RasterSurface surface(2, 2);
  surface.Refresh();  // no observer yet: nothing happens
  int refreshes = 0;
  surface.SetRefreshObserver([&refreshes] { ++refreshes; });
  surface.Refresh();
  surface.Refresh();
  EXPECT_EQ(refreshes, 2);

  // A copy, drawn on elsewhere, tells no one; copying onto a surface keeps
  // the observer it has; a moved surface takes its observer along.
  RasterSurface copy(surface);
  copy.Refresh();
  EXPECT_EQ(refreshes, 2);
  int otherRefreshes = 0;
  RasterSurface other(2, 2);
  other.SetRefreshObserver([&otherRefreshes] { ++otherRefreshes; });
  other = surface;
  other.Refresh();
  EXPECT_EQ(otherRefreshes, 1);
  EXPECT_EQ(refreshes, 2);
  RasterSurface moved(std::move(surface));
  moved.Refresh();
  EXPECT_EQ(refreshes, 3);
}

}  // namespace
}  // namespace stlprep
