// Runs kept for comparison: "Keep this run" keeps a finished run's distance-grid files;
// the kept runs are drawn together by gmimp-plot --compare (each site class's trellis,
// the magnitude scaling, every measure) in the viewer's set "Runs compared", and can be
// removed again.
import { compareItems } from './figure_sets.js';
import { sitesFileName } from './run_outcome.js';
import { streamBytes } from './wasi.js';

// `panel` holds the button .keep-run and the list .kept-list; `runner` the worker;
// `plotArguments()` the units; `viewer` the figure viewer.
export function newKeptRuns(panel, { runner, plotArguments, viewer }) {
  const keepButton = panel.querySelector('button.keep-run');
  const list = panel.querySelector('.kept-list');
  const kept = [];
  let offered = null;  // the run the button keeps: { label, files }
  let serial = 0;

  // The run that "Keep this run" would keep, or null (a run that did not finish).
  function offer(run) {
    offered = run;
    keepButton.disabled = run === null;
  }

  function keep() {
    if (offered === null) return;
    kept.push({ ...offered, number: ++serial });
    offer(null);
    changed();
  }

  function changed() {
    list.replaceChildren();
    for (const run of kept) {
      const item = document.createElement('li');
      item.append(`Run ${run.number}: ${run.label} `);
      const remove = document.createElement('button');
      remove.type = 'button';
      remove.textContent = '×';
      remove.title = `Remove run ${run.number}`;
      remove.addEventListener('click', () => {
        kept.splice(kept.indexOf(run), 1);
        changed();
      });
      item.append(remove);
      list.append(item);
    }
    panel.dataset.kept = String(kept.length);
    compare();
  }

  async function compare() {
    if (kept.length === 0) {
      viewer.setFigures('compare', null);
      return;
    }
    if (kept.length === 1) {
      viewer.setFigures('compare', { title: 'Runs compared', items: [], note: '',
        empty: 'One run kept: keep another to draw them together.' });
      return;
    }
    const runs = kept.map((run) => run.files);
    const asked = kept.map((run) => run.number).join(',');
    const found = {};
    await runner.request({ kind: 'compare', runs, plotArguments: plotArguments() }, (message) => {
      if (message.kind === 'compared') Object.assign(found, message.plot);
    });
    if (asked !== kept.map((run) => run.number).join(',')) return;  // changed meanwhile
    const items = found.figures ? compareItems(found.figures) : [];
    const told = new TextDecoder().decode(streamBytes(found.transcript ?? [], 2)).trim();
    viewer.setFigures('compare', {
      title: 'Runs compared',
      items,
      note: `Runs ${kept.map((run) => run.number).join(', ')} on shared axes, by gmimp-plot --compare` +
        (found.status ? ` (exit status ${found.status}: ${told})` : '.'),
      empty: `gmimp-plot drew no comparison${told ? `: ${told}` : '.'}`,
    }, { show: true });
    panel.dataset.compared = String(items.length);
  }

  keepButton.addEventListener('click', keep);
  offer(null);
  return { offer };
}

// The files of a run that a comparison draws: its distance-grid files.
export function gridFiles(results) {
  return results.filter((r) => r.name !== sitesFileName).map(({ name, bytes }) => ({ name, bytes }));
}
