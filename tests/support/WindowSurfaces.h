// Test and benchmark helper: pixel surfaces of the window's four picture
// sizes, gathered as the Pictures a build or a preview draws on.
#pragma once

#include "preview/Pictures.h"
#include "preview/RasterSurface.h"

namespace stlprep::support {

struct WindowSurfaces {
  RasterSurface picture1{kPicture1Size.width, kPicture1Size.height};
  RasterSurface picture2{kPicture2Size.width, kPicture2Size.height};
  RasterSurface picture3{kPicture3Size.width, kPicture3Size.height};
  RasterSurface picture4{kPicture4Size.width, kPicture4Size.height};
  Pictures pictures{picture1, picture2, picture3, picture4};
};

}  // namespace stlprep::support
