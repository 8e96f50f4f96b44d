#!/usr/bin/env node
// Runs a WASI module of gmimp (gmimp.wasm, gmimp-plot.wasm) under Node's node:wasi in the
// current directory, as the native program runs there: standard input, output and error
// are the process's own, and the exit status is the module's.
//
//   node run_wasi.mjs gmimp.wasm                    (in a folder that holds input/)
//   node run_wasi.mjs gmimp-plot.wasm output --csv
//
// The current directory is granted under its absolute path, so that the program's failure
// reports name files by the same full paths as the native program's. Of the environment
// the module sees GMIMP_FORMS alone (the forms of its vector code, for tests).
import { readFile } from 'node:fs/promises';
import process from 'node:process';
import v8 from 'node:v8';

// Node 20 calls node:wasi's functions from WebAssembly by V8's fast API calls, which can
// crash the process once the module's memory has grown (gmimp-plot.wasm on some large
// files): they are turned off before the module is compiled.
v8.setFlagsFromString('--no-turbo-fast-api-calls');

// node:wasi announces itself as experimental on standard error, which would add a line to
// the program's own; that one warning is left out.
const emitWarning = process.emitWarning;
process.emitWarning = (warning, ...rest) => {
  const type = typeof rest[0] === 'string' ? rest[0] : rest[0]?.type;
  if (type === 'ExperimentalWarning' && String(warning).includes('WASI')) return;
  emitWarning.call(process, warning, ...rest);
};
const { WASI } = await import('node:wasi');

const [modulePath, ...args] = process.argv.slice(2);
if (!modulePath) {
  process.stderr.write('usage: node run_wasi.mjs <module.wasm> [arguments...]\n');
  process.exit(2);
}
const name = modulePath.replace(/^.*\//, '').replace(/\.wasm$/, '');
const wasi = new WASI({
  version: 'preview1',
  args: [name, ...args],
  env: process.env.GMIMP_FORMS === undefined ? {} : { GMIMP_FORMS: process.env.GMIMP_FORMS },
  preopens: { [process.cwd()]: process.cwd() },
  returnOnExit: true,
});
const module = await WebAssembly.compile(await readFile(modulePath));
const instance = await WebAssembly.instantiate(module, {
  wasi_snapshot_preview1: wasi.wasiImport,
});
process.exitCode = wasi.start(instance);
