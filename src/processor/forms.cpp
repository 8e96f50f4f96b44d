/*
 * Turns the text of a request into entries and matches them with the forms of each operation and
 * the instruction sets of a processor. choose_form makes the decision; chosen_form_index,
 * forms_refusal and forms_report all go through it, so the form used, the message and the report
 * follow the same rules. The one state kept is the process's own request, parsed at first use.
 */
#include "processor/forms.h"

#include <cstdlib>

namespace gmimp::processor {
namespace {

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// The entry of the request for this operation: its own, else one for every operation.
const FormsRequest::Entry* entry_for(const FormsRequest& request, std::string_view key) {
  // An operation's own entry wins wherever it stands: "avx2,rows:sse2" gives rows sse2 and the
  // others avx2. Among entries of equal rank the first counts.
  const FormsRequest::Entry* every = nullptr;
  for (const FormsRequest::Entry& entry : request.entries) {
    if (entry.operation == key) return &entry;
    if (entry.operation.empty() && every == nullptr) every = &entry;
  }
  return every;
}

std::string form_names(const OperationForms& operation) {
  std::string names;
  for (const FormName& form : operation.forms) {
    if (!names.empty()) names += ", ";
    names += form.name;
  }
  return names;
}

std::string quoted_request(const FormsRequest& request) {
  return "GMIMP_FORMS=\"" + request.text + "\": ";
}

// Goes through the whole list, since a form that cannot run may be followed by one that can. With
// scalar, sse2, avx2 and avx512 on a processor up to AVX2, index goes 0, 1, 2 and stays at 2. If
// nothing matched it would be 0, which is why the first form must need nothing.
std::size_t preferred(const OperationForms& operation, InstructionSets processor) {
  std::size_t index = 0;
  for (std::size_t i = 0; i < operation.forms.size(); ++i) {
    if (runs(processor, operation.forms[i].needs)) index = i;
  }
  return index;
}

}  // namespace

FormsRequest parse_forms_request(std::string_view text) {
  FormsRequest request;
  request.text = std::string(text);
  // Without this return, a blank text would give one empty entry and count as malformed.
  if (trimmed(text).empty()) return request;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    // After the last comma, comma is npos and the length is far too large; substr cuts it at the
    // end of the text.
    const std::string_view entry = trimmed(text.substr(start, comma - start));
    const std::size_t colon = entry.find(':');
    FormsRequest::Entry parsed;
    if (colon == std::string_view::npos) {
      parsed.form = std::string(entry);
    } else {
      parsed.operation = std::string(trimmed(entry.substr(0, colon)));
      parsed.form = std::string(trimmed(entry.substr(colon + 1)));
      // An empty operation would otherwise read as "every operation", so ":avx2" is malformed, as
      // is a second colon in "rows:avx2:sse2".
      if (parsed.operation.empty() || parsed.form.find(':') != std::string::npos) {
        request.well_formed = false;
      }
    }
    // This also catches stray commas: "avx2," ends in an empty entry.
    if (parsed.form.empty()) request.well_formed = false;
    request.entries.push_back(std::move(parsed));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return request;
}

const FormsRequest& forms_request() {
  // The first call fixes the request; a later change to the environment has no effect.
  static const FormsRequest request = [] {
    const char* value = std::getenv("GMIMP_FORMS");
    return parse_forms_request(value != nullptr ? value : "");
  }();
  return request;
}

FormChoice choose_form(const OperationForms& operation, const FormsRequest& request,
                       InstructionSets processor) {
  // Starts from the operation's own choice, so the index is usable on each path, refusals
  // included.
  FormChoice choice{preferred(operation, processor), false, {}};
  // No refusal is set for a malformed request; forms_refusal reports that itself, before it asks
  // for any choice.
  if (!request.well_formed) return choice;
  const FormsRequest::Entry* entry = entry_for(request, operation.key);
  if (entry == nullptr) return choice;
  for (std::size_t i = 0; i < operation.forms.size(); ++i) {
    const FormName& form = operation.forms[i];
    if (form.name != entry->form) continue;
    if (!runs(processor, form.needs)) {
      // Names just the sets that are missing: a form needing avx512f and avx512bw (binary 1100) on
      // a processor with 0111 leaves 1000, "avx512bw".
      choice.refusal = quoted_request(request) + "this processor does not run the " +
                       std::string(form.name) + " form of the " + std::string(operation.title) +
                       " (it needs " + instruction_set_names(form.needs & ~processor) + ")";
      return choice;
    }
    return {i, true, {}};
  }
  choice.refusal = quoted_request(request) + "the " + std::string(operation.title) +
                   " have no form \"" + entry->form +
                   "\" in this build (their forms: " + form_names(operation) + ")";
  return choice;
}

std::size_t chosen_form_index(const OperationForms& operation) {
  return choose_form(operation, forms_request(), this_processor()).index;
}

std::string forms_refusal(std::span<const OperationForms> operations, const FormsRequest& request,
                          InstructionSets processor) {
  if (!request.well_formed) {
    return quoted_request(request) +
           "each entry is a form, such as \"avx2\", or an operation and its form, such as "
           "\"rows:sse2\"";
  }
  // choose_form looks entries up by the operation's key, so a misspelt key would match nothing and
  // be ignored without this check.
  for (const FormsRequest::Entry& entry : request.entries) {
    if (entry.operation.empty()) continue;
    bool known = false;
    std::string keys;
    for (const OperationForms& operation : operations) {
      known = known || operation.key == entry.operation;
      if (!keys.empty()) keys += ", ";
      keys += operation.key;
    }
    if (!known) {
      return quoted_request(request) + "no operation \"" + entry.operation +
             "\" has forms (the operations: " + keys + ")";
    }
  }
  for (const OperationForms& operation : operations) {
    FormChoice choice = choose_form(operation, request, processor);
    // The first refusal is enough for the one-line message. The move is spelled out because
    // returning a member would copy it.
    if (!choice.refusal.empty()) return std::move(choice.refusal);
  }
  return {};
}

std::string forms_report(std::span<const OperationForms> operations, const FormsRequest& request,
                         InstructionSets processor) {
  std::string text;
  for (const OperationForms& operation : operations) {
    const FormChoice choice = choose_form(operation, request, processor);
    // A line reads, for example, "forms of the E15.7 rows: avx2 in use; this processor runs scalar
    // sse2 avx2; not avx512 (needs avx512f)".
    text += "forms of the " + std::string(operation.title) + ": " +
            std::string(operation.forms[choice.index].name) + " in use";
    if (choice.forced) text += " (forced by GMIMP_FORMS)";
    std::string run;
    std::string not_run;
    for (const FormName& form : operation.forms) {
      if (runs(processor, form.needs)) {
        run += ' ';
        run += form.name;
      } else {
        not_run += "; not " + std::string(form.name) + " (needs " +
                   instruction_set_names(form.needs & ~processor) + ")";
      }
    }
    text += "; this processor runs";
    text += run;
    text += not_run;
    text += '\n';
  }
  return text;
}

}  // namespace gmimp::processor
