// Natural numbers of up to `Words` 32-bit words, for the exact decimal arithmetic of the
// field editors' general path and of the conversion of decimal tokens to binary. Plain
// schoolbook operations; no allocation, no exceptions.
#pragma once

#include <bit>
#include <cstdint>

namespace gmimp {

// words[0 .. size) least significant first, with no leading zero word (size 0 is 0).
template <int Words>
struct Natural {
  std::uint32_t words[Words];
  int size = 0;
};

// n = n × factor + addend.
// REQUIRES: the result fits in Words words.
template <int Words>
void multiply_add(Natural<Words>& n, std::uint32_t factor, std::uint32_t addend = 0) {
  std::uint64_t carry = addend;
  for (int i = 0; i < n.size; ++i) {
    const std::uint64_t product = std::uint64_t{n.words[i]} * factor + carry;
    n.words[i] = static_cast<std::uint32_t>(product);
    carry = product >> 32;
  }
  if (carry != 0) n.words[n.size++] = static_cast<std::uint32_t>(carry);
}

// Divides n by `divisor` and returns the remainder. REQUIRES: divisor != 0.
template <int Words>
std::uint32_t divide(Natural<Words>& n, std::uint32_t divisor) {
  std::uint64_t remainder = 0;
  for (int i = n.size - 1; i >= 0; --i) {
    const std::uint64_t part = (remainder << 32) | n.words[i];
    n.words[i] = static_cast<std::uint32_t>(part / divisor);
    remainder = part % divisor;
  }
  while (n.size > 0 && n.words[n.size - 1] == 0) --n.size;
  return static_cast<std::uint32_t>(remainder);
}

// The number of bits of n (0 for 0).
template <int Words>
int bit_length(const Natural<Words>& n) {
  if (n.size == 0) return 0;
  return 32 * (n.size - 1) + std::bit_width(n.words[n.size - 1]);
}

// n = n × 2^shift. REQUIRES: the result fits in Words words.
template <int Words>
void shift_left(Natural<Words>& n, int shift) {
  if (n.size == 0 || shift == 0) return;
  const int offset = shift / 32;
  const int bits = shift % 32;
  int size = n.size + offset;
  if (bits == 0) {
    for (int i = n.size - 1; i >= 0; --i) n.words[i + offset] = n.words[i];
  } else {
    const std::uint32_t top = n.words[n.size - 1] >> (32 - bits);
    if (top != 0) n.words[size++] = top;
    for (int i = n.size - 1; i >= 0; --i) {
      const std::uint32_t carried = i > 0 ? n.words[i - 1] >> (32 - bits) : 0;
      n.words[i + offset] = (n.words[i] << bits) | carried;
    }
  }
  for (int i = 0; i < offset; ++i) n.words[i] = 0;
  n.size = size;
}

// n = floor(n / 2).
template <int Words>
void halve(Natural<Words>& n) {
  for (int i = 0; i < n.size; ++i) {
    const std::uint32_t high = i + 1 < n.size ? n.words[i + 1] << 31 : 0;
    n.words[i] = (n.words[i] >> 1) | high;
  }
  if (n.size > 0 && n.words[n.size - 1] == 0) --n.size;
}

// -1, 0 or 1 as a < b, a == b or a > b.
template <int Words>
int compare(const Natural<Words>& a, const Natural<Words>& b) {
  if (a.size != b.size) return a.size < b.size ? -1 : 1;
  for (int i = a.size - 1; i >= 0; --i) {
    if (a.words[i] != b.words[i]) return a.words[i] < b.words[i] ? -1 : 1;
  }
  return 0;
}

// a = a - b. REQUIRES: a >= b.
template <int Words>
void subtract(Natural<Words>& a, const Natural<Words>& b) {
  std::uint64_t borrow = 0;
  for (int i = 0; i < a.size; ++i) {
    const std::uint64_t taken = (i < b.size ? b.words[i] : 0) + borrow;
    borrow = taken > a.words[i] ? 1 : 0;
    a.words[i] = static_cast<std::uint32_t>((borrow << 32) + a.words[i] - taken);
  }
  while (a.size > 0 && a.words[a.size - 1] == 0) --a.size;
}

// Whether any of the low `count` bits of n is set.
template <int Words>
bool low_bits_set(const Natural<Words>& n, int count) {
  for (int i = 0; i < n.size && count > 0; ++i, count -= 32) {
    const std::uint32_t mask = count >= 32 ? ~std::uint32_t{0} : (std::uint32_t{1} << count) - 1;
    if ((n.words[i] & mask) != 0) return true;
  }
  return false;
}

// floor(n / 2^first). REQUIRES: it is below 2^64.
template <int Words>
std::uint64_t bits_from(const Natural<Words>& n, int first) {
  const auto word = [&n](int i) -> std::uint64_t { return i < n.size ? n.words[i] : 0; };
  const int lowest = first / 32;
  const int shift = first % 32;
  std::uint64_t result = (word(lowest) | word(lowest + 1) << 32) >> shift;
  if (shift != 0) result |= word(lowest + 2) << (64 - shift);
  return result;
}

}  // namespace gmimp
