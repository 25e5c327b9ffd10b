// The sinks' do-nothing halves and the chain that hands a layer through them.
#include "slicing/LayerSink.h"

#include <algorithm>
#include <iterator>

namespace stlprep {

// The defaults let a sink override only the steps it needs; the true from LayerInOrder keeps the
// build going.
void LayerSink::Open(const BuildPlan&) {}
void LayerSink::LayerCut(const BitLayer&, int) {}
bool LayerSink::LayerInOrder(const BitLayer&, int) { return true; }
void LayerSink::Close(BuildEnd) {}
bool LayerSink::ReadsCells() const { return true; }
// Goes through the virtual ReadsCells, so a sink that overrides only that one to false answers
// false here too.
bool LayerSink::ReadsCellsInOrder() const { return ReadsCells(); }

void LayerCallbacks::LayerCut(const BitLayer& layer, int) {
  if (cut) cut(layer);
}

// An empty inOrder counts as true, since false would stop the build.
bool LayerCallbacks::LayerInOrder(const BitLayer& layer, int) { return !inOrder || inOrder(layer); }

bool LayerCallbacks::ReadsCellsInOrder() const { return inOrder && inOrderReadsCells; }

// Keeps the pointers without owning them, so the sinks must outlive this chain.
LayerSinks::LayerSinks(const std::vector<LayerSink*>& sinks) {
  std::copy_if(sinks.begin(), sinks.end(), std::back_inserter(sinks_),
               [](const LayerSink* sink) { return sink != nullptr; });
}

void LayerSinks::Open(const BuildPlan& plan) {
  for (LayerSink* sink : sinks_) sink->Open(plan);
}

void LayerSinks::LayerCut(const BitLayer& layer, int space) {
  for (LayerSink* sink : sinks_) sink->LayerCut(layer, space);
}

// all_of ends at the first false: if the second of three sinks returns false, the third is not
// called. With no sinks it is true.
bool LayerSinks::LayerInOrder(const BitLayer& layer, int space) {
  return std::all_of(sinks_.begin(), sinks_.end(),
                     [&](LayerSink* sink) { return sink->LayerInOrder(layer, space); });
}

void LayerSinks::Close(BuildEnd end) {
  for (LayerSink* sink : sinks_) sink->Close(end);
}

bool LayerSinks::ReadsCells() const {
  return std::any_of(sinks_.begin(), sinks_.end(), [](const LayerSink* sink) { return sink->ReadsCells(); });
}

// One reader is enough to make the cutter keep each layer's cells until its turn; an empty chain
// gives false.
bool LayerSinks::ReadsCellsInOrder() const {
  return std::any_of(sinks_.begin(), sinks_.end(),
                     [](const LayerSink* sink) { return sink->ReadsCellsInOrder(); });
}

}  // namespace stlprep
