#include "inputs/control_file.h"

#include <initializer_list>
#include <span>
#include <string>
#include <utility>

#include "inputs/input_warnings.h"
#include "model/application_range.h"
#include "textio/endings.h"

namespace gmimp {
namespace {

// What a note says of a value that a check refused: its name, the value read and what
// is allowed.
struct Refusal {
  std::string_view name;
  std::string value;
  std::string_view allowed;
};

constexpr std::string_view Mw_allowed = "the range of application is 4.0 to 7.8";
constexpr std::string_view Rrup_max_allowed = "the range of application is above 0 up to 200.0";
constexpr std::string_view Rrup_min_allowed = "the range of application is above 0";
constexpr std::string_view No_dis1_allowed = "the grid needs at least 2 distances";
constexpr std::string_view iflag_allowed =
    "allowed are 0 (the distance grid alone) and 1 (also the specific sites)";

// The value that a failed check of record 15 refused, by the message of the check.
Refusal grid_refusal(std::string_view message, const ControlValues& values) {
  if (message == Rrup_max_message) {
    return {"Rrup_max", number_text(values.Rrup_max), Rrup_max_allowed};
  }
  if (message == Rrup_min_message) {
    return {"Rrup_min", number_text(values.Rrup_min), Rrup_min_allowed};
  }
  return {"No.dis1", integer_text(values.No_dis1), No_dis1_allowed};
}

// The statements of a file in order, numbered as the file's records, until one of them
// or a check does not go on; the steps after that are passed over, so a sequence reads
// like the file's records. A failed read or check carries the note that says where.
class StatementSequence {
 public:
  StatementSequence(RecordSource& file, int first_record, ReadRemarks* remarks)
      : file_(file), record_(first_record), remarks_(remarks) {}

  // `count` skipped records: statements without items.
  StatementSequence& skip(int count) {
    for (int i = 0; i < count && outcome_.goes_on(); ++i) {
      const std::string record = record_name();
      outcome_ = failed_read(free_form_read(file_, {}, {.record = record}));
      ++record_;
    }
    return *this;
  }

  // One value record; `names` name its items for the notes, and `leftover` says what its
  // line may hold after its values without a warning.
  StatementSequence& read(std::initializer_list<ReadItem> items,
                          std::initializer_list<std::string_view> names,
                          LeftoverKind leftover = LeftoverKind::number) {
    if (!outcome_.goes_on()) return *this;
    const std::string record = record_name();
    const std::size_t begin = file_.read_position;
    const std::span<const ReadItem> read_items(items.begin(), items.size());
    const std::span<const std::string_view> item_names(names.begin(), names.size());
    StatementShape shape;
    outcome_ = failed_read(
        free_form_read(file_, read_items, {.record = record, .items = item_names}, &shape));
    if (remarks_ != nullptr && remarks_->warnings != nullptr) {
      warn_decimal_commas(file_, begin, file_.read_position, items.size(), record,
                          *remarks_->warnings);
    }
    if (remarks_ != nullptr && outcome_.goes_on()) {
      const CheckedRecord checked{
          .record = record, .items = read_items, .names = item_names, .leftover = leftover};
      remark_irregular(file_, begin, checked,
                       find_shape(file_.bytes, shape, items.size(), leftover), *remarks_);
    }
    ++record_;
    return *this;
  }

  // A check of the values of the record read last: a refusal stops the sequence with
  // `refused` as its note. Counts only while the sequence goes on.
  StatementSequence& check(Outcome checked, const Refusal& refused) {
    if (outcome_.goes_on() && !checked.goes_on()) outcome_ = refusal(std::move(checked), refused);
    return *this;
  }

  bool goes_on() const { return outcome_.goes_on(); }
  Outcome outcome() const { return outcome_; }

 private:
  std::string record_name() const { return "record " + integer_text(record_); }

  // A failed read names the first irregular record before it.
  Outcome failed_read(Outcome read) const {
    return remarks_ == nullptr ? read
                               : with_earlier_irregular(std::move(read), remarks_->first_irregular);
  }

  Outcome refusal(Outcome checked, const Refusal& refused) const {
    // The record read last ends on the line before the read position.
    const std::int64_t line = line_number(file_.bytes, file_.read_position - 1);
    const std::string where = "record " + integer_text(record_ - 1) + ", line " +
                              integer_text(line) + " of " + std::string(file_.full_path);
    return std::move(checked).with_note(
        refused_value_note(refused.name, refused.value, where, refused.allowed));
  }

  RecordSource& file_;
  int record_;
  ReadRemarks* remarks_;
  Outcome outcome_;
};

}  // namespace

Outcome read_control_values(RecordSource& file, ControlValues& values, ReadRemarks* remarks) {
  StatementSequence records(file, 1, remarks);
  records.skip(1).read({real_item(values.Mw)}, {"Mw"});
  records.check(check_Mw(values.Mw), {"Mw", number_text(values.Mw), Mw_allowed});
  records.skip(1).read({text_item(values.event_type)}, {"event type"}, LeftoverKind::code);
  records.skip(1).read({text_item(values.fault_type)}, {"fault type"}, LeftoverKind::code);
  records.skip(1);
  for (Code& site_class : values.grid_site_class) {
    records.read({text_item(site_class)}, {"grid site class"}, LeftoverKind::code);
  }
  records.skip(4).read(
      {real_item(values.Rrup_min), real_item(values.Rrup_max), integer_item(values.No_dis1)},
      {"Rrup_min", "Rrup_max", "No.dis1"});
  if (records.goes_on()) {
    Outcome grid = check_grid(values.Rrup_min, values.Rrup_max, values.No_dis1);
    const Refusal refused = grid_refusal(grid.message(), values);
    records.check(std::move(grid), refused);
  }
  return records.outcome();
}

std::string grid_code_note(const ControlValues& control, std::size_t k,
                           std::string_view full_path) {
  const Code& site_class = control.grid_site_class[k];
  const std::optional<CodeKind> kind =
      first_unknown_code(code_lines(control.event_type, control.fault_type, site_class));
  if (!kind) return {};
  const Code& code = code_of_kind(*kind, control.event_type, control.fault_type, site_class);
  // Records 4, 6 and 8 to 10 hold the codes.
  const std::int64_t record = *kind == CodeKind::fault_type   ? 6
                              : *kind == CodeKind::site_class ? 8 + std::int64_t(k)
                                                              : 4;
  return unknown_code_note("record " + integer_text(record) + " of " + std::string(full_path),
                           "holds", code_kind_name(*kind), code.trimmed(), allowed_literals(*kind));
}

Outcome read_mode(RecordSource& file, RunMode& mode, ReadRemarks* remarks) {
  mode = {};
  std::int32_t iflag_specific_sites = 0;
  StatementSequence records(file, 16, remarks);
  records.skip(1).read({integer_item(iflag_specific_sites)}, {"iflag_specific_sites"});
  if (!records.goes_on() || iflag_specific_sites == 0) return records.outcome();
  if (iflag_specific_sites != 1) {
    records.check(Outcome::stop(iflag_message),
                  {"iflag_specific_sites", integer_text(iflag_specific_sites), iflag_allowed});
    return records.outcome();
  }
  mode.specific_sites = true;
  records.skip(1).read({integer_item(mode.n_specific_sites)}, {"n_specific_sites"});
  constexpr int first_caption_record = 20;
  constexpr int site_list_captions = 7;
  const RecordSource captions = file;
  records.skip(site_list_captions);
  if (records.goes_on() && remarks != nullptr && remarks->warnings != nullptr) {
    warn_captions_like_sites(captions, first_caption_record, site_list_captions,
                             *remarks->warnings);
  }
  return records.outcome();
}

}  // namespace gmimp
