#include "inputs/control_file.h"

#include <initializer_list>
#include <span>
#include <utility>

#include "model/application_range.h"
#include "textio/endings.h"

namespace gmimp {
namespace {

// The statements of a file in order, until one of them or a check does not go on; the
// steps after that are passed over, so a sequence reads like the file's records.
class StatementSequence {
 public:
  explicit StatementSequence(RecordSource& file) : file_(file) {}

  // `count` skipped records: statements without items.
  StatementSequence& skip(int count) {
    for (int i = 0; i < count && outcome_.goes_on(); ++i) outcome_ = free_form_read(file_, {});
    return *this;
  }

  StatementSequence& read(std::initializer_list<ReadItem> items) {
    if (outcome_.goes_on()) {
      outcome_ = free_form_read(file_, std::span<const ReadItem>(items.begin(), items.size()));
    }
    return *this;
  }

  // A check of the values read so far; its outcome counts only while the sequence goes on.
  StatementSequence& check(Outcome checked) {
    if (outcome_.goes_on()) outcome_ = std::move(checked);
    return *this;
  }

  bool goes_on() const { return outcome_.goes_on(); }
  Outcome outcome() const { return outcome_; }

 private:
  RecordSource& file_;
  Outcome outcome_;
};

}  // namespace

Outcome read_control_values(RecordSource& file, ControlValues& values) {
  StatementSequence records(file);
  records.skip(1).read({real_item(values.Mw)}).check(check_Mw(values.Mw));
  records.skip(1).read({text_item(values.event_type)});
  records.skip(1).read({text_item(values.fault_type)});
  records.skip(1);
  for (Code& site_class : values.grid_site_class) records.read({text_item(site_class)});
  records.skip(4)
      .read({real_item(values.Rrup_min), real_item(values.Rrup_max), integer_item(values.No_dis1)})
      .check(check_grid(values.Rrup_min, values.Rrup_max, values.No_dis1));
  return records.outcome();
}

Outcome read_mode(RecordSource& file, RunMode& mode) {
  mode = {};
  std::int32_t iflag_specific_sites = 0;
  StatementSequence records(file);
  records.skip(1).read({integer_item(iflag_specific_sites)});
  if (!records.goes_on() || iflag_specific_sites == 0) return records.outcome();
  if (iflag_specific_sites != 1) return Outcome::stop(iflag_message);
  mode.specific_sites = true;
  records.skip(1).read({integer_item(mode.n_specific_sites)}).skip(7);
  return records.outcome();
}

}  // namespace gmimp
