/*
 * Gathers the E15.7 editors that this build and processor can run into one list, and sends each
 * batch of values to the last of them.
 */
#include "textio/exponent_fields.h"

#include <array>
#include <cstddef>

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

struct Editors {
  // Three slots are enough: x86-64 fills at most scalar, sse2 and avx2, WebAssembly scalar and
  // simd128.
  std::array<FieldsEditor, 3> ways{};
  std::size_t count = 0;
};

Editors available_editors() {
  Editors editors;
  editors.ways[editors.count++] = {"scalar", fields_scalar};
#if defined(GMIMP_EXPONENT_LANES_SSE2)
  editors.ways[editors.count++] = {"sse2", exponent_lanes::fields_sse2};
#endif
#if defined(GMIMP_EXPONENT_LANES_AVX2)
  // Order matters: avx2 goes after sse2 because the last entry is the one used.
  if (exponent_lanes::avx2_supported()) {
    editors.ways[editors.count++] = {"avx2", exponent_lanes::fields_avx2};
  }
#endif
#if defined(GMIMP_EXPONENT_LANES_SIMD128)
  editors.ways[editors.count++] = {"simd128", exponent_lanes::fields_simd128};
#endif
  return editors;
}

}  // namespace

std::span<const FieldsEditor> exponent_15_7_editors() {
  // Static, since the returned span points into it.
  static const Editors editors = available_editors();
  return std::span(editors.ways).first(editors.count);
}

void exponent_15_7_fields(char* out, std::span<const float> values) {
  // back() is valid because the scalar entry is always present.
  static const auto edit = exponent_15_7_editors().back().edit;
  edit(out, values);
}

}  // namespace gmimp
