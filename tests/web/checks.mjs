// The WebAssembly build's own forms of the field editor and the array functions on the
// arguments where they decide at an edge, a small part of what tools/check-wasm.mjs
// checks over all 2^32 bit patterns by hand:
//
// - check_editors.wasm --lanes on ranges of bit patterns: zeros and subnormals, the
//   smallest normals, values around 1, 1024 (exact ties at the seventh digit) and 10^7
//   (a carry into an eighth digit, the choice of the decimal exponent), the largest
//   normals, infinities and NaNs, of both signs; every row must be the scalar editor's;
// - elementary_digest.wasm on a stride of all arguments: no array result unlike the
//   scalar one, and the digests of the native build's elementary_digest.
//
// usage: node checks.mjs <native build folder> <WASI build folder>
import { spawnSync } from 'node:child_process';
import { join } from 'node:path';
import process from 'node:process';
import { fileURLToPath } from 'node:url';

const [nativeBuild, wasmBuild] = process.argv.slice(2);
if (!wasmBuild) {
  process.stderr.write('usage: node checks.mjs <native build> <WASI build>\n');
  process.exit(2);
}
const runner = fileURLToPath(new URL('../../web/run_wasi.mjs', import.meta.url));

let failures = 0;
function fail(message) {
  process.stderr.write(`${message}\n`);
  failures += 1;
}

function run(command, args) {
  const result = spawnSync(command, args, { encoding: 'utf8', maxBuffer: 1 << 24 });
  if (result.error) throw result.error;
  return result;
}

function runWasm(tool, args) {
  return run(process.execPath, [runner, join(wasmBuild, 'tools', `${tool}.wasm`), ...args]);
}

const editorRanges = [
  ['00000000', '0000ffff'], ['80000000', '8000ffff'], ['007f8000', '00807fff'],
  ['3f7f8000', '3f807fff'], ['44800000', '4480ffff'], ['4b188000', '4b18ffff'],
  ['cb188000', 'cb18ffff'], ['7f7f8000', '7f80ffff'], ['ff7f8000', 'ff80ffff'],
];
for (const [first, last] of editorRanges) {
  const result = runWasm('check_editors', ['--lanes', first, last]);
  if (result.status !== 0 || !/simd128 rows differing from the scalar editor: 0$/m.test(result.stdout)) {
    fail(`check_editors.wasm --lanes ${first} ${last}: status ${result.status}\n${result.stdout}${result.stderr}`);
  }
}

const stride = '65537';
const wasmDigest = runWasm('elementary_digest', [stride]);
const nativeDigest = run(join(nativeBuild, 'tools', 'elementary_digest'), [stride]);
if (wasmDigest.status !== 0) {
  fail(`elementary_digest.wasm ${stride}: status ${wasmDigest.status}\n${wasmDigest.stdout}`);
}
if (nativeDigest.status !== 0 || wasmDigest.stdout !== nativeDigest.stdout) {
  fail(`elementary_digest ${stride}: the WebAssembly build's digests differ from the native ones\n` +
    `wasm:\n${wasmDigest.stdout}native:\n${nativeDigest.stdout}`);
}

if (failures === 0) console.log(`${editorRanges.length} ranges of rows and the digests: the same`);
process.exitCode = failures === 0 ? 0 : 1;
