// The minimum island size the browser keeps in the settings, dropped before
// and after a test so that no test sees another's.
#pragma once

#include <QSettings>

namespace stlprep::support {

struct FreshIslandSetting {
  FreshIslandSetting() { QSettings().remove(kKey); }
  ~FreshIslandSetting() { QSettings().remove(kKey); }
  static constexpr const char* kKey = "layers/minIslandCells";
};

}  // namespace stlprep::support
