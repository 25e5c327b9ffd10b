// Scratch room for the threads of a parallel pass: one table, a slice of it
// for each thread the scheduler may run the pass on.
#pragma once

#include <tbb/task_arena.h>

#include <cassert>
#include <cstddef>

#include "model/ZeroPages.h"

namespace stlprep {

// Room for `perThread` values of a plain type T for each thread of the
// current arena, none written. One table taken and given back once, where a
// buffer of each thread's own would be mapped and unmapped thread by thread,
// and each unmapping stops every core the pass runs on to drop the page's
// address from its caches. A task may use the slice of the thread it runs on
// as long as it waits for no other task meanwhile.
template <class T>
class ThreadSlices {
 public:
  explicit ThreadSlices(std::size_t perThread) : perThread_(perThread), room_(perThread * Threads()) {}

  T* Mine() {
    const int thread = tbb::this_task_arena::current_thread_index();
    assert(thread >= 0 && static_cast<std::size_t>(thread) < Threads());
    return room_.data() + perThread_ * static_cast<std::size_t>(thread);
  }

 private:
  static std::size_t Threads() { return static_cast<std::size_t>(tbb::this_task_arena::max_concurrency()); }

  std::size_t perThread_;
  LargeTable<T> room_;
};

}  // namespace stlprep
