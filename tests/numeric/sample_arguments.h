// Arguments for the tests that compare two ways of computing the elementary functions:
// a stride through all 2^32 bit patterns plus the special values, the subnormal numbers
// next to zero and to the smallest normal number, and the edges of the exponentials'
// ranges.
#pragma once

#include <bit>
#include <cstdint>
#include <vector>

namespace gmimp::elementary {

inline std::vector<float> sample_arguments(std::uint64_t stride) {
  std::vector<float> x;
  for (std::uint64_t bits = 3; bits <= 0xffffffffu; bits += stride)
    x.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(bits)));
  const std::uint32_t edges[] = {0x00000000u, 0x00800000u, 0x7f800000u, 0x7fc00000u,
                                 0xc2aeac4fu, 0x42b17217u, 0xc217b818u, 0x421a209au};
  for (const std::uint32_t sign : {0u, 0x80000000u}) {
    for (const std::uint32_t edge : edges) {
      for (std::uint32_t d = 0; d < 64; ++d) {
        x.push_back(std::bit_cast<float>(sign ^ (edge + d)));
        x.push_back(std::bit_cast<float>(sign ^ (edge - d)));
      }
    }
  }
  return x;
}

}  // namespace gmimp::elementary
