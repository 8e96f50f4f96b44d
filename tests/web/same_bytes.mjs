// gmimp.wasm under Node's node:wasi (web/run_wasi.mjs) against the native gmimp, scenario
// by scenario: the same input files in the same fresh working directory, the same
// standard input, and then every file of the directory, standard output, standard error
// and the exit status must be identical byte for byte. The one difference allowed is
// sh's complaint on standard error when `output` exists already, which the WASI program,
// making the folder without a command interpreter, does not print.
//
// gmimp-plot.wasm against the native gmimp-plot on the result files of some scenarios:
// every figure, the page and the CSV; in one, a series of calls that are refused (an
// output folder or a --verification folder under a file, another program's table at the
// prefix) between calls that work, each of which must leave the same files.
//
// The scenarios span the model's range (every code, every magnitude hinge, distances
// from 0.01 km to beyond the linear part's start, both modes, a site list of thousands
// of sites, a grid of 20,000 distances, a table whose intermediates fall below the
// normal range and one of subnormal coefficients), the refused runs (each range message,
// each unknown code) and the failure reports of missing and broken inputs.
//
// With a launcher after the example folder (qemu-aarch64: the AArch64 suite), the other
// build's own gmimp and gmimp-plot are started by it instead, and standard error must be
// the same as the native program's without exception (both make `output` through sh).
//
// usage: node same_bytes.mjs <native build folder> <WASI build folder> <example folder>
//        node same_bytes.mjs <native build folder> <other build folder> <example folder> <launcher>
import { spawnSync } from 'node:child_process';
import {
  mkdirSync, mkdtempSync, readdirSync, readFileSync, renameSync, rmSync, statSync, writeFileSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import process from 'node:process';
import { fileURLToPath } from 'node:url';

const [nativeBuild, wasmBuild, example, launcher] = process.argv.slice(2);
if (!example) {
  process.stderr.write('usage: node same_bytes.mjs <native build> <WASI build> <example folder> [launcher]\n');
  process.exit(2);
}
const native = join(nativeBuild, 'gmimp');
const nativePlot = join(nativeBuild, 'gmimp-plot');
const wasm = join(wasmBuild, launcher ? 'gmimp' : 'gmimp.wasm');
const wasmPlot = join(wasmBuild, launcher ? 'gmimp-plot' : 'gmimp-plot.wasm');
const otherName = launcher ? 'other' : 'wasm';
for (const path of [native, nativePlot, wasm, wasmPlot]) {
  try {
    statSync(path);
  } catch {
    process.stderr.write(`${path} does not exist: build it first (tools/run-all-tests.sh)\n`);
    process.exit(2);
  }
}

const runner = fileURLToPath(new URL('../../web/run_wasi.mjs', import.meta.url));

const exampleTable = readFileSync(join(example, 'input', 'Coefficients_Rrup_Siteclass.txt'));
const exampleControl = readFileSync(join(example, 'input', 'Variables.ctl'));

// ---- The inputs.

const CRLF = '\r\n';

// A control file in the example's layout.
function gridControl({ Mw = '6.5', event = 'M', fault = 'SS', classes = ['I', 'II', 'III'],
  RrupMin = '1', RrupMax = '200', count = '30', flag = '0', sites = null }) {
  let text = ['Mw', Mw, 'event type', event, 'fault type', fault, 'site classes', ...classes,
    'distance grid', 'caption', 'caption', 'Rrup_min Rrup_max No.dis1',
    `${RrupMin} ${RrupMax} ${count}`, 'specific sites', flag].join(CRLF) + CRLF;
  if (sites !== null) {
    text += ['count', String(sites.length), ...Array(7).fill('caption'), ...sites].join(CRLF) + CRLF;
  }
  return text;
}

// Sites from a fixed linear congruential sequence: every code, magnitudes 3.5 to 8 and
// distances 0.05 to 400 km (beyond the range of the grid: sites are not checked).
function siteRecords(count, scale = 1) {
  const faults = ['TF', 'TS', 'SS', 'NS', 'NF', 'U'];
  const events = ['M', 'A'];
  const classes = ['I', 'II', 'III'];
  let state = 12345;
  const next = () => {
    state = Number((BigInt(state) * 1103515245n + 12345n) % 2147483648n);
    return state / 2147483648;
  };
  const records = [];
  for (let k = 1; k <= count; ++k) {
    const Mw = (3.5 + 4.5 * next()).toFixed(3);
    const Rrup = 0.05 * 10 ** (3.9 * next()) * scale;
    const distance = scale === 1 ? Rrup.toFixed(4) : Rrup.toExponential(3);
    records.push(`${Mw} ${faults[k % 6]} ${events[Math.floor(k / 6) % 2]} ` +
      `${classes[Math.floor(k / 12) % 3]} ${distance}`);
  }
  return records;
}

// A coefficient table whose intermediates fall below the normal binary32 range (c7 =
// 1e-20, so c7² is subnormal; c3 = c5 = 1e-39 for measures 13 to 23): its values depend
// on every such result being flushed to zero, as the native program's processor does.
function subnormalTable() {
  return tableOf((k, i) => {
    if (k === 2 || k === 7) return '1e-20';
    if (k === 5) return i <= 12 ? '1' : '1e-39';
    if (k === 3 && i > 12) return '1e-39';
    return '0';
  });
}

// A table whose subnormal coefficients must be used as they are (x86 with flush-to-zero
// and without denormals-are-zero): c6 = 5e-39 for measures 13 to 23, whose slope c6·Mw is
// then a normal number; a mode that reads subnormal operands as zero (AArch64's FZ) would
// turn their zeros at 1e-25 km into NaN.
function subnormalCoefficientTable() {
  return tableOf((k, i) => (k === 6 && i > 12 ? '5e-39' : '0'));
}

// A coefficient table with labels IM1 to IM23 and c_k(i) = value(k, i).
function tableOf(value) {
  const labels = Array.from({ length: 23 }, (_, i) => `IM${i + 1}`).join(' ');
  const lines = [labels];
  for (let k = 1; k <= 21; ++k) {
    lines.push(`c${k} ${Array.from({ length: 23 }, (_, j) => value(k, j + 1)).join(' ')}`);
  }
  return lines.join(CRLF) + CRLF;
}

// ---- The scenarios: { name, files: { relative path: bytes or null for a folder },
// input (standard input), plot: the argument lists of gmimp-plot's calls after the run,
// statuses: their exit statuses where they are checked }.

// gmimp-plot on the run's output folder, with every file it writes.
const plotArguments = ['--csv', '--quiet'];

const scenarios = [];
const scenario = (name, files, input = '\n', plot = false, statuses = null) =>
  scenarios.push({
    name, files, input, plot: plot === true ? [plotArguments] : plot || [], statuses,
  });
const withTable = (control, table = exampleTable) => ({
  'input/Variables.ctl': control,
  'input/Coefficients_Rrup_Siteclass.txt': table,
});

scenario('example', withTable(exampleControl), '\n', true);
const verification = ['--csv', '--quiet', '--verification', 'tables/new/gmimp'];
scenario('gmimp-plot refused between calls that work', {
  ...withTable(exampleControl), 'notes.txt': 'my notes\n', 'tables/theirs_SS_M_MEAN.csv': 'a,b\n',
}, '\n', [verification, ['--quiet', '--verification', 'notes.txt/gmimp'],
  ['--quiet', '--out', 'notes.txt'], ['--quiet', '--verification', 'tables/theirs'], verification],
[0, 1, 1, 2, 0]);
const faults = ['TF', 'TS', 'SS', 'NS', 'NF', 'U'];
const magnitudes = ['4.0', '5.49', '5.5', '6.0', '6.5', '7.8'];
faults.forEach((fault, f) => {
  for (const event of ['M', 'A']) {
    const Mw = magnitudes[(f * 2 + (event === 'A' ? 1 : 0)) % magnitudes.length];
    const classes = [['I', 'II', 'III'], ['III', 'I', 'II'], ['II', 'III', 'I']][f % 3];
    scenario(`grid ${Mw} ${event} ${fault} ${classes.join(' ')}`, withTable(gridControl({
      Mw, event, fault, classes, RrupMin: '0.01', RrupMax: '200', count: '120' })));
  }
});
scenario('grid falling from 200 to 0.5 km', withTable(gridControl({ RrupMin: '200', RrupMax: '0.5' })));
scenario('grid of 20,000 distances', withTable(gridControl({ Mw: '7.2', count: '20000' })), '\n',
  true);
scenario('grid of 2 distances', withTable(gridControl({ count: '2.9' })));
scenario('site list of 6000 sites', withTable(gridControl({
  Mw: '7.0', RrupMin: '1', RrupMax: '200', count: '2', flag: '1', sites: siteRecords(6000) })),
'\n', true);
scenario('site list of no sites', withTable(gridControl({ flag: '1', sites: [] })));
scenario('below the normal range', withTable(gridControl({
  RrupMin: '1e-25', RrupMax: '1e-12', count: '2000', flag: '1', sites: siteRecords(600, 1e-22),
}), subnormalTable()), '\n', true);
scenario('subnormal coefficients', withTable(gridControl({
  RrupMin: '1e-25', RrupMax: '1e-24', count: '2', flag: '1', sites: siteRecords(60, 1e-22),
}), subnormalCoefficientTable()));

// Refused runs: a message, the pause, exit status 0.
for (const [name, values] of [
  ['Mw below the range', { Mw: '3.99' }], ['Mw above the range', { Mw: '7.81' }],
  ['Rrup_max above 200', { RrupMax: '200.1', count: '1' }], ['Rrup_min below 0', { RrupMin: '-0.1' }],
  ['No.dis1 of 1', { count: '1' }], ['mode flag 2', { flag: '2' }],
  ['unknown fault type', { fault: 'XX' }], ['unknown event type', { event: 'Q' }],
  ['unknown site class', { classes: ['I', 'IV', 'II'] }], ['lower-case code', { fault: 'ss' }],
]) {
  scenario(`refused: ${name}`, withTable(gridControl(values)));
}
const badSite = siteRecords(50);
badSite[30] = '6.5 SS M IV 20';
scenario('refused: unknown site class at site 31', withTable(gridControl({ flag: '1', sites: badSite })),
  '\n', true);

// Failure reports of missing and broken inputs.
scenario('failure: no input folder', {});
scenario('failure: no control file', { 'input/Coefficients_Rrup_Siteclass.txt': exampleTable });
scenario('failure: empty coefficient table', withTable(exampleControl, ''));
scenario('failure: a letter in Mw', withTable(gridControl({ Mw: '6.5Mw' })));
scenario('failure: a logical value for No.dis1', withTable(gridControl({ count: 'T' })));
scenario('failure: No.dis1 beyond 32 bits', withTable(gridControl({ count: '2147483648' })));
scenario('failure: site list cut short', withTable(
  gridControl({ flag: '1', sites: siteRecords(20) }).replace(/\r\n20\r\n/, '\r\n25\r\n')));
scenario('failure: site list beyond 32 bits', withTable(
  gridControl({ flag: '1', sites: siteRecords(2) }).replace(/\r\n2\r\n/, '\r\n150000000\r\n')));
scenario('failure: coefficient table cut short', withTable(exampleControl,
  exampleTable.subarray(0, exampleTable.indexOf('\n'.charCodeAt(0), 2000) + 1)));
scenario('failure: a file named output', { ...withTable(exampleControl), output: '' });

// An earlier, longer result file is cut behind the new records.
scenario('older longer result file', {
  ...withTable(gridControl({ count: '3' })),
  'output/GMIMPs_6.5-M-SS-I.dat': 'x'.repeat(100000),
});
// Standard input ended at the pause.
scenario('no standard input at all', withTable(exampleControl), '');

// ---- Running and comparing.

// The scenario's files in the folder `dir`, made afresh.
function makeFolder(dir, files) {
  rmSync(dir, { recursive: true, force: true });
  mkdirSync(dir);
  for (const [relative, bytes] of Object.entries(files)) {
    const path = join(dir, relative);
    mkdirSync(join(path, '..'), { recursive: true });
    writeFileSync(path, bytes);
  }
}

function runNative(dir, input) {
  const run = spawnSync(native, [], { cwd: dir, input, maxBuffer: 1 << 28 });
  return { status: run.status, out: run.stdout, err: run.stderr };
}

// One process per run, as a user starts it: node run_wasi.mjs gmimp.wasm (or the
// launcher and the program).
function runWasm(dir, input, module = wasm, args = []) {
  const [command, commandArgs] = launcher ? [launcher, [module, ...args]]
    : [process.execPath, [runner, module, ...args]];
  const run = spawnSync(command, commandArgs, { cwd: dir, input, maxBuffer: 1 << 28 });
  if (run.error) throw run.error;
  return { status: run.status ?? `ended by ${run.signal}`, out: run.stdout, err: run.stderr };
}

function runNativePlot(dir, args) {
  const run = spawnSync(nativePlot, args, { cwd: dir, maxBuffer: 1 << 28 });
  return { status: run.status, out: run.stdout, err: run.stderr };
}

// Every file below `dir`, by relative path.
function tree(dir, prefix = '') {
  const files = new Map();
  for (const entry of readdirSync(join(dir, prefix), { withFileTypes: true })) {
    const relative = prefix ? `${prefix}/${entry.name}` : entry.name;
    if (entry.isDirectory()) {
      files.set(`${relative}/`, null);
      for (const [k, v] of tree(dir, relative)) files.set(k, v);
    } else {
      files.set(relative, readFileSync(join(dir, relative)));
    }
  }
  return files;
}

function firstDifference(a, b) {
  const n = Math.min(a.length, b.length);
  for (let i = 0; i < n; ++i) if (a[i] !== b[i]) return i;
  return n;
}

// What sh's mkdir says when `output` exists already; the WASI program makes the folder
// itself and says nothing (the one difference between the two, by design).
const mkdirComplaint = /^mkdir: cannot create directory [^\n]*: File exists\n/;

// Where the two runs differ, or [] when they do not.
function differences(nativeRun, wasmRun, nativeDir, wasmDir) {
  const found = [];
  if (nativeRun.status !== wasmRun.status) {
    found.push(`exit status ${nativeRun.status} (native) and ${wasmRun.status} (${otherName})`);
  }
  const nativeErr = launcher ? nativeRun.err
    : Buffer.from(nativeRun.err.toString('latin1').replace(mkdirComplaint, ''), 'latin1');
  for (const [what, a, b] of [['standard output', nativeRun.out, wasmRun.out],
    ['standard error', nativeErr, wasmRun.err]]) {
    if (Buffer.compare(a, b) !== 0) {
      const at = firstDifference(a, b);
      found.push(`${what} differs at byte ${at}: ${JSON.stringify(a.subarray(at, at + 60).toString('latin1'))}` +
        ` against ${JSON.stringify(b.subarray(at, at + 60).toString('latin1'))}`);
    }
  }
  const ours = tree(nativeDir);
  const theirs = tree(wasmDir);
  for (const name of new Set([...ours.keys(), ...theirs.keys()])) {
    const a = ours.get(name);
    const b = theirs.get(name);
    if (!ours.has(name) || !theirs.has(name)) {
      found.push(`${name} only in the ${ours.has(name) ? 'native' : otherName} run's folder`);
    } else if (a !== null && Buffer.compare(a, b) !== 0) {
      found.push(`${name} differs at byte ${firstDifference(a, b)} (sizes ${a.length} and ${b.length})`);
    }
  }
  return found;
}

// Each scenario runs twice in the same folder, so that failure reports name the same
// paths: the native program first, whose folder is then moved aside.
const work = mkdtempSync(join(tmpdir(), 'gmimp-web-'));
let failed = 0;
for (const [k, s] of scenarios.entries()) {
  const dir = join(work, `scenario-${k}`);
  const nativeDir = `${dir}.native`;
  makeFolder(dir, s.files);
  const nativeRun = runNative(dir, s.input);
  const nativePlotRuns = s.plot.map((args) => runNativePlot(dir, args));
  renameSync(dir, nativeDir);
  makeFolder(dir, s.files);
  const wasmRun = runWasm(dir, s.input);
  const wasmPlotRuns = s.plot.map((args) => runWasm(dir, '', wasmPlot, args));
  const found = differences(nativeRun, wasmRun, nativeDir, dir);
  const statuses = nativePlotRuns.map((r) => r.status).join(', ');
  if (s.statuses && statuses !== s.statuses.join(', ')) {
    found.push(`gmimp-plot's exit statuses ${statuses}, where ${s.statuses.join(', ')} are right`);
  }
  s.plot.forEach((args, k) => {
    const [nativePlotRun, wasmPlotRun] = [nativePlotRuns[k], wasmPlotRuns[k]];
    const call = `gmimp-plot ${args.join(' ')}`;
    for (const [what, a, b] of [['exit status', nativePlotRun.status, wasmPlotRun.status],
      ['standard output', nativePlotRun.out.toString(), wasmPlotRun.out.toString()],
      ['standard error', nativePlotRun.err.toString(), wasmPlotRun.err.toString()]]) {
      if (a !== b) found.push(`${call}: ${what}: ${JSON.stringify(a)} against ${JSON.stringify(b)}`);
    }
  });
  const bytes = [...tree(nativeDir).values()].reduce((n, b) => n + (b ? b.length : 0), 0);
  const complaint = !launcher && mkdirComplaint.test(nativeRun.err.toString('latin1'))
    ? '; the native run also has sh\'s complaint that output exists' : '';
  const plotted = s.plot.length > 0
    ? `, figures, page and CSV of gmimp-plot (exit status ${statuses})` : '';
  if (found.length === 0) {
    console.log(`${s.name}: identical (exit status ${nativeRun.status}, ${bytes} bytes of files` +
      `${plotted}${complaint})`);
  } else {
    ++failed;
    console.log(`${s.name}: DIFFERENT\n  ${found.join('\n  ')}`);
  }
  rmSync(nativeDir, { recursive: true });
  rmSync(dir, { recursive: true });
}
rmSync(work, { recursive: true });
console.log(`${scenarios.length} scenarios, ${failed} with differences`);
process.exitCode = failed === 0 ? 0 : 1;
