// Sites pasted from a spreadsheet or a text file: one site a row, its five values in the
// site list's order (Mw, fault type, event type, site class, Rrup in km).
//
// A row's values are separated by tabs (a spreadsheet's copy: one tab a cell, so an empty
// cell stays an empty value), else by semicolons (a CSV file of a decimal-comma locale),
// else by blanks (with any comma next to a blank); a comma separates values only in a row
// that holds no other separator. So "6,5 TF M II 20,0" is five values, two of them with a
// decimal comma, which the form then names, never six or seven values.
import { hasDecimalComma, isNumber } from './value_check.js';

export const siteColumns = ['Mw', 'fault', 'event', 'siteClass', 'Rrup'];
const columnNames = ['Mw', 'fault type', 'event type', 'site class', 'Rrup'];

// The values of one row of text, [] for a blank row.
export function rowValues(line) {
  const row = line.replace(/\r/g, '');
  const split = (separator) => {
    const values = row.split(separator).map((v) => v.trim());
    while (values.length > 0 && values[values.length - 1] === '') values.pop();
    return values;
  };
  if (row.includes('\t')) return split('\t');
  if (row.includes(';')) return split(';');
  const trimmed = row.trim();
  if (trimmed === '') return [];
  if (/\s/.test(trimmed)) return trimmed.replace(/,$/, '').split(/\s*,\s+|\s+,\s*|\s+/);
  return split(',');
}

const numeric = (v) => isNumber(v) || hasDecimalComma(v);

// Why a row of values is not a site, or null.
function notSiteReason(values, commaSeparated) {
  if (values.length !== 5) {
    const reason = `${values.length} value${values.length === 1 ? '' : 's'} where a site has 5`;
    return commaSeparated && values.length > 5
      ? `${reason} (commas separate this row's values: for decimal commas, separate the ` +
        'values by tabs, semicolons or blanks)'
      : reason;
  }
  for (const k of [0, 4]) {
    if (!numeric(values[k])) return `its ${columnNames[k]} "${values[k]}" is not a number`;
  }
  return null;
}

// The sites of a pasted text: { sites: [{ row, Mw, fault, event, siteClass, Rrup }],
// header: the row number of a header row skipped, or null, notSites: [{ row, text,
// reason }] }. Rows are numbered from 1 as the text's lines; blank rows are passed over.
export function pastedSites(text) {
  const sites = [];
  const notSites = [];
  let header = null;
  let first = true;
  text.split('\n').forEach((line, index) => {
    const values = rowValues(line);
    if (values.length === 0) return;
    const row = index + 1;
    // A header: the first row, when none of its values is a number (a site's Mw and Rrup are).
    if (first && !values.some(numeric)) {
      header = row;
      first = false;
      return;
    }
    first = false;
    const commaSeparated = !/[\t; ]/.test(line.trim());
    const reason = notSiteReason(values, commaSeparated);
    if (reason !== null) {
      notSites.push({ row, text: line.replace(/\r/g, '').trim(), reason });
      return;
    }
    const site = { row };
    siteColumns.forEach((column, k) => {
      site[column] = values[k];
    });
    sites.push(site);
  });
  return { sites, header, notSites };
}
