// Fixed-length texts: the codes and labels of the program are texts of exactly N
// bytes, blank-padded on the right, as the free-form reader delivers them.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace gmimp {

template <std::size_t N>
struct FixedText {
  std::array<char, N> chars;

  // A text of N blanks.
  constexpr FixedText() { chars.fill(' '); }

  // `text` cut to N bytes or padded with blanks to N.
  static constexpr FixedText from(std::string_view text) {
    FixedText result;
    for (std::size_t i = 0; i < N && i < text.size(); ++i) result.chars[i] = text[i];
    return result;
  }

  constexpr std::string_view view() const { return {chars.data(), N}; }

  // The text without its trailing blanks (only 0x20 counts as blank).
  constexpr std::string_view trimmed() const {
    std::size_t n = N;
    while (n > 0 && chars[n - 1] == ' ') --n;
    return {chars.data(), n};
  }

  friend constexpr bool operator==(const FixedText&, const FixedText&) = default;
};

// The length of every code and label of the program.
inline constexpr std::size_t code_length = 50;
using Code = FixedText<code_length>;

}  // namespace gmimp
