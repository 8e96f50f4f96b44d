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

// Where a line of Variables.ctl comes from in the form: { fields: [names of the form's
// fields] }, { siteCount: true } (the number of sites of the list), { site: k } (site k
// of the list, from 1), or null for a caption.

// The lines of Variables.ctl for `v`, without their line ends, each with its source:
// [{ text, source }]. `v`: { Mw, event, fault, classes: [3], RrupMin, RrupMax, count,
// specificSites (boolean), sites: [site] }.
export function controlFileLines(v) {
  const caption = (text) => ({ text, source: null });
  const value = (text, ...fields) => ({ text, source: { fields } });
  return [
    caption('Mw: moment magnitude of the scenario (4.0 to 7.8)'),
    value(v.Mw, 'Mw'),
    caption('Event type: M = mainshock, A = aftershock'),
    value(v.event, 'event'),
    caption('Fault type: TF thrust, TS thrust-strike-slip, SS strike-slip, NS normal-strike-slip, NF normal, U unknown'),
    value(v.fault, 'fault'),
    caption('Site classes of the three distance-grid files (I rock, II stiff soil, III soft soil), one per line:'),
    ...v.classes.map((c, k) => value(c, `class${k + 1}`)),
    caption('Distance grid: log-spaced rupture distances in km'),
    caption('  Rrup_min: nearest distance (above 0), Rrup_max: farthest distance (at most 200)'),
    caption('  No.dis1:  number of distances (at least 2)'),
    caption('Rrup_min  Rrup_max  No.dis1'),
    value(`${v.RrupMin}  ${v.RrupMax}  ${v.count}`, 'RrupMin', 'RrupMax', 'count'),
    caption('Specific sites: 0 = no (distance-grid files only), 1 = yes (list below)'),
    value(v.specificSites ? '1' : '0', 'specificSites'),
    caption('Number of specific sites:'),
    { text: String(v.sites.length), source: { siteCount: true } },
    caption('Site list, one site per line:'),
    caption('  Mw      magnitude (not range-checked)'),
    caption('  TOF     fault type code'),
    caption('  M/A     event type code'),
    caption('  class   site class code'),
    caption('  Rrup    rupture distance in km'),
    caption('Mw    TOF  M/A  class  Rrup'),
    ...v.sites.map((s, k) => ({
      text: [s.Mw, s.fault, s.event, s.siteClass, s.Rrup].join('  '),
      source: { site: k + 1 },
    })),
  ];
}

// The text of Variables.ctl for `v` (see controlFileLines), lines ended by CR LF.
export function controlFileText(v) {
  return controlFileLines(v).map((line) => line.text + CRLF).join('');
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

// Reads the values of a control file's text by position, as far as they go: { values,
// sources, error }. `sources[n]` is the source (as controlFileLines gives it) of line n,
// counted from 1, that a value was read from; `error` says where the reading stopped when
// the file ends before the values the form shows.
export function readControlFile(text) {
  const records = text.split('\n').map((r) => r.replace(/\r+$/, ''));
  const sources = [];
  let next = 0;
  const skip = (count) => {
    next += count;
  };
  const take = (count, source) => {
    const values = [];
    while (next < records.length && recordItems(records[next]).length === 0) ++next;
    while (values.length < count && next < records.length) {
      sources[next + 1] = source;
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
    const field = (...fields) => ({ fields });
    skip(1);
    [v.Mw] = take(1, field('Mw'));
    skip(1);
    [v.event] = take(1, field('event'));
    skip(1);
    [v.fault] = take(1, field('fault'));
    skip(1);
    v.classes = [1, 2, 3].map((k) => take(1, field(`class${k}`))[0]);
    skip(4);
    [v.RrupMin, v.RrupMax, v.count] = take(3, field('RrupMin', 'RrupMax', 'count'));
    skip(1);
    const [flag] = take(1, field('specificSites'));
    v.specificSites = Math.trunc(Number(flag)) === 1;
    if (v.specificSites) {
      skip(1);
      const count = Math.trunc(Number(take(1, { siteCount: true })[0]));
      skip(7);
      for (let j = 0; j < count && next < records.length; ++j) {
        const [Mw, fault, event, siteClass, Rrup] = take(5, { site: j + 1 });
        v.sites.push({ Mw, fault, event, siteClass, Rrup });
      }
    }
    return { values: v, sources };
  } catch (e) {
    return { values: v, sources, error: e.message };
  }
}
