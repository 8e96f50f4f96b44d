#include "textio/field_edit.h"

#include <cstring>

namespace gmimp {

void fixed_field(char* out, int w, int, float) { std::memset(out, '*', static_cast<std::size_t>(w)); }

void exponent_field(char* out, int w, int, float) { std::memset(out, '*', static_cast<std::size_t>(w)); }

void text_field(char* out, int w, std::string_view text) {
  const std::size_t width = static_cast<std::size_t>(w);
  if (text.size() >= width) {
    std::memcpy(out, text.data(), width);
    return;
  }
  const std::size_t blanks = width - text.size();
  std::memset(out, ' ', blanks);
  if (!text.empty()) std::memcpy(out + blanks, text.data(), text.size());
}

}  // namespace gmimp
