// The union-find that joins facets into shells, safe to join from many
// threads at once, whose table becomes each facet's shell root.
#pragma once

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "model/ZeroPages.h"

namespace stlprep {

// Union-find over the facets, safe to join from many threads at once. A root
// is only ever linked under a lower root, so every shell's root ends as its
// lowest facet, whatever the order of the joins.
class ShellJoin {
 public:
  static constexpr std::size_t kFacetsPerTask = 4096;

  // The table is taken unfilled and filled side by side, not zeroed first by
  // one thread.
  explicit ShellJoin(std::size_t facets) : parents_(facets) {
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, facets, kFacetsPerTask),
                      [&](const tbb::blocked_range<std::size_t>& part) {
                        for (std::size_t i = part.begin(); i < part.end(); ++i) {
                          parents_[i] = static_cast<std::int32_t>(i);
                        }
                      });
  }

  // Halves the path as it goes: a parent is only ever replaced by one of its
  // ancestors, so racing stores keep every path intact.
  std::int32_t Find(std::int32_t facet) {
    for (;;) {
      const std::int32_t parent = Parent(facet).load(std::memory_order_relaxed);
      if (parent == facet) return facet;
      const std::int32_t grandparent = Parent(parent).load(std::memory_order_relaxed);
      if (grandparent != parent) Parent(facet).store(grandparent, std::memory_order_relaxed);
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
      if (Parent(a).compare_exchange_strong(expected, b, std::memory_order_relaxed)) return;
    }
  }

  // Once every join is done: each facet's root, in the table the parents were
  // in. A root is an ancestor, so storing it races no Find.
  UnfilledTable<std::int32_t> Roots() && {
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, parents_.size(), kFacetsPerTask),
                      [&](const tbb::blocked_range<std::size_t>& part) {
                        for (std::size_t i = part.begin(); i < part.end(); ++i) {
                          const auto facet = static_cast<std::int32_t>(i);
                          Parent(facet).store(Find(facet), std::memory_order_relaxed);
                        }
                      });
    return std::move(parents_);
  }

 private:
  // Every parent is read and written atomically once the joins begin.
  std::atomic_ref<std::int32_t> Parent(std::int32_t facet) {
    return std::atomic_ref<std::int32_t>(parents_[static_cast<std::size_t>(facet)]);
  }
  UnfilledTable<std::int32_t> parents_;
};

}  // namespace stlprep
