// Tables that cost nothing until used: zeroed ones on fresh zero pages,
// unfilled ones from malloc, and large ones, unfilled, on the system's large
// pages from many megabytes on.
#pragma once

#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "model/LargeRoom.h"
#include "model/ZeroRoom.h"

namespace stlprep {

// Where a table's room comes from.
enum class TableRoom {
  // The zero bytes of ZeroRoom, so that a grid made and never used (a
  // session that builds only by the fast path) takes neither time nor memory.
  Zeroed,
  // Whatever malloc gives, for a table that a pass writes whole right after
  // it is made, on every core, so that no thread zeroes it first.
  Unfilled,
  // The same from LargeRoom, for the largest tables of a load.
  Large,
};

// An allocator for vectors of plain values whose value-initialised elements
// are left as the room came.
template <class T, TableRoom kRoom>
struct TableAllocator {
  static_assert(kRoom != TableRoom::Zeroed || std::is_arithmetic_v<T>, "only numbers are zero as zero bytes");
  static_assert(std::is_trivially_default_constructible_v<T> && std::is_trivially_destructible_v<T>,
                "only plain values may be left unwritten");
  using value_type = T;
  template <class U>
  struct rebind {
    using other = TableAllocator<U, kRoom>;
  };

  TableAllocator() = default;
  template <class U>
  TableAllocator(const TableAllocator<U, kRoom>&) noexcept {}

  T* allocate(std::size_t count) {
    if constexpr (kRoom == TableRoom::Large) return static_cast<T*>(LargeRoom(count * sizeof(T)));
    if constexpr (kRoom == TableRoom::Zeroed) return static_cast<T*>(ZeroRoom(count * sizeof(T)));
    void* room = std::malloc(count * sizeof(T));
    if (room == nullptr) throw std::bad_alloc();
    return static_cast<T*>(room);
  }
  void deallocate(T* room, std::size_t count) noexcept {
    if constexpr (kRoom == TableRoom::Large) {
      FreeLargeRoom{}(room);
    } else if constexpr (kRoom == TableRoom::Zeroed) {
      FreeZeroRoom(room, count * sizeof(T));
    } else {
      std::free(room);
    }
  }

  // Value-initialising leaves the room as it came; any other construction is
  // as usual.
  template <class U>
  void construct(U*) noexcept {}
  template <class U, class... Args>
  void construct(U* at, Args&&... args) {
    ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }

  template <class U>
  bool operator==(const TableAllocator<U, kRoom>&) const noexcept {
    return true;
  }
};

// A table of numbers, all zero when made with a size, on fresh zero pages.
template <class T>
using ZeroedTable = std::vector<T, TableAllocator<T, TableRoom::Zeroed>>;

// A table of plain values whose values, when it is made with a size, are
// unspecified until written.
template <class T>
using UnfilledTable = std::vector<T, TableAllocator<T, TableRoom::Unfilled>>;

// The same on large pages where the table is many megabytes (LargeRoom).
template <class T>
using LargeTable = std::vector<T, TableAllocator<T, TableRoom::Large>>;

}  // namespace stlprep
