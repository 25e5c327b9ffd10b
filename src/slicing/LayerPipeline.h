// The fast cutter: the build's layers cut side by side on several threads, each in a
// space of its own, and handed on one at a time in layer order.
#pragma once

namespace stlprep {

class LayerSinks;
class Workspace;

// The threads a run asked for `threads` uses: every core for 0 or less, and
// never more than there are cores.
int PipelineThreads(int threads);

// The most spaces such a run cuts its layers in: a few more than the layers
// in flight, so that each thread mostly reuses its own.
int LayerSpaces(int lastLayer, int threads);

// Cuts layers 1..lastLayer of the fitted model with BuildLayerFast on at
// most `threads` threads (0 or less: every core), at most a few layers in
// flight per thread, and hands each to the sinks: LayerCut on the thread
// that cut it, in one of LayerSpaces(lastLayer, threads) spaces, then
// LayerInOrder in layer order, with the cells unless no sink
// ReadsCellsInOrder. The workspace is only read. Returns the last layer
// handed on in order, 0 when none.
int RunLayerPipeline(const Workspace& ws, int lastLayer, int threads, LayerSinks& sinks);

}  // namespace stlprep
