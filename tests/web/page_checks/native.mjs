// The native programs on the same inputs as the page, for the page test to compare with.
import { spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const filesOf = (dir, keep = () => true) => {
  try {
    return new Map(readdirSync(dir, { withFileTypes: true }).filter((e) => e.isFile() && keep(e.name))
      .map((e) => [e.name, readFileSync(join(dir, e.name))]));
  } catch {
    return new Map();
  }
};

// Runs the native gmimp (and, with `plot`, gmimp-plot with those arguments and --csv) in a
// fresh working directory on `control` and `table` (bytes). Returns { status, console
// (standard output as the page shows it), results: Map name → bytes, plots: Map }.
export function nativeRun(nativeBuild, { control, table, plot = null }) {
  const dir = mkdtempSync(join(tmpdir(), 'gmimp-page-'));
  try {
    mkdirSync(join(dir, 'input'));
    writeFileSync(join(dir, 'input', 'Variables.ctl'), control);
    writeFileSync(join(dir, 'input', 'Coefficients_Rrup_Siteclass.txt'), table);
    const gmimp = spawnSync(join(nativeBuild, 'gmimp'), [], { cwd: dir, input: '\n' });
    let plots = new Map();
    if (plot !== null) {
      spawnSync(join(nativeBuild, 'gmimp-plot'), ['output', '--out', 'plots', '--csv', '--quiet', ...plot],
        { cwd: dir });
      plots = filesOf(join(dir, 'plots'), (name) => name.endsWith('.svg') || name.endsWith('.csv'));
    }
    return {
      status: gmimp.status,
      console: new TextDecoder('gbk').decode(gmimp.stdout).replaceAll('\r\n', '\n'),
      results: filesOf(join(dir, 'output')),
      plots,
    };
  } finally {
    rmSync(dir, { recursive: true });
  }
}

// Whether two maps of files hold the same names and bytes.
export function sameFiles(a, b) {
  return a.size === b.size && [...a].every(([name, bytes]) => b.has(name) && Buffer.compare(b.get(name), bytes) === 0);
}
