// Tables that cost nothing until used: zeroed ones from calloc, which maps a
// large block as fresh zero pages, and unfilled ones from malloc, their
// elements left as the allocator gave them.
#pragma once

#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace stlprep {

// An allocator for vectors of numbers whose value-initialised elements are
// left as the room came: the zero bytes calloc gives, so that a grid made
// and never used (a session that builds only by the fast path) takes neither
// time nor memory; or, with kZeroed false, whatever malloc gives, for a table
// that a pass writes whole right after it is made, on every core, so that no
// thread zeroes it first.
template <class T, bool kZeroed = true>
struct ZeroPagesAllocator {
  static_assert(std::is_arithmetic_v<T>, "only numbers are zero as zero bytes");
  using value_type = T;
  template <class U>
  struct rebind {
    using other = ZeroPagesAllocator<U, kZeroed>;
  };

  ZeroPagesAllocator() = default;
  template <class U>
  ZeroPagesAllocator(const ZeroPagesAllocator<U, kZeroed>&) noexcept {}

  T* allocate(std::size_t count) {
    void* room = kZeroed ? std::calloc(count, sizeof(T)) : std::malloc(count * sizeof(T));
    if (room == nullptr) throw std::bad_alloc();
    return static_cast<T*>(room);
  }
  void deallocate(T* room, std::size_t) noexcept { std::free(room); }

  // Value-initialising leaves the room as it came; any other construction is
  // as usual.
  template <class U>
  void construct(U*) noexcept {}
  template <class U, class... Args>
  void construct(U* at, Args&&... args) {
    ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }

  template <class U>
  bool operator==(const ZeroPagesAllocator<U, kZeroed>&) const noexcept {
    return true;
  }
};

// A table of numbers, all zero when made with a size, on fresh zero pages.
template <class T>
using ZeroedTable = std::vector<T, ZeroPagesAllocator<T>>;

// A table of numbers whose values, when it is made with a size, are
// unspecified until written.
template <class T>
using UnfilledTable = std::vector<T, ZeroPagesAllocator<T, false>>;

}  // namespace stlprep
