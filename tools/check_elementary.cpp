// Checks the correctly rounded elementary functions ln, log10, exp and exp10 against
// GNU MPFR (mpfr_reference.h) for every one of the 2^32 binary32 bit patterns (or every
// n-th of them), split over all cores, and ln_array and exp_array in every form this
// processor runs (numeric/array_forms.h) on the same arguments. Prints per function the
// arguments checked, the mismatches, the first few of them and the run time, then the
// mismatches of each array form and the forms this processor cannot run; exits with
// status 1 on any mismatch.
//
// With --margins it checks the binary64 evaluations instead: the largest error over
// their whole domain against the bound the functions rely on, and the arguments whose
// exact result lies within twice that bound of a rounding boundary, which the functions'
// table of hard cases must hold (printed as table rows, compared with the table).
//
// Run by hand: check_elementary [--function ln|log10|exp|exp10]... [--stride n]
//                               [--margins] [--threads n]
#include <math.h>  // logl, log10l, expl, exp10l of the C library
#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "mpfr_reference.h"
#include "numeric/array_forms.h"
#include "numeric/elementary.h"
#include "numeric/elementary_detail.h"
#include "numeric/hard_cases.h"
#include "processor/instruction_sets.h"
#include "run/program_forms.h"

namespace {

namespace el = gmimp::elementary;
using gmimp::reference::Elementary;
using ArrayFunction = void (*)(std::span<const float>, std::span<float>);

struct Checked {
  Elementary f;
  float (*ours)(float);
  ArrayFunction el::ArrayFunctions::*array;  // its array function, or none
  double (*approximation)(float);
  int error_ulps;
  // The magnitudes (bits without the sign) where the binary64 evaluation is defined; the
  // logarithms take positive arguments only.
  std::uint32_t first_magnitude;
  std::uint32_t end_magnitude;
  bool positive_only;
  std::span<const el::detail::HardCase> hard_cases;
};

const Checked checked_functions[] = {
    {Elementary::ln, el::ln, &el::ArrayFunctions::ln, el::detail::ln_approximation,
     el::detail::ln_error_ulps, 1, 0x7f800000u, true, el::detail::ln_hard_cases},
    {Elementary::log10, el::log10, nullptr, el::detail::log10_approximation,
     el::detail::log10_error_ulps, 1, 0x7f800000u, true, el::detail::log10_hard_cases},
    {Elementary::exp, el::exp, &el::ArrayFunctions::exp, el::detail::exp_approximation,
     el::detail::exp_error_ulps, 0x33000000u, 0x42d00000u, false,
     el::detail::exp_hard_cases},  // 2^-25 to 104
    {Elementary::exp10, el::exp10, nullptr, el::detail::exp10_approximation,
     el::detail::exp10_error_ulps, 0x32000000u, 0x42340000u, false,
     el::detail::exp10_hard_cases},  // 2^-27 to 45
};

bool in_domain(const Checked& c, std::uint32_t bits) {
  const std::uint32_t magnitude = bits & 0x7fffffffu;
  if (c.positive_only && bits != magnitude) return false;
  return magnitude >= c.first_magnitude && magnitude < c.end_magnitude;
}

bool same_result(float a, float b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

struct Options {
  std::vector<const Checked*> functions;
  std::uint64_t stride = 1;
  bool margins = false;
  unsigned threads = std::max(1u, std::thread::hardware_concurrency());
};

// Runs body(arguments) on chunks of the stride-th bit patterns, on all threads.
template <typename Body>
void for_all_chunks(const Options& options, Body body) {
  const std::uint64_t count =
      (std::uint64_t{1} << 32) / options.stride + ((std::uint64_t{1} << 32) % options.stride != 0);
  constexpr std::uint64_t chunk = 1 << 16;
  std::atomic<std::uint64_t> next{0};
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < options.threads; ++t) {
    workers.emplace_back([&] {
      std::vector<std::uint32_t> arguments;
      for (;;) {
        const std::uint64_t first = next.fetch_add(chunk);
        if (first >= count) return;
        const std::uint64_t end = std::min(count, first + chunk);
        arguments.clear();
        for (std::uint64_t i = first; i < end; ++i)
          arguments.push_back(static_cast<std::uint32_t>(i * options.stride));
        body(std::span<const std::uint32_t>(arguments));
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
}

// Runs body(bits) for every stride-th bit pattern, on all threads, in chunks.
template <typename Body>
void for_all_arguments(const Options& options, Body body) {
  for_all_chunks(options, [&](std::span<const std::uint32_t> arguments) {
    for (const std::uint32_t bits : arguments) body(bits);
  });
}

// The array forms this processor runs.
std::vector<el::ArrayForm> runnable_array_forms() {
  std::vector<el::ArrayForm> forms;
  for (const el::ArrayForm& form : el::array_forms()) {
    if (gmimp::processor::runs(gmimp::processor::this_processor(), form.needs))
      forms.push_back(form);
  }
  return forms;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Mismatch {
  std::uint32_t argument;
  float got;
  float want;
};

// Keeps the first few mismatches, by argument.
class Mismatches {
 public:
  void add(std::uint32_t argument, float got, float want) {
    count_.fetch_add(1, std::memory_order_relaxed);
    const std::lock_guard<std::mutex> guard(lock_);
    first_.push_back({argument, got, want});
    std::sort(first_.begin(), first_.end(),
              [](const Mismatch& a, const Mismatch& b) { return a.argument < b.argument; });
    if (first_.size() > shown) first_.pop_back();
  }
  std::uint64_t count() const { return count_.load(); }

  void print(const std::string& name) const {
    for (const Mismatch& m : first_) {
      std::printf("  %s(%08x = %.9g): got %08x (%.9g), want %08x (%.9g)\n", name.c_str(),
                  m.argument, static_cast<double>(std::bit_cast<float>(m.argument)),
                  std::bit_cast<std::uint32_t>(m.got), static_cast<double>(m.got),
                  std::bit_cast<std::uint32_t>(m.want), static_cast<double>(m.want));
    }
  }

 private:
  static constexpr std::size_t shown = 10;
  std::atomic<std::uint64_t> count_{0};
  std::mutex lock_;
  std::vector<Mismatch> first_;
};

// The comparison with MPFR of the function and of its array function in every form this
// processor runs; returns the number of mismatches.
std::uint64_t compare(const Checked& c, const Options& options) {
  const auto start = std::chrono::steady_clock::now();
  const std::vector<el::ArrayForm> forms =
      c.array != nullptr ? runnable_array_forms() : std::vector<el::ArrayForm>{};
  Mismatches scalar;
  std::vector<Mismatches> arrays(forms.size());
  std::atomic<std::uint64_t> arguments{0};
  for_all_chunks(options, [&](std::span<const std::uint32_t> chunk) {
    std::vector<float> x(chunk.size());
    std::vector<float> want(chunk.size());
    for (std::size_t i = 0; i < chunk.size(); ++i) {
      x[i] = std::bit_cast<float>(chunk[i]);
      want[i] = gmimp::reference::correctly_rounded(c.f, x[i]);
      const float got = c.ours(x[i]);
      if (!same_result(got, want[i])) scalar.add(chunk[i], got, want[i]);
    }
    arguments.fetch_add(chunk.size(), std::memory_order_relaxed);
    std::vector<float> y(chunk.size());
    for (std::size_t f = 0; f < forms.size(); ++f) {
      (forms[f].functions.*c.array)(x, y);
      for (std::size_t i = 0; i < chunk.size(); ++i) {
        if (!same_result(y[i], want[i])) arrays[f].add(chunk[i], y[i], want[i]);
      }
    }
  });
  const std::string name = gmimp::reference::name_of(c.f);
  std::printf("%-5s %llu arguments, %llu mismatches, %.1f s\n", name.c_str(),
              static_cast<unsigned long long>(arguments.load()),
              static_cast<unsigned long long>(scalar.count()), seconds_since(start));
  scalar.print(name);
  std::uint64_t total = scalar.count();
  for (std::size_t f = 0; f < forms.size(); ++f) {
    const std::string array_name = std::string(forms[f].name) + " " + name + "_array";
    std::printf("  %-20s %llu mismatches\n", array_name.c_str(),
                static_cast<unsigned long long>(arrays[f].count()));
    arrays[f].print(array_name);
    total += arrays[f].count();
  }
  return total;
}

// The same margins as gmimp::reference::margins from the C library's long double
// function (64 bits, within a few units of its last place: about 2^-10 binary64 ulps),
// a quick first look that MPFR then makes exact where it matters.
gmimp::reference::Margins quick_margins(Elementary f, float x, double approximation) {
  const long double xl = x;
  long double v = 0;
  switch (f) {
    case Elementary::ln:
      v = logl(xl);
      break;
    case Elementary::log10:
      v = log10l(xl);
      break;
    case Elementary::exp:
      v = expl(xl);
      break;
    case Elementary::exp10:
      v = exp10l(xl);
      break;
  }
  gmimp::reference::Margins m{0, std::numeric_limits<double>::infinity()};
  if (v == 0 || !std::isfinite(v)) {
    m.error_ulps = approximation == v ? 0 : std::numeric_limits<double>::infinity();
    return m;
  }
  int e = 0;
  std::frexp(std::fabs(v), &e);  // |v| in [2^(e-1), 2^e)
  m.error_ulps = static_cast<double>(std::fabs(approximation - v) * std::ldexp(1.0L, 53 - e));
  if (e < -126 || e > 128) return m;
  const long double w = std::ldexp(std::fabs(v), 25 - e);
  const long double w_floor = std::floor(w);
  long double odd = std::fmod(w_floor, 2.0L) == 1 ? w_floor : w_floor + 1;
  if (e == -126) odd = 0x1p25L - 1;
  m.boundary_distance_ulps = static_cast<double>(std::fabs(w - odd) * 0x1p28L);
  return m;
}

// The error of the binary64 evaluation and the hard cases; returns the number of
// problems: an error above the bound, and each difference from the functions' table.
// MPFR decides every argument within a margin of the hard-case window and every error
// near the largest so far; the long double functions only pass over the others.
std::uint64_t check_margins(const Checked& c, const Options& options) {
  const auto start = std::chrono::steady_clock::now();
  std::mutex lock;
  std::atomic<double> largest_error{0};
  std::uint32_t largest_at = 0;
  std::vector<el::detail::HardCase> hard;
  std::atomic<std::uint64_t> arguments{0};
  std::atomic<std::uint64_t> exact{0};
  const double window = 2.0 * c.error_ulps;
  constexpr double quick_uncertainty = 0.01;  // ulps, ten times the long double's error
  for_all_arguments(options, [&](std::uint32_t bits) {
    if (!in_domain(c, bits)) return;
    const float x = std::bit_cast<float>(bits);
    const double approximation = c.approximation(x);
    arguments.fetch_add(1, std::memory_order_relaxed);
    const auto quick = quick_margins(c.f, x, approximation);
    if (quick.error_ulps + quick_uncertainty <= largest_error.load(std::memory_order_relaxed) &&
        quick.boundary_distance_ulps > window + quick_uncertainty)
      return;
    exact.fetch_add(1, std::memory_order_relaxed);
    const auto [error, distance] = gmimp::reference::margins(c.f, x, approximation);
    const std::lock_guard<std::mutex> guard(lock);
    if (error > largest_error) {
      largest_error = error;
      largest_at = bits;
    }
    if (distance <= window) {
      const float result = gmimp::reference::correctly_rounded(c.f, x);
      hard.push_back({bits, std::bit_cast<std::uint32_t>(result)});
    }
  });
  std::sort(hard.begin(), hard.end(),
            [](const auto& a, const auto& b) { return a.argument < b.argument; });
  const char* name = gmimp::reference::name_of(c.f);
  std::printf(
      "%-5s %llu arguments evaluated (%llu with MPFR), largest error %.4f ulp at %08x (%.9g),"
      " bound %d ulp; %zu hard cases within %g ulp of a boundary, %.1f s\n",
      name, static_cast<unsigned long long>(arguments.load()),
      static_cast<unsigned long long>(exact.load()), largest_error.load(), largest_at,
      static_cast<double>(std::bit_cast<float>(largest_at)), c.error_ulps, hard.size(), window,
      seconds_since(start));
  std::uint64_t problems = largest_error >= c.error_ulps ? 1 : 0;
  for (const auto& h : hard) {
    std::printf("    {0x%08xu, 0x%08xu},  // %s(%.9g) = %.9g\n", h.argument, h.result, name,
                static_cast<double>(std::bit_cast<float>(h.argument)),
                static_cast<double>(std::bit_cast<float>(h.result)));
  }
  if (options.stride == 1) {
    const bool same = std::equal(hard.begin(), hard.end(), c.hard_cases.begin(), c.hard_cases.end(),
                                 [](const auto& a, const auto& b) {
                                   return a.argument == b.argument && a.result == b.result;
                                 });
    if (!same) ++problems;
    std::printf("  the functions' table of %zu %s\n", c.hard_cases.size(),
                same ? "is exactly this list" : "DIFFERS from this list");
  }
  return problems;
}

bool parse(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (arg == "--margins") {
      options.margins = true;
    } else if (arg == "--function" && has_value) {
      const std::string name = argv[++i];
      const auto at =
          std::find_if(std::begin(checked_functions), std::end(checked_functions),
                       [&](const Checked& c) { return name == gmimp::reference::name_of(c.f); });
      if (at == std::end(checked_functions)) return false;
      options.functions.push_back(&*at);
    } else if (arg == "--stride" && has_value) {
      options.stride = std::strtoull(argv[++i], nullptr, 0);
      if (options.stride == 0) return false;
    } else if (arg == "--threads" && has_value) {
      options.threads = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 0));
      if (options.threads == 0) return false;
    } else {
      return false;
    }
  }
  if (options.functions.empty())
    for (const Checked& c : checked_functions) options.functions.push_back(&c);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (gmimp::refuse_unmet_forms_request("check_elementary")) return 2;
  Options options;
  if (!parse(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: check_elementary [--function ln|log10|exp|exp10]... [--stride n]"
                 " [--margins] [--threads n]\n");
    return 2;
  }
  if (options.stride == 1) {
    std::printf("all 2^32 arguments, %u threads\n", options.threads);
  } else {
    std::printf("every %llu-th of the 2^32 arguments, %u threads\n",
                static_cast<unsigned long long>(options.stride), options.threads);
  }
  const auto start = std::chrono::steady_clock::now();
  std::uint64_t problems = 0;
  for (const Checked* c : options.functions) {
    problems += options.margins ? check_margins(*c, options) : compare(*c, options);
    std::fflush(stdout);
  }
  if (!options.margins) {
    for (const el::ArrayForm& form : el::array_forms()) {
      const std::string lacking = gmimp::processor::lacking_here(form.needs);
      if (lacking.empty()) continue;
      std::printf("the %.*s array forms are not run by this processor (it lacks %s)\n",
                  static_cast<int>(form.name.size()), form.name.data(), lacking.c_str());
    }
  }
  std::printf("%s, %.1f s in all\n", problems == 0 ? "all correct" : "FAILED",
              seconds_since(start));
  return problems == 0 ? 0 : 1;
}
