// Edge sharing found side by side on every core: each edge's corners hashed
// into a key, the keys bucketed by their top bits, each bucket sorted, every
// run of equal keys one edge; facets sharing an edge joined in a lock-free
// union-find.
#include "model/SharedEdges.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_reduce.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cassert>
#include <compare>
#include <cstddef>
#include <functional>
#include <optional>

#include "model/Workspace.h"

namespace stlprep {
namespace {

// Edges a bucket holds on average, and the most buckets and facet blocks, so
// that the table of counts per block and bucket stays small.
constexpr std::size_t kEdgesPerBucket = 4096;
constexpr int kMostBucketBits = 16;
constexpr std::size_t kMostBlocks = 256;
constexpr std::size_t kLeastBlockFacets = 16384;

// A corner's position as the bit patterns of its coordinates; adding +0 first
// turns -0 into +0, so that equal positions have equal keys.
struct CornerKey {
  std::uint32_t x, y, z;
  auto operator<=>(const CornerKey&) const = default;
};

CornerKey KeyOf(const float* corner) {
  return {std::bit_cast<std::uint32_t>(corner[0] + 0.0f), std::bit_cast<std::uint32_t>(corner[1] + 0.0f),
          std::bit_cast<std::uint32_t>(corner[2] + 0.0f)};
}

std::uint64_t Mix(std::uint64_t hash, std::uint32_t value) {
  hash = (hash ^ value) * 0x9E3779B97F4A7C15ull;
  return hash ^ (hash >> 29);
}

// 64 bits of the two corners' positions, in key order, so either way round
// gives the same.
std::uint64_t HashOf(const CornerKey& low, const CornerKey& high) {
  std::uint64_t hash = 0x243F6A8885A308D3ull;
  for (std::uint32_t value : {low.x, low.y, low.z, high.x, high.y, high.z}) hash = Mix(hash, value);
  hash = (hash ^ (hash >> 32)) * 0xD6E8FEB86659FD93ull;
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
  auto operator<=>(const EdgeUse&) const = default;
  bool SameEdge(const EdgeUse& other) const { return hashHigh == other.hashHigh && hashLow == other.hashLow; }
  std::int32_t Facet() const { return static_cast<std::int32_t>((use >> 1) / 3); }
  bool Forward() const { return (use & 1) != 0; }
};
static_assert(6 * static_cast<std::int64_t>(kMaxFacets) <= std::int64_t{1} << 32);

// Edge `edge` runs from corner edge % 3 of facet edge / 3 to the next corner;
// none when its two corners are equal.
std::optional<EdgeUse> UseOf(const float* corners, std::size_t edge) {
  const float* facet = corners + 9 * (edge / 3);
  const int from = static_cast<int>(edge % 3);
  const CornerKey a = KeyOf(facet + 3 * from);
  const CornerKey b = KeyOf(facet + 3 * ((from + 1) % 3));
  if (a == b) return std::nullopt;
  const std::uint64_t hash = a < b ? HashOf(a, b) : HashOf(b, a);
  return EdgeUse{static_cast<std::uint32_t>(hash >> 32), static_cast<std::uint32_t>(hash),
                 static_cast<std::uint32_t>(edge << 1 | (a < b ? 1 : 0))};
}

// Union-find over the facets, safe to join from many threads at once. A root
// is only ever linked under a lower root, so every shell's root ends as its
// lowest facet, whatever the order of the joins.
class ShellJoin {
 public:
  explicit ShellJoin(std::size_t facets) : parents_(facets) {
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, facets, kLeastBlockFacets),
                      [&](const tbb::blocked_range<std::size_t>& part) {
                        for (std::size_t i = part.begin(); i < part.end(); ++i) {
                          parents_[i].store(static_cast<std::int32_t>(i), std::memory_order_relaxed);
                        }
                      });
  }

  // Halves the path as it goes: a parent is only ever replaced by one of its
  // ancestors, so racing stores keep every path intact.
  std::int32_t Find(std::int32_t facet) {
    for (;;) {
      const std::int32_t parent = parents_[Slot(facet)].load(std::memory_order_relaxed);
      if (parent == facet) return facet;
      const std::int32_t grandparent = parents_[Slot(parent)].load(std::memory_order_relaxed);
      if (grandparent != parent) parents_[Slot(facet)].store(grandparent, std::memory_order_relaxed);
      facet = grandparent;
    }
  }

  void Join(std::int32_t a, std::int32_t b) {
    for (;;) {
      a = Find(a);
      b = Find(b);
      if (a == b) return;
      if (a < b) std::swap(a, b);
      std::int32_t expected = a;  // still a root, unless another join linked it meanwhile
      if (parents_[Slot(a)].compare_exchange_strong(expected, b, std::memory_order_relaxed)) return;
    }
  }

 private:
  static std::size_t Slot(std::int32_t facet) { return static_cast<std::size_t>(facet); }
  std::vector<std::atomic<std::int32_t>> parents_;
};

// The edge uses in buckets by the top bits of their hashes, each bucket's
// uses together: counted per block of facets and bucket, then placed, both
// passes over the blocks side by side.
class EdgeBuckets {
 public:
  EdgeBuckets(const float* corners, std::size_t facets) : corners_(corners), facets_(facets) {
    const std::size_t edges = 3 * facets;
    while (bucketBits_ < kMostBucketBits && (edges >> bucketBits_) > kEdgesPerBucket) ++bucketBits_;
    blockFacets_ = std::max(kLeastBlockFacets, (facets + kMostBlocks - 1) / kMostBlocks);
    blocks_ = (facets + blockFacets_ - 1) / blockFacets_;
    Place();
  }

  std::size_t Count() const { return starts_.size() - 1; }
  // Bucket b's uses, in place for sorting.
  EdgeUse* Begin(std::size_t bucket) { return uses_.data() + starts_[bucket]; }
  EdgeUse* End(std::size_t bucket) { return uses_.data() + starts_[bucket + 1]; }

 private:
  std::size_t BucketOf(const EdgeUse& use) const {
    return bucketBits_ == 0 ? 0 : static_cast<std::size_t>(use.hashHigh >> (32 - bucketBits_));
  }

  // f(use) for every edge of the block's facets that has two corners.
  template <class F>
  void ForEachUse(std::size_t block, F f) const {
    const std::size_t first = 3 * block * blockFacets_;
    const std::size_t end = 3 * std::min(facets_, (block + 1) * blockFacets_);
    for (std::size_t edge = first; edge < end; ++edge) {
      if (const std::optional<EdgeUse> use = UseOf(corners_, edge)) f(*use);
    }
  }

  void Place() {
    const std::size_t buckets = std::size_t{1} << bucketBits_;
    std::vector<std::size_t> places(blocks_ * buckets, 0);
    tbb::parallel_for(std::size_t{0}, blocks_, [&](std::size_t block) {
      std::size_t* counts = places.data() + block * buckets;
      ForEachUse(block, [&](const EdgeUse& use) { ++counts[BucketOf(use)]; });
    });
    starts_.assign(buckets + 1, 0);
    std::size_t at = 0;
    for (std::size_t bucket = 0; bucket < buckets; ++bucket) {
      starts_[bucket] = at;
      for (std::size_t block = 0; block < blocks_; ++block) {
        std::size_t& place = places[block * buckets + bucket];
        const std::size_t uses = place;
        place = at;
        at += uses;
      }
    }
    starts_[buckets] = at;
    uses_.resize(at);
    tbb::parallel_for(std::size_t{0}, blocks_, [&](std::size_t block) {
      std::size_t* next = places.data() + block * buckets;
      ForEachUse(block, [&](const EdgeUse& use) { uses_[next[BucketOf(use)]++] = use; });
    });
  }

  const float* corners_;
  std::size_t facets_;
  int bucketBits_ = 0;
  std::size_t blockFacets_ = 0, blocks_ = 0;
  std::vector<std::size_t> starts_;
  std::vector<EdgeUse> uses_;
};

// Sets a fault bit of a facet that other threads may be setting too.
void MarkFault(std::vector<std::uint8_t>& faults, std::int32_t facet, std::uint8_t fault) {
  std::atomic_ref<std::uint8_t>(faults[static_cast<std::size_t>(facet)])
      .fetch_or(fault, std::memory_order_relaxed);
}

struct EdgeFaults {
  std::int64_t unshared = 0, sameWay = 0;
  EdgeFaults operator+(const EdgeFaults& other) const {
    return {unshared + other.unshared, sameWay + other.sameWay};
  }
};

// The uses of one edge: two facets running it opposite ways join cleanly; any
// other use joins the facets too but marks them.
EdgeFaults JoinAlongEdge(const EdgeUse* first, const EdgeUse* end, ShellJoin& join,
                         std::vector<std::uint8_t>& faults) {
  const auto uses = end - first;
  int forward = 0;
  for (const EdgeUse* use = first; use != end; ++use) {
    forward += use->Forward() ? 1 : 0;
    if (use != first) join.Join(first->Facet(), use->Facet());
  }
  const std::uint8_t fault = uses != 2 ? kUnsharedEdge : forward != 1 ? kEdgeSameWay : 0;
  if (fault != 0) {
    for (const EdgeUse* use = first; use != end; ++use) MarkFault(faults, use->Facet(), fault);
  }
  return {fault == kUnsharedEdge ? 1 : 0, fault == kEdgeSameWay ? 1 : 0};
}

EdgeFaults JoinBucket(EdgeUse* first, EdgeUse* end, ShellJoin& join, std::vector<std::uint8_t>& faults) {
  std::sort(first, end);
  EdgeFaults found;
  for (EdgeUse* edge = first; edge != end;) {
    EdgeUse* next = edge + 1;
    while (next != end && next->SameEdge(*edge)) ++next;
    found = found + JoinAlongEdge(edge, next, join, faults);
    edge = next;
  }
  return found;
}

}  // namespace

SharedEdges FindSharedEdges(const float* corners, int facets) {
  assert(facets >= 0 && facets <= kMaxFacets);
  const auto count = static_cast<std::size_t>(facets);
  SharedEdges shared;
  shared.faults.assign(count, 0);
  ShellJoin join(count);
  {
    EdgeBuckets buckets(corners, count);
    const EdgeFaults found = tbb::parallel_reduce(
        tbb::blocked_range<std::size_t>(0, buckets.Count(), 1), EdgeFaults{},
        [&](const tbb::blocked_range<std::size_t>& part, EdgeFaults sum) {
          for (std::size_t b = part.begin(); b < part.end(); ++b) {
            sum = sum + JoinBucket(buckets.Begin(b), buckets.End(b), join, shared.faults);
          }
          return sum;
        },
        std::plus<>());
    shared.unsharedEdges = found.unshared;
    shared.sameWayEdges = found.sameWay;
  }
  shared.shellOf.resize(count);
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, count, kLeastBlockFacets),
                    [&](const tbb::blocked_range<std::size_t>& part) {
                      for (std::size_t i = part.begin(); i < part.end(); ++i) {
                        shared.shellOf[i] = join.Find(static_cast<std::int32_t>(i));
                      }
                    });
  return shared;
}

}  // namespace stlprep
