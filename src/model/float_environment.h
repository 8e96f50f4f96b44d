// The floating-point environment of a run.
#pragma once

namespace gmimp {

// From now on, results too small to be normal binary32 numbers are flushed to zero
// (on x86-64 the FTZ bit of MXCSR, on AArch64 the FZ bit of FPCR).
void enable_flush_to_zero();

}  // namespace gmimp
