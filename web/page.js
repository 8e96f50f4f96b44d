// The page: a form for every value of the control file, the two input files, and Run,
// which runs gmimp.wasm and gmimp-plot.wasm in a worker and shows what they wrote.
import { controlFileText, readControlFile } from './control_file.js';
import { setUpRupturePanel } from './rupture_panel.js';

const example = 'examples/demo/input/';
const form = document.getElementById('controls');
const sitesBody = document.querySelector('#sites tbody');
const worker = new Worker('run_worker.js', { type: 'module' });

// What Run takes besides the form: the coefficient table, and a control file loaded as it
// is (run as loaded until a value of the form changes).
const inputs = { table: null, tableName: '', control: null, controlName: '' };
let blobUrls = [];

// ---- The form.

const codeFields = ['event', 'fault', 'class1', 'class2', 'class3'];
const textFields = ['Mw', 'RrupMin', 'RrupMax', 'count', ...codeFields];

function formValues() {
  const f = form.elements;
  return {
    Mw: f.Mw.value.trim(),
    event: f.event.value.trim(),
    fault: f.fault.value.trim(),
    classes: [f.class1.value.trim(), f.class2.value.trim(), f.class3.value.trim()],
    RrupMin: f.RrupMin.value.trim(),
    RrupMax: f.RrupMax.value.trim(),
    count: f.count.value.trim(),
    specificSites: f.specificSites.checked,
    sites: tableSites(),
  };
}

function showValues(v) {
  const f = form.elements;
  const shown = { ...v, class1: v.classes?.[0], class2: v.classes?.[1], class3: v.classes?.[2] };
  for (const name of textFields) f[name].value = shown[name] ?? '';
  f.specificSites.checked = Boolean(v.specificSites);
  showSites(v.sites ?? []);
}

const siteColumns = ['Mw', 'fault', 'event', 'siteClass', 'Rrup'];
const siteLists = { fault: 'fault-codes', event: 'event-codes', siteClass: 'class-codes' };

function addSiteRow(site) {
  const row = sitesBody.insertRow();
  row.insertCell().textContent = String(sitesBody.rows.length);
  for (const column of siteColumns) {
    const input = document.createElement('input');
    input.dataset.column = column;  // no name: the form's own fields have these names
    input.value = site[column] ?? '';
    input.setAttribute('aria-label', `site ${sitesBody.rows.length} ${column}`);
    if (siteLists[column]) input.setAttribute('list', siteLists[column]);
    row.insertCell().append(input);
  }
  const remove = document.createElement('button');
  remove.type = 'button';
  remove.textContent = '×';
  remove.title = 'Remove this site';
  remove.addEventListener('click', () => {
    row.remove();
    renumberSites();
    formChanged();
  });
  row.insertCell().append(remove);
}

function renumberSites() {
  [...sitesBody.rows].forEach((row, i) => {
    row.cells[0].textContent = String(i + 1);
  });
}

function showSites(sites) {
  sitesBody.replaceChildren();
  for (const site of sites) addSiteRow(site);
}

function tableSites() {
  return [...sitesBody.rows].map((row) => {
    const site = {};
    for (const input of row.querySelectorAll('input')) site[input.dataset.column] = input.value.trim();
    return site;
  });
}

// Lines of five values, separated by blanks, tabs or commas.
function pastedSites(text) {
  return text.split('\n').map((line) => line.trim()).filter((line) => line !== '')
    .map((line) => {
      const [Mw, fault, event, siteClass, Rrup] = line.split(/[\s,]+/);
      return { Mw, fault, event, siteClass, Rrup };
    });
}

// A value of the form changed: the run writes the control file from the form from now on.
function formChanged() {
  if (inputs.control === null) return;
  inputs.control = null;
  note('control-note', 'The run writes Variables.ctl from the form (a value was changed).');
}

function note(id, text) {
  document.getElementById(id).textContent = text;
}

// ---- Input files.

async function fetchBytes(path) {
  const response = await fetch(path);
  if (!response.ok) throw new Error(`${path}: ${response.status} ${response.statusText}`);
  return new Uint8Array(await response.arrayBuffer());
}

async function fileBytes(file) {
  return new Uint8Array(await file.arrayBuffer());
}

// The control file's values into the form; its bytes are what Run runs.
function loadControl(bytes, name) {
  const read = readControlFile(new TextDecoder('latin1').decode(bytes));
  showValues(read.values);
  inputs.control = bytes;
  inputs.controlName = name;
  note('control-note', `The run reads ${name} as it is, until a value of the form is changed` +
    (read.error ? ` (the form shows only part of it: ${read.error}).` : '.'));
}

async function loadExample() {
  const [control, table] = await Promise.all([
    fetchBytes(`${example}Variables.ctl`),
    fetchBytes(`${example}Coefficients_Rrup_Siteclass.txt`),
  ]);
  inputs.table = table;
  inputs.tableName = 'the example';
  note('table-note', "The example's table (illustrative coefficients only).");
  document.getElementById('table-file').value = '';
  document.getElementById('control-file').value = '';
  loadControl(control, "the example's Variables.ctl");
}

// The measure labels of a coefficient table's first line.
function tableLabels(bytes) {
  const first = new TextDecoder('latin1').decode(bytes.subarray(0, 4096)).split('\n')[0];
  return first.match(/'[^']*'|"[^"]*"|[^\s,]+/g) ?? [];
}

// --unit options for the labels that the table has.
function plotArguments() {
  const labels = tableLabels(inputs.table);
  const f = form.elements;
  const units = [];
  if (labels.includes('PGA') && f.unitPGA.value.trim()) units.push(`PGA=${f.unitPGA.value.trim()}`);
  if (labels.includes('PGV') && f.unitPGV.value.trim()) units.push(`PGV=${f.unitPGV.value.trim()}`);
  if (labels.some((l) => l.startsWith('SA(')) && f.unitSA.value.trim()) {
    units.push(`SA=${f.unitSA.value.trim()}`);
  }
  return units.flatMap((u) => ['--unit', u]);
}

// ---- Running and showing the results.

const gbk = new TextDecoder('gbk');  // the program's title is GBK bytes

function showConsole(element, transcript) {
  element.replaceChildren();
  for (const piece of transcript) {
    const span = document.createElement('span');
    if (piece.stream === 2) span.className = 'stderr';
    span.textContent = gbk.decode(piece.bytes).replaceAll('\r\n', '\n');
    element.append(span);
  }
}

function blobUrl(bytes, type) {
  const url = URL.createObjectURL(new Blob([bytes], { type }));
  blobUrls.push(url);
  return url;
}

function sizeText(n) {
  if (n < 10000) return `${n} bytes`;
  if (n < 10e6) return `${(n / 1e3).toFixed(0)} kB`;
  return `${(n / 1e6).toFixed(0)} MB`;
}

function addDownload(name, bytes, type, what) {
  const item = document.createElement('li');
  const link = document.createElement('a');
  link.href = blobUrl(bytes, type);
  link.download = name;
  link.textContent = name;
  item.append(link, ` ${what}, ${sizeText(bytes.length)}`);
  document.getElementById('downloads').append(item);
}

function showDownloads(results) {
  const list = document.getElementById('downloads');
  list.replaceChildren();
  for (const r of results) addDownload(r.name, r.bytes, 'text/plain', 'result file');
  if (results.length === 0) list.innerHTML = '<li>None: the run wrote no result file.</li>';
}

// A figure as SVG elements of the page, which the browser draws in a fraction of the
// time it takes to decode the same file as an image; only for a drawing of the elements
// gmimp-plot writes, with no handler and no reference outside itself, else null.
const drawingElements = new Set(['svg', 'g', 'path', 'line', 'polyline', 'polygon', 'rect',
  'circle', 'ellipse', 'text', 'tspan', 'title', 'desc', 'defs', 'clipPath', 'pattern',
  'marker', 'linearGradient', 'stop']);
const referenceOutside = /url\(\s*['"]?(?!#)|^\s*javascript:/i;

// `prefix` makes the figure's ids its own: the figures share one page, and a reference
// such as url(#plot-area) must find the element of its own figure.
function inlineFigure(bytes, prefix) {
  // Parsed into an inert template, where nothing runs or loads; checked before it is shown.
  const template = document.createElement('template');
  template.innerHTML = new TextDecoder().decode(bytes).replace(/^<\?xml[^>]*>\s*/, '');
  const svg = template.content.firstElementChild;
  if (svg === null || svg.localName !== 'svg' || template.content.childElementCount !== 1) return null;
  const elements = [svg, ...svg.querySelectorAll('*')];
  for (const element of elements) {
    if (!drawingElements.has(element.localName)) return null;
    for (const { name, value } of element.attributes) {
      if (name.startsWith('on') || (name.endsWith('href') && !value.startsWith('#'))) return null;
      if (name !== 'd' && name !== 'points' && referenceOutside.test(value)) return null;
    }
  }
  const ids = new Set(elements.filter((e) => e.id).map((e) => e.id));
  const own = (id) => (ids.has(id) ? `${prefix}-${id}` : id);
  for (const element of elements) {
    if (element.id) element.id = own(element.id);
    for (const attribute of element.attributes) {
      if (attribute.name.endsWith('href')) {
        attribute.value = `#${own(attribute.value.slice(1))}`;
      } else if (attribute.name !== 'd' && attribute.value.includes('url(#')) {
        attribute.value = attribute.value.replace(/url\(#([^)]+)\)/g, (_, id) => `url(#${own(id)})`);
      }
    }
  }
  svg.removeAttribute('width');
  svg.removeAttribute('height');
  return svg;
}

// Shows the figures; resolves once every one is drawn.
function showFigures(plot) {
  const box = document.getElementById('figures');
  box.replaceChildren();
  if (!plot) {
    note('figure-note', 'No figures: the run wrote no result file.');
    return Promise.resolve();
  }
  if (plot.failed) {
    note('figure-note', `No figures: gmimp-plot could not run (${plot.failed}).`);
    return Promise.resolve();
  }
  const told = plot.transcript.filter((p) => p.stream === 2)
    .map((p) => new TextDecoder().decode(p.bytes)).join('');
  note('figure-note', `${plot.figures.length} figures by gmimp-plot` +
    (plot.status !== 0 ? ` (exit status ${plot.status}): ${told.trim()}` : '.'));
  const decoded = [];
  for (const [k, f] of plot.figures.entries()) {
    const figure = document.createElement('figure');
    figure.dataset.name = f.name;
    const link = document.createElement('a');
    link.href = blobUrl(f.bytes, 'image/svg+xml');
    link.target = '_blank';
    link.title = `${f.name}: open at full size`;
    let drawing = inlineFigure(f.bytes, `figure${k + 1}`);
    if (drawing === null) {
      drawing = document.createElement('img');
      drawing.src = link.href;
      drawing.alt = f.name;
      decoded.push(drawing.decode().catch(() => {}));
    }
    link.append(drawing);
    const caption = document.createElement('figcaption');
    caption.textContent = f.name;
    figure.append(link, caption);
    box.append(figure);
  }
  // Drawn once the next frame after the last figure is on the screen.
  return Promise.all(decoded).then(() => new Promise((resolve) => {
    requestAnimationFrame(() => setTimeout(resolve, 0));
  }));
}

// Runs the request in the worker, handing each message to `take` as it comes; resolves
// at the last one.
function runInWorker(request, take) {
  return new Promise((resolve) => {
    worker.onmessage = (event) => {
      take(event.data);
      if (event.data.kind === 'done' || event.data.kind === 'failed') resolve(event.data);
    };
    worker.postMessage(request);
  });
}

// Run: the console and the result files as soon as gmimp has ended, then the figures
// (the time from the click to the last one drawn is the run's time on the page), then
// the CSV.
async function run() {
  const start = performance.now();
  document.body.dataset.runState = 'running';
  const button = document.getElementById('run');
  button.disabled = true;
  for (const url of blobUrls) URL.revokeObjectURL(url);
  blobUrls = [];
  note('timing', 'Running…');
  let figuresDrawn = Promise.resolve();
  const times = {};
  let status = null;
  try {
    const control = inputs.control ?? new TextEncoder().encode(controlFileText(formValues()));
    const request = { control, table: inputs.table, plotArguments: plotArguments() };
    const last = await runInWorker(request, (message) => {
      times[message.kind] = message.milliseconds;
      if (message.kind === 'results') {
        status = message.gmimp.status;
        showConsole(document.getElementById('console'), message.gmimp.transcript);
        showDownloads(message.results);
      } else if (message.kind === 'figures') {
        figuresDrawn = showFigures(message.plot).then(() => {
          const total = performance.now() - start;
          document.body.dataset.runMilliseconds = total.toFixed(1);
          note('timing', `Exit status ${status}. gmimp ${times.results.toFixed(0)} ms, ` +
            `gmimp-plot ${times.figures.toFixed(0)} ms, ${total.toFixed(0)} ms to the figures.`);
        });
      } else if (message.kind === 'csv' && message.csv) {
        addDownload('gmimp_results.csv', message.csv, 'text/csv', 'every value as one tidy table');
      }
    });
    if (last.kind === 'failed') throw new Error(last.message);
    await figuresDrawn;
  } catch (e) {
    document.getElementById('console').textContent = `The page could not run gmimp: ${e.message}`;
  } finally {
    button.disabled = false;
    document.body.dataset.runState = 'done';
  }
}

// ---- Wiring.

form.addEventListener('submit', (event) => {
  event.preventDefault();
  run();
});
form.addEventListener('input', (event) => {
  if (event.target.type !== 'file' && event.target.id !== 'paste' &&
      !(event.target.name ?? '').startsWith('unit')) {
    formChanged();
  }
});
document.getElementById('add-site').addEventListener('click', () => {
  addSiteRow({});
  formChanged();
});
document.getElementById('clear-sites').addEventListener('click', () => {
  showSites([]);
  formChanged();
});
document.getElementById('paste-sites').addEventListener('click', () => {
  showSites(pastedSites(document.getElementById('paste').value));
  form.elements.specificSites.checked = true;
  formChanged();
});
document.getElementById('table-file').addEventListener('change', async (event) => {
  const file = event.target.files[0];
  if (!file) return;
  inputs.table = await fileBytes(file);
  inputs.tableName = file.name;
  note('table-note', `${file.name}, ${sizeText(inputs.table.length)}.`);
});
document.getElementById('control-file').addEventListener('change', async (event) => {
  const file = event.target.files[0];
  if (file) loadControl(await fileBytes(file), file.name);
});
window.addEventListener('hashchange', () => {
  if (location.hash === '#example') loadExample();
});
document.getElementById('example-link').addEventListener('click', (event) => {
  if (location.hash !== '#example') return;  // the hash change loads it
  event.preventDefault();
  loadExample();
});

// The example's table is preloaded, and the form starts with the example's values.
await loadExample();
if (location.hash !== '#example') {
  inputs.control = null;
  note('control-note', 'The run writes Variables.ctl from the form.');
}
// The rupture panel: what it takes from the form, and the site list it gives the run.
await setUpRupturePanel({
  table: () => inputs.table,
  scenario: () => formValues(),
  unit: (label) => {
    const f = form.elements;
    if (label === 'PGA') return f.unitPGA.value.trim();
    if (label === 'PGV') return f.unitPGV.value.trim();
    return label.startsWith('SA(') ? f.unitSA.value.trim() : '';
  },
  useSites: (sites) => {
    showSites(sites);
    form.elements.specificSites.checked = true;
    formChanged();
  },
});
document.body.dataset.ready = 'true';
