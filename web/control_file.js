// The control file Variables.ctl as the page writes it from its form, and the values of
// a control file read back into the form.
//
// Writing is gmimp-scenario's `control` (gmimp-scenario.wasm, in a worker): the layout and
// the captions of the file are the C++ ones that gmimp.write_control writes too. The page
// gives it each value as typed, so that a value the program refuses reaches it and the
// page shows the program's own refusal.
//
// Reading follows the program's free-form rules as far as a form needs them: a value
// record passes over blank records until its first value and may go on into the next
// records; values are separated by blanks, tabs or commas; a slash ends a record's values;
// text may be quoted. The run itself always reads the bytes, so a file the form cannot
// show is still run as the program reads it.

// The form's values `v`: { Mw, event, fault, classes: [3], RrupMin, RrupMax, count,
// specificSites (boolean), sites: [site] }, each a text as typed; a site { Mw, fault,
// event, siteClass, Rrup }.

// Where a line of Variables.ctl comes from in the form: { fields: [names of the form's
// fields] }, { siteCount: true } (the number of sites of the list), { site: k } (site k
// of the list, from 1), or null for a caption.

// The options of gmimp-scenario control for `v`. The file always goes on with the site
// list, under either value of iflag_specific_sites, so that unticking the box keeps the
// sites in the file.
export function controlArguments(v) {
  return ['--mw', v.Mw, '--event', v.event, '--fault', v.fault, '--site-classes', ...v.classes,
    '--rrup-min', v.RrupMin, '--rrup-max', v.RrupMax, '--n-distances', v.count,
    '--specific-sites', v.specificSites ? '1' : '0', '--site-list',
    ...v.sites.flatMap((s) => ['--site', s.Mw, s.fault, s.event, s.siteClass, s.Rrup])];
}

// The form's fields of the sources that gmimp-scenario control --sources names.
const fieldsOfSource = {
  Mw: ['Mw'], event_type: ['event'], fault_type: ['fault'], site_class_1: ['class1'], site_class_2: ['class2'],
  site_class_3: ['class3'], distance_grid: ['RrupMin', 'RrupMax', 'count'], iflag_specific_sites: ['specificSites'],
};

// The source of a line, from its name in gmimp-scenario control --sources.
export function sourceOfName(name) {
  if (fieldsOfSource[name]) return { fields: fieldsOfSource[name] };
  if (name === 'n_specific_sites') return { siteCount: true };
  const site = /^site (\d+)$/.exec(name);
  return site ? { site: Number(site[1]) } : null;
}

// The file of arguments of gmimp-scenario control for `v`, one a line: a value may hold
// blanks or begin with "--" (no value of a form holds a line end).
export const controlArgumentFile = (v) => `${controlArguments(v).join('\n')}\n`;

// Variables.ctl of the arguments file `argumentFile`, written by `command` (of
// scenario_command.js): resolves with { bytes, sourceOfLine(n) } (the source of line n,
// from 1).
export async function writeControlFile(argumentFile, command) {
  const ran = await command(['control', '@values.txt', '--sources', 'sources.txt'], { 'values.txt': argumentFile },
    'sources.txt');
  if (ran.status !== 0 || ran.result === null) throw new Error(`gmimp-scenario control: ${ran.stderr.trim()}`);
  let names = null;
  const sourceOfLine = (n) => {
    names ??= new TextDecoder().decode(ran.result).split('\n');
    return n >= 1 && n <= names.length ? sourceOfName(names[n - 1]) : null;
  };
  return { bytes: ran.stdout, sourceOfLine };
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
// sources, error }. `sources[n]` is the source (as above) of line n, counted from 1, that
// a value was read from; `error` says where the reading stopped when the file ends before
// the values the form shows.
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
