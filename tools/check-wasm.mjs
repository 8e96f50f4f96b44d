#!/usr/bin/env node
// Runs a checking tool of the WebAssembly build (build/web/tools: check_editors.wasm,
// elementary_digest.wasm) over all 2^32 bit patterns: the patterns split into ranges,
// each range one Node process (web/run_wasi.mjs), several at a time, and their reports
// added up. A tool of that build has no threads; this is its way onto every core.
//
//   node tools/check-wasm.mjs build/web/tools/check_editors.wasm --lanes
//   node tools/check-wasm.mjs build/web/tools/elementary_digest.wasm 1
//   node tools/check-wasm.mjs --jobs 8 --ranges 64 MODULE.wasm ARGUMENTS...
//
// Each process gets the arguments followed by its range, first and last pattern in
// hexadecimal. The lines of the reports are added up by their form: "label: count" as
// numbers, "label hexdigest" (16 hexadecimal digits) as sums modulo 2^64 (the digests are
// sums over the arguments); lines that begin with "mismatch" are shown; the ranges' own
// headers are left out. Exit status 0 when every process returned 0.
import { spawn } from 'node:child_process';
import os from 'node:os';
import path from 'node:path';
import process from 'node:process';
import { fileURLToPath } from 'node:url';

const runner = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', 'web', 'run_wasi.mjs');

function usage() {
  process.stderr.write('usage: node tools/check-wasm.mjs [--jobs N] [--ranges M] MODULE.wasm [ARGUMENTS...]\n');
  process.exit(2);
}

function parseArguments(argv) {
  const options = { jobs: os.availableParallelism(), ranges: 256 };
  let at = 0;
  while (at < argv.length && argv[at].startsWith('--') && ['--jobs', '--ranges'].includes(argv[at])) {
    const value = Number(argv[at + 1]);
    if (!Number.isInteger(value) || value < 1) usage();
    options[argv[at].slice(2)] = value;
    at += 2;
  }
  if (at >= argv.length) usage();
  return { ...options, module: argv[at], toolArguments: argv.slice(at + 1) };
}

const hex = (n) => n.toString(16).padStart(8, '0');

// The ranges of `count` nearly equal parts of [0, 2^32).
function ranges(count) {
  const total = 2 ** 32;
  const list = [];
  for (let i = 0; i < count; ++i) {
    list.push([Math.floor((total * i) / count), Math.floor((total * (i + 1)) / count) - 1]);
  }
  return list;
}

function runRange(options, [first, last]) {
  return new Promise((resolve) => {
    const child = spawn(process.execPath,
      [runner, options.module, ...options.toolArguments, hex(first), hex(last)],
      { stdio: ['ignore', 'pipe', 'pipe'] });
    let out = '';
    let err = '';
    child.stdout.on('data', (chunk) => { out += chunk; });
    child.stderr.on('data', (chunk) => { err += chunk; });
    child.on('close', (status) => resolve({ first, last, status, out, err }));
  });
}

// The sums of the reports, by label, in the order the labels first appear.
function addReports(results) {
  const sums = new Map();
  const mismatches = [];
  for (const { out } of results) {
    for (const line of out.split('\n')) {
      const digest = /^(.*\S\s+)([0-9a-f]{16})$/.exec(line);
      const count = /^(.*:\s*)(\d+)$/.exec(line);
      if (line.startsWith('mismatch')) {
        mismatches.push(line);
      } else if (digest) {
        const sum = sums.get(digest[1]) ?? { kind: 'digest', value: 0n };
        sum.value = (sum.value + BigInt(`0x${digest[2]}`)) % 2n ** 64n;
        sums.set(digest[1], sum);
      } else if (count) {
        const sum = sums.get(count[1]) ?? { kind: 'count', value: 0n };
        sum.value += BigInt(count[2]);
        sums.set(count[1], sum);
      }
    }
  }
  return { sums, mismatches };
}

const options = parseArguments(process.argv.slice(2));
const pending = ranges(options.ranges);
const results = [];
const start = Date.now();
let lastProgress = start;

async function worker() {
  while (pending.length > 0) {
    const result = await runRange(options, pending.shift());
    results.push(result);
    if (result.status !== 0 && result.status !== 1) {
      process.stderr.write(`range ${hex(result.first)} to ${hex(result.last)}: exit status ${result.status}\n${result.err}`);
    }
    if (Date.now() - lastProgress > 30000) {
      lastProgress = Date.now();
      process.stderr.write(`${results.length} of ${options.ranges} ranges checked\n`);
    }
  }
}

await Promise.all(Array.from({ length: Math.min(options.jobs, options.ranges) }, worker));
const seconds = (Date.now() - start) / 1000;
const { sums, mismatches } = addReports(results);
const failed = results.filter((r) => r.status !== 0).length;
console.log(`${path.basename(options.module)} ${options.toolArguments.join(' ')}: bit patterns ` +
  `00000000 to ffffffff in ${options.ranges} ranges, ${Math.min(options.jobs, options.ranges)} ` +
  `Node processes at a time, ${seconds.toFixed(0)} s`);
for (const line of mismatches.slice(0, 20)) console.log(line);
for (const [label, sum] of sums) {
  console.log(`${label}${sum.kind === 'digest' ? sum.value.toString(16).padStart(16, '0') : sum.value}`);
}
if (failed > 0) console.log(`ranges that failed or found differences: ${failed}`);
process.exitCode = failed === 0 ? 0 : 1;
