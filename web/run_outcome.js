// What a run of gmimp came to, from its exit status, its console and the files it wrote:
// finished, refused (a value outside the model's range or a code it does not know: the
// program's message, exit status 1) or failed (a failure report, its number as the exit
// status); and, for a run that did not finish, which files it left partial.

export const sitesFileName = 'GMIMPs_specific_sites_siteclass.dat';
const refusedStatus = 1;

// The lines of the data after the header line: the CR LF line ends of a result file.
function dataLines(bytes) {
  let count = 0;
  for (let i = 0; i < bytes.length; ++i) if (bytes[i] === 0x0a) ++count;
  return Math.max(0, count - 1);
}

// { kind: 'finished' | 'refused' | 'failed', status, reason, files: [{ name, lines, expected,
// partial }] }. `stdout` and `stderr` are the console's text, `results` [{ name, bytes }],
// `expected` { distances, sites } the data lines of a complete grid and sites file (null
// where unknown).
export function runOutcome({ status, stdout, stderr, results, expected }) {
  const kind = status === 0 ? 'finished' : status === refusedStatus ? 'refused' : 'failed';
  const files = results.map(({ name, bytes }) => {
    const lines = dataLines(bytes);
    const wanted = (name === sitesFileName ? expected.sites : expected.distances) ?? null;
    const short = wanted === null ? lines === 0 : lines !== wanted;
    return { name, lines, expected: wanted, partial: kind !== 'finished' && short };
  });
  return { kind, status, reason: reasonOf(kind, stdout, stderr), files };
}

function reasonOf(kind, stdout, stderr) {
  if (kind === 'finished') return '';
  const lines = (text) => text.split(/\r?\n/).map((l) => l.trim()).filter((l) => l !== '');
  if (kind === 'refused') {
    // The message: the last line before the pause's prompt.
    const shown = lines(stdout).filter((l) => !l.startsWith('GMIMP Pause'));
    return shown[shown.length - 1] ?? '';
  }
  return lines(stderr).find((l) => l.includes('severe')) ?? lines(stderr)[0] ?? '';
}

// "header line only", "60 of 60 distances", "2 of 6 sites".
export function fileState(file, isSitesFile) {
  if (file.lines === 0) return 'header line only';
  const unit = isSitesFile ? 'sites' : 'distances';
  return file.expected === null ? `${file.lines} lines` : `${file.lines} of ${file.expected} ${unit}`;
}
