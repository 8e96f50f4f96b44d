// The two input files of a run, and the scenario kept: the coefficient table (the
// example's, or one of the user's), a control file loaded into the form (run as it is
// until a value of the form changes), both offered for download as the run takes them, so
// that gmimp at a console writes the same files, and the form's values in the page's
// address, so that a reload keeps them and a link sends them.
import { controlArgumentFile, readControlFile, writeControlFile } from './control_file.js';
import { scenarioHash, scenarioOfHash } from './scenario_address.js';
import { newScenarioCommand } from './scenario_command.js';
import { sizeText } from './run_size.js';

const example = 'examples/demo/input/';
const latin1 = new TextDecoder('latin1');

async function fetchBytes(path) {
  const response = await fetch(path);
  if (!response.ok) throw new Error(`${path}: ${response.status} ${response.statusText}`);
  return new Uint8Array(await response.arrayBuffer());
}

function note(id, text) {
  document.getElementById(id).textContent = text;
}

// `form`: the form of form.js; `element`: the form element.
export function newScenarioInputs(form, element) {
  const f = element.elements;
  const state = { table: null, ownTable: false, control: null, sources: [] };
  let urls = { control: null, table: null };
  let kept = null;
  // gmimp-scenario control writes the form's Variables.ctl, in a worker of its own (the
  // rupture panel's map does not hold it up); the last file written is kept with the
  // arguments it was written from.
  const command = newScenarioCommand();
  let written = { key: null, file: null };
  let downloadsAsked = 0;

  // ---- The two files.

  async function loadExample({ values = true } = {}) {
    const [control, table] = await Promise.all([
      fetchBytes(`${example}Variables.ctl`),
      fetchBytes(`${example}Coefficients_Rrup_Siteclass.txt`),
    ]);
    useTable(table, false, "The example's table (illustrative coefficients only).");
    document.getElementById('control-file').value = '';
    if (values) loadControl(control, "the example's Variables.ctl");
  }

  function useTable(bytes, own, text) {
    state.table = bytes;
    state.ownTable = own;
    if (!own) document.getElementById('table-file').value = '';
    if (urls.table) URL.revokeObjectURL(urls.table);
    urls.table = URL.createObjectURL(new Blob([bytes], { type: 'text/plain' }));
    document.getElementById('download-table').href = urls.table;
    note('table-note', text);
    keep();
  }

  async function loadTable(file) {
    const bytes = new Uint8Array(await file.arrayBuffer());
    useTable(bytes, true, `${file.name}, ${sizeText(bytes.length)}.`);
  }

  // The control file's values into the form; its bytes are what Run runs.
  function loadControl(bytes, name) {
    const read = readControlFile(latin1.decode(bytes));
    form.show(read.values);
    state.control = bytes;
    state.sources = read.sources;
    note('control-note', `The run reads ${name} as it is, until a value of the form is changed` +
      (read.error ? ` (the form shows only part of it: ${read.error}).` : '.'));
    keep();
  }

  // A value of the form changed: the run writes the control file from the form from now on.
  function formChanged() {
    if (state.control !== null) {
      state.control = null;
      note('control-note', 'The run writes Variables.ctl from the form (a value was changed).');
    }
    keep();
  }

  function runFromForm() {
    state.control = null;
    note('control-note', 'The run writes Variables.ctl from the form.');
    keep();
  }

  // The control file a run takes: { bytes, sourceOfLine(n) } (the source, as
  // control_file.js says, of line n). The file loaded, or the form's file, written anew
  // when a value changed since the last one; `body[data-control-milliseconds]` holds how
  // long the last writing took, from the form's values to the bytes.
  async function controlFile(values = form.values()) {
    if (state.control !== null) {
      const sources = state.sources;
      return { bytes: state.control, sourceOfLine: (n) => sources[n] ?? null };
    }
    const start = performance.now();
    const key = controlArgumentFile(values);
    if (written.key !== key) {
      const file = writeControlFile(key, command);
      written = { key, file };
      file.then(() => {
        document.body.dataset.controlMilliseconds = (performance.now() - start).toFixed(1);
      }, () => {
        if (written.file === file) written = { key: null, file: null };  // asked again next time
      });
    }
    return written.file;
  }

  // The download of the control file a run takes, as it is now; `body[data-control-state]`
  // is "offered" once it is.
  async function offerControl(values) {
    const asked = ++downloadsAsked;
    const { bytes } = await controlFile(values);
    if (asked !== downloadsAsked) return;  // a later change asked for a newer file
    if (urls.control) URL.revokeObjectURL(urls.control);
    urls.control = URL.createObjectURL(new Blob([bytes], { type: 'text/plain' }));
    document.getElementById('download-control').href = urls.control;
    document.body.dataset.controlState = 'offered';
  }

  // ---- Kept: the downloads and the address, shortly after the last change.

  function keep({ now = false } = {}) {
    clearTimeout(kept);
    document.body.dataset.controlState = 'writing';
    if (now) return keepNow();
    kept = setTimeout(keepNow, 150);
    return Promise.resolve();
  }

  // Resolves once the control file's download is the form's.
  function keepNow() {
    const values = form.values();
    const offered = offerControl(values).catch((e) => {
      note('control-note', `The page could not write Variables.ctl: ${e.message}`);
    });
    const { hash, sitesLeftOut } = scenarioHash({
      values,
      units: { PGA: f.unitPGA.value, PGV: f.unitPGV.value, SA: f.unitSA.value },
      csv: f.csv.checked,
      table: state.ownTable ? 'own' : 'example',
    });
    history.replaceState(null, '', `#${hash}`);
    note('address-note', "The page's address holds the form's values: bookmark it or send it" +
      (state.ownTable ? ' (with the example\'s table: a link cannot hold a table of your own).' : '.') +
      (sitesLeftOut ? ' The site list is too long for an address and is left out of it.' : ''));
    document.body.dataset.kept = hash;
    return offered;
  }

  // The scenario of the address, when it holds one: into the form. Returns whether it did.
  function restore(hash) {
    const scenario = scenarioOfHash(hash);
    if (scenario === null) return false;
    form.show(scenario.values);
    f.unitPGA.value = scenario.units.PGA;
    f.unitPGV.value = scenario.units.PGV;
    f.unitSA.value = scenario.units.SA;
    f.csv.checked = scenario.csv;
    runFromForm();
    if (scenario.table === 'own') {
      note('table-note', "The link's scenario was run with a table of its own, which a link " +
        "cannot hold: the example's table is loaded; load that table again here.");
    }
    return true;
  }

  function copyLink() {
    keepNow();
    navigator.clipboard?.writeText(location.href).then(
      () => note('address-note', 'The link to this scenario is copied.'),
      () => note('address-note', 'Copy the link from the address bar.'));
  }

  document.getElementById('table-file').addEventListener('change', (event) => {
    if (event.target.files[0]) loadTable(event.target.files[0]);
  });
  document.getElementById('control-file').addEventListener('change', async (event) => {
    const file = event.target.files[0];
    if (file) loadControl(new Uint8Array(await file.arrayBuffer()), file.name);
  });
  document.getElementById('copy-link').addEventListener('click', copyLink);

  return {
    loadExample, loadControl, formChanged, runFromForm, restore, keep, controlFile,
    table: () => state.table,
    ownTable: () => state.ownTable,
    runsAsLoaded: () => state.control !== null,
  };
}
