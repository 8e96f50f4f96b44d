/*
 * Keeps one table of row editors, its length set by the build's macros, and passes each row to the
 * entry that processor::chosen_form_index picks from that table.
 */
#include "textio/exponent_fields.h"

#include "processor/instruction_sets.h"
#include "processor/targets.h"
#include "textio/exponent_lanes.h"
#include "textio/field_edit.h"

namespace gmimp {
namespace {

// The reference: the scalar editor, one field after the other.
void fields_scalar(char* out, std::span<const float> values) {
  for (const float x : values) {
    exponent_field(out, 15, 7, x);
    out += 15;
  }
}

// The scalar entry stands outside the conditionals, so the table is never empty.
constexpr RowForm forms[] = {
    {"scalar", 0, fields_scalar},
#if defined(GMIMP_SSE2_FORMS)
    {"sse2", processor::sse2, exponent_lanes::fields_sse2},
#endif
#if defined(GMIMP_AVX_FORMS)
    {"avx2", processor::avx2, exponent_lanes::fields_avx2},
#endif
#if defined(GMIMP_SIMD128_FORMS)
    {"simd128", processor::simd128, exponent_lanes::fields_simd128},
#endif
};

}  // namespace

std::span<const RowForm> exponent_15_7_forms() { return forms; }

processor::OperationForms exponent_15_7_operation() {
  return processor::operation_forms("rows", "E15.7 rows", exponent_15_7_forms());
}

const RowForm& chosen_exponent_15_7_form() {
  // The index refers to the list made from forms, so it subscripts forms directly.
  static const std::size_t index = processor::chosen_form_index(exponent_15_7_operation());
  return forms[index];
}

void exponent_15_7_fields(char* out, std::span<const float> values) {
  // Later calls reuse this pointer without choosing again; C++ makes the initialisation of a local
  // static thread-safe.
  static const RowEditor edit = chosen_exponent_15_7_form().functions;
  edit(out, values);
}

}  // namespace gmimp
