// Facets 1..count handed out a chunk at a time, in order, to the first stage
// of a oneTBB pipeline, each chunk in a slot of a ring reused as chunks finish.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace stlprep {

// Chunk is a struct with `int first` (its first facet, from 1) and `int
// count`, and whatever buffers a stage fills. The ring has as many slots as
// the pipeline has tokens, and the pipeline's last stage lets chunks leave in
// order: a slot is then free again by the time Next comes round to it.
template <typename Chunk>
class FacetChunks {
 public:
  FacetChunks(int facetCount, int chunkFacets, std::size_t slots)
      : facetCount_(facetCount), chunkFacets_(chunkFacets), ring_(slots) {}

  std::size_t Slots() const { return ring_.size(); }

  // The next chunk, its first and count set, or null once every facet has been
  // handed out. Called by the pipeline's first stage only.
  Chunk* Next() {
    if (next_ > facetCount_) return nullptr;
    Chunk& chunk = ring_[handedOut_++ % ring_.size()];
    chunk.first = next_;
    chunk.count = std::min(chunkFacets_, facetCount_ - next_ + 1);
    next_ += chunk.count;
    return &chunk;
  }

 private:
  int facetCount_;
  int chunkFacets_;
  std::vector<Chunk> ring_;
  std::size_t handedOut_ = 0;
  int next_ = 1;
};

}  // namespace stlprep
