// chacha12.hpp - the seedable random generator of the solver and the exam planner.
//
// A ChaCha stream cipher with 12 rounds used as a deterministic generator:
// the same 64-bit seed always gives the same sequence, on every platform, so
// a solve with a given seed can be repeated exactly.  The 64-bit seed is
// spread into the 256-bit key with a PCG32 step per key word (the usual way
// of seeding a ChaCha generator from a small number), the nonce is zero and
// the 64-bit block counter starts at zero.  Output words are taken from each
// 64-byte block in order; a 64-bit output is two consecutive words, the first
// one low.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace kestrova {

// One ChaCha block: the 16 output words for the given key, 64-bit block
// counter, 64-bit nonce and number of rounds (8, 12 or 20).  Exposed so that
// the generator can be checked against published known-answer vectors.
std::array<uint32_t, 16> chacha_block(const std::array<uint32_t, 8>& key, uint64_t counter, uint64_t nonce,
                                      int rounds);

// The same block with the 32-bit counter and 96-bit nonce layout of RFC 8439.
std::array<uint32_t, 16> chacha_block_ietf(const std::array<uint32_t, 8>& key, uint32_t counter,
                                           const std::array<uint32_t, 3>& nonce, int rounds);

class ChaCha12 {
 public:
  using result_type = uint64_t;

  explicit ChaCha12(uint64_t seed);
  // Seeds with a full 256-bit key (used by tests and by callers that already
  // have key material).
  explicit ChaCha12(const std::array<uint32_t, 8>& key);

  uint32_t next_u32();
  uint64_t next_u64();
  uint64_t operator()() { return next_u64(); }
  static constexpr uint64_t min() { return 0; }
  static constexpr uint64_t max() { return UINT64_MAX; }

  // Uniform integer in [0, bound); bound must be above 0.  Unbiased
  // (multiply-and-reject), so every value is equally likely.
  uint64_t below(uint64_t bound);
  // Uniform integer in [0, bound) from 32-bit outputs; bound must be above 0.
  // The annealing draws its small ranges this way.
  uint32_t below32(uint32_t bound);
  // Uniform integer in [low, high] (both inclusive); low must not exceed high.
  int64_t uniform_int(int64_t low, int64_t high);
  // A fraction in [0, 1) from the upper 53 bits of one 64-bit output.
  double fraction();

  // Fisher-Yates shuffle, walking from the end of the list.
  template <class T>
  void shuffle(std::vector<T>& items) {
    for (std::size_t i = items.size(); i > 1; --i) {
      std::size_t j = static_cast<std::size_t>(below(i));
      std::swap(items[i - 1], items[j]);
    }
  }

  // k distinct indices of 0 .. n-1 in random order (all n when k exceeds n).
  std::vector<std::size_t> sample_indices(std::size_t n, std::size_t k);

 private:
  void refill();

  std::array<uint32_t, 8> key_{};
  uint64_t counter_ = 0;
  std::array<uint32_t, 16> block_{};
  std::size_t next_word_ = 16;
};

}  // namespace kestrova
