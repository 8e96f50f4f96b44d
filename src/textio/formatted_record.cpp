/*
 * Places fields one after another in a growing line of characters and can drive that from a list
 * of editors and values. Each field call reserves its columns first, then lets the raw-buffer
 * editor of the same name fill exactly those bytes. The column and the high-water mark in the
 * record carry the state between calls, so the order of calls decides the layout.
 */
#include "textio/formatted_record.h"

#include <algorithm>
#include <cstring>

namespace gmimp {
namespace {

// Room for a field of w columns at the current column, which moves behind it.
char* field_room(formatted_record& record, int w) {
  // Columns count from 1, offsets from 0. After a skip of 3 on a new record, a field of 5 has
  // start 3 and end 8; the resize blanks the skipped columns too, and column becomes 9. The
  // returned pointer holds only until the next resize. REQUIRES: w > 0.
  const std::size_t start = record.column - 1;
  const std::size_t end = start + static_cast<std::size_t>(w);
  if (record.chars.size() < end) record.chars.resize(end, ' ');
  record.column += static_cast<std::size_t>(w);
  record.high_water = std::max(record.high_water, end);
  return record.chars.data() + start;
}

void wrong_value(formatted_record& record, int w) {
  std::memset(field_room(record, w), '*', static_cast<std::size_t>(w));
}

}  // namespace

std::string_view record_line(const formatted_record& record) {
  return std::string_view(record.chars).substr(0, record.high_water);
}

void fixed_field(formatted_record& record, int w, int d, float x) {
  if (w > 0) fixed_field(field_room(record, w), w, d, x);
}

void exponent_field(formatted_record& record, int w, int d, float x) {
  if (w > 0) exponent_field(field_room(record, w), w, d, x);
}

void text_field(formatted_record& record, int w, std::string_view text) {
  if (w > 0) text_field(field_room(record, w), w, text);
}

void skip_right(formatted_record& record, int n) {
  // Only the column moves, so a skip with no field after it does not lengthen the line.
  if (n > 0) record.column += static_cast<std::size_t>(n);
}

void edit_record(formatted_record& record, std::span<const field_editor> editors,
                 std::span<const edit_value> values) {
  std::size_t next = 0;
  for (const field_editor& editor : editors) {
    const int repeat = std::max(editor.repeat, 1);
    for (int copy = 0; copy < repeat; ++copy) {
      if (editor.kind == editor_kind::skip_right) {
        skip_right(record, editor.width);
        continue;
      }
      // Tested after the skip branch, so skips ahead of the first field without a value still take
      // effect.
      if (next == values.size()) return;
      const edit_value& value = values[next++];
      const bool wants_text = editor.kind == editor_kind::text;
      if (value.is_text != wants_text) {
        // The value is already consumed here, which keeps later values paired with their editors.
        if (editor.width > 0) wrong_value(record, editor.width);
        continue;
      }
      switch (editor.kind) {
        case editor_kind::fixed:
          fixed_field(record, editor.width, editor.digits, value.real);
          break;
        case editor_kind::exponent:
          exponent_field(record, editor.width, editor.digits, value.real);
          break;
        case editor_kind::text:
          text_field(record, editor.width, value.text);
          break;
        case editor_kind::skip_right:
          break;
      }
    }
  }
}

void edit_to_text(std::span<char> text, std::span<const field_editor> editors,
                  std::span<const edit_value> values) {
  // Blanked before the values are read, so no text value may view into `text`.
  std::fill(text.begin(), text.end(), ' ');
  formatted_record record;
  edit_record(record, editors, values);
  const std::string_view line = record_line(record);
  std::copy_n(line.begin(), std::min(line.size(), text.size()), text.begin());
}

}  // namespace gmimp
