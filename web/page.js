// The page: a form for every value of the control file, the two input files, and Run,
// which runs gmimp.wasm and gmimp-plot.wasm in a worker and shows what they wrote. This
// module wires the page's parts together; each part is a module of its own.
import { showConsole } from './console_view.js';
import { runFigureItems } from './figure_sets.js';
import { newFigureViewer } from './figure_viewer.js';
import { newForm } from './form.js';
import { gridFiles, newKeptRuns } from './kept_runs.js';
import { showPasteReport } from './paste_report.js';
import { runOutcome, sitesFileName } from './run_outcome.js';
import { newDownloads, showPageFailure, showRunStatus } from './run_report.js';
import { runBytes, sizeText } from './run_size.js';
import { newRunner } from './runner.js';
import { newScenarioInputs } from './scenario_inputs.js';
import { askAboutSize } from './size_check.js';
import { pastedSites } from './site_paste.js';

const element = (id) => document.getElementById(id);
const formElement = element('controls');
const f = formElement.elements;
const form = newForm(formElement, () => changed());
const inputs = newScenarioInputs(form, formElement);
const runner = newRunner();
const viewer = newFigureViewer(element('figures'));
const downloads = newDownloads(element('downloads'));
const kept = newKeptRuns(element('kept'), { runner, plotArguments, viewer });
const consoleElement = element('console');

// A value that goes into the control file changed: its problems are shown shortly after
// the last change (a site list of thousands of rows is not checked at every key).
let checkSoon = null;
function changed() {
  inputs.formChanged();
  clearTimeout(checkSoon);
  checkSoon = setTimeout(form.check, 150);
}

// ---- gmimp-plot's options.

// The measure labels of a coefficient table's first line.
function tableLabels(bytes) {
  const first = new TextDecoder('latin1').decode(bytes.subarray(0, 4096)).split('\n')[0];
  return (first.match(/'[^']*'|"[^"]*"|[^\s,]+/g) ?? []).map((l) => l.replace(/^['"]|['"]$/g, ''));
}

// --unit options for the labels that the table has.
function plotArguments() {
  const labels = tableLabels(inputs.table());
  const unit = (name) => f[name].value.trim();
  const units = [];
  if (labels.includes('PGA') && unit('unitPGA')) units.push(`PGA=${unit('unitPGA')}`);
  if (labels.includes('PGV') && unit('unitPGV')) units.push(`PGV=${unit('unitPGV')}`);
  if (labels.some((l) => l.startsWith('SA(')) && unit('unitSA')) units.push(`SA=${unit('unitSA')}`);
  return units.flatMap((u) => ['--unit', u]);
}

// ---- What a run showed.

const decoded = (transcript, stream) => new TextDecoder('latin1').decode(new Uint8Array(
  transcript.filter((p) => p.stream === stream).flatMap((p) => [...p.bytes])));

// Where a line of Variables.ctl came from, for the console's notes.
function whereIs(line) {
  const source = inputs.sourceOfLine(line);
  const what = form.describe(source);
  if (what === null) return null;
  const file = inputs.runsAsLoaded() ? 'the Variables.ctl loaded' : 'the Variables.ctl that the page wrote';
  return { text: `line ${line} of ${file} holds ${what}`, element: form.elementOf(source) };
}

function showResults(message, values) {
  const { gmimp, results } = message;
  for (const old of document.querySelectorAll('.named-by-run')) old.classList.remove('named-by-run');
  const named = showConsole(consoleElement, gmimp.transcript, whereIs);
  for (const e of named) e.classList.add('named-by-run');
  const stderr = decoded(gmimp.transcript, 2);
  const outcome = runOutcome({
    status: gmimp.status,
    stdout: decoded(gmimp.transcript, 1),
    stderr,
    results,
    expected: {
      distances: Math.trunc(Number(values.count)) || null,
      sites: values.specificSites ? values.sites.length : null,
    },
  });
  showRunStatus(element('run-status'), outcome, { warnings: (stderr.match(/gmimp: warning:/g) ?? []).length });
  downloads.showResults(results, outcome);
  kept.offer(outcome.kind === 'finished' && results.length > 0
    ? { label: runLabel(values), files: gridFiles(results) } : null);
  return outcome;
}

function runLabel(v) {
  const table = inputs.ownTable() ? 'own table' : "example's table";
  return `Mw ${v.Mw} · ${v.event} · ${v.fault} · site classes ${v.classes.join(', ')} · ` +
    `${v.count} distances, ${v.RrupMin} to ${v.RrupMax} km · ${table}`;
}

// The run's figures into the viewer; a run that did not finish marks them.
function showFigures(plot, outcome, results) {
  element('figures').hidden = false;
  if (!plot || plot.failed) {
    element('plot-note').textContent = plot ? `No figures: gmimp-plot could not run (${plot.failed}).`
      : 'No figures: the run wrote no result file.';
    for (const key of ['spectra', 'distance', 'sites']) viewer.setFigures(key, null);
    return;
  }
  const told = decoded(plot.transcript, 2).trim();
  element('plot-note').textContent = `${plot.figures.length} figures by gmimp-plot` +
    (plot.status !== 0 ? ` (exit status ${plot.status}): ${told}` : '.');
  const mark = outcome.kind === 'finished' ? null
    : 'From a run that did not finish: these figures show its files as the run left them ' +
      '(see the warning above the console).';
  const items = runFigureItems(plot.figures);
  const sites = results.find((r) => r.name === sitesFileName);
  const sets = {
    spectra: { title: 'Response spectra', items: items.spectra },
    distance: { title: 'Against distance', items: items.distance },
    sites: { title: 'Specific sites', items: sites ? sitesItems(items.sites, sites) : items.sites },
  };
  for (const [key, set] of Object.entries(sets)) {
    viewer.setFigures(key, set.items.length > 0 ? { ...set, mark, note: '', empty: '' } : null);
  }
}

// The specific-sites figure for each measure of the table: the first as the run drew it,
// the others drawn when chosen.
function sitesItems(drawn, sitesFile) {
  const labels = tableLabels(inputs.table()).slice(0, 23);
  if (drawn.length === 0 || labels.length === 0) return drawn;
  const args = plotArguments();
  const sites = sitesFile.bytes.slice();
  return labels.map((label, k) => (k === 0 ? { ...drawn[0], label } : {
    label,
    load: async () => {
      let figure = null;
      await runner.request({ kind: 'sites-figure', sites, name: sitesFile.name, measure: k + 1, plotArguments: args },
        (message) => {
          if (message.kind === 'sites-figure') figure = message.figure;
        });
      if (figure === null) throw new Error(`gmimp-plot drew no figure for ${label}`);
      return figure;
    },
  }));
}

// ---- Running.

const phases = {
  gmimp: 'gmimp writes the result files',
  figures: 'gmimp-plot reads them for the figures',
  csv: 'gmimp-plot writes the CSV',
};

function showProgress({ phase, bytes, expected }) {
  const box = element('progress');
  const bar = box.querySelector('progress');
  if (expected > 0) bar.value = Math.min(1, bytes / expected);
  else bar.removeAttribute('value');
  box.querySelector('span').textContent = `${phases[phase]}: ${sizeText(bytes)}` +
    (expected > 0 ? ` of about ${sizeText(expected)}` : '');
}

// Whether the run can go: the form's values reach the program as typed, and a large run
// is what the user chose. Returns the CSV choice, or null for no run.
async function readyToRun(values) {
  const check = element('form-check');
  check.hidden = true;
  if (!inputs.runsAsLoaded()) {
    const problems = form.check();
    if (problems.length > 0) {
      check.hidden = false;
      check.textContent = `Not run: ${problems.length === 1 ? 'a value' : `${problems.length} values`} ` +
        'of the form would not reach the program as typed (marked in the form): ' +
        problems.slice(0, 3).map((p) => `${p.where}: ${p.message}`).join('; ') +
        (problems.length > 3 ? '; …' : '');
      document.body.dataset.runState = 'not-run';
      return null;
    }
  }
  const siteCount = values.specificSites ? values.sites.length : 0;
  const answer = await askAboutSize(element('size-check'), { count: values.count, siteCount, csv: f.csv.checked });
  if (answer.choice === 'cancel') {
    document.body.dataset.runState = 'not-run';
    return null;
  }
  if (answer.choice === 'no-csv') f.csv.checked = false;
  if (answer.choice === 'lower') {
    f.count.value = String(answer.count);
    changed();
  }
  inputs.keep({ now: true });
  return f.csv.checked;
}

// Run: the console and the result files as soon as gmimp has ended, then the figures
// (the time from the click to the first figure drawn is the run's time on the page), then
// the CSV.
async function run() {
  let values = form.values();
  const csv = await readyToRun(values);
  if (csv === null) return;
  values = form.values();
  const start = performance.now();
  document.body.dataset.runState = 'running';
  element('run').disabled = true;
  element('stop').hidden = false;
  element('timing').textContent = 'Running…';
  const progressShown = setTimeout(() => {
    element('progress').hidden = false;
  }, 1000);
  const size = runBytes({ count: values.count, siteCount: values.specificSites ? values.sites.length : 0, csv });
  const times = {};
  let outcome = null;
  let results = [];
  let figureDrawn = Promise.resolve();
  try {
    const request = {
      kind: 'run', control: inputs.controlBytes(), table: inputs.table(), plotArguments: plotArguments(), csv,
      expectedBytes: { results: size ? size.grid + size.sites : 0, csv: size ? size.csv : 0 },
    };
    const last = await runner.request(request, (message) => {
      times[message.kind] = message.milliseconds;
      if (message.kind === 'progress') {
        showProgress(message);
      } else if (message.kind === 'results') {
        results = message.results;
        outcome = showResults(message, values);
      } else if (message.kind === 'figures') {
        showFigures(message.plot, outcome, results);
        // Drawn once the next frame after it is on the screen.
        figureDrawn = new Promise((resolve) => {
          requestAnimationFrame(() => setTimeout(resolve, 0));
        }).then(() => {
          const total = performance.now() - start;
          document.body.dataset.runMilliseconds = total.toFixed(1);
          element('timing').textContent = `Exit status ${outcome.status}. gmimp ${times.results.toFixed(0)} ms` +
            (message.plot ? `, gmimp-plot ${times.figures.toFixed(0)} ms, ${total.toFixed(0)} ms to the figure.` : '.');
        });
        element('to-figures').hidden = !message.plot;
      } else if (message.kind === 'csv' && message.csv) {
        downloads.add('gmimp_results.csv', message.csv, 'text/csv', 'every value as one tidy table');
      }
    });
    if (last.kind === 'failed') throw new Error(last.message);
    await figureDrawn;
    if (last.kind === 'stopped') {
      showPageFailure(element('run-status'), 'Stopped: the run was ended before it finished, and ' +
        'what it had written is discarded.');
      consoleElement.textContent = 'Stopped.';
      downloads.clear();
      element('timing').textContent = '';
    }
  } catch (e) {
    showPageFailure(element('run-status'), `The page could not run gmimp: ${e.message}`);
    consoleElement.textContent = `The page could not run gmimp: ${e.message}`;
  } finally {
    clearTimeout(progressShown);
    element('progress').hidden = true;
    element('stop').hidden = true;
    element('run').disabled = false;
    document.body.dataset.runState = 'done';
  }
}

// ---- Wiring.

formElement.addEventListener('submit', (event) => {
  event.preventDefault();
  run();
});
formElement.addEventListener('input', (event) => {
  const name = event.target.name ?? '';
  if (event.target.type === 'file' || event.target.id === 'paste') return;
  if (name.startsWith('unit') || name === 'csv') inputs.keep();
  else changed();
});
element('add-site').addEventListener('click', () => {
  form.addSiteRow({});
  changed();
});
element('clear-sites').addEventListener('click', () => {
  form.showSites([]);
  changed();
});
element('paste-sites').addEventListener('click', () => {
  const pasted = pastedSites(element('paste').value);
  form.showSites(pasted.sites);
  f.specificSites.checked = true;
  showPasteReport(element('paste-report'), pasted);
  changed();
  form.check();
});
element('stop').addEventListener('click', () => runner.stop());
element('to-figures').addEventListener('click', () => element('figures').scrollIntoView());
window.addEventListener('hashchange', () => {
  if (location.hash === '#example') inputs.loadExample();
});
element('example-link').addEventListener('click', (event) => {
  if (location.hash !== '#example') return;  // the hash change loads it
  event.preventDefault();
  inputs.loadExample();
});

// The example's table is preloaded; the form starts with the scenario of the address, or
// else with the example's values, written by the form unless the address asks for the
// example itself.
const asked = location.hash;
await inputs.loadExample();
if (asked !== '#example' && !inputs.restore(asked)) inputs.runFromForm();
form.check();
document.body.dataset.ready = 'true';
