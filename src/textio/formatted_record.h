// Records assembled from fields. A formatted_record is one line of characters, blank
// where nothing was written, with a current column and a high-water mark; the field
// editors of field_edit.h and the positioning editor skip_right (TRn) work on it, either
// one call per field or driven by an edit list of editors with repeat counts. A record
// is written as one line of columns 1 to its high-water mark, then CR LF.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "textio/field_edit.h"
#include "textio/fixed_text.h"

namespace gmimp {

struct formatted_record {
  std::string chars;           // columns 1 .. chars.size(); blank where nothing was written
  std::size_t column = 1;      // where the next field starts
  std::size_t high_water = 0;  // the rightmost column written so far
};

// Columns 1 to the high-water mark, trailing blanks included.
std::string_view record_line(const formatted_record& record);

// A field of w columns at the current column; the current column moves behind it.
void fixed_field(formatted_record& record, int w, int d, float x);
void exponent_field(formatted_record& record, int w, int d, float x);
void text_field(formatted_record& record, int w, std::string_view text);

// TRn: moves the current column n columns to the right; the columns passed over keep
// their blanks and do not count as written. A negative n moves nothing.
void skip_right(formatted_record& record, int n);

// One editor of an edit list, `repeat` times in a row (a count below 1 counts as 1).
enum class editor_kind { fixed, exponent, text, skip_right };
struct field_editor {
  editor_kind kind;
  int width;   // w, or n for skip_right
  int digits;  // d for fixed and exponent
  int repeat;
};
constexpr field_editor fixed_editor(int w, int d, int repeat = 1) {
  return {editor_kind::fixed, w, d, repeat};
}
constexpr field_editor exponent_editor(int w, int d, int repeat = 1) {
  return {editor_kind::exponent, w, d, repeat};
}
constexpr field_editor text_editor(int w, int repeat = 1) {
  return {editor_kind::text, w, 0, repeat};
}
constexpr field_editor skip_right_editor(int n) { return {editor_kind::skip_right, n, 0, 1}; }

// One value of an edit list: a real for a numeric editor, a text for a text editor.
struct edit_value {
  float real = 0.0f;
  std::string_view text;
  bool is_text = false;
  constexpr edit_value(float x) : real(x) {}
  constexpr edit_value(std::string_view t) : text(t), is_text(true) {}
  constexpr edit_value(const char* t) : text(t), is_text(true) {}
  // Every real of the program is binary32; a double here would be an accident.
  edit_value(double) = delete;
};

// Edits `values` in order into `record` by `editors`, each field taking the next value.
// REQUIRES: one value per field, a text for a text editor and a real for a numeric one.
// A value of the wrong kind shows as asterisks; when the values run out, editing stops
// before the first field without one; values beyond the last field are not used.
void edit_record(formatted_record& record, std::span<const field_editor> editors,
                 std::span<const edit_value> values);

// The same editing into a text variable: `text` is first filled with blanks, then the
// record is placed from its first character (a longer record is cut at its end).
void edit_to_text(std::span<char> text, std::span<const field_editor> editors,
                  std::span<const edit_value> values);

template <std::size_t N>
void edit_to_text(FixedText<N>& text, std::span<const field_editor> editors,
                  std::span<const edit_value> values) {
  edit_to_text(std::span<char>(text.chars), editors, values);
}

}  // namespace gmimp
