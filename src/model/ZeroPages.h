// Zeroed tables that cost nothing until used: room from calloc, which maps a
// large block as fresh zero pages, and elements left as calloc gave them.
#pragma once

#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace stlprep {

// An allocator for vectors of numbers whose value-initialised elements are
// the zero bytes calloc gives: a grid made and never used (a session that
// builds only by the fast path) takes neither time nor memory.
template <class T>
struct ZeroPagesAllocator {
  static_assert(std::is_arithmetic_v<T>, "only numbers are zero as zero bytes");
  using value_type = T;

  ZeroPagesAllocator() = default;
  template <class U>
  ZeroPagesAllocator(const ZeroPagesAllocator<U>&) noexcept {}

  T* allocate(std::size_t count) {
    void* room = std::calloc(count, sizeof(T));
    if (room == nullptr) throw std::bad_alloc();
    return static_cast<T*>(room);
  }
  void deallocate(T* room, std::size_t) noexcept { std::free(room); }

  // Value-initialising leaves calloc's zero; any other construction is as usual.
  template <class U>
  void construct(U*) noexcept {}
  template <class U, class... Args>
  void construct(U* at, Args&&... args) {
    ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }

  template <class U>
  bool operator==(const ZeroPagesAllocator<U>&) const noexcept {
    return true;
  }
};

// A table of numbers, all zero when made with a size, on fresh zero pages.
template <class T>
using ZeroedTable = std::vector<T, ZeroPagesAllocator<T>>;

}  // namespace stlprep
