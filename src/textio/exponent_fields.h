// E15.7, the field of every result value, for many values at once: the bytes of
// exponent_field (field_edit.h) for each value, one field after the other. On x86-64 the
// fields are made in vector registers, with AVX2 where the processor has it and SSE2
// otherwise (chosen once, at the first call), in WebAssembly in its SIMD128 lanes;
// elsewhere by the scalar editor. Every way gives the same bytes, as the exhaustive check
// compares over all 2^32 values in every lane.
#pragma once

#include <span>
#include <string_view>

namespace gmimp {

// Writes the E15.7 fields of values[0], values[1], ... from `out` on, 15 bytes each:
// exactly the bytes of exponent_field(out + 15 i, 15, 7, values[i]) for every i, and no
// byte outside them. Like the elementary functions, it needs the default rounding mode
// (to nearest); flush-to-zero and denormals-are-zero do not change its bytes.
void exponent_15_7_fields(char* out, std::span<const float> values);

// One way of making those fields, for tests, benchmarks and the exhaustive check.
struct FieldsEditor {
  std::string_view name;  // "scalar", "sse2", "avx2" or "simd128"
  void (*edit)(char* out, std::span<const float> values);
};

// The ways this build holds and this processor runs: the scalar editor first, the one
// exponent_15_7_fields uses last.
std::span<const FieldsEditor> exponent_15_7_editors();

}  // namespace gmimp
