// The forms of an operation that has several (the exp and ln arrays, the E15.7 rows):
// one list per operation, each form with its name, the instruction sets it needs and its
// functions, every form giving the same bits. The choice is made once per operation: the
// last form of the list that this processor runs (the lists end with the fastest), or
// the one the environment variable GMIMP_FORMS names, for tests and benchmarks:
//
//   GMIMP_FORMS=avx2               every operation in its avx2 form
//   GMIMP_FORMS=scalar             every operation one value at a time
//   GMIMP_FORMS=rows:sse2          the E15.7 rows in SSE2, the rest as chosen
//   GMIMP_FORMS=arrays:avx512,rows:avx2
//
// A request that names a form the processor does not run, or one the build does not
// hold, is refused: the programs check it before anything else (forms_refusal) and end
// with its one-line message. An operation asked for a refused form takes its own choice.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "processor/instruction_sets.h"

namespace gmimp::processor {

// One form of an operation: `functions` is what the operation calls (a pointer to a
// function, or a pair of them).
template <class Functions>
struct Form {
  std::string_view name;  // "scalar", "sse2", "avx2", "avx512", "neon", "simd128"
  InstructionSets needs;
  Functions functions;
};

struct FormName {
  std::string_view name;
  InstructionSets needs;
};

// An operation as the choice and the reports see it.
struct OperationForms {
  std::string_view key;         // its name in GMIMP_FORMS: "arrays", "rows"
  std::string_view title;       // "exp and ln arrays", "E15.7 rows"
  std::vector<FormName> forms;  // every form of the build: "scalar" first, the fastest last
};

template <class Functions>
OperationForms operation_forms(std::string_view key, std::string_view title,
                               std::span<const Form<Functions>> forms) {
  OperationForms operation{key, title, {}};
  for (const Form<Functions>& form : forms) operation.forms.push_back({form.name, form.needs});
  return operation;
}

// What GMIMP_FORMS asks for.
struct FormsRequest {
  struct Entry {
    std::string operation;  // empty: every operation
    std::string form;
  };
  std::string text;  // the variable's value; empty when it is not set
  std::vector<Entry> entries;
  bool well_formed = true;
};

// `text` read as comma-separated entries "form" or "operation:form" (blanks around them
// ignored). An empty text asks for nothing.
FormsRequest parse_forms_request(std::string_view text);

// GMIMP_FORMS of this process, read once.
const FormsRequest& forms_request();

// The form an operation takes.
struct FormChoice {
  std::size_t index = 0;  // into the operation's forms
  bool forced = false;    // named by the request
  std::string refusal;    // why the request cannot be met here; "" when it can
};

// The form the request names for this operation (an entry "operation:form" before one
// naming a form alone), or else the last form that `processor` runs. A request that
// cannot be met gives that choice too, with the refusal.
// REQUIRES: operation.forms is not empty and its first form needs nothing.
FormChoice choose_form(const OperationForms& operation, const FormsRequest& request,
                       InstructionSets processor);

// The form this process takes for the operation: choose_form with GMIMP_FORMS and this
// processor.
std::size_t chosen_form_index(const OperationForms& operation);

// Why the request cannot be met by a program with these operations, in one line
// ("GMIMP_FORMS=avx512: ..."), or "" when it can.
std::string forms_refusal(std::span<const OperationForms> operations, const FormsRequest& request,
                          InstructionSets processor);

// One line per operation for --version: the form in use and why, the forms this
// processor runs, and those it does not with what they need.
std::string forms_report(std::span<const OperationForms> operations, const FormsRequest& request,
                         InstructionSets processor);

}  // namespace gmimp::processor
