// Whether a value of the form reaches the program as typed. The page writes each value
// as one item of a record of Variables.ctl, which the program reads by free-form rules:
// blanks, tabs and commas separate values, a slash ends the record, a quote opens a
// quoted text and `r*` repeats. A value holding one of these, or an empty one, would be
// read as other values than the one typed, so the page names it before anything runs.

// A number written with a decimal comma: "6,5", "-0,25", "1,5E-3".
const decimalComma = /^[+-]?(\d+,\d*|,\d+)([EeDdQq][+-]?\d+)?$/;

// A number as the program reads one: "7", "6.5", "-.5", "1.5E-3", "2d1".
const number = /^[+-]?(\d+\.?\d*|\.\d+)([EeDdQq][+-]?\d+)?$/;

export function isNumber(text) {
  return number.test(text);
}

export function hasDecimalComma(text) {
  return decimalComma.test(text);
}

// The value with its decimal comma taken as a decimal point.
export function withDecimalPoint(text) {
  return text.replace(',', '.');
}

// null when `text` reaches the program as typed; otherwise { kind, message } with kind
// 'empty', 'decimal-comma' (then `fixed` holds the value with a decimal point) or
// 'separator'.
export function valueProblem(text) {
  if (text === '') return { kind: 'empty', message: 'is empty' };
  if (hasDecimalComma(text)) {
    return { kind: 'decimal-comma', fixed: withDecimalPoint(text), message: `"${text}" has a decimal comma` };
  }
  const reason = separatorIn(text);
  return reason === null ? null : { kind: 'separator', message: `"${text}" holds ${reason}` };
}

function separatorIn(text) {
  if (/[ \t]/.test(text)) return 'a blank, which separates values';
  if (text.includes(',')) return 'a comma, which separates values';
  if (text.includes('/')) return 'a slash, which ends the values of a line';
  if (/^['"]/.test(text)) return 'a quote, which opens a quoted text';
  if (/^\d+\*/.test(text)) return 'a repeat count (r*value)';
  if (text.includes('\0')) return 'a zero byte';
  return null;
}
