// The page: a form for every value of the control file, the two input files, and Run,
// which runs gmimp.wasm and gmimp-plot.wasm in a worker and shows what they wrote. This
// module makes the page's parts and wires them together; each part is a module of its own.
import { newFigureViewer } from './figure_viewer.js';
import { newForm } from './form.js';
import { newKeptRuns } from './kept_runs.js';
import { showPasteReport } from './paste_report.js';
import { newRunFigures, unitArguments } from './run_figures.js';
import { newRunPanel } from './run_panel.js';
import { newDownloads } from './run_report.js';
import { newRunner } from './runner.js';
import { newScenarioInputs } from './scenario_inputs.js';
import { pastedSites } from './site_paste.js';
import { setUpRupturePanel } from './rupture_panel.js';

const element = (id) => document.getElementById(id);
const formElement = element('controls');
const f = formElement.elements;
const form = newForm(formElement, () => changed());
const inputs = newScenarioInputs(form, formElement);
const runner = newRunner();
const viewer = newFigureViewer(element('figures'));
const plotArguments = () => unitArguments(inputs.table(), f);
const kept = newKeptRuns(element('kept'), { runner, plotArguments, viewer });
const runFigures = newRunFigures({ viewer, runner, note: element('plot-note'), section: element('figures') });
const panel = newRunPanel({
  form, inputs, runner, kept, runFigures, plotArguments, changed: () => changed(),
  downloads: newDownloads(element('downloads')),
});

// A value that goes into the control file changed: its problems are shown shortly after
// the last change (a site list of thousands of rows is not checked at every key).
let checkSoon = null;
function changed() {
  inputs.formChanged();
  clearTimeout(checkSoon);
  checkSoon = setTimeout(form.check, 150);
}

// ---- Wiring.

formElement.addEventListener('submit', (event) => {
  event.preventDefault();
  panel.run();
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
// The rupture panel: what it takes from the form, and the site list it gives the run.
await setUpRupturePanel({
  table: () => inputs.table(),
  scenario: () => form.values(),
  unit: (label) => {
    if (label === 'PGA') return f.unitPGA.value.trim();
    if (label === 'PGV') return f.unitPGV.value.trim();
    return label.startsWith('SA(') ? f.unitSA.value.trim() : '';
  },
  useSites: (sites) => {
    form.showSites(sites);
    f.specificSites.checked = true;
    changed();
    form.check();
  },
});
document.body.dataset.ready = 'true';
