// The page's runs, off the page's own thread: gmimp.wasm on the two input files in a
// working directory held in memory, then gmimp-plot.wasm on the result files it wrote,
// first for the figures, then once more for the tidy CSV, which takes longest and comes
// last. The bytes are handed over, not copied.
//
// Message in:  { control: Uint8Array, table: Uint8Array, plotArguments: [string] }
// Messages out, in this order:
//   { kind: 'results', gmimp: { status, transcript }, results: [{ name, bytes }], milliseconds }
//   { kind: 'figures', plot: { status, transcript, figures: [{ name, bytes }] } | null, milliseconds }
//   { kind: 'csv', csv: Uint8Array | null, milliseconds }
//   { kind: 'done' }, or { kind: 'failed', message } instead of any of them
import { fileNames, getFile, newFolder, putFile, runCommand } from './wasi.js';

const modules = {};

// Compiled once per page; from the bytes, so that a server that does not know the type
// of .wasm files serves them too.
async function compiled(name) {
  modules[name] ??= fetch(name)
    .then((response) => {
      if (!response.ok) throw new Error(`${name}: ${response.status} ${response.statusText}`);
      return response.arrayBuffer();
    })
    .then((bytes) => WebAssembly.compile(bytes));
  return modules[name];
}

// gmimp-plot on the result files in output/, into the folder `out`.
function runPlot(module, root, out, plotArguments) {
  const ran = runCommand(module, {
    args: ['gmimp-plot', 'output', '--out', out, '--quiet', ...plotArguments],
    root,
  });
  return { status: ran.status, transcript: ran.transcript, names: fileNames(root, out) };
}

const buffersOf = (transcript) => transcript.map((piece) => piece.bytes.buffer);

async function run({ control, table, plotArguments }, post) {
  const root = newFolder();
  putFile(root, 'input/Variables.ctl', control);
  putFile(root, 'input/Coefficients_Rrup_Siteclass.txt', table);

  let start = performance.now();
  const gmimp = runCommand(await compiled('gmimp.wasm'), { args: ['gmimp'], root });
  const results = fileNames(root, 'output').map((name) => ({
    name,
    bytes: getFile(root, `output/${name}`),
  }));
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
  const drawn = runPlot(plotModule, root, 'plots', plotArguments);
  const figures = drawn.names.filter((n) => n.endsWith('.svg')).map((name) => ({
    name,
    bytes: getFile(root, `plots/${name}`),
  }));
  post({
    kind: 'figures',
    plot: { status: drawn.status, transcript: drawn.transcript, figures },
    milliseconds: performance.now() - start,
  }, [...buffersOf(drawn.transcript), ...figures.map((f) => f.bytes.buffer)]);

  start = performance.now();
  runPlot(plotModule, root, 'table', ['--csv', ...plotArguments]);
  const csv = getFile(root, 'table/gmimp_results.csv') ?? null;
  post({ kind: 'csv', csv, milliseconds: performance.now() - start }, csv ? [csv.buffer] : []);
}

self.onmessage = async (event) => {
  try {
    await run(event.data, (message, transfer = []) => self.postMessage(message, transfer));
    self.postMessage({ kind: 'done' });
  } catch (e) {
    self.postMessage({ kind: 'failed', message: String(e && e.stack ? e.stack : e) });
  }
};
