// Edge sharing found side by side on every core: each edge's corners hashed
// into a key, the keys bucketed by their top bits, each bucket sorted, every
// run of equal keys one edge; facets sharing an edge joined in a lock-free
// union-find.
#include "model/SharedEdges.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_reduce.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <compare>
#include <cstddef>
#include <functional>
#include <utility>

#include "model/ShellJoin.h"
#include "model/ThreadSlices.h"
#include "model/Workspace.h"
#include "model/ZeroPages.h"

namespace stlprep {
namespace {

// Edges a bucket holds on average, and the most buckets and facet blocks, so
// that the table of counts per block and bucket stays small and the uses
// being placed fall on few pages at once; each bucket is sorted in 2^kPartBits
// parts.
constexpr std::size_t kEdgesPerBucket = 16384;
constexpr int kPartBits = 11;
constexpr int kMostBucketBits = 16;
constexpr std::size_t kMostBlocks = 256;
constexpr std::size_t kLeastBlockFacets = 4096;

// A corner's position as the bit patterns of its coordinates; adding +0 first
// turns -0 into +0, so that equal positions have equal keys. Ordered by X and
// Y together, then Z: any fixed order serves.
struct CornerKey {
  std::uint64_t xy;
  std::uint32_t z;
  bool operator==(const CornerKey&) const = default;
  bool operator<(const CornerKey& other) const { return xy != other.xy ? xy < other.xy : z < other.z; }
};

std::uint32_t Bits(float value) { return std::bit_cast<std::uint32_t>(value + 0.0f); }

CornerKey KeyOf(const float* corner) {
  return {std::uint64_t{Bits(corner[0])} << 32 | Bits(corner[1]), Bits(corner[2])};
}

// 64 bits of the two corners' positions, in key order, so either way round
// gives the same: three rounds of multiply and fold over the 192 bits.
std::uint64_t HashOf(const CornerKey& low, const CornerKey& high) {
  std::uint64_t hash = (low.xy ^ 0x243F6A8885A308D3ull) * 0x9E3779B97F4A7C15ull;
  hash = (hash ^ (hash >> 29) ^ (std::uint64_t{low.z} << 32 | high.z)) * 0xD6E8FEB86659FD93ull;
  hash = (hash ^ (hash >> 31) ^ high.xy) * 0xBF58476D1CE4E5B9ull;
  return hash ^ (hash >> 32);
}

// One use of an edge: the hash of its corners' positions, and the edge's
// number (3 x facet index + the corner it starts from) with which way round
// the facet runs it. Edges are told apart by the hash alone, so that the
// sorted uses need no second look at the table: two edges of a 5-million-facet
// model share a hash with a chance of about 1 in 160000, and then look like
// an edge used four times or more, which leaves their shells to their stored
// normals.
struct EdgeUse {
  std::uint32_t hashHigh, hashLow;
  std::uint32_t use;  // edge number << 1 | 1 when run from the lower corner key to the higher
  std::uint64_t Hash() const { return std::uint64_t{hashHigh} << 32 | hashLow; }
  std::size_t Edge() const { return use >> 1; }
  std::int32_t Facet() const { return static_cast<std::int32_t>(Edge() / 3); }
  bool Forward() const { return (use & 1) != 0; }
};
static_assert(6 * static_cast<std::int64_t>(kMaxFacets) <= std::int64_t{1} << 32);

// The uses of the three edges of a facet whose corners are nine floats at
// `corners`, edge k running from corner k to the next: f(use) for each edge
// whose two corners differ, noEdge(edge number) for each other.
template <class F, class G>
void ForEachEdgeOf(const float* corners, std::size_t facet, F f, G noEdge) {
  const float* at = corners + 9 * facet;
  const CornerKey keys[3] = {KeyOf(at), KeyOf(at + 3), KeyOf(at + 6)};
  for (int k = 0; k < 3; ++k) {
    const CornerKey& a = keys[k];
    const CornerKey& b = keys[(k + 1) % 3];
    const std::size_t edge = 3 * facet + static_cast<std::size_t>(k);
    if (a == b) {
      noEdge(edge);
      continue;
    }
    const bool forward = a < b;
    const std::uint64_t hash = forward ? HashOf(a, b) : HashOf(b, a);
    f(EdgeUse{static_cast<std::uint32_t>(hash >> 32), static_cast<std::uint32_t>(hash),
              static_cast<std::uint32_t>(edge << 1 | (forward ? 1 : 0))});
  }
}

// What the bucket layout and walk find, for the joins that follow in facet
// order: each edge's partner (the facet it joins its own facet to, or its own
// facet) in the low bits of a word, its faults in the top two. The layout
// writes every word, side by side: unshared where the edge has two corners,
// for the walk to mend where it finds the edge used again; no partner and no
// faults where it has not. Every edge is one bucket's, so no two threads of
// the walk write one word.
constexpr int kFaultShift = 30;
static_assert(kMaxFacets <= (1 << kFaultShift) && (kUnsharedEdge | kEdgeSameWay) < 4);

class EdgeFindings {
 public:
  explicit EdgeFindings(std::size_t facets) : words_(3 * facets) {}
  void NoteAlone(std::size_t edge, std::uint8_t faults) {
    Note(edge, static_cast<std::int32_t>(edge / 3), faults);
  }
  void Note(std::size_t edge, std::int32_t partner, std::uint8_t faults) {
    words_[edge] = std::uint32_t{faults} << kFaultShift | static_cast<std::uint32_t>(partner);
  }
  std::int32_t Partner(std::size_t edge) const {
    return static_cast<std::int32_t>(words_[edge] & ((1u << kFaultShift) - 1));
  }
  std::uint8_t Faults(std::size_t edge) const {
    return static_cast<std::uint8_t>(words_[edge] >> kFaultShift);
  }

 private:
  LargeTable<std::uint32_t> words_;  // edge e's at e, every one written by the layout
};

// The edge uses in buckets by the top bits of their hashes. Each block of
// facets, side by side, hashes its edges once into its thread's scratch and
// lays them out by bucket in its own part of the table, in facet order; a
// bucket's uses are its runs in every block, in block order. The same pass
// gives every edge its first finding.
class EdgeBuckets {
 public:
  EdgeBuckets(const float* corners, std::size_t facets, EdgeFindings& findings)
      : corners_(corners), facets_(facets) {
    const std::size_t edges = 3 * facets;
    while (bucketBits_ < kMostBucketBits && (edges >> bucketBits_) > kEdgesPerBucket) ++bucketBits_;
    buckets_ = std::size_t{1} << bucketBits_;
    blockFacets_ = std::max(kLeastBlockFacets, (facets + kMostBlocks - 1) / kMostBlocks);
    const std::size_t blocks = (facets + blockFacets_ - 1) / blockFacets_;
    runStarts_.resize(blocks * (buckets_ + 1));
    uses_ = LargeTable<EdgeUse>(edges);
    ThreadSlices<EdgeUse> scratch(3 * blockFacets_);
    tbb::parallel_for(std::size_t{0}, blocks,
                      [&](std::size_t block) { LayOut(block, findings, scratch.Mine()); });
  }

  std::size_t Count() const { return buckets_; }
  int BucketBits() const { return bucketBits_; }
  // The uses of the largest bucket.
  std::size_t MostUses() const {
    std::vector<std::size_t> uses(buckets_, 0);
    for (std::size_t block = 0; block < Blocks(); ++block) {
      const std::size_t* starts = RunStarts(block);
      for (std::size_t b = 0; b < buckets_; ++b) uses[b] += starts[b + 1] - starts[b];
    }
    return *std::max_element(uses.begin(), uses.end());
  }
  // f(use) for each of the bucket's uses, in facet order.
  template <class F>
  void ForEachUse(std::size_t bucket, F f) const {
    for (std::size_t block = 0; block < Blocks(); ++block) {
      const std::size_t* starts = RunStarts(block);
      for (std::size_t i = starts[bucket]; i < starts[bucket + 1]; ++i) f(uses_[i]);
    }
  }

 private:
  std::size_t Blocks() const { return runStarts_.size() / (buckets_ + 1); }
  // Block b's runs: bucket k's from starts[k] to starts[k + 1].
  std::size_t* RunStarts(std::size_t block) { return runStarts_.data() + block * (buckets_ + 1); }
  const std::size_t* RunStarts(std::size_t block) const { return runStarts_.data() + block * (buckets_ + 1); }

  std::size_t BucketOf(const EdgeUse& use) const {
    return bucketBits_ == 0 ? 0 : static_cast<std::size_t>(use.hashHigh >> (32 - bucketBits_));
  }

  // The block's uses from its facets into `scratch`, room for three uses a
  // facet of the block, then counted by bucket and placed from the block's own
  // place in the table: three for each of its facets.
  void LayOut(std::size_t block, EdgeFindings& findings, EdgeUse* scratch) {
    const std::size_t first = block * blockFacets_, end = std::min(facets_, first + blockFacets_);
    std::size_t uses = 0;
    for (std::size_t facet = first; facet < end; ++facet) {
      ForEachEdgeOf(
          corners_, facet,
          [&](const EdgeUse& use) {
            scratch[uses++] = use;
            findings.NoteAlone(use.Edge(), kUnsharedEdge);
          },
          [&](std::size_t edge) { findings.NoteAlone(edge, 0); });
    }
    std::size_t* starts = RunStarts(block);
    std::fill_n(starts, buckets_ + 1, 0);
    for (std::size_t i = 0; i < uses; ++i) ++starts[BucketOf(scratch[i]) + 1];
    starts[0] = 3 * first;
    for (std::size_t b = 0; b < buckets_; ++b) starts[b + 1] += starts[b];
    // Each use goes to its bucket's next place, which leaves each bucket's
    // start where the next one starts; the starts are then moved back a bucket.
    for (std::size_t i = 0; i < uses; ++i) uses_[starts[BucketOf(scratch[i])]++] = scratch[i];
    std::copy_backward(starts, starts + buckets_ - 1, starts + buckets_);
    starts[0] = 3 * first;
  }

  const float* corners_;
  std::size_t facets_;
  int bucketBits_ = 0;
  std::size_t buckets_ = 0, blockFacets_ = 0;
  std::vector<std::size_t> runStarts_;
  LargeTable<EdgeUse> uses_;  // those of a block with edges of no two corners leave gaps
};

struct EdgeFaults {
  std::int64_t unshared = 0, sameWay = 0;
  EdgeFaults operator+(const EdgeFaults& other) const {
    return {unshared + other.unshared, sameWay + other.sameWay};
  }
};

// The uses of one edge: two facets running it opposite ways are partners;
// any other uses are joined to the first too, but marked. An edge used once
// keeps the finding the layout gave it.
EdgeFaults NoteEdge(const EdgeUse* first, const EdgeUse* end, EdgeFindings& findings) {
  const auto uses = end - first;
  int forward = 0;
  for (const EdgeUse* use = first; use != end; ++use) forward += use->Forward() ? 1 : 0;
  const std::uint8_t fault = uses != 2 ? kUnsharedEdge : forward != 1 ? kEdgeSameWay : 0;
  if (uses > 1) {
    for (const EdgeUse* use = first; use != end; ++use) {
      findings.Note(use->Edge(), (use == first ? end - 1 : first)->Facet(), fault);
    }
  }
  return {fault == kUnsharedEdge ? 1 : 0, fault == kEdgeSameWay ? 1 : 0};
}

// A bucket's uses ordered by hash into `sorted`, which has room for them:
// first by the kPartBits hash bits below the bucket's own, counted and
// placed, then each of those parts, a few uses each, sorted on its own.
// Gives the count of the uses.
std::size_t SortByHash(const EdgeBuckets& buckets, std::size_t bucket, EdgeUse* sorted) {
  const int shift = 64 - buckets.BucketBits() - kPartBits;
  auto part = [shift](const EdgeUse& use) {
    return static_cast<std::size_t>((use.Hash() >> shift) & ((1u << kPartBits) - 1));
  };
  std::array<std::size_t, (1u << kPartBits) + 1> starts{};
  buckets.ForEachUse(bucket, [&](const EdgeUse& use) { ++starts[part(use) + 1]; });
  for (std::size_t p = 0; p + 1 < starts.size(); ++p) starts[p + 1] += starts[p];
  std::array<std::size_t, 1u << kPartBits> next;
  std::copy_n(starts.begin(), next.size(), next.begin());
  buckets.ForEachUse(bucket, [&](const EdgeUse& use) { sorted[next[part(use)]++] = use; });
  for (std::size_t p = 0; p < next.size(); ++p) {
    std::sort(sorted + starts[p], sorted + starts[p + 1],
              [](const EdgeUse& a, const EdgeUse& b) { return a.Hash() < b.Hash(); });
  }
  return starts.back();
}

EdgeFaults NoteBucket(const EdgeUse* first, const EdgeUse* end, EdgeFindings& findings) {
  EdgeFaults found;
  for (const EdgeUse* edge = first; edge != end;) {
    const EdgeUse* next = edge + 1;
    while (next != end && next->Hash() == edge->Hash()) ++next;
    found = found + NoteEdge(edge, next, findings);
    edge = next;
  }
  return found;
}

// Every facet joined to its edges' partners and given its edges' faults, the
// facets taken in order: the neighbours of a facet mostly lie near it in the
// file, so the union-find stays in the cache.
void JoinPartners(const EdgeFindings& findings, ShellJoin& join, UnfilledTable<std::uint8_t>& faults) {
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, faults.size(), kLeastBlockFacets),
                    [&](const tbb::blocked_range<std::size_t>& part) {
                      for (std::size_t facet = part.begin(); facet < part.end(); ++facet) {
                        std::uint8_t facetFaults = 0;
                        for (std::size_t edge = 3 * facet; edge < 3 * facet + 3; ++edge) {
                          facetFaults |= findings.Faults(edge);
                          const std::int32_t partner = findings.Partner(edge);
                          if (static_cast<std::size_t>(partner) != facet) {
                            join.Join(static_cast<std::int32_t>(facet), partner);
                          }
                        }
                        faults[facet] = facetFaults;
                      }
                    });
}

}  // namespace

SharedEdges FindSharedEdges(const float* corners, int facets) {
  assert(facets >= 0 && facets <= kMaxFacets);
  const auto count = static_cast<std::size_t>(facets);
  SharedEdges shared;
  EdgeFindings findings(count);
  {
    EdgeBuckets buckets(corners, count, findings);
    ThreadSlices<EdgeUse> sorted(buckets.MostUses());
    const EdgeFaults found = tbb::parallel_reduce(
        tbb::blocked_range<std::size_t>(0, buckets.Count(), 1), EdgeFaults{},
        [&](const tbb::blocked_range<std::size_t>& part, EdgeFaults sum) {
          EdgeUse* mine = sorted.Mine();
          for (std::size_t b = part.begin(); b < part.end(); ++b) {
            const std::size_t uses = SortByHash(buckets, b, mine);
            sum = sum + NoteBucket(mine, mine + uses, findings);
          }
          return sum;
        },
        std::plus<>());
    shared.unsharedEdges = found.unshared;
    shared.sameWayEdges = found.sameWay;
  }
  ShellJoin join(count);
  shared.faults = UnfilledTable<std::uint8_t>(count);
  JoinPartners(findings, join, shared.faults);
  findings = EdgeFindings(0);
  shared.shellOf = std::move(join).Roots();
  return shared;
}

}  // namespace stlprep
