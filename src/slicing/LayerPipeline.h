// The fast build's layers cut side by side on several threads, each in a
// space of its own, and handed on one at a time in layer order.
#pragma once

#include <functional>

namespace stlprep {

class BitLayer;
class Workspace;

// Both steps also get the number of the space the layer was cut in, 0 up to
// LayerSpaces: a step may keep scratch of its own per space. A space holds
// one layer from its cut until its delivery.
struct LayerPipelineSteps {
  // Called with each layer just after it is cut, on the thread that cut it,
  // for several layers at once. May be empty.
  std::function<void(const BitLayer&, int space)> cut;
  // Called with each cut layer in layer order, one call at a time; false
  // ends the run: no later layer is handed on or begun.
  std::function<bool(const BitLayer&, int space)> deliver;
};

// The threads a run asked for `threads` uses: every core for 0 or less, and
// never more than there are cores.
int PipelineThreads(int threads);

// The most spaces such a run cuts its layers in: a few more than the layers
// in flight, so that each thread mostly reuses its own.
int LayerSpaces(int lastLayer, int threads);

// Cuts layers 1..lastLayer of the fitted model with BuildLayerFast on at
// most `threads` threads (0 or less: every core), at most a few layers in
// flight per thread, and hands each to the steps. The workspace is only read.
// Returns the last layer delivered, 0 when none.
int RunLayerPipeline(const Workspace& ws, int lastLayer, int threads, const LayerPipelineSteps& steps);

}  // namespace stlprep
