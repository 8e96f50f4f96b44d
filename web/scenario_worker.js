// The rupture panel's runs of gmimp-scenario.wasm, off the page's thread: the distances
// of sites from a rupture, the scenario map, the labels of a table. Each request puts its
// files in a working directory held in memory and runs the command there.
//
// Message in:  { id, args: [string], files: [{ path, bytes }], result: path | null }
// Message out: { id, status, stdout: Uint8Array, stderr: string, result: Uint8Array | null }
//              or { id, failed: message }
import { compiled, getFile, newFolder, putFile, runCommand, streamBytes } from './wasi.js';

self.onmessage = async (event) => {
  const { id, args, files, result } = event.data;
  try {
    const root = newFolder();
    for (const file of files) putFile(root, file.path, file.bytes);
    const ran = runCommand(await compiled('gmimp-scenario.wasm'),
      { args: ['gmimp-scenario', ...args], root });
    const stdout = streamBytes(ran.transcript, 1);
    const stderr = new TextDecoder().decode(streamBytes(ran.transcript, 2));
    const bytes = result ? getFile(root, result) ?? null : null;
    self.postMessage({ id, status: ran.status, stdout, stderr, result: bytes },
      [stdout.buffer, ...(bytes ? [bytes.buffer] : [])]);
  } catch (e) {
    self.postMessage({ id, failed: String(e && e.stack ? e.stack : e) });
  }
};
