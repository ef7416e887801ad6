// chacha12.cpp - the ChaCha block function and the generator built on it.
#include "kestrova/util/chacha12.hpp"

#include <numeric>

namespace kestrova {
namespace {

// These fill state words 0 to 3 in both block layouts, so changing one changes every stream.
constexpr std::array<uint32_t, 4> kSigma = {0x61707865u, 0x3320646eu, 0x79622d32u, 0x6b206574u};

// The shift must lie between 1 and 31, because a shift of 0 would shift right by the full 32 bits,
// which is undefined. The callers pass 16, 12, 8 and 7.
inline uint32_t rotl(uint32_t value, int shift) { return (value << shift) | (value >> (32 - shift)); }

// Mixes four state words in place. Each step reads what the step before it wrote, so the
// statements cannot be reordered.
inline void quarter_round(std::array<uint32_t, 16>& x, int a, int b, int c, int d) {
  x[a] += x[b];
  x[d] = rotl(x[d] ^ x[a], 16);
  x[c] += x[d];
  x[b] = rotl(x[b] ^ x[c], 12);
  x[a] += x[b];
  x[d] = rotl(x[d] ^ x[a], 8);
  x[c] += x[d];
  x[b] = rotl(x[b] ^ x[c], 7);
}

std::array<uint32_t, 16> run_rounds(const std::array<uint32_t, 16>& input, int rounds) {
  std::array<uint32_t, 16> x = input;
  // One pass is two rounds, first the four columns and then the four diagonals, so rounds should
  // be even: 5 would run 6.
  for (int round = 0; round < rounds; round += 2) {
    quarter_round(x, 0, 4, 8, 12);
    quarter_round(x, 1, 5, 9, 13);
    quarter_round(x, 2, 6, 10, 14);
    quarter_round(x, 3, 7, 11, 15);
    quarter_round(x, 0, 5, 10, 15);
    quarter_round(x, 1, 6, 11, 12);
    quarter_round(x, 2, 7, 8, 13);
    quarter_round(x, 3, 4, 9, 14);
  }
  // Adding the input back keeps the block from being undone by running the rounds in reverse.
  for (int i = 0; i < 16; ++i) x[i] += input[i];
  return x;
}

std::array<uint32_t, 16> initial_state(const std::array<uint32_t, 8>& key) {
  std::array<uint32_t, 16> state{};
  for (int i = 0; i < 4; ++i) state[i] = kSigma[i];
  for (int i = 0; i < 8; ++i) state[4 + i] = key[i];
  return state;
}

// One PCG32 output per key word: spreads a small seed over the whole key so
// that neighbouring seeds give unrelated streams.
std::array<uint32_t, 8> key_from_seed(uint64_t seed) {
  constexpr uint64_t kMultiplier = 6364136223846793005ull;
  constexpr uint64_t kIncrement = 11634580027462260723ull;
  std::array<uint32_t, 8> key{};
  uint64_t state = seed;
  for (uint32_t& word : key) {
    // The state advances before it is used, so seed 0 takes its first word from the increment and
    // not from zero.
    state = state * kMultiplier + kIncrement;
    uint32_t xorshifted = static_cast<uint32_t>(((state >> 18) ^ state) >> 27);
    uint32_t rotation = static_cast<uint32_t>(state >> 59);
    // The mask turns a left shift of 32 into 0 when rotation is 0. Without it that case would be
    // undefined.
    word = (xorshifted >> rotation) | (xorshifted << ((32 - rotation) & 31));
  }
  return key;
}

}  // namespace

// Words 12 and 13 hold the 64-bit counter and words 14 and 15 the 64-bit nonce, low half first.
std::array<uint32_t, 16> chacha_block(const std::array<uint32_t, 8>& key, uint64_t counter, uint64_t nonce,
                                      int rounds) {
  std::array<uint32_t, 16> state = initial_state(key);
  state[12] = static_cast<uint32_t>(counter);
  state[13] = static_cast<uint32_t>(counter >> 32);
  state[14] = static_cast<uint32_t>(nonce);
  state[15] = static_cast<uint32_t>(nonce >> 32);
  return run_rounds(state, rounds);
}

// Here the counter has one word and the nonce three. The result equals chacha_block's when
// nonce[0] is 0 and the other two words form its 64-bit nonce.
std::array<uint32_t, 16> chacha_block_ietf(const std::array<uint32_t, 8>& key, uint32_t counter,
                                           const std::array<uint32_t, 3>& nonce, int rounds) {
  std::array<uint32_t, 16> state = initial_state(key);
  state[12] = counter;
  state[13] = nonce[0];
  state[14] = nonce[1];
  state[15] = nonce[2];
  return run_rounds(state, rounds);
}

ChaCha12::ChaCha12(uint64_t seed) : key_(key_from_seed(seed)) {}

ChaCha12::ChaCha12(const std::array<uint32_t, 8>& key) : key_(key) {}

void ChaCha12::refill() {
  // The nonce is fixed at 0, so the key alone selects the stream and the counter the position in
  // it.
  block_ = chacha_block(key_, counter_, 0, 12);
  ++counter_;
  next_word_ = 0;
}

uint32_t ChaCha12::next_u32() {
  if (next_word_ >= block_.size()) refill();
  return block_[next_word_++];
}

uint64_t ChaCha12::next_u64() {
  // Two statements fix the draw order, low word first. Inside a single expression the order of the
  // calls would be unspecified.
  uint64_t low = next_u32();
  uint64_t high = next_u32();
  return low | (high << 32);
}

uint64_t ChaCha12::below(uint64_t bound) {
  // Bounds 0 and 1 return 0 without consuming any of the stream.
  if (bound <= 1) return 0;
  // Lemire's method: the high word of value * bound is uniform once the few
  // low products that would favour small results are rejected.
  unsigned __int128 product = static_cast<unsigned __int128>(next_u64()) * bound;
  uint64_t low = static_cast<uint64_t>(product);
  if (low < bound) {
    // This is 2^64 mod bound, for example 6 for bound 10, so low words 0 to 5 are redrawn. It is
    // always below bound, so the division can be skipped when low >= bound.
    uint64_t threshold = (0 - bound) % bound;
    while (low < threshold) {
      product = static_cast<unsigned __int128>(next_u64()) * bound;
      low = static_cast<uint64_t>(product);
    }
  }
  return static_cast<uint64_t>(product >> 64);
}

// Same rejection as below, but each try uses one word instead of two, so swapping one for the
// other changes every later draw of a seeded run.
uint32_t ChaCha12::below32(uint32_t bound) {
  if (bound <= 1) return 0;
  uint64_t product = uint64_t{next_u32()} * bound;
  uint32_t low = static_cast<uint32_t>(product);
  if (low < bound) {
    const uint32_t threshold = (0u - bound) % bound;
    while (low < threshold) {
      product = uint64_t{next_u32()} * bound;
      low = static_cast<uint32_t>(product);
    }
  }
  return static_cast<uint32_t>(product >> 32);
}

int64_t ChaCha12::uniform_int(int64_t low, int64_t high) {
  if (high <= low) return low;
  // Subtracting as unsigned avoids signed overflow on wide ranges. For -2 to 2 the span is 4, and
  // below(5) adds 0 to 4 to low.
  uint64_t span = static_cast<uint64_t>(high) - static_cast<uint64_t>(low);
  // For the full range span + 1 would wrap to 0 and below would return 0 every time, so a raw draw
  // is used.
  if (span == UINT64_MAX) return static_cast<int64_t>(next_u64());
  return static_cast<int64_t>(static_cast<uint64_t>(low) + below(span + 1));
}

// Keeps the top 53 bits, as many as a double holds exactly, so the largest result is 1 - 2^-53 and
// rounding never reaches 1.
double ChaCha12::fraction() { return static_cast<double>(next_u64() >> 11) * 0x1.0p-53; }

std::vector<std::size_t> ChaCha12::sample_indices(std::size_t n, std::size_t k) {
  std::vector<std::size_t> indices(n);
  std::iota(indices.begin(), indices.end(), std::size_t{0});
  // Must come before the loop: with i past n, n - i would wrap and j would index outside the
  // vector.
  if (k > n) k = n;
  // Partial Fisher-Yates from the front: the first k entries are the sample.
  for (std::size_t i = 0; i < k; ++i) {
    std::size_t j = i + static_cast<std::size_t>(below(n - i));
    std::swap(indices[i], indices[j]);
  }
  indices.resize(k);
  return indices;
}

}  // namespace kestrova
