// The pixels of the short lines a surface draws most, the many edges of a
// model of small facets: worked out once for the surface's width.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace stlprep {

// A line is short when its end cells are at most kSpan columns and kSpan
// rows apart. For each short line the table holds the steps in a pixel
// buffer of the surface's width from its first end's pixel to each of its
// other pixels, the last repeated where there are fewer than kSteps (just
// the first end's own pixel for a line within one cell), so that every
// short line is kSteps stores. A line is looked up by the buffer distance
// from its first end's pixel to its last's, which tells the short lines
// apart on a surface at least kNarrowest pixels wide.
class ShortLines {
 public:
  static constexpr int kSpan = 3;
  static constexpr int kSteps = kSpan;
  static constexpr int kNarrowest = 2 * kSpan + 1;
  using Steps = std::array<std::int32_t, kSteps>;

  explicit ShortLines(int width);

  // False on a surface narrower than kNarrowest, which draws every line by
  // walking it.
  bool Usable() const { return usable_; }
  bool IsShort(int columns, int rows) const {
    // Both offsets in 0..2 kSpan, tested without branching.
    return usable_ & (static_cast<unsigned>(columns + kSpan) <= 2 * kSpan) &
           (static_cast<unsigned>(rows + kSpan) <= 2 * kSpan);
  }
  // Indexed by the distance of a short line's last end's pixel from its
  // first's, from minus to plus kSpan rows and kSpan columns.
  const Steps* ByDistance() const { return steps_.data() + atZero_; }

 private:
  bool usable_;
  std::ptrdiff_t atZero_;  // where distance 0 is: after kSpan rows and kSpan columns
  std::vector<Steps> steps_;
};

}  // namespace stlprep
