// The page's runs, off the page's own thread: gmimp.wasm on the two input files in a
// working directory held in memory, then gmimp-plot.wasm on the result files it wrote.
//
// Message in:  { control: Uint8Array, table: Uint8Array, plotArguments: [string] }
// Message out: { gmimp: { status, transcript }, results: [{ name, bytes }],
//                plot: { status, transcript, figures: [{ name, bytes }], csv, failed? } | null,
//                milliseconds: { gmimp, plot } }   or   { failed: message }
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

// gmimp-plot on the result files in output/: its figures and CSV in plots/.
function drawFigures(module, root, plotArguments) {
  const ran = runCommand(module, {
    args: ['gmimp-plot', 'output', '--out', 'plots', '--csv', '--quiet', ...plotArguments],
    root,
  });
  const names = fileNames(root, 'plots');
  return {
    status: ran.status,
    transcript: ran.transcript,
    figures: names.filter((n) => n.endsWith('.svg')).map((name) => ({
      name,
      bytes: getFile(root, `plots/${name}`),
    })),
    csv: getFile(root, 'plots/gmimp_results.csv') ?? null,
  };
}

async function run({ control, table, plotArguments }) {
  const root = newFolder();
  putFile(root, 'input/Variables.ctl', control);
  putFile(root, 'input/Coefficients_Rrup_Siteclass.txt', table);

  let start = performance.now();
  const gmimp = runCommand(await compiled('gmimp.wasm'), { args: ['gmimp'], root });
  const milliseconds = { gmimp: performance.now() - start, plot: 0 };
  const results = fileNames(root, 'output').map((name) => ({
    name,
    bytes: getFile(root, `output/${name}`),
  }));

  let plot = null;
  if (results.length > 0) {
    start = performance.now();
    try {
      plot = drawFigures(await compiled('gmimp-plot.wasm'), root, plotArguments);
    } catch (e) {
      plot = { status: -1, transcript: [], figures: [], csv: null, failed: String(e) };
    }
    milliseconds.plot = performance.now() - start;
  }
  return { gmimp, results, plot, milliseconds };
}

self.onmessage = async (event) => {
  try {
    self.postMessage(await run(event.data));
  } catch (e) {
    self.postMessage({ failed: String(e && e.stack ? e.stack : e) });
  }
};
