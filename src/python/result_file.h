// Reading gmimp's result files back into numbers, by the layout the writers use
// (results/result_layout.h). Every number is the binary32 value nearest to the decimal
// text of its field (ties to even), converted in one rounding straight from the text.
#pragma once

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "results/result_layout.h"

namespace gmimp::python {

enum class ResultKind { grid, sites };

// The numbers and texts of one result file.
struct ResultLines {
  ResultKind kind = ResultKind::grid;
  std::array<std::string, layout::measures_per_block> labels;  // as in the header, trimmed
  std::size_t lines = 0;                                       // data lines
  std::vector<float> Rrup;                                     // one per line
  std::vector<float> values;  // per line the 23 medians, the 23 lower and the 23 upper bounds
  // Specific-sites files only, one per line: the magnitude, and the codes trimmed.
  std::vector<float> Mw;
  std::vector<std::string> fault_type;
  std::vector<std::string> site_class;
};

// A file that is not a result file, naming the line (1 is the header) and what is wrong.
class ResultFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the result file at `path` in large blocks. Lines end with CR LF (LF alone is
// taken too). A field of asterisks (a fixed-point field too narrow for its value) reads
// as NaN. Throws ResultFormatError for a file whose lines do not have the layout of a
// result file, or that ends inside a line, and std::system_error when it cannot be read.
ResultLines read_result_file(const std::string& path);

// The same from the bytes of a whole file.
ResultLines parse_result_bytes(std::string_view bytes);

}  // namespace gmimp::python
