// What a run came to, above everything it wrote: a line for a finished run, and for a
// refused or failed one a warning that it did not finish, with its reason and the files
// it left partial; and the list of the run's files to download, each with its state.
import { fileState, sitesFileName } from './run_outcome.js';
import { sizeText } from './run_size.js';

// Shows `outcome` (runOutcome's) in the element `status`.
export function showRunStatus(status, outcome, { warnings = 0 } = {}) {
  status.replaceChildren();
  status.hidden = false;
  status.className = `run-status ${outcome.kind}`;
  document.body.dataset.runOutcome = outcome.kind;
  const headline = document.createElement('strong');
  if (outcome.kind === 'finished') {
    headline.textContent = 'The run finished.';
    status.append(headline, warnings > 0
      ? ` The program warned ${warnings === 1 ? 'once' : `${warnings} times`}: see the console.`
      : '');
    return;
  }
  headline.textContent = outcome.kind === 'refused'
    ? 'The run was refused and did not finish.'
    : 'The run failed and did not finish.';
  status.append(headline, ` ${outcome.reason}`);
  const partial = outcome.files.filter((f) => f.partial);
  const list = document.createElement('p');
  if (outcome.files.length === 0) {
    list.textContent = 'It wrote no result file.';
  } else if (partial.length === 0) {
    list.textContent = `The ${outcome.files.length === 1 ? 'file' : 'files'} written before it ` +
      'stopped are complete; the files after them were not written.';
  } else {
    list.textContent = `Partial: ${partial.map((f) =>
      `${f.name} (${fileState(f, f.name === sitesFileName)})`).join(', ')}. ` +
      'The figures below show the files as the run left them.';
  }
  status.append(list);
}

export function showPageFailure(status, text) {
  status.hidden = false;
  status.className = 'run-status failed';
  document.body.dataset.runOutcome = 'page-failed';
  status.textContent = text;
}

// The download list of `list` (an element <ul>): the result files, each with its state
// in a run that did not finish, then whatever is added.
export function newDownloads(list) {
  let urls = [];

  function item(name, bytes, type, what) {
    const entry = document.createElement('li');
    const link = document.createElement('a');
    const made = URL.createObjectURL(new Blob([bytes], { type }));
    urls.push(made);
    link.href = made;
    link.download = name;
    link.textContent = name;
    entry.append(link, ` ${what}, ${sizeText(bytes.length)}`);
    return entry;
  }

  function showResults(results, outcome) {
    for (const made of urls) URL.revokeObjectURL(made);
    urls = [];
    list.replaceChildren();
    if (results.length === 0) {
      list.innerHTML = '<li>None: the run wrote no result file.</li>';
      return;
    }
    const states = new Map(outcome.files.map((f) => [f.name, f]));
    for (const r of results) {
      const file = states.get(r.name);
      const entry = item(r.name, r.bytes, 'text/plain', 'result file');
      if (file?.partial) {
        const warning = document.createElement('span');
        warning.className = 'partial-file';
        warning.textContent = ` partial: ${fileState(file, r.name === sitesFileName)}`;
        entry.append(warning);
      }
      list.append(entry);
    }
  }

  function add(name, bytes, type, what) {
    list.append(item(name, bytes, type, what));
  }

  function clear(text) {
    list.replaceChildren();
    if (text) {
      const entry = document.createElement('li');
      entry.textContent = text;
      list.append(entry);
    }
  }

  return { showResults, add, clear };
}
