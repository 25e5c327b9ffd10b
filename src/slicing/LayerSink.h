// What a layer build hands each layer to: sinks with a half on the thread that
// cut the layer and a half in layer order, and the chain a cutter feeds.
#pragma once

#include <functional>
#include <vector>

namespace stlprep {

class BitLayer;

enum class BuildMethod {
  // Layerize, FillLayer, CleanLayer and DrawLayerViews, one layer after the
  // other in the workspace's CrossGrid and FillGrid.
  Reference,
  // The same layers and pictures to the bit: layers cut side by side, each in
  // scratch of its own, and handed on in layer order. CrossGrid and FillGrid
  // are left as they were; LayerZ ends on the last layer, as in the reference.
  Fast,
};

enum class BuildEnd { Finished, Stopped };

// What a build tells its sinks before the first layer.
struct BuildPlan {
  // Reference: each layer is still in the workspace's FillGrid, with LayerZ
  // on it, while the sinks see it, and one layer is seen at a time.
  BuildMethod method = BuildMethod::Reference;
  int lastLayer = 0;  // layers 1..lastLayer are cut
  int threads = 1;    // the threads that cut them
  // Layers are cut in spaces 0..spaces - 1; a space holds one layer from its
  // cut until its turn in layer order, so a sink keeps what it makes of a
  // layer in a slot per space and needs no lock for it.
  int spaces = 1;
};

// One thing done with every layer of a build: an image encoded, the runs
// kept, the views drawn, a file committed, progress shown, a stop taken.
class LayerSink {
 public:
  virtual ~LayerSink() = default;

  // Once, before the first layer is cut; not at all for a refused build.
  virtual void Open(const BuildPlan& plan);
  // On the thread that cut the layer, for several layers at once (each in a
  // space of its own) and in no set order; also for layers cut ahead of a
  // stop that never get their turn. For work that needs no order; it must
  // leave whatever the in-order half uses alone, but for the space's slot.
  virtual void LayerCut(const BitLayer& layer, int space);
  // Each cut layer in layer order, one call at a time, after LayerCut of the
  // same layer. False stops the build after this layer: the sinks after
  // this one do not see it, and no later layer gets its turn.
  virtual bool LayerInOrder(const BitLayer& layer, int space);
  // Once, after the last layer's turn, when the build was opened.
  virtual void Close(BuildEnd end);
  // Whether the halves above read the layer's cells, not only its LayerZ;
  // asked after Open. The reference cutter copies a layer out of FillGrid
  // only when a sink does, and else hands on a layer of no cells.
  virtual bool ReadsCells() const;
  // Whether LayerInOrder reads the layer's cells, not only its LayerZ; asked
  // after Open. When no sink does, the fast cutter cuts each thread's layers
  // in cells of that thread's own, still in its core's cache from its last
  // layer, and the in-order half gets a layer of no cells. A sink that
  // ReadsCells does so in order too unless it says otherwise.
  virtual bool ReadsCellsInOrder() const;
};

// A sink of two functions, for a caller with little to do per layer; either
// may be empty.
struct LayerCallbacks final : LayerSink {
  std::function<void(const BitLayer&)> cut;      // as LayerCut
  std::function<bool(const BitLayer&)> inOrder;  // as LayerInOrder
  // False when `inOrder` reads nothing of its layer but LayerZ.
  bool inOrderReadsCells = true;

  void LayerCut(const BitLayer& layer, int space) override;
  bool LayerInOrder(const BitLayer& layer, int space) override;
  bool ReadsCellsInOrder() const override;
};

// The sinks of one build, each layer going through them in the order given;
// null entries are left out.
class LayerSinks {
 public:
  explicit LayerSinks(const std::vector<LayerSink*>& sinks);

  void Open(const BuildPlan& plan);
  void LayerCut(const BitLayer& layer, int space);
  bool LayerInOrder(const BitLayer& layer, int space);
  void Close(BuildEnd end);
  bool ReadsCells() const;
  bool ReadsCellsInOrder() const;

 private:
  std::vector<LayerSink*> sinks_;
};

}  // namespace stlprep
