// cell_set.hpp - a set of calendar cells as one 128-bit value.
//
// A school week has at most 127 cells, so any set of cells fits in two
// 64-bit words: cells 0-63 in the low word (bit k), cells 64-126 in the high
// word (bit k - 64).  Every question the hard-constraint test asks of a
// resource ("is it free in these cells?") is then a pair of AND operations
// with no allocation.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

namespace kestrova {

// The largest number of cells a calendar may have.
inline constexpr std::size_t kMaxCells = 127;

struct CellSet {
  uint64_t low = 0;
  uint64_t high = 0;

  static constexpr CellSet of(std::size_t cell) {
    CellSet set;
    set.insert(cell);
    return set;
  }
  // Cells 0 .. count-1.
  static constexpr CellSet first(std::size_t count) {
    CellSet set;
    if (count >= 64) {
      set.low = ~uint64_t{0};
      set.high = count >= 128 ? ~uint64_t{0} : (uint64_t{1} << (count - 64)) - 1;
    } else {
      set.low = (uint64_t{1} << count) - 1;
    }
    return set;
  }

  constexpr bool contains(std::size_t cell) const {
    return cell < 64 ? (low >> cell) & 1 : cell < 128 && ((high >> (cell - 64)) & 1);
  }
  constexpr void insert(std::size_t cell) {
    if (cell < 64)
      low |= uint64_t{1} << cell;
    else if (cell < 128)
      high |= uint64_t{1} << (cell - 64);
  }
  constexpr void erase(std::size_t cell) {
    if (cell < 64)
      low &= ~(uint64_t{1} << cell);
    else if (cell < 128)
      high &= ~(uint64_t{1} << (cell - 64));
  }
  constexpr bool empty() const { return (low | high) == 0; }
  constexpr bool any() const { return !empty(); }
  constexpr int count() const { return std::popcount(low) + std::popcount(high); }
  constexpr bool intersects(const CellSet& other) const {
    return ((low & other.low) | (high & other.high)) != 0;
  }
  // True when every cell of `other` is in this set.
  constexpr bool covers(const CellSet& other) const {
    return (other.low & ~low) == 0 && (other.high & ~high) == 0;
  }

  constexpr CellSet& operator&=(const CellSet& other) {
    low &= other.low;
    high &= other.high;
    return *this;
  }
  constexpr CellSet& operator|=(const CellSet& other) {
    low |= other.low;
    high |= other.high;
    return *this;
  }
  // Removes the cells of `other`.
  constexpr CellSet& operator-=(const CellSet& other) {
    low &= ~other.low;
    high &= ~other.high;
    return *this;
  }
  friend constexpr CellSet operator&(CellSet a, const CellSet& b) { return a &= b; }
  friend constexpr CellSet operator|(CellSet a, const CellSet& b) { return a |= b; }
  friend constexpr CellSet operator-(CellSet a, const CellSet& b) { return a -= b; }
  constexpr bool operator==(const CellSet&) const = default;

  // Calls visit(cell) for every cell in ascending order.
  template <class Visit>
  constexpr void for_each(Visit visit) const {
    for (uint64_t word = low; word != 0; word &= word - 1)
      visit(static_cast<std::size_t>(std::countr_zero(word)));
    for (uint64_t word = high; word != 0; word &= word - 1)
      visit(static_cast<std::size_t>(64 + std::countr_zero(word)));
  }
};

}  // namespace kestrova
