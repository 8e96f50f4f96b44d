#include "textio/exponent_fields.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "processor/instruction_sets.h"
#include "textio/field_edit.h"

namespace gmimp {
namespace {

constexpr std::size_t guard = 32;

// The forms this processor runs: every one of them is tested.
std::vector<RowForm> runnable_forms() {
  std::vector<RowForm> runnable;
  for (const RowForm& form : exponent_15_7_forms()) {
    if (processor::runs(processor::this_processor(), form.needs)) runnable.push_back(form);
  }
  return runnable;
}

// The fields of `values` by one form, in a guarded buffer: a byte written outside the
// 15 n bytes shows up as a broken guard.
std::string edited(const RowForm& form, const std::vector<float>& values) {
  std::string buffer(15 * values.size() + 2 * guard, '#');
  form.functions(buffer.data() + guard, values);
  EXPECT_EQ(buffer.substr(0, guard), std::string(guard, '#')) << form.name << " wrote before";
  EXPECT_EQ(buffer.substr(guard + 15 * values.size()), std::string(guard, '#'))
      << form.name << " wrote past the fields of " << values.size() << " values";
  return buffer.substr(guard, 15 * values.size());
}

// The fields one by one, by the scalar editor.
std::string expected(const std::vector<float>& values) {
  std::string fields(15 * values.size(), '?');
  for (std::size_t i = 0; i < values.size(); ++i) exponent_field(&fields[15 * i], 15, 7, values[i]);
  return fields;
}

// Every form against the scalar editor; reports the first field that differs.
void expect_same_fields(const std::vector<float>& values) {
  const std::string want = expected(values);
  for (const RowForm& form : runnable_forms()) {
    const std::string got = edited(form, values);
    if (got == want) continue;
    std::size_t i = 0;
    while (got.compare(15 * i, 15, want, 15 * i, 15) == 0) ++i;
    ADD_FAILURE() << form.name << ", field " << i << " of " << values.size() << ", bits "
                  << std::hex << std::bit_cast<std::uint32_t>(values[i]) << ": got '"
                  << got.substr(15 * i, 15) << "', want '" << want.substr(15 * i, 15) << "'";
  }
}

// The list starts with the scalar editor, which every processor runs; the rows are made
// by the form the choice names.
TEST(ExponentFields, TheScalarFormFirstAndTheChosenOneInUse) {
  const auto forms = exponent_15_7_forms();
  ASSERT_FALSE(forms.empty());
  EXPECT_EQ(forms.front().name, "scalar");
  EXPECT_EQ(forms.front().needs, 0u);
  const processor::FormChoice choice = processor::choose_form(
      exponent_15_7_operation(), processor::forms_request(), processor::this_processor());
  EXPECT_EQ(chosen_exponent_15_7_form().name, forms[choice.index].name);
  EXPECT_TRUE(processor::runs(processor::this_processor(), chosen_exponent_15_7_form().needs));
  const std::vector<float> values = {1234.5f, -2.5f, 0.0f, 12345675.0f};
  std::string fields(15 * values.size(), '?');
  exponent_15_7_fields(fields.data(), values);
  EXPECT_EQ(fields, "  0.1234500E+04 -0.2500000E+01  0.0000000E+00  0.1234568E+08");
  EXPECT_EQ(fields, edited(chosen_exponent_15_7_form(), values));
}

// Rows of every length up to 80 (every lane of a group, every way a row ends), of random
// bit patterns and of values of the size of results.
TEST(ExponentFields, EveryEditorWritesTheScalarFieldsForEveryLengthAndLane) {
  std::mt19937 generator(2025);
  std::uniform_real_distribution<double> exponent(-40.0, 40.0);
  for (int round = 0; round < 200; ++round) {
    for (std::size_t n = 0; n <= 80; ++n) {
      std::vector<float> values(n);
      for (float& x : values) {
        x = round % 2 == 0 ? std::bit_cast<float>(static_cast<std::uint32_t>(generator()))
                           : static_cast<float>(std::pow(10.0, exponent(generator)));
      }
      expect_same_fields(values);
      if (HasFailure()) return;
    }
  }
}

// The values the lanes leave to the scalar editor or decide at an edge: zeros,
// subnormals, infinities, NaN, the extreme normals, exact ties and exact decimals, and
// the values around every power of ten (a carry into an eighth digit, the choice of the
// decimal exponent), each in every lane.
TEST(ExponentFields, EdgesOfTheLanesInEveryLane) {
  using limits = std::numeric_limits<float>;
  std::vector<float> edges = {0.0f,
                              -0.0f,
                              limits::denorm_min(),
                              -limits::denorm_min(),
                              limits::min() / 2,
                              limits::min(),
                              limits::max(),
                              -limits::max(),
                              limits::infinity(),
                              -limits::infinity(),
                              limits::quiet_NaN(),
                              -limits::quiet_NaN(),
                              12345675.0f,
                              12345665.0f,
                              1234.5f,
                              0.5f,
                              0.1f,
                              0.000123456f,
                              9999999.0f,
                              10000000.0f,
                              0.99999994f};
  for (int k = -45; k <= 38; ++k) {
    const auto around = std::bit_cast<std::uint32_t>(static_cast<float>(std::pow(10.0, k)));
    for (std::uint32_t d = 0; d < 64; ++d) {
      edges.push_back(std::bit_cast<float>(around - 32 + d));
      edges.push_back(-std::bit_cast<float>(around - 32 + d));
    }
  }
  for (std::size_t shift = 0; shift < 16; ++shift) {
    std::vector<float> values(shift, 1.0f);
    values.insert(values.end(), edges.begin(), edges.end());
    expect_same_fields(values);
  }
}

}  // namespace
}  // namespace gmimp
