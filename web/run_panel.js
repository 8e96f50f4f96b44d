// Run: the checks before a run (values that would not reach the program as typed, the
// size of a big run), the run in the worker with its progress and Stop, and what it
// showed: the console with its notes on the form's fields, what the run came to, its
// files, the run offered for keeping, its figures and the CSV.
import { showConsole } from './console_view.js';
import { gridFiles } from './kept_runs.js';
import { runOutcome } from './run_outcome.js';
import { showPageFailure, showRunStatus } from './run_report.js';
import { runBytes, sizeText } from './run_size.js';
import { askAboutSize } from './size_check.js';
import { streamBytes } from './wasi.js';

const element = (id) => document.getElementById(id);
const decoded = (transcript, stream) =>
  new TextDecoder('latin1').decode(streamBytes(transcript, stream));

const phases = {
  gmimp: 'gmimp writes the result files',
  figures: 'gmimp-plot reads them for the figures',
  csv: 'gmimp-plot writes the CSV',
};

function showProgress({ phase, bytes, expected }) {
  const box = element('progress');
  const bar = box.querySelector('progress');
  if (expected > 0) bar.value = Math.min(1, bytes / expected);
  else bar.removeAttribute('value');
  box.querySelector('span').textContent = `${phases[phase]}: ${sizeText(bytes)}` +
    (expected > 0 ? ` of about ${sizeText(expected)}` : '');
}

// `parts`: { form, inputs, runner, downloads, kept, runFigures, plotArguments(),
// changed() } of page.js.
export function newRunPanel(parts) {
  const { form, inputs, runner, downloads, kept, runFigures } = parts;
  const f = element('controls').elements;
  const consoleElement = element('console');

  // Where a line of the run's Variables.ctl (`control` of inputs.controlFile, loaded or
  // not) came from, for the console's notes.
  const whereIs = (control, loaded) => (line) => {
    const source = control.sourceOfLine(line);
    const what = form.describe(source);
    if (what === null) return null;
    const file = loaded ? 'the Variables.ctl loaded' : 'the Variables.ctl that the page wrote';
    return { text: `line ${line} of ${file} holds ${what}`, element: form.elementOf(source) };
  };

  function showResults({ gmimp, results }, values, where) {
    for (const old of document.querySelectorAll('.named-by-run')) old.classList.remove('named-by-run');
    for (const named of showConsole(consoleElement, gmimp.transcript, where)) named.classList.add('named-by-run');
    const stderr = decoded(gmimp.transcript, 2);
    const outcome = runOutcome({
      status: gmimp.status,
      stdout: decoded(gmimp.transcript, 1),
      stderr,
      results,
      expected: {
        distances: Math.trunc(Number(values.count)) || null,
        sites: values.specificSites ? values.sites.length : null,
      },
    });
    showRunStatus(element('run-status'), outcome, { warnings: (stderr.match(/gmimp: warning:/g) ?? []).length });
    downloads.showResults(results, outcome);
    kept.offer(outcome.kind === 'finished' && results.length > 0
      ? { label: runLabel(values), files: gridFiles(results) } : null);
    return outcome;
  }

  function runLabel(v) {
    const table = inputs.ownTable() ? 'own table' : "example's table";
    return `Mw ${v.Mw} · ${v.event} · ${v.fault} · site classes ${v.classes.join(', ')} · ` +
      `${v.count} distances, ${v.RrupMin} to ${v.RrupMax} km · ${table}`;
  }

  // Whether the run can go: the form's values reach the program as typed, and a large run
  // is what the user chose. Returns the CSV choice, or null for no run.
  async function readyToRun(values) {
    const check = element('form-check');
    check.hidden = true;
    if (!inputs.runsAsLoaded()) {
      const problems = form.check();
      if (problems.length > 0) {
        check.hidden = false;
        check.textContent = `Not run: ${problems.length === 1 ? 'a value' : `${problems.length} values`} ` +
          'of the form would not reach the program as typed (marked in the form): ' +
          problems.slice(0, 3).map((p) => `${p.where}: ${p.message}`).join('; ') +
          (problems.length > 3 ? '; …' : '');
        return null;
      }
    }
    const siteCount = values.specificSites ? values.sites.length : 0;
    const answer = await askAboutSize(element('size-check'), { count: values.count, siteCount, csv: f.csv.checked });
    if (answer.choice === 'cancel') return null;
    if (answer.choice === 'no-csv') f.csv.checked = false;
    if (answer.choice === 'lower') {
      f.count.value = String(answer.count);
      parts.changed();
    }
    await inputs.keep({ now: true });
    return f.csv.checked;
  }

  function stopped() {
    showPageFailure(element('run-status'), 'Stopped: the run was ended before it finished, and ' +
      'what it had written is discarded.');
    consoleElement.textContent = 'Stopped.';
    downloads.clear();
    kept.offer(null);
    runFigures.clear('No figures: the run was stopped.');
    element('timing').textContent = '';
  }

  // Run: the console and the result files as soon as gmimp has ended, then the figures
  // (the time from the click to the first figure drawn is the run's time on the page),
  // then the CSV.
  async function run() {
    const csv = await readyToRun(form.values());
    if (csv === null) {
      document.body.dataset.runState = 'not-run';
      return;
    }
    const values = form.values();
    const start = performance.now();
    document.body.dataset.runState = 'running';
    element('run').disabled = true;
    element('stop').hidden = false;
    element('timing').textContent = 'Running…';
    const progressShown = setTimeout(() => {
      element('progress').hidden = false;
    }, 1000);
    const size = runBytes({ count: values.count, siteCount: values.specificSites ? values.sites.length : 0, csv });
    const plotArguments = parts.plotArguments();
    const times = {};
    let outcome = null;
    let results = [];
    let figureDrawn = Promise.resolve();
    try {
      const loaded = inputs.runsAsLoaded();
      const control = await inputs.controlFile(values);
      const request = {
        kind: 'run', control: control.bytes, table: inputs.table(), plotArguments, csv,
        expectedBytes: { results: size ? size.grid + size.sites : 0, csv: size ? size.csv : 0 },
      };
      const last = await runner.request(request, (message) => {
        times[message.kind] = message.milliseconds;
        if (message.kind === 'progress') {
          showProgress(message);
        } else if (message.kind === 'results') {
          results = message.results;
          outcome = showResults(message, values, whereIs(control, loaded));
        } else if (message.kind === 'figures') {
          runFigures.show(message.plot, outcome, results, { table: request.table, plotArguments });
          // Drawn once the next frame after it is on the screen.
          figureDrawn = new Promise((resolve) => {
            requestAnimationFrame(() => setTimeout(resolve, 0));
          }).then(() => {
            const total = performance.now() - start;
            document.body.dataset.runMilliseconds = total.toFixed(1);
            element('timing').textContent = `Exit status ${outcome.status}. gmimp ${times.results.toFixed(0)} ms` +
              (message.plot ? `, gmimp-plot ${times.figures.toFixed(0)} ms, ${total.toFixed(0)} ms to the figure.` : '.');
          });
          element('to-figures').hidden = !message.plot;
        } else if (message.kind === 'csv' && message.csv) {
          downloads.add('gmimp_results.csv', message.csv, 'text/csv', 'every value as one tidy table');
        }
      });
      if (last.kind === 'failed') throw new Error(last.message);
      await figureDrawn;
      if (last.kind === 'stopped') stopped();
    } catch (e) {
      showPageFailure(element('run-status'), `The page could not run gmimp: ${e.message}`);
      consoleElement.textContent = `The page could not run gmimp: ${e.message}`;
    } finally {
      clearTimeout(progressShown);
      element('progress').hidden = true;
      element('stop').hidden = true;
      element('run').disabled = false;
      document.body.dataset.runState = 'done';
    }
  }

  element('stop').addEventListener('click', () => runner.stop());
  return { run };
}
