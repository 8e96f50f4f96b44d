// The floating-point environment every binary32 computation of the program runs in.
//
// The program's environment: rounding to nearest, every exception masked, subnormal
// inputs used as they are, and results too small to be normal binary32 numbers flushed
// to zero, with tininess judged after rounding. On x86 the processor does the flush:
// MXCSR with FTZ set and DAZ clear. Elsewhere the model's operations flush their results
// themselves (model/binary32.h) and the processor keeps subnormals: on AArch64 FPCR.FZ
// stays clear, since FZ also flushes subnormal inputs and judges tininess before
// rounding, which would give other bytes than x86; WebAssembly has no modes at all.
//
// It is a property of each thread: POSIX threads inherit their creator's, Windows
// threads start with the system's default (no flush-to-zero). So no thread is left to
// either: the run's thread enters it at the start, and every other thread that computes
// or converts a binary32 value is started by start_computing_thread, which enters it
// before anything else runs.
//
// A build without threads (GMIMP_NO_THREADS: WASI, whose C++ library has none) has no
// start_computing_thread: every computation runs on the run's thread, as the program
// runs on one core, and the callers leave their parallel code out.
#pragma once

#include <cstdint>
#if !defined(GMIMP_NO_THREADS)
#include <functional>
#include <thread>
#endif

namespace gmimp {

// Puts the calling thread in the program's environment from now on. The exception flags
// raised so far are kept.
void enter_program_float_environment();

// Whether the program's environment makes the processor flush subnormal results (x86).
// Where it does not, plain binary32 arithmetic keeps them, and only the model's
// operations flush.
bool program_environment_flushes();

// The program's environment on the calling thread for the lifetime of the object, then
// the thread's earlier modes back (the exception flags raised meanwhile are left as they
// are). For callers that compute as the program does inside a process whose settings
// they must not change, and for functions that must give the same bits on any thread.
class ScopedProgramFloatEnvironment {
 public:
  ScopedProgramFloatEnvironment();
  ~ScopedProgramFloatEnvironment();
  ScopedProgramFloatEnvironment(const ScopedProgramFloatEnvironment&) = delete;
  ScopedProgramFloatEnvironment& operator=(const ScopedProgramFloatEnvironment&) = delete;

 private:
  std::uint64_t saved_modes_ = 0;
};

#if !defined(GMIMP_NO_THREADS)
// Starts a thread that enters the program's environment and then runs `work`. The one
// way the program starts a thread, whatever environment the calling thread has.
std::thread start_computing_thread(std::function<void()> work);
#endif

}  // namespace gmimp
