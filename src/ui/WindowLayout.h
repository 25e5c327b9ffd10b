// Where every control of the main window sits, in pixels, each relative to
// its container: the window's client area or the frame that holds it.
#pragma once

#include "preview/Pictures.h"

namespace stlprep {

struct ControlPlace {
  int left, top, width, height;
};

constexpr int kClientWidth = 640;
constexpr int kClientHeight = 537;

constexpr ControlPlace kPicture1Place{8, 8, kPicture1Size.width, kPicture1Size.height};
constexpr ControlPlace kPicture2Place{264, 8, kPicture2Size.width, kPicture2Size.height};
constexpr ControlPlace kPicture3Place{8, 264, kPicture3Size.width, kPicture3Size.height};
constexpr ControlPlace kPicture4Place{264, 264, kPicture4Size.width, kPicture4Size.height};

// The resolution frame and what it holds.
constexpr ControlPlace kFrame3Place{528, 8, 105, 49};
constexpr ControlPlace kText1Place{8, 16, 49, 21};
constexpr ControlPlace kCommand1Place{64, 16, 33, 25};

constexpr ControlPlace kCommand9Place{528, 64, 105, 25};

// The mirror frame (Frame1) and the turn frame (Frame2) hold their X, Y and
// Z buttons at the same places.
constexpr ControlPlace kFrame1Place{528, 96, 105, 49};
constexpr ControlPlace kFrame2Place{528, 152, 105, 49};
constexpr ControlPlace kAxisXPlace{8, 16, 25, 25};
constexpr ControlPlace kAxisYPlace{40, 16, 25, 25};
constexpr ControlPlace kAxisZPlace{72, 16, 25, 25};

constexpr ControlPlace kCommand7Place{528, 208, 105, 33};
constexpr ControlPlace kCommand8Place{528, 248, 105, 33};
constexpr ControlPlace kImage1Place{536, 360, 98, 164};
constexpr ControlPlace kStatusBarPlace{0, 519, 640, 18};

}  // namespace stlprep
