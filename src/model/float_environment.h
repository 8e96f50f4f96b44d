// The floating-point environment of a run.
#pragma once

namespace gmimp {

// From now on, results too small to be normal binary32 numbers are flushed to zero
// (on x86-64 the FTZ bit of MXCSR, on AArch64 the FZ bit of FPCR). Inputs that are
// already subnormal are used as they are. Affects the calling thread only.
void enable_flush_to_zero();

// Whether enable_flush_to_zero can set the mode on this platform. Where it cannot,
// enable_flush_to_zero does nothing and subnormal results are kept.
bool flush_to_zero_supported();

}  // namespace gmimp
