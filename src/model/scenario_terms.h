// Predictions of many distances for one scenario (magnitude and three codes), with the
// work that does not depend on the distance done once. Every value comes out bit for
// bit as predict_intensity gives it: the same operations, rounded in the same order.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "model/categorical_terms.h"
#include "model/coefficient_table.h"
#include "model/prediction.h"
#include "model/scaling_terms.h"
#include "textio/fixed_text.h"
#include "textio/outcome.h"

namespace gmimp {

// What one intensity measure's prediction needs apart from the distance.
struct MeasureTerms {
  float a;           // c6·Mw + c5, the slope of the logarithmic distance part
  float c7_squared;  // c7·c7
  float c8;
  float FM;  // magnitude_term
  float FF;  // fault_type_term
  float FS;  // site_class_term
  float FE;  // event_type_term
  float c1;
  float sigma;
};

struct ScenarioTerms {
  std::array<MeasureTerms, n_measures> measure;  // measure[i - 1] is measure i
};

// The terms of all 23 measures for magnitude Mw and the three codes, into `terms`.
// Which literal a code matches does not depend on the measure, so each code is matched
// once, in the order fault type, site class, event type, the order in which the first
// predict_intensity would meet them: the first bad code stops the run with its message
// (then `terms` is not filled). Safe to call from several threads.
// REQUIRES: table.K >= coefficient_lines_used.
Outcome prepare_scenario(const CoefficientTable& table, float Mw, const Code& event_type,
                         const Code& fault_type, const Code& site_class, ScenarioTerms& terms);

// The same for codes already matched: the first line missing in the order fault type,
// site class, event type stops the run with its code's message.
Outcome prepare_scenario(const CoefficientTable& table, float Mw, const CodeLines& codes,
                         ScenarioTerms& terms);

// predict_intensity(table, i, Mw, R, codes) for the scenario of `terms`.
// REQUIRES: 1 <= i <= n_measures.
inline Prediction predict_prepared(const ScenarioTerms& terms, int i, float R) {
  const MeasureTerms& t = terms.measure[static_cast<std::size_t>(i - 1)];
  const float FD = distance_term_from(t.a, t.c7_squared, t.c8, R);
  return {ln_median_from(FD, t.FM, t.FF, t.FS, t.FE, t.c1), t.sigma};
}

// The prepared terms of the scenarios (magnitude and coefficient lines) met lately, in a
// table of 2^slot_bits slots in pairs indexed by a hash of the scenario, where a newer
// scenario takes the place of the one of its pair used longer ago. A list of sites or predictions
// holds few distinct scenarios, often not side by side: each is prepared once while it
// stays in the table, and the memory is bounded whatever their number. The table is made
// only when a second scenario comes. Not shared between threads. The 256 slots of the
// default (some 220 KB) keep nearly all of a hundred scenarios that take turns.
// REQUIRES: 1 <= slot_bits <= 32.
class ScenarioMemo {
 public:
  explicit ScenarioMemo(const CoefficientTable& table, int slot_bits = 8);

  // The terms of the scenario (Mw, codes), prepared on first sight; a line missing from
  // `codes` stops with its code's message as prepare_scenario does, and nothing is kept.
  // The terms stay valid until the next call.
  Outcome find(float Mw, const CodeLines& codes, const ScenarioTerms*& terms);

 private:
  struct Slot {
    bool filled = false;
    std::uint32_t Mw_bits = 0;  // the same magnitude only when the same binary32 number
    CodeLines codes;
    std::uint64_t last_use = 0;  // the number of the find that used it last
    ScenarioTerms terms;
  };

  // The first of the two slots where the scenario may be.
  std::size_t pair_of(std::uint32_t Mw_bits, const CodeLines& codes) const;

  const CoefficientTable& table_;
  int slot_bits_;
  std::uint64_t uses_ = 0;
  Slot first_;                     // the only slot until a second scenario comes
  std::unique_ptr<Slot[]> slots_;  // then 2^slot_bits of them, in pairs
};

// A whole line at distance R: predictions[i − 1] is predict_prepared(terms, i, R), bit
// for bit, with the 23 logarithms taken as one array, which the compiler vectorises.
void line_predictions(const ScenarioTerms& terms, float R,
                      std::span<Prediction, n_measures> predictions);

// values[i − 1] = output_values(predictions[i − 1]), bit for bit, with the 69
// exponentials taken as one array.
void line_values(std::span<const Prediction, n_measures> predictions,
                 std::span<OutputValues, n_measures> values);

// The written values of a whole line at distance R: both of the above.
inline void line_values(const ScenarioTerms& terms, float R,
                        std::span<OutputValues, n_measures> values) {
  std::array<Prediction, n_measures> predictions;
  line_predictions(terms, R, predictions);
  line_values(predictions, values);
}

// The same 69 values in the order a result line writes them: the 23 medians, then the
// 23 values one sigma below, then the 23 one sigma above.
void line_value_blocks(const ScenarioTerms& terms, float R,
                       std::span<float, std::size_t{3} * n_measures> values);

}  // namespace gmimp
