// Arbitrary bit patterns through every form of the E15.7 rows this processor runs: each
// must write the bytes of the scalar editor, field by field, and nothing outside the row.
//
// Input: the row's values, four bytes each (little-endian bit patterns); the first byte
// also picks how many values go before them, so that each value meets every lane.
//
// For example, from the build folder of the fuzz preset:
//   fuzz/editor_fuzz NEW_CORPUS ../../fuzz/corpus/editor_fuzz
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "processor/instruction_sets.h"
#include "textio/exponent_fields.h"
#include "textio/field_edit.h"

namespace gmimp {
namespace {

using fuzzing::require;

constexpr std::size_t guard = 32;

void check_row(const std::vector<float>& values) {
  std::string want(15 * values.size(), '?');
  for (std::size_t i = 0; i < values.size(); ++i) exponent_field(&want[15 * i], 15, 7, values[i]);
  for (const RowForm& form : exponent_15_7_forms()) {
    if (!processor::runs(processor::this_processor(), form.needs)) continue;
    std::string buffer(want.size() + 2 * guard, '#');
    form.functions(buffer.data() + guard, values);
    require(buffer.compare(0, guard, std::string(guard, '#')) == 0);
    require(buffer.compare(guard, want.size(), want) == 0);
    require(buffer.compare(guard + want.size(), guard, std::string(guard, '#')) == 0);
  }
}

}  // namespace
}  // namespace gmimp

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t before = data[0] % 16;
  std::vector<float> values(before, 1.0f);
  for (std::size_t at = 1; at + 4 <= size; at += 4) {
    std::uint32_t bits;
    std::memcpy(&bits, data + at, sizeof bits);
    float x;
    std::memcpy(&x, &bits, sizeof x);
    values.push_back(x);
  }
  gmimp::check_row(values);
  return 0;
}
