// The sink that draws each layer's two views, the layer view on Picture2 and
// the pile on Picture4, as the build hands the layers on.
#pragma once

#include <memory>

#include "preview/Pictures.h"
#include "slicing/LayerSink.h"

namespace stlprep {

class ViewDrafts;
class Workspace;

// The pictures end up as the reference build leaves them, whichever cutter
// runs: the reference's layers are drawn by DrawLayerViews from FillGrid,
// the fast build's by DrawLayerViewsFast, in layer order. When the fast build
// runs on more than one thread and Picture2 and Picture4 are pixel surfaces
// small enough to copy for every space, each layer is drawn ahead on copies
// on the thread that cut it and only laid over in layer order (ViewDrafts).
class LayerViewsSink final : public LayerSink {
 public:
  // The workspace is the build's; the pictures must outlive the sink.
  LayerViewsSink(const Workspace& ws, const Pictures& pictures);
  ~LayerViewsSink() override;

  void Open(const BuildPlan& plan) override;
  void LayerCut(const BitLayer& layer, int space) override;
  bool LayerInOrder(const BitLayer& layer, int space) override;
  // The reference's views are drawn from FillGrid.
  bool ReadsCells() const override { return method_ != BuildMethod::Reference; }
  // Drafts are drawn from the cells on the cutting thread.
  bool ReadsCellsInOrder() const override { return method_ == BuildMethod::Fast && !drafts_; }

 private:
  const Workspace& ws_;
  const Pictures pictures_;
  BuildMethod method_ = BuildMethod::Reference;
  std::unique_ptr<ViewDrafts> drafts_;  // none unless drawn ahead
};

}  // namespace stlprep
