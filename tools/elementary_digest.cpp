// Prints a digest of the results of ln, log10, exp and exp10 (and of exp_array and
// ln_array) over every n-th of the 2^32 binary32 arguments, and the number of arguments
// where an array function differs from its scalar function in any of the array forms
// this processor runs (numeric/array_forms.h; the digests are those of the form in use,
// and standard error names the forms checked and those this processor cannot run). Builds with
// other compilers, optimisation levels or C libraries (the Windows build under Wine, the
// WebAssembly build) give the same bits exactly when they print the same digests; this needs no
// MPFR, so it runs wherever the program does. The digest is a sum over the arguments, so the
// digests of ranges that cover all arguments add up to the whole one.
//
// Run by hand: elementary_digest [n [first_bits last_bits]] (default 1: all arguments;
// the range in hexadecimal: the n-th arguments from first_bits to last_bits). A build
// without threads (WebAssembly) runs on one core: tools/check-wasm.mjs runs it over all
// the arguments in parallel Node processes, a range each.
#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>
#if !defined(GMIMP_NO_THREADS)
#include <thread>
#endif

#include "numeric/array_forms.h"
#include "numeric/elementary.h"
#include "processor/instruction_sets.h"
#include "run/program_forms.h"

namespace {

namespace el = gmimp::elementary;

// A 64-bit mix of one argument and its result; the digest is the sum of the mixes, so
// that it does not depend on the order the threads take the arguments in.
std::uint64_t mix(std::uint32_t argument, std::uint32_t result) {
  std::uint64_t z = (std::uint64_t{argument} << 32 | result) + 0x9e3779b97f4a7c15u;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
  return z ^ (z >> 31);
}

struct Digests {
  std::uint64_t scalar[4] = {};
  std::uint64_t array[2] = {};
  std::uint64_t array_differences[2] = {};  // results of an array form unlike the scalar
};

using ArrayFunction = void (*)(std::span<const float>, std::span<float>);

constexpr float (*scalar_functions[4])(float) = {el::ln, el::log10, el::exp, el::exp10};
constexpr ArrayFunction array_functions[2] = {el::ln_array, el::exp_array};
constexpr ArrayFunction el::ArrayFunctions::*array_members[2] = {&el::ArrayFunctions::ln,
                                                                 &el::ArrayFunctions::exp};
constexpr const char* scalar_names[4] = {"ln", "log10", "exp", "exp10"};
constexpr const char* array_names[2] = {"ln_array", "exp_array"};
constexpr int array_scalar[2] = {0, 2};  // the scalar function of each array form

// The arguments i · stride for i in [first, end).
void digest_chunk(std::uint64_t first, std::uint64_t end, std::uint64_t stride, Digests& d) {
  std::vector<float> x;
  std::vector<std::uint32_t> bits;
  for (std::uint64_t i = first; i < end; ++i) {
    bits.push_back(static_cast<std::uint32_t>(i * stride));
    x.push_back(std::bit_cast<float>(bits.back()));
  }
  std::vector<std::uint32_t> results[4];
  for (int f = 0; f < 4; ++f) {
    for (std::size_t i = 0; i < x.size(); ++i) {
      results[f].push_back(std::bit_cast<std::uint32_t>(scalar_functions[f](x[i])));
      d.scalar[f] += mix(bits[i], results[f][i]);
    }
  }
  std::vector<float> y(x.size());
  for (int f = 0; f < 2; ++f) {
    array_functions[f](x, y);
    for (std::size_t i = 0; i < x.size(); ++i)
      d.array[f] += mix(bits[i], std::bit_cast<std::uint32_t>(y[i]));
    for (const el::ArrayForm& form : el::array_forms()) {
      if (!gmimp::processor::runs(gmimp::processor::this_processor(), form.needs)) continue;
      (form.functions.*array_members[f])(x, y);
      for (std::size_t i = 0; i < x.size(); ++i) {
        d.array_differences[f] +=
            std::bit_cast<std::uint32_t>(y[i]) != results[array_scalar[f]][i] ? 1 : 0;
      }
    }
  }
}

// The array forms checked here and those this processor cannot run, on standard error.
void report_forms() {
  std::string run;
  for (const el::ArrayForm& form : el::array_forms()) {
    const std::string lacking = gmimp::processor::lacking_here(form.needs);
    if (lacking.empty()) {
      run += ' ';
      run += form.name;
    } else {
      std::fprintf(stderr, "not run here: the %.*s array forms (this processor lacks %s)\n",
                   static_cast<int>(form.name.size()), form.name.data(), lacking.c_str());
    }
  }
  std::fprintf(stderr, "array forms compared with the scalar functions:%s\n", run.c_str());
}

// Runs `digest` over the chunks of [first, end) on all cores, each thread into its own
// digests.
template <class Digest>
std::vector<Digests> digest_on_all_cores(std::uint64_t first, std::uint64_t end, Digest digest) {
  constexpr std::uint64_t chunk = 1 << 16;
#if defined(GMIMP_NO_THREADS)
  std::vector<Digests> one(1);
  for (std::uint64_t begin = first; begin < end; begin += chunk) {
    digest(begin, std::min(end, begin + chunk), one[0]);
  }
  return one;
#else
  std::atomic<std::uint64_t> next{first};
  const unsigned n_threads = std::max(1u, std::thread::hardware_concurrency());
  std::vector<Digests> per_thread(n_threads);
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < n_threads; ++t) {
    workers.emplace_back([&, t] {
      for (;;) {
        const std::uint64_t begin = next.fetch_add(chunk);
        if (begin >= end) return;
        digest(begin, std::min(end, begin + chunk), per_thread[t]);
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  return per_thread;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  if (gmimp::refuse_unmet_forms_request("elementary_digest")) return 2;
  const std::uint64_t stride = argc > 1 ? std::strtoull(argv[1], nullptr, 0) : 1;
  std::uint64_t first_bits = 0;
  std::uint64_t last_bits = 0xFFFFFFFFu;
  if (argc == 4) {
    first_bits = std::strtoull(argv[2], nullptr, 16);
    last_bits = std::strtoull(argv[3], nullptr, 16);
  }
  if (stride == 0 || (argc != 1 && argc != 2 && argc != 4) || first_bits > last_bits ||
      last_bits > 0xFFFFFFFFu) {
    std::fprintf(stderr, "usage: elementary_digest [n [first_bits last_bits]]\n");
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  // The multiples of the stride from first_bits to last_bits.
  const std::uint64_t first = (first_bits + stride - 1) / stride;
  const std::uint64_t end = last_bits / stride + 1;
  const std::vector<Digests> parts =
      first < end
          ? digest_on_all_cores(first, end,
                                [stride](std::uint64_t begin, std::uint64_t stop, Digests& d) {
                                  digest_chunk(begin, stop, stride, d);
                                })
          : std::vector<Digests>(1);
  Digests total;
  for (const Digests& d : parts) {
    for (int f = 0; f < 4; ++f) total.scalar[f] += d.scalar[f];
    for (int f = 0; f < 2; ++f) {
      total.array[f] += d.array[f];
      total.array_differences[f] += d.array_differences[f];
    }
  }
  const std::uint64_t count = first < end ? end - first : 0;
  std::printf("every %llu-th of the 2^32 arguments from %08llx to %08llx (%llu)\n",
              static_cast<unsigned long long>(stride), static_cast<unsigned long long>(first_bits),
              static_cast<unsigned long long>(last_bits), static_cast<unsigned long long>(count));
  for (int f = 0; f < 4; ++f)
    std::printf("%-9s %016llx\n", scalar_names[f],
                static_cast<unsigned long long>(total.scalar[f]));
  for (int f = 0; f < 2; ++f)
    std::printf("%-9s %016llx\n", array_names[f], static_cast<unsigned long long>(total.array[f]));
  for (int f = 0; f < 2; ++f) {
    std::printf("%s results unlike %s's: %llu\n", array_names[f], scalar_names[array_scalar[f]],
                static_cast<unsigned long long>(total.array_differences[f]));
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  report_forms();
  std::fprintf(stderr, "%.1f s\n", seconds);
  const bool same = total.array_differences[0] == 0 && total.array_differences[1] == 0;
  return same ? 0 : 1;
}
