// The control file Variables.ctl as the page writes it from its form, and the values of
// a control file read back into the form.
//
// The program reads the file by position: a caption record, then a value record, and so
// on. Writing keeps the example's captions. Reading follows the program's free-form rules
// as far as a form needs them: a value record passes over blank records until its first
// value and may go on into the next records; values are separated by blanks, tabs or
// commas; a slash ends a record's values; text may be quoted. The run itself always
// reads the bytes, so a file the form cannot show is still run as the program reads it.

// One site of the site list: the texts as typed.
// { Mw, fault, event, siteClass, Rrup }

const CRLF = '\r\n';

// The text of Variables.ctl for `v`: { Mw, event, fault, classes: [3], RrupMin, RrupMax,
// count, specificSites (boolean), sites: [site] }.
export function controlFileText(v) {
  const lines = [
    'Mw: moment magnitude of the scenario (4.0 to 7.8)',
    v.Mw,
    'Event type: M = mainshock, A = aftershock',
    v.event,
    'Fault type: TF thrust, TS thrust-strike-slip, SS strike-slip, NS normal-strike-slip, NF normal, U unknown',
    v.fault,
    'Site classes of the three distance-grid files (I rock, II stiff soil, III soft soil), one per line:',
    ...v.classes,
    'Distance grid: log-spaced rupture distances in km',
    '  Rrup_min: nearest distance (above 0), Rrup_max: farthest distance (at most 200)',
    '  No.dis1:  number of distances (at least 2)',
    'Rrup_min  Rrup_max  No.dis1',
    `${v.RrupMin}  ${v.RrupMax}  ${v.count}`,
    'Specific sites: 0 = no (distance-grid files only), 1 = yes (list below)',
    v.specificSites ? '1' : '0',
    'Number of specific sites:',
    String(v.sites.length),
    'Site list, one site per line:',
    '  Mw      magnitude (not range-checked)',
    '  TOF     fault type code',
    '  M/A     event type code',
    '  class   site class code',
    '  Rrup    rupture distance in km',
    'Mw    TOF  M/A  class  Rrup',
    ...v.sites.map((s) => [s.Mw, s.fault, s.event, s.siteClass, s.Rrup].join('  ')),
  ];
  return lines.join(CRLF) + CRLF;
}

// The values of one record: its items up to a slash.
function recordItems(record) {
  const items = [];
  let i = 0;
  while (i < record.length) {
    const c = record[i];
    if (c === ' ' || c === '\t' || c === ',') {
      ++i;
    } else if (c === '/') {
      items.push({ slash: true });
      break;
    } else if (c === "'" || c === '"') {
      let end = i + 1;
      let value = '';
      for (;;) {
        const close = record.indexOf(c, end);
        if (close < 0) {
          value += record.slice(end);
          end = record.length;
          break;
        }
        value += record.slice(end, close);
        if (record[close + 1] === c) {  // a doubled quote stands for one
          value += c;
          end = close + 2;
          continue;
        }
        end = close + 1;
        break;
      }
      items.push({ value });
      i = end;
    } else {
      let end = i;
      while (end < record.length && !' \t,/'.includes(record[end])) ++end;
      const token = record.slice(i, end);
      const repeat = /^(\d+)\*(.*)$/.exec(token);
      if (repeat) {
        for (let k = 0; k < Number(repeat[1]); ++k) items.push({ value: repeat[2] });
      } else {
        items.push({ value: token });
      }
      i = end;
    }
  }
  return items;
}

// Reads the values of a control file's text by position, as far as they go; `error` says
// where the reading stopped when the file ends before the values the form shows.
export function readControlFile(text) {
  const records = text.split('\n').map((r) => r.replace(/\r+$/, ''));
  let next = 0;
  const skip = (count) => {
    next += count;
  };
  const take = (count) => {
    const values = [];
    while (next < records.length && recordItems(records[next]).length === 0) ++next;
    while (values.length < count && next < records.length) {
      const items = recordItems(records[next++]);
      for (const item of items) {
        if (item.slash || values.length === count) break;
        values.push(item.value);
      }
      if (items.some((item) => item.slash)) break;
    }
    if (values.length < count) throw new Error(`the file ends before record ${next + 1}`);
    return values;
  };
  const v = { sites: [] };
  try {
    skip(1);
    [v.Mw] = take(1);
    skip(1);
    [v.event] = take(1);
    skip(1);
    [v.fault] = take(1);
    skip(1);
    v.classes = [take(1)[0], take(1)[0], take(1)[0]];
    skip(4);
    [v.RrupMin, v.RrupMax, v.count] = take(3);
    skip(1);
    const [flag] = take(1);
    v.specificSites = Math.trunc(Number(flag)) === 1;
    if (v.specificSites) {
      skip(1);
      const count = Math.trunc(Number(take(1)[0]));
      skip(7);
      for (let j = 0; j < count && next < records.length; ++j) {
        const [Mw, fault, event, siteClass, Rrup] = take(5);
        v.sites.push({ Mw, fault, event, siteClass, Rrup });
      }
    }
    return { values: v };
  } catch (e) {
    return { values: v, error: e.message };
  }
}
