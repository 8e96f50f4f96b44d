// The page's runs, off the page's own thread, in a working directory held in memory.
// The bytes are handed over, not copied.
//
// A run: gmimp.wasm on the two input files, then gmimp-plot.wasm on the result files it
// wrote, first for the figures, then (when asked) once more for the tidy CSV, which takes
// longest and comes last.
//   in:  { kind: 'run', control: Uint8Array, table: Uint8Array, plotArguments: [string],
//          csv: boolean, expectedBytes: { results, csv } (for the progress; 0: unknown) }
//   out, in this order:
//     { kind: 'results', gmimp: { status, transcript }, results: [{ name, bytes }], milliseconds }
//     { kind: 'figures', plot: { status, transcript, figures: [{ name, bytes }] } | null, milliseconds }
//     { kind: 'csv', csv: Uint8Array | null, milliseconds }
//
// A comparison: gmimp-plot.wasm --compare on the distance-grid files of kept runs, each
// run in a folder of its own.
//   in:  { kind: 'compare', runs: [[{ name, bytes }]], plotArguments: [string] }
//   out: { kind: 'compared', plot: { status, transcript, figures: [{ name, bytes, csv }] } }
//
// The specific-sites figure of measure `measure` (1 to 23) of a sites file:
//   in:  { kind: 'sites-figure', sites: Uint8Array, name, measure, plotArguments }
//   out: { kind: 'sites-figure', figure: { name, bytes } | null, status, transcript }
//
// Each ends with { kind: 'done' }, or { kind: 'failed', message } instead; while a program
// runs, { kind: 'progress', phase: 'gmimp' | 'figures' | 'csv', bytes, expected } comes
// every tenth of a second or so: the bytes its files took so far, out of about `expected`.
import { compiled, fileNames, getFile, newFolder, putFile, runCommand } from './wasi.js';

// A progress callback for runCommand that posts at most every 100 ms.
function progressOf(post, phase, expected, count) {
  let last = 0;
  return (read, written) => {
    const t = performance.now();
    if (t - last < 100) return;
    last = t;
    post({ kind: 'progress', phase, bytes: count(read, written), expected });
  };
}

const buffersOf = (transcript) => transcript.map((piece) => piece.bytes.buffer);
const filesIn = (root, folder, keep = () => true) => fileNames(root, folder).filter(keep)
  .map((name) => ({ name, bytes: getFile(root, `${folder}/${name}`) }));

// gmimp-plot with `args` in `root`; the files it wrote in `out`.
function runPlot(module, root, args, out, onFileBytes) {
  const ran = runCommand(module, {
    args: ['gmimp-plot', ...args, '--out', out, '--quiet'], root, onFileBytes,
  });
  return { status: ran.status, transcript: ran.transcript };
}

async function run({ control, table, plotArguments, csv, expectedBytes }, post) {
  const root = newFolder();
  putFile(root, 'input/Variables.ctl', control);
  putFile(root, 'input/Coefficients_Rrup_Siteclass.txt', table);

  let start = performance.now();
  const gmimp = runCommand(await compiled('gmimp.wasm'), {
    args: ['gmimp'],
    root,
    onFileBytes: progressOf(post, 'gmimp', expectedBytes.results, (read, written) => written),
  });
  const results = filesIn(root, 'output');
  const resultBytes = results.reduce((n, r) => n + r.bytes.length, 0);
  post({ kind: 'results', gmimp, results, milliseconds: performance.now() - start },
    [...buffersOf(gmimp.transcript), ...results.map((r) => r.bytes.buffer)]);
  if (results.length === 0) {
    post({ kind: 'figures', plot: null, milliseconds: 0 });
    post({ kind: 'csv', csv: null, milliseconds: 0 });
    return;
  }

  let plotModule;
  try {
    plotModule = await compiled('gmimp-plot.wasm');
  } catch (e) {
    post({ kind: 'figures', plot: { failed: String(e) }, milliseconds: 0 });
    post({ kind: 'csv', csv: null, milliseconds: 0 });
    return;
  }
  start = performance.now();
  const drawn = runPlot(plotModule, root, ['output', ...plotArguments], 'plots',
    progressOf(post, 'figures', resultBytes, (read) => read));
  const figures = filesIn(root, 'plots', (n) => n.endsWith('.svg'));
  post({
    kind: 'figures',
    plot: { status: drawn.status, transcript: drawn.transcript, figures },
    milliseconds: performance.now() - start,
  }, [...buffersOf(drawn.transcript), ...figures.map((f) => f.bytes.buffer)]);

  if (!csv) {
    post({ kind: 'csv', csv: null, milliseconds: 0 });
    return;
  }
  start = performance.now();
  runPlot(plotModule, root, ['output', '--csv', ...plotArguments], 'table',
    progressOf(post, 'csv', resultBytes + expectedBytes.csv, (read, written) => read + written));
  const tidy = getFile(root, 'table/gmimp_results.csv') ?? null;
  post({ kind: 'csv', csv: tidy, milliseconds: performance.now() - start }, tidy ? [tidy.buffer] : []);
}

async function compare({ runs, plotArguments }, post) {
  const root = newFolder();
  const named = [];
  runs.forEach((files, k) => {
    for (const { name, bytes } of files) {
      putFile(root, `run${k + 1}/${name}`, bytes);
      named.push(`run${k + 1}/${name}`);
    }
  });
  const drawn = runPlot(await compiled('gmimp-plot.wasm'), root,
    ['--compare', ...named, ...plotArguments], 'compare', null);
  const figures = filesIn(root, 'compare', (n) => n.endsWith('.svg')).map((f) => ({
    ...f, csv: getFile(root, `compare/${f.name.replace(/\.svg$/, '.csv')}`) ?? null,
  }));
  post({ kind: 'compared', plot: { status: drawn.status, transcript: drawn.transcript, figures } });
}

// The specific-sites figure of another measure: gmimp-plot --measure on the sites file.
async function sitesFigure({ sites, name, measure, plotArguments }, post) {
  const root = newFolder();
  putFile(root, `output/${name}`, sites);
  const drawn = runPlot(await compiled('gmimp-plot.wasm'), root,
    [`output/${name}`, '--measure', String(measure), ...plotArguments], 'plots', null);
  const [figure = null] = filesIn(root, 'plots', (n) => n.endsWith('.svg'));
  post({ kind: 'sites-figure', figure, status: drawn.status, transcript: drawn.transcript });
}

const tasks = { run, compare, 'sites-figure': sitesFigure };

self.onmessage = async (event) => {
  const post = (message, transfer = []) => self.postMessage(message, transfer);
  try {
    await tasks[event.data.kind](event.data, post);
    post({ kind: 'done' });
  } catch (e) {
    post({ kind: 'failed', message: String(e && e.stack ? e.stack : e) });
  }
};
