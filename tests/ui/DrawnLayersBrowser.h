// A layer browser over layers drawn in code, without a window or a build:
// the session is fed BitLayers, so islands stand exactly where a test puts them.
#pragma once

#include <QWidget>
#include <functional>

#include "FreshIslandSetting.h"
#include "RecordedMessages.h"
#include "output/SliceFolder.h"
#include "preview/Pictures.h"
#include "preview/RasterSurface.h"
#include "slicing/BitLayer.h"
#include "slicing/LayerRuns.h"
#include "ui/LayerActions.h"
#include "ui/LayerBrowser.h"
#include "ui/LayerSession.h"

namespace stlprep::support {

struct DrawnLayersBrowser {
  // Layers 1..layerCount of columns × rows cells; draw(z, layer) fills layer z.
  DrawnLayersBrowser(int layerCount, int columns, int rows, const std::function<void(int, BitLayer&)>& draw) {
    BitLayer layer;
    for (int z = 1; z <= layerCount; ++z) {
      layer.Reset(z, columns, rows);
      draw(z, layer);
      session.LayerBuilt(LayerRuns(layer));
    }
  }

  FreshIslandSetting freshSetting;
  LayerSession session;
  QWidget window;
  RasterSurface top{kPicture1Size.width, kPicture1Size.height},
      view{kPicture2Size.width, kPicture2Size.height}, wire{kPicture3Size.width, kPicture3Size.height},
      stack{kPicture4Size.width, kPicture4Size.height};
  RecordedMessages messages;
  LayerActions actions{&window, session, NamedViews(top, view, wire, stack), messages};
  LayerBrowser browser{session, actions, &window};
};

}  // namespace stlprep::support
