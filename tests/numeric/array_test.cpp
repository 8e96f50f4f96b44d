// exp_array and ln_array give the bits of the scalar functions for every argument, at
// every length (whole blocks and the rest) and in place, in every form this processor
// runs.
#include <gtest/gtest.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include <string>

#include "numeric/array_forms.h"
#include "numeric/elementary.h"
#include "processor/instruction_sets.h"
#include "sample_arguments.h"

namespace gmimp::elementary {
namespace {

// One array function of one form.
struct Form {
  std::string name;  // "avx2 exp_array"
  void (*array)(std::span<const float>, std::span<float>);
  float (*scalar)(float);
  float low;  // the model's arguments: ln-medians for exp, distances for ln
  float step;
};

// exp_array and ln_array of the chosen form, and of every form this processor runs.
std::vector<Form> forms_to_test() {
  std::vector<Form> forms = {{"exp_array", exp_array, exp, -12.0f, 0.017f},
                             {"ln_array", ln_array, ln, 1.0f, 0.29f}};
  for (const ArrayForm& form : array_forms()) {
    if (!processor::runs(processor::this_processor(), form.needs)) continue;
    const std::string name(form.name);
    forms.push_back({name + " exp_array", form.functions.exp, exp, -12.0f, 0.017f});
    forms.push_back({name + " ln_array", form.functions.ln, ln, 1.0f, 0.29f});
  }
  return forms;
}

const std::vector<Form> forms = forms_to_test();

void expect_scalar_bits(const Form& form, std::span<const float> x, std::span<const float> y) {
  ASSERT_EQ(x.size(), y.size());
  for (std::size_t i = 0; i < x.size(); ++i) {
    ASSERT_EQ(std::bit_cast<std::uint32_t>(y[i]), std::bit_cast<std::uint32_t>(form.scalar(x[i])))
        << form.name << " at " << i << " of " << x.size() << ", argument " << std::hex
        << std::bit_cast<std::uint32_t>(x[i]);
  }
}

// The list starts with the scalar form, and exp_array and ln_array use the chosen one,
// which this processor runs.
TEST(ElementaryArrays, TheScalarFormFirstAndTheChosenOneRunsHere) {
  ASSERT_FALSE(array_forms().empty());
  EXPECT_EQ(array_forms().front().name, "scalar");
  EXPECT_EQ(array_forms().front().needs, 0u);
  const processor::FormChoice choice = processor::choose_form(
      array_operation(), processor::forms_request(), processor::this_processor());
  EXPECT_EQ(chosen_array_form().name, array_forms()[choice.index].name);
  EXPECT_TRUE(processor::runs(processor::this_processor(), chosen_array_form().needs));
}

// Every stride-th bit pattern, so that blocks mix main-range and special arguments.
TEST(ElementaryArrays, GiveTheScalarBitsOnAllKindsOfArgument) {
  const std::vector<float> x = sample_arguments(4099);
  for (const Form& form : forms) {
    std::vector<float> y(x.size());
    form.array(x, y);
    expect_scalar_bits(form, x, y);
  }
}

// Realistic arguments only, so that whole blocks take the vectorised path, at lengths
// around the block size of 16 and those of one result line (23 and 69).
TEST(ElementaryArrays, GiveTheScalarBitsAtEveryLength) {
  for (const std::size_t n :
       {0, 1, 7, 8, 9, 15, 16, 17, 23, 24, 25, 31, 32, 33, 40, 41, 69, 1000}) {
    for (const Form& form : forms) {
      std::vector<float> x(n);
      for (std::size_t i = 0; i < n; ++i) x[i] = form.low + form.step * static_cast<float>(i);
      std::vector<float> y(n);
      form.array(x, y);
      expect_scalar_bits(form, x, y);
    }
  }
}

TEST(ElementaryArrays, WorkInPlace) {
  const std::vector<float> arguments = sample_arguments(65521);
  // Lengths whose last block overlaps the one before it: of 16, of 8, and two of 8.
  for (const std::size_t n :
       {std::size_t{41}, std::size_t{24}, std::size_t{12}, arguments.size()}) {
    const std::vector<float> x(arguments.begin(),
                               arguments.begin() + static_cast<std::ptrdiff_t>(n));
    for (const Form& form : forms) {
      std::vector<float> y = x;
      form.array(y, y);
      expect_scalar_bits(form, x, y);
    }
  }
}

}  // namespace
}  // namespace gmimp::elementary
