// The sink that draws each layer's two views, the layer view on Picture2 and
// the pile on Picture4, as the build hands the layers on.
#pragma once

#include <memory>

#include "preview/Pictures.h"
#include "slicing/BitLayer.h"
#include "slicing/LayerSink.h"

namespace stlprep {

class ViewDrafts;
class Workspace;

// Which layers the fast build draws on the layer view (Picture2): the window
// shows every layer's as it comes; a run that only writes the pictures at the
// end needs the last layer's, or none when it writes only the pile. The pile
// takes every layer whichever is asked, and the reference draws both views
// of every layer.
enum class LayerViewDrawn { EveryLayer, LastLayer, Never };

// The pictures end up as the reference build leaves them, whichever cutter
// runs: the reference's layers are drawn by DrawLayerViews from FillGrid,
// the fast build's by DrawLayerViewsFast, in layer order. When the fast build
// runs on more than one thread and Picture2 and Picture4 are pixel surfaces
// small enough to copy for every space, each layer is drawn ahead on copies
// on the thread that cut it and only laid over in layer order (ViewDrafts).
// Asked for the last layer's view alone, the fast build keeps that layer's
// cells from its cut and draws the view when the layer is handed on, so a
// stopped build leaves Picture2 as it was; asked for none, Picture2 is left
// as it was.
class LayerViewsSink final : public LayerSink {
 public:
  // The workspace is the build's; the pictures must outlive the sink.
  LayerViewsSink(const Workspace& ws, const Pictures& pictures,
                 LayerViewDrawn layerView = LayerViewDrawn::EveryLayer);
  ~LayerViewsSink() override;

  void Open(const BuildPlan& plan) override;
  void LayerCut(const BitLayer& layer, int space) override;
  bool LayerInOrder(const BitLayer& layer, int space) override;
  // The reference's views are drawn from FillGrid.
  bool ReadsCells() const override { return method_ != BuildMethod::Reference; }
  // Drafts are drawn from the cells on the cutting thread.
  bool ReadsCellsInOrder() const override { return method_ == BuildMethod::Fast && !drafts_; }

 private:
  bool DrawsEveryLayerView() const { return layerView_ == LayerViewDrawn::EveryLayer; }
  bool IsLastLayersView(int layerZ) const {
    return layerView_ == LayerViewDrawn::LastLayer && layerZ == lastLayer_;
  }

  const Workspace& ws_;
  const Pictures pictures_;
  const LayerViewDrawn layerView_;
  BuildMethod method_ = BuildMethod::Reference;
  int lastLayer_ = 0;
  std::unique_ptr<ViewDrafts> drafts_;  // none unless drawn ahead
  BitLayer lastLayerCells_;             // the last layer's, from its cut, for its view alone
};

}  // namespace stlprep
