// The shape of a value record as read. Free-form reading takes a record's missing values
// from the following lines when its line holds too few, and ignores what its last line
// holds after the values it takes: both are the reading as it stands, and both most often
// mean a value left out or one too many. These checks find such records, so that the run
// can say so in a warning, and a later failed read can name the first of them.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "textio/free_form.h"
#include "textio/notes.h"
#include "textio/outcome.h"

namespace gmimp {

// What the readers of one input file say besides its values: the warnings they add, and
// the first record found irregular, which the note of a later failed read of the same
// file names.
struct ReadRemarks {
  Warnings* warnings = nullptr;  // null: no warnings are made
  std::string first_irregular;   // as irregular_record_text names it; empty: none yet
};

// What a record's line may hold after its last value without a warning: after a number,
// anything but more numbers; after a code, anything but more of the model's codes; after
// a label, anything (a note).
enum class LeftoverKind { anything, number, code };

// The values at the start of `rest` (a record's bytes after a statement's last value)
// that look like values of `kind`: number tokens that read as real numbers, codes that
// match one of the model's literals (quoted or not), each possibly as a repeat `r*c`
// (r values), up to the first item that does not (a remark), a slash or the end; `text`
// spans them.
struct Leftover {
  std::size_t values = 0;
  std::string_view text;
};
Leftover leftover_values(std::string_view rest, LeftoverKind kind);

// What the shape of a statement that succeeded says: whether it took values from a line
// after the one of its first value, and the values its last line holds after those it
// took (a repeat count that ran past its last item among them). A line that looks written
// with a decimal comma has its own warning and gives no leftover here.
struct ShapeFinding {
  bool continued = false;
  Leftover leftover;
  bool irregular() const { return continued || leftover.values > 0; }
};
ShapeFinding find_shape(std::string_view bytes, const StatementShape& shape, std::size_t items,
                        LeftoverKind kind);

// One value record as the warnings name it: what it is ("record 8", "site 3 of 4",
// "coefficient line 4"), the items its statement reads (into variables of the caller's),
// their names ("Rrup", "value for PGA"), and what its line may hold after its values.
struct CheckedRecord {
  std::string_view record;
  std::span<const ReadItem> items;
  std::span<const std::string_view> names;
  LeftoverKind leftover = LeftoverKind::number;
};

// The warnings for the statement of `record` that begins at `begin` of `file` and
// succeeded with the finding `finding`: each reads the statement again (into
// record.items) to say where its values stood. REQUIRES: the part of the finding it
// describes holds (continued; leftover values).
std::string continued_warning(const RecordSource& file, std::size_t begin,
                              const CheckedRecord& record);
std::string overfull_warning(const RecordSource& file, std::size_t begin,
                             const CheckedRecord& record);
// How a later failure's note names it. REQUIRES: the statement is irregular.
std::string irregular_record(const RecordSource& file, std::size_t begin,
                             const CheckedRecord& record);

// Adds the warnings of an irregular record read by itself (a control record) and, when
// it is the first, makes it the one a later failure names.
void remark_irregular(const RecordSource& file, std::size_t begin, const CheckedRecord& record,
                      const ShapeFinding& finding, ReadRemarks& remarks);

// A failed read's outcome with `first_irregular`, when there is one, named in its note.
// Other outcomes come back as they are.
Outcome with_earlier_irregular(Outcome outcome, std::string_view first_irregular);

// The irregular records of a long list (the site records, the coefficient lines), in
// file order: how many of each kind, and where the first few begin, for the warnings that
// name them; the same whether the list was read in one piece or in consecutive parts
// added in order.
inline constexpr std::size_t irregular_records_listed = 3;
struct IrregularRecords {
  struct Place {
    std::size_t index = 0;  // the record's number in its list, from 0
    std::size_t begin = 0;  // where its statement begins
  };
  std::size_t continued = 0;
  std::size_t overfull = 0;
  std::vector<Place> first_continued;  // at most irregular_records_listed
  std::vector<Place> first_overfull;
  std::optional<Place> first;  // of either kind

  void add(const Place& place, const ShapeFinding& finding);
  // The records of `part`, which follow `before` records of this list.
  void add(const IrregularRecords& part, std::size_t before);
};

// The warnings for `found` in `file`: the records listed of each kind, each followed by
// a count of those not listed. `record_of(index)` gives the record of that number, valid
// until its next call.
template <typename RecordOf>
void warn_irregular_records(const RecordSource& file, const IrregularRecords& found,
                            RecordOf record_of, Warnings& warnings) {
  for (const IrregularRecords::Place& place : found.first_continued) {
    warnings.push_back({continued_warning(file, place.begin, record_of(place.index))});
  }
  if (found.continued > found.first_continued.size()) {
    warnings.push_back(
        {more_lines_warning(file.full_path, found.continued - found.first_continued.size())});
  }
  for (const IrregularRecords::Place& place : found.first_overfull) {
    warnings.push_back({overfull_warning(file, place.begin, record_of(place.index))});
  }
  if (found.overfull > found.first_overfull.size()) {
    warnings.push_back(
        {more_lines_warning(file.full_path, found.overfull - found.first_overfull.size())});
  }
}

}  // namespace gmimp
