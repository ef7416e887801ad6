// Known-answer and behaviour tests of the ChaCha generator.
#include "kestrova/util/chacha12.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace kestrova {
namespace {

// The block's 64 bytes in little-endian order as lower-case hexadecimal.
std::string block_hex(const std::array<uint32_t, 16>& words) {
  static const char* digits = "0123456789abcdef";
  std::string text;
  for (uint32_t word : words) {
    // Low byte first, whatever the host's byte order: 0x6a9af49b prints as 9bf49a6a.
    for (int byte = 0; byte < 4; ++byte) {
      uint32_t value = (word >> (8 * byte)) & 0xff;
      text += digits[value >> 4];
      text += digits[value & 15];
    }
  }
  return text;
}

// One expected block: the round count to run and its 64 bytes as 128 hexadecimal digits.
struct KnownAnswer {
  const char* name;
  int rounds;
  const char* keystream;
};

// All-zero 256-bit key, zero nonce, block 0.
TEST(ChaChaKnownAnswer, ZeroKeyBlocks) {
  // Both round counts go through the same round loop, so the 20-round row also guards the code
  // that the 12-round generator uses.
  const KnownAnswer cases[] = {
      {"chacha12", 12,
       "9bf49a6a0755f953811fce125f2683d50429c3bb49e074147e0089a52eae155f"
       "0564f879d27ae3c02ce82834acfa8c793a629f2ca0de6919610be82f411326be"},
      {"chacha20", 20,
       "76b8e0ada0f13d90405d6ae55386bd28bdd219b8a08ded1aa836efcc8b770dc7"
       "da41597c5157488d7724e03fb8d84a376a43b8f41518a11cc387b669b2ee6586"},
  };
  for (const KnownAnswer& known : cases) {
    EXPECT_EQ(block_hex(chacha_block({}, 0, 0, known.rounds)), known.keystream) << known.name;
  }
}

// The block-function example of RFC 8439 (20 rounds) checks the word layout
// of key, counter and nonce.
TEST(ChaChaKnownAnswer, Rfc8439BlockFunction) {
  std::array<uint32_t, 8> key{};
  for (uint32_t i = 0; i < 8; ++i) {
    // Packs the key bytes 0, 1, 2 up to 31 in little-endian order, so word 1 is 0x07060504.
    key[i] = (4 * i) | ((4 * i + 1) << 8) | ((4 * i + 2) << 16) | ((4 * i + 3) << 24);
  }
  // Counter and nonce words are all passed separately, so a word put in the wrong place changes
  // the whole block.
  std::array<uint32_t, 16> block = chacha_block_ietf(key, 1, {0x09000000u, 0x4a000000u, 0}, 20);
  const std::array<uint32_t, 16> expected = {
      0xe4e7f110, 0x15593bd1, 0x1fdd0f50, 0xc47120a3, 0xc7f4d1c7, 0x0368c033, 0x9aaa2204, 0x4e6cd4c3,
      0x466482d2, 0x09aa9f07, 0x05d7c214, 0xa2028bd9, 0xd19c12b5, 0xb94e16de, 0xe883d0cb, 0x4e3c50a2};
  EXPECT_EQ(block, expected);
}

TEST(ChaCha12Generator, ZeroKeyStreamIsTheTwelveRoundKeystream) {
  ChaCha12 generator(std::array<uint32_t, 8>{});
  std::array<uint32_t, 16> first = chacha_block({}, 0, 0, 12);
  // The generator is expected to move to counter 1 once block 0 is used up.
  std::array<uint32_t, 16> second = chacha_block({}, 1, 0, 12);
  // Sixteen draws empty the first block, so the next_u64 after the loop can only pass if a refill
  // happens, and it also pins the low word first.
  for (uint32_t word : first) EXPECT_EQ(generator.next_u32(), word);
  EXPECT_EQ(generator.next_u64(), uint64_t{second[0]} | (uint64_t{second[1]} << 32));
}

TEST(ChaCha12Generator, SameSeedSameSequenceOtherSeedOtherSequence) {
  ChaCha12 a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    uint64_t value = a.next_u64();
    EXPECT_EQ(value, b.next_u64());
    // Once differs is true the short circuit stops drawing from c. That does not matter, as one
    // unequal value is enough.
    differs = differs || value != c.next_u64();
  }
  EXPECT_TRUE(differs);
}

TEST(ChaCha12Generator, BelowStaysInRangeAndHitsEveryValue) {
  ChaCha12 generator(7);
  // Bound 1 covers the early return, and the others go through the multiplication.
  for (uint64_t bound : {1ull, 2ull, 3ull, 7ull, 10ull, 1000ull}) {
    std::set<uint64_t> seen;
    // With bound 1000 each value is expected about 20 times, so a missing one is very unlikely,
    // and the fixed seed makes the outcome repeatable.
    for (int i = 0; i < 20000; ++i) {
      uint64_t value = generator.below(bound);
      ASSERT_LT(value, bound);
      seen.insert(value);
    }
    EXPECT_EQ(seen.size(), bound) << bound;
  }
}

TEST(ChaCha12Generator, UniformIntIsInclusive) {
  ChaCha12 generator(9);
  std::set<int64_t> seen;
  for (int i = 0; i < 2000; ++i) {
    // A range across zero exercises the unsigned arithmetic with a negative low end.
    int64_t value = generator.uniform_int(-2, 2);
    ASSERT_GE(value, -2);
    ASSERT_LE(value, 2);
    seen.insert(value);
  }
  // Five distinct values show that both ends, -2 and 2, are reached.
  EXPECT_EQ(seen.size(), 5u);
  EXPECT_EQ(generator.uniform_int(5, 5), 5);
}

TEST(ChaCha12Generator, FractionIsInUnitIntervalAndUsesTheHighBits) {
  // Both generators share a seed and advance one 64-bit draw per pass, so mirror supplies the raw
  // bits behind each fraction.
  ChaCha12 generator(11), mirror(11);
  for (int i = 0; i < 1000; ++i) {
    double value = generator.fraction();
    ASSERT_GE(value, 0.0);
    ASSERT_LT(value, 1.0);
    // The divisor is 2^53. Scaling by a power of two is exact here, so comparing doubles for
    // equality is sound.
    EXPECT_EQ(value, static_cast<double>(mirror.next_u64() >> 11) / 9007199254740992.0);
  }
}

TEST(ChaCha12Generator, ShuffleIsAPermutationAndDeterministic) {
  std::vector<int> items(50);
  for (int i = 0; i < 50; ++i) items[i] = i;
  std::vector<int> a = items, b = items;
  ChaCha12 ga(5), gb(5);
  ga.shuffle(a);
  gb.shuffle(b);
  // Equal seeds must give equal orders. This has to be checked before a is sorted below.
  EXPECT_EQ(a, b);
  // Guards against a shuffle that leaves the items alone, which the sorted comparison would not
  // notice.
  EXPECT_NE(a, items);
  std::sort(a.begin(), a.end());
  // After sorting, equality with items proves that nothing was lost or duplicated.
  EXPECT_EQ(a, items);
}

TEST(ChaCha12Generator, SampleIndicesAreDistinct) {
  ChaCha12 generator(3);
  std::vector<std::size_t> sample = generator.sample_indices(20, 8);
  ASSERT_EQ(sample.size(), 8u);
  // The set drops duplicates, so a size of 8 means that all the indices differ.
  std::set<std::size_t> distinct(sample.begin(), sample.end());
  EXPECT_EQ(distinct.size(), 8u);
  for (std::size_t index : sample) EXPECT_LT(index, 20u);
  // Asking for 10 out of 3 returns all 3, since the sample size is cut to n.
  EXPECT_EQ(generator.sample_indices(3, 10).size(), 3u);
}

}  // namespace
}  // namespace kestrova
