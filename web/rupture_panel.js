// The page's rupture panel: a fault trace, a dip and two depths, and sites by longitude
// and latitude; the distances of the sites from the rupture (Rrup, Rjb, Rx), shown and
// taken into the run's site list; and the scenario map of a measure around the rupture.
// Every number comes from gmimp-scenario.wasm, the same C++ as the Python module's
// rupture_distances and scenario_map, run in a worker of its own.
//
// setUpRupturePanel(page) wires the panel to the page:
//   page.table()               the coefficient table's bytes in use
//   page.scenario()            the form's { Mw, fault, event, classes: [3] } as typed
//   page.unit(label)           the unit the form gives for a measure's label, or ''
//   page.useSites(sites)       replaces the run's site list: [{ Mw, fault, event, siteClass, Rrup }]

import { newScenarioCommand } from './scenario_command.js';

const command = newScenarioCommand();

// Runs gmimp-scenario with `args` over `files` ({ name: bytes or text }); resolves with
// { status, stdout (text), stderr, result (bytes of the file `result`, or null) }.
async function scenarioCommand(args, files, result = null) {
  const answer = await command(args, files, result);
  return { ...answer, stdout: new TextDecoder().decode(answer.stdout) };
}

const element = (id) => document.getElementById(id);

function ruptureArguments() {
  return ['--trace-file', 'trace.txt', '--dip', element('rupture-dip').value.trim(),
    '--top', element('rupture-top').value.trim(), '--bottom', element('rupture-bottom').value.trim()];
}

function ruptureFiles() {
  return { 'trace.txt': element('rupture-trace').value, 'sites.txt': element('rupture-sites').value };
}

// A refusal of gmimp-scenario as the panel shows it: its one line without the program name.
function refusal(ran) {
  return ran.stderr.trim().replace(/^gmimp-scenario: /, '').replaceAll('trace.txt: ', 'fault trace: ')
    .replaceAll('sites.txt: ', 'sites: ');
}

function note(id, text, failed = false) {
  const p = element(id);
  p.textContent = text;
  p.classList.toggle('refused', failed);
}

// The CSV of `gmimp-scenario distances`: one object a site, the numbers as written.
function distanceRows(csv) {
  const [head, ...lines] = csv.trim().split('\n');
  const names = head.split(',');
  return lines.map((line) => Object.fromEntries(line.split(',').map((v, k) => [names[k], v])));
}

function showDistances(rows) {
  const body = element('rupture-sites-table').tBodies[0];
  body.replaceChildren();
  for (const row of rows) {
    const tr = body.insertRow();
    tr.dataset.rrup = row.rrup_km;  // the binary64 distance as the shortest decimal
    const cells = [row.site, row.lon, row.lat, row.site_class || '–',
      Number(row.rrup_km).toFixed(3), Number(row.rjb_km).toFixed(3), Number(row.rx_km).toFixed(3)];
    for (const text of cells) tr.insertCell().textContent = text;
  }
}

async function computeDistances(page) {
  const button = element('compute-distances');
  button.disabled = true;
  note('rupture-note', 'Computing…');
  try {
    const ran = await scenarioCommand(['distances', ...ruptureArguments(), '--sites', 'sites.txt'],
      ruptureFiles());
    if (ran.status !== 0) {
      note('rupture-note', refusal(ran), true);
      return;
    }
    const rows = distanceRows(ran.stdout);
    showDistances(rows);
    const scenario = page.scenario();
    // The run reads each Rrup as the binary32 the model computes with, written shortest.
    page.useSites(rows.map((row) => ({
      Mw: scenario.Mw, fault: scenario.fault, event: scenario.event,
      siteClass: row.site_class || scenario.classes[0], Rrup: row.rrup_float32,
    })));
    note('rupture-note', `${rows.length} sites: their Rrup is now the run's site list ` +
      `(magnitude, fault type and event type from the scenario above; a site without a class ` +
      `takes site class 1).`);
    document.body.dataset.distancesState = 'done';
  } catch (e) {
    note('rupture-note', `The page could not run gmimp-scenario: ${e.message}`, true);
  } finally {
    button.disabled = false;
  }
}

// The measure choice follows the table in use.
async function showLabels(page) {
  const ran = await scenarioCommand(['labels', '--table', 'table.txt'], { 'table.txt': page.table() });
  const select = element('map-measure');
  if (ran.status !== 0) return;
  const labels = ran.stdout.split('\n').filter((l) => l !== '');
  const chosen = select.value;
  if ([...select.options].map((o) => o.value).join('\n') === labels.join('\n')) return;
  select.replaceChildren(...labels.map((label) => new Option(label, label)));
  if (labels.includes(chosen)) select.value = chosen;
}

let mapUrl = null;

async function drawMap(page) {
  const button = element('draw-map');
  button.disabled = true;
  note('map-note', 'Drawing…');
  try {
    await showLabels(page);
    const scenario = page.scenario();
    const measure = element('map-measure').value;
    const args = ['map', ...ruptureArguments(), '--table', 'table.txt', '--mw', scenario.Mw,
      '--fault', scenario.fault, '--event', scenario.event,
      '--site-class', element('map-class').value, '--measure', measure,
      '--epsilon', element('map-epsilon').value.trim() || '0',
      '--margin', element('map-margin').value.trim(), '--points', element('map-points').value.trim(),
      '--out', 'map.svg'];
    const unit = page.unit(measure);
    if (unit) args.push('--unit', unit);
    const files = { ...ruptureFiles(), 'table.txt': page.table() };
    if (element('rupture-sites').value.trim() !== '') args.push('--sites', 'sites.txt');
    const start = performance.now();
    const ran = await scenarioCommand(args, files, 'map.svg');
    if (ran.status !== 0 || !ran.result) {
      note('map-note', refusal(ran), true);
      return;
    }
    if (mapUrl) URL.revokeObjectURL(mapUrl);
    mapUrl = URL.createObjectURL(new Blob([ran.result], { type: 'image/svg+xml' }));
    const image = new Image();
    image.alt = `The scenario map of ${measure}`;
    image.src = mapUrl;
    await image.decode().catch(() => {});
    const link = document.createElement('a');
    link.href = mapUrl;
    link.download = 'scenario_map.svg';
    link.textContent = 'scenario_map.svg';
    // On a narrow screen the map is an overview; a tap opens it at full size.
    const open = document.createElement('a');
    open.href = mapUrl;
    open.target = '_blank';
    open.title = 'Open the map at full size';
    open.append(image);
    element('map-figure').replaceChildren(open);
    note('map-note', '');
    element('map-note').append(`Drawn in ${(performance.now() - start).toFixed(0)} ms. `, link);
    document.body.dataset.mapState = 'done';
  } catch (e) {
    note('map-note', `The page could not run gmimp-scenario: ${e.message}`, true);
  } finally {
    button.disabled = false;
  }
}

export function setUpRupturePanel(page) {
  element('compute-distances').addEventListener('click', () => computeDistances(page));
  element('draw-map').addEventListener('click', () => drawMap(page));
  element('table-file').addEventListener('change', () => setTimeout(() => showLabels(page), 500));
  return showLabels(page);
}
