// The form: the values of the control file, the site list as a table of rows, and the
// problems of values that would not reach the program as typed, shown beside their field
// or row with a one-click fix for a decimal comma.
import { siteColumns } from './site_paste.js';
import { valueProblem } from './value_check.js';

export const codeFields = ['event', 'fault', 'class1', 'class2', 'class3'];
export const valueFields = ['Mw', 'RrupMin', 'RrupMax', 'count', ...codeFields];

const columnNames = { Mw: 'Mw', fault: 'fault type', event: 'event type', siteClass: 'site class', Rrup: 'Rrup' };
const fieldNames = {
  Mw: 'Mw', event: 'Event type', fault: 'Fault type', class1: 'Site class 1', class2: 'Site class 2',
  class3: 'Site class 3', RrupMin: 'Rrup_min', RrupMax: 'Rrup_max', count: 'No.dis1',
  specificSites: 'the specific-sites box (iflag_specific_sites)',
};
const siteLists = { fault: 'fault-codes', event: 'event-codes', siteClass: 'class-codes' };

// The form of the page's `form` element; `changed()` is called after every change of a
// value that goes into the control file.
export function newForm(form, changed) {
  const f = form.elements;
  const sitesBody = form.querySelector('#sites tbody');
  const siteRows = () => [...sitesBody.querySelectorAll('tr.site')];

  function values() {
    const text = (name) => f[name].value.trim();
    return {
      Mw: text('Mw'),
      event: text('event'),
      fault: text('fault'),
      classes: [text('class1'), text('class2'), text('class3')],
      RrupMin: text('RrupMin'),
      RrupMax: text('RrupMax'),
      count: text('count'),
      specificSites: f.specificSites.checked,
      sites: siteRows().map(siteOf),
    };
  }

  // The inputs of a site's row, in the order of siteColumns (cells 1 to 5), and its values.
  const siteInputs = (row) => siteColumns.map((_, k) => row.cells[k + 1].firstChild);
  function siteOf(row) {
    const site = {};
    siteColumns.forEach((column, k) => {
      site[column] = row.cells[k + 1].firstChild.value.trim();
    });
    return site;
  }

  function show(v) {
    const shown = { ...v, class1: v.classes?.[0], class2: v.classes?.[1], class3: v.classes?.[2] };
    for (const name of valueFields) f[name].value = shown[name] ?? '';
    f.specificSites.checked = Boolean(v.specificSites);
    showSites(v.sites ?? []);
  }

  // A row for `site` at the end of `body` (the table's, or a fragment of rows to come),
  // numbered `number`.
  function addSiteRow(site, number = siteRows().length + 1, body = sitesBody) {
    const row = document.createElement('tr');
    row.className = 'site';
    body.append(row);
    row.insertCell().textContent = String(number);
    for (const column of siteColumns) {
      const input = document.createElement('input');
      input.dataset.column = column;  // no name: the form's own fields have these names
      input.value = site[column] ?? '';
      input.setAttribute('aria-label', `site ${number} ${columnNames[column]}`);
      if (siteLists[column]) input.setAttribute('list', siteLists[column]);
      row.insertCell().append(input);
    }
    const remove = document.createElement('button');
    remove.type = 'button';
    remove.textContent = '×';
    remove.title = 'Remove this site';
    remove.addEventListener('click', () => {
      if (row.nextElementSibling?.classList.contains('problem')) row.nextElementSibling.remove();
      row.remove();
      renumber();
      changed();
    });
    row.insertCell().append(remove);
  }

  function renumber() {
    siteRows().forEach((row, i) => {
      row.cells[0].textContent = String(i + 1);
    });
  }

  function showSites(sites) {
    const rows = document.createDocumentFragment();
    sites.forEach((site, k) => addSiteRow(site, k + 1, rows));
    sitesBody.replaceChildren(rows);
  }

  // ---- Problems beside the fields.

  // A problem's line: its text and, for decimal commas, what they do and the button that
  // takes them as decimal points.
  function problemLine(text, fixes) {
    const line = document.createElement('span');
    line.className = 'problem';
    line.append(text);
    if (fixes.length > 0) {
      line.append(`: the program would read ${fixes.length === 1 ? 'the comma' : 'each comma'} as a ` +
        'separator between two values.');
    }
    if (fixes.length > 0) {
      const fix = document.createElement('button');
      fix.type = 'button';
      fix.className = 'fix';
      fix.textContent = fixes.length === 1 ? `Take it as ${fixes[0].fixed}` : 'Take them as decimal points';
      fix.addEventListener('click', () => {
        for (const { input, fixed } of fixes) input.value = fixed;
        changed();
        check();
      });
      line.append(' ', fix);
    }
    return line;
  }

  // Shows the problems of the values now in the form; returns them as [{ where, message,
  // element }] (none: the form writes the values as typed).
  function check() {
    const problems = [];
    for (const old of form.querySelectorAll('.problem')) old.remove();
    for (const old of form.querySelectorAll('.has-problem')) old.classList.remove('has-problem');
    for (const name of valueFields) {
      const input = f[name];
      const problem = valueProblem(input.value.trim());
      if (problem === null) continue;
      const fixes = problem.kind === 'decimal-comma' ? [{ input, fixed: problem.fixed }] : [];
      input.classList.add('has-problem');
      input.closest('label').append(problemLine(`${fieldNames[name]} ${problem.message}`, fixes));
      problems.push({ where: fieldNames[name], message: problem.message, element: input });
    }
    if (f.specificSites.checked) {
      siteRows().forEach((row, i) => {
        const found = siteInputs(row).map((input) => ({ input, problem: valueProblem(input.value.trim()) }))
          .filter((p) => p.problem !== null);
        if (found.length === 0) return;
        const fixes = found.filter((p) => p.problem.kind === 'decimal-comma')
          .map((p) => ({ input: p.input, fixed: p.problem.fixed }));
        const text = found.map((p) => `${columnNames[p.input.dataset.column]} ${p.problem.message}`)
          .join(', ');
        for (const p of found) p.input.classList.add('has-problem');
        const line = row.parentElement.insertRow(row.sectionRowIndex + 1);
        line.className = 'problem';
        const cell = line.insertCell();
        cell.colSpan = 7;
        cell.append(problemLine(`Site ${i + 1}: ${text}`, fixes));
        for (const p of found) {
          problems.push({ where: `site ${i + 1}`, message: `${columnNames[p.input.dataset.column]} ${p.problem.message}`,
            element: row });
        }
      });
    }
    return problems;
  }

  // The element a source of a control file's line names: a field, a site's row, the site list.
  function elementOf(source) {
    if (source?.fields) return f[source.fields[0]] ?? null;
    if (source?.site) return siteRows()[source.site - 1] ?? null;
    if (source?.siteCount) return sitesBody.closest('table');
    return null;
  }

  // What a source of a control file's line is, in the form's words.
  function describe(source) {
    if (source?.fields) {
      return `the field${source.fields.length > 1 ? 's' : ''} ` +
        source.fields.map((name) => fieldNames[name] ?? name).join(', ');
    }
    if (source?.site) return `site ${source.site} of the site list`;
    if (source?.siteCount) return 'the number of sites of the site list';
    return null;
  }

  return { values, show, showSites, addSiteRow, check, elementOf, describe, siteRows };
}
