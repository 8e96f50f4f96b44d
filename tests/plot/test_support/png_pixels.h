// Reads a PNG file of 8-bit RGB or RGBA pixels (what a browser's screenshot is) far
// enough to tell whether anything was drawn: it has its own inflate, so the tests need
// no image library.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace gmimp::plot::testing {

struct PngSummary {
  std::string error;  // empty when the file was decoded
  std::uint32_t width = 0, height = 0;
  std::uint64_t non_white = 0;  // pixels darker than 250 in some channel (and not transparent)
  std::uint64_t coloured = 0;   // of those, pixels whose channels differ by more than 40
};

PngSummary summarize_png(std::string_view bytes);

}  // namespace gmimp::plot::testing
