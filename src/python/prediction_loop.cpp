#include "python/prediction_loop.h"

#include <bit>
#include <cstring>

#include "model/prediction.h"
#include "model/scenario_terms.h"

namespace gmimp::python {
namespace {

// A scenario: the magnitude's bits (two magnitudes are the same scenario only when they
// are the same binary32 number) and the three coefficient lines its codes select.
struct ScenarioKey {
  std::uint32_t Mw_bits = 0;
  LineNumber fault_type = 0;
  LineNumber site_class = 0;
  LineNumber event_type = 0;

  friend bool operator==(const ScenarioKey&, const ScenarioKey&) = default;
};

template <class T>
T element_at(const char* address) {
  T value;
  std::memcpy(&value, address, sizeof value);
  return value;
}

class ElementWriter {
 public:
  ElementWriter(const CoefficientTable& table, const PredictionOutputs& outputs)
      : memo_(table, memo_slot_bits), outputs_(outputs) {}

  void write(float Mw, float R, LineNumber fault, LineNumber site, LineNumber event) {
    const ScenarioKey key{std::bit_cast<std::uint32_t>(Mw), fault, site, event};
    if (current_ == nullptr || !(key == current_key_)) {
      // Every line was matched from its code before the loop, so none is missing here.
      const CodeLines lines{.fault_type = static_cast<CoefficientLine>(fault),
                            .site_class = static_cast<CoefficientLine>(site),
                            .event_type = static_cast<CoefficientLine>(event)};
      (void)memo_.find(Mw, lines, current_);
      current_key_ = key;
    }
    std::array<Prediction, n_measures> predictions;
    line_predictions(*current_, R, predictions);
    std::array<OutputValues, n_measures> values;
    line_values(predictions, values);
    const std::size_t first = next_ * n_measures;
    for (std::size_t k = 0; k < n_measures; ++k) {
      const std::size_t at = first + k;
      outputs_.median[at] = values[k].median;
      outputs_.median_minus_sigma[at] = values[k].median_minus_sigma;
      outputs_.median_plus_sigma[at] = values[k].median_plus_sigma;
      outputs_.ln_median[at] = predictions[k].ln_median;
      outputs_.sigma[at] = predictions[k].sigma;
    }
    ++next_;
  }

 private:
  // Recently seen scenarios, more of them than a block of sites meets: one call may
  // predict a whole site list.
  static constexpr int memo_slot_bits = 8;
  ScenarioMemo memo_;
  const PredictionOutputs& outputs_;
  const ScenarioTerms* current_ = nullptr;
  ScenarioKey current_key_;
  std::size_t next_ = 0;  // the element being written, in C order
};

}  // namespace

void predict_elements(const CoefficientTable& table, const PredictionInputs& inputs,
                      const PredictionOutputs& outputs) {
  const std::size_t dims = inputs.shape.size();
  std::size_t total = 1;
  for (const std::size_t extent : inputs.shape) total *= extent;
  if (total == 0) return;

  const std::array<const char*, 5> data{inputs.Mw.data, inputs.Rrup.data, inputs.fault_type.data,
                                        inputs.site_class.data, inputs.event_type.data};
  const std::array<const std::vector<std::ptrdiff_t>*, 5> strides{
      &inputs.Mw.strides, &inputs.Rrup.strides, &inputs.fault_type.strides,
      &inputs.site_class.strides, &inputs.event_type.strides};
  // The last dimension is the inner loop; the others advance like an odometer.
  const std::size_t inner = dims == 0 ? 1 : inputs.shape[dims - 1];
  std::array<std::ptrdiff_t, 5> step{};
  if (dims > 0) {
    for (std::size_t a = 0; a < 5; ++a) step[a] = (*strides[a])[dims - 1];
  }
  std::vector<std::size_t> index(dims == 0 ? 0 : dims - 1, 0);
  std::array<std::ptrdiff_t, 5> offset{};  // of the inputs at the start of the inner loop
  ElementWriter writer(table, outputs);

  for (std::size_t done = 0; done < total; done += inner) {
    std::array<const char*, 5> at{};
    for (std::size_t a = 0; a < 5; ++a) at[a] = data[a] + offset[a];
    for (std::size_t j = 0; j < inner; ++j) {
      writer.write(element_at<float>(at[0]), element_at<float>(at[1]),
                   element_at<LineNumber>(at[2]), element_at<LineNumber>(at[3]),
                   element_at<LineNumber>(at[4]));
      for (std::size_t a = 0; a < 5; ++a) at[a] += step[a];
    }
    for (std::size_t k = index.size(); k-- > 0;) {
      for (std::size_t a = 0; a < 5; ++a) offset[a] += (*strides[a])[k];
      if (++index[k] < inputs.shape[k]) break;
      for (std::size_t a = 0; a < 5; ++a) {
        offset[a] -= (*strides[a])[k] * static_cast<std::ptrdiff_t>(inputs.shape[k]);
      }
      index[k] = 0;
    }
  }
}

}  // namespace gmimp::python
