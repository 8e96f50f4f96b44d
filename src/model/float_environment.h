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

// Flush-to-zero on the calling thread for the lifetime of the object, then the thread's
// earlier flush-to-zero setting back (the other bits of the environment, such as the
// exception flags raised meanwhile, are left as they are). For callers that compute
// as the program does inside a process whose settings they must not change.
class ScopedFlushToZero {
 public:
  ScopedFlushToZero();
  ~ScopedFlushToZero();
  ScopedFlushToZero(const ScopedFlushToZero&) = delete;
  ScopedFlushToZero& operator=(const ScopedFlushToZero&) = delete;

 private:
  bool was_on_ = false;
};

}  // namespace gmimp
