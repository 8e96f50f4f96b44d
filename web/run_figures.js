// A run's figures in the viewer: gmimp-plot's note on what it drew, the sets of the
// response spectra, the figures against distance and the specific sites (each measure of
// the table, the others than the first drawn by gmimp-plot --measure when chosen), marked
// when the run did not finish.
import { runFigureItems } from './figure_sets.js';
import { sitesFileName } from './run_outcome.js';
import { streamBytes } from './wasi.js';

const runSets = ['spectra', 'distance', 'sites'];
const stderrText = (transcript) => new TextDecoder().decode(streamBytes(transcript, 2)).trim();

// The measure labels of a coefficient table's first line (after a byte-order mark, which
// the program warns of and reads past).
export function tableLabels(bytes) {
  const first = new TextDecoder('latin1').decode(bytes.subarray(0, 4096)).replace(/^\xEF\xBB\xBF/, '')
    .split('\n')[0];
  return (first.match(/'[^']*'|"[^"]*"|[^\s,]+/g) ?? []).map((l) => l.replace(/^['"]|['"]$/g, ''));
}

// gmimp-plot's --unit options for the labels that the table has, from the form's fields
// `f` unitPGA, unitPGV and unitSA.
export function unitArguments(table, f) {
  const labels = tableLabels(table);
  const unit = (name) => f[name].value.trim();
  const units = [];
  if (labels.includes('PGA') && unit('unitPGA')) units.push(`PGA=${unit('unitPGA')}`);
  if (labels.includes('PGV') && unit('unitPGV')) units.push(`PGV=${unit('unitPGV')}`);
  if (labels.some((l) => l.startsWith('SA(')) && unit('unitSA')) units.push(`SA=${unit('unitSA')}`);
  return units.flatMap((u) => ['--unit', u]);
}

// `note`: the element of gmimp-plot's note; `section`: the figures' section.
export function newRunFigures({ viewer, runner, note, section }) {
  function clear(text) {
    note.textContent = text;
    for (const key of runSets) viewer.setFigures(key, null);
  }

  // `plot`: the worker's { status, transcript, figures } (or { failed }, or null: no
  // result file); `outcome`: runOutcome's; `results`: the run's files; `table`, `plotArguments`.
  function show(plot, outcome, results, { table, plotArguments }) {
    section.hidden = false;
    if (!plot || plot.failed) {
      clear(plot ? `No figures: gmimp-plot could not run (${plot.failed}).` : 'No figures: the run wrote no result file.');
      return;
    }
    note.textContent = `${plot.figures.length} figures by gmimp-plot` +
      (plot.status !== 0 ? ` (exit status ${plot.status}): ${stderrText(plot.transcript)}` : '.');
    const mark = outcome.kind === 'finished' ? null
      : 'From a run that did not finish: these figures show its files as the run left them ' +
        '(see the warning above the console).';
    const items = runFigureItems(plot.figures);
    const sites = results.find((r) => r.name === sitesFileName);
    const sets = {
      spectra: { title: 'Response spectra', items: items.spectra },
      distance: { title: 'Against distance', items: items.distance },
      sites: { title: 'Specific sites', items: sites ? sitesItems(items.sites, sites, table, plotArguments) : items.sites },
    };
    for (const [key, set] of Object.entries(sets)) {
      viewer.setFigures(key, set.items.length > 0 ? { ...set, mark, note: '', empty: '' } : null);
    }
  }

  // The specific-sites figure for each measure of the table: the first as the run drew
  // it, the others drawn when chosen.
  function sitesItems(drawn, sitesFile, table, plotArguments) {
    const labels = tableLabels(table).slice(0, 23);
    if (drawn.length === 0 || labels.length === 0) return drawn;
    const sites = sitesFile.bytes.slice();
    const request = (measure) => ({ kind: 'sites-figure', sites, name: sitesFile.name, measure, plotArguments });
    return labels.map((label, k) => (k === 0 ? { ...drawn[0], label } : {
      label,
      load: async () => {
        let figure = null;
        await runner.request(request(k + 1), (message) => {
          if (message.kind === 'sites-figure') figure = message.figure;
        });
        if (figure === null) throw new Error(`gmimp-plot drew no figure for ${label}`);
        return figure;
      },
    }));
  }

  return { show, clear };
}
