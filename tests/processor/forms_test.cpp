/*
 * Checks how one form of an operation is picked from the instruction sets a processor has and a
 * GMIMP_FORMS request. The processors are made-up bit sets passed as arguments, so the results do
 * not depend on the machine running the tests. The same parsed request goes to three functions:
 * one chooses a form for a single operation, one checks the request against all operations, and
 * one describes the outcome as text. A request that cannot be met still yields a usable form, so
 * refusal and choice are tested separately.
 */
#include "processor/forms.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "processor/instruction_sets.h"

namespace gmimp::processor {
namespace {

// Two operations as a build on x86-64 lists them, and the processors they meet.
const OperationForms arrays{"arrays",
                            "exp and ln arrays",
                            {{"scalar", 0}, {"sse2", sse2}, {"avx2", avx2}, {"avx512", avx512f}}};
// It has no avx512 form, unlike the arrays, so one request can suit one operation and not the
// other. Forms are listed in rising preference, and scalar needs no instruction set, so some form
// can be run on every processor.
const OperationForms rows{"rows", "E15.7 rows", {{"scalar", 0}, {"sse2", sse2}, {"avx2", avx2}}};
// The order shows in the results: the report follows it, and a refusal names the first operation
// that fails.
const std::vector<OperationForms> operations = {arrays, rows};

constexpr InstructionSets old_x86 = sse2;
constexpr InstructionSets avx2_machine = sse2 | avx2;
// It has more than the avx512 form needs, which is avx512f alone; extra sets must not hinder a
// choice.
constexpr InstructionSets avx512_machine = sse2 | avx2 | avx512f | avx512bw;

// Folds the form's name and the two flags into one string, so that each case below is a single
// comparison, such as "avx2 refused".
std::string chosen(const OperationForms& operation, std::string_view request,
                   InstructionSets processor) {
  const FormChoice choice = choose_form(operation, parse_forms_request(request), processor);
  return std::string(operation.forms[choice.index].name) + (choice.forced ? " forced" : "") +
         (choice.refusal.empty() ? "" : " refused");
}

// For the rows on the avx512 machine all three forms can run, so the last, avx2, is taken. With
// "sse2,rows:scalar" the rows get scalar from their own entry while the arrays fall back on the
// general sse2. The malformed "rows:" brings no refusal here; forms_refusal reports it.
TEST(FormChoice, TheLastFormTheProcessorRunsUnlessTheRequestNamesOne) {
  const struct {
    // A reference, so the cases use the shared operations without copying their lists of forms.
    const OperationForms& operation;
    const char* request;
    InstructionSets processor;
    const char* chosen;
  } cases[] = {
      {arrays, "", old_x86, "sse2"},
      {arrays, "", avx2_machine, "avx2"},
      {arrays, "", avx512_machine, "avx512"},
      {rows, "", avx512_machine, "avx2"},
      {arrays, "", 0, "scalar"},
      {arrays, "scalar", avx512_machine, "scalar forced"},
      {arrays, " sse2 ", avx512_machine, "sse2 forced"},
      {rows, "avx2", avx512_machine, "avx2 forced"},
      // An entry for the operation comes before one for every operation.
      {rows, "sse2,rows:scalar", avx2_machine, "scalar forced"},
      {arrays, "sse2,rows:scalar", avx2_machine, "sse2 forced"},
      {arrays, "rows:scalar", avx2_machine, "avx2"},
      // What cannot be met leaves the choice, with a refusal.
      {arrays, "avx512", avx2_machine, "avx2 refused"},
      {rows, "avx512", avx512_machine, "avx2 refused"},
      {rows, "neon", avx2_machine, "avx2 refused"},
      {rows, "rows:", avx2_machine, "avx2"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(chosen(c.operation, c.request, c.processor), c.chosen)
        << c.operation.key << " with GMIMP_FORMS=\"" << c.request << "\"";
  }
}

// A form named without an operation must suit every operation. On the avx512 machine "avx512"
// suits the arrays but is refused because the rows lack it, while "arrays:avx512,rows:sse2"
// passes. Names are case-sensitive, and a trailing comma counts as a malformed entry.
TEST(FormChoice, TheRefusalSaysWhatCannotBeMetInOneLine) {
  const struct {
    const char* request;
    InstructionSets processor;
    const char* refusal;
  } cases[] = {
      {"", avx2_machine, ""},
      {"avx2", avx2_machine, ""},
      {"arrays:avx512,rows:sse2", avx512_machine, ""},
      {"avx512", avx2_machine,
       "GMIMP_FORMS=\"avx512\": this processor does not run the avx512 form of the exp and ln "
       "arrays (it needs avx512f)"},
      {"avx2", old_x86,
       "GMIMP_FORMS=\"avx2\": this processor does not run the avx2 form of the exp and ln arrays "
       "(it needs avx2)"},
      {"avx512", avx512_machine,
       "GMIMP_FORMS=\"avx512\": the E15.7 rows have no form \"avx512\" in this build (their "
       "forms: scalar, sse2, avx2)"},
      {"AVX2", avx2_machine,
       "GMIMP_FORMS=\"AVX2\": the exp and ln arrays have no form \"AVX2\" in this build (their "
       "forms: scalar, sse2, avx2, avx512)"},
      {"lines:avx2", avx2_machine,
       "GMIMP_FORMS=\"lines:avx2\": no operation \"lines\" has forms (the operations: arrays, "
       "rows)"},
      {"rows:", avx2_machine,
       "GMIMP_FORMS=\"rows:\": each entry is a form, such as \"avx2\", or an operation and its "
       "form, such as \"rows:sse2\""},
      {"avx2,", avx2_machine,
       "GMIMP_FORMS=\"avx2,\": each entry is a form, such as \"avx2\", or an operation and its "
       "form, such as \"rows:sse2\""},
      {"rows:sse2:avx2", avx2_machine,
       "GMIMP_FORMS=\"rows:sse2:avx2\": each entry is a form, such as \"avx2\", or an operation "
       "and its form, such as \"rows:sse2\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(forms_refusal(operations, parse_forms_request(c.request), c.processor), c.refusal)
        << c.request;
  }
}

TEST(FormChoice, TheReportNamesTheFormInUseAndThoseNotRun) {
  // Each operation gets a line of its own with a line end. The closing "not" part appears only
  // when some form cannot be run, and names the set that is needed.
  EXPECT_EQ(forms_report(operations, parse_forms_request(""), avx2_machine),
            "forms of the exp and ln arrays: avx2 in use; this processor runs scalar sse2 avx2; "
            "not avx512 (needs avx512f)\n"
            "forms of the E15.7 rows: avx2 in use; this processor runs scalar sse2 avx2\n");
  // Only the rows are named in the request, so only their line says that the form was forced.
  EXPECT_EQ(forms_report(operations, parse_forms_request("rows:sse2"), avx512_machine),
            "forms of the exp and ln arrays: avx512 in use; this processor runs scalar sse2 avx2 "
            "avx512\n"
            "forms of the E15.7 rows: sse2 in use (forced by GMIMP_FORMS); this processor runs "
            "scalar sse2 avx2\n");
}

TEST(InstructionSets, NamesInOrder) {
  EXPECT_EQ(instruction_set_names(0), "");
  // The names come in a fixed order, whatever the order in which the bits were combined.
  EXPECT_EQ(instruction_set_names(avx512bw | avx512f), "avx512f avx512bw");
  EXPECT_EQ(instruction_set_names(sse2 | neon | simd128), "sse2 neon simd128");
  // All the needed sets must be present, and a need of 0 is met by any processor.
  EXPECT_TRUE(runs(avx2_machine, sse2 | avx2));
  EXPECT_FALSE(runs(avx2_machine, avx512f));
  EXPECT_TRUE(runs(old_x86, 0));
}

}  // namespace
}  // namespace gmimp::processor
