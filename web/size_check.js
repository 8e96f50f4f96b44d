// Before a run whose files would pass about 200 MB, all of them held in the tab's memory:
// how large they will be, and the choice to skip the CSV, to lower No.dis1, to run as it
// is, or not to run.
import { countWithin, largeRunBytes, runBytes, sizeText, totalBytes } from './run_size.js';

// Resolves at once with { choice: 'run' } for a run within the limit; else shows the
// choice in `panel` and resolves with { choice: 'run' | 'no-csv' | 'cancel' } or
// { choice: 'lower', count }.
export function askAboutSize(panel, { count, siteCount, csv }) {
  const size = runBytes({ count, siteCount, csv });
  if (size === null || totalBytes(size) <= largeRunBytes) return Promise.resolve({ choice: 'run' });
  const withoutCsv = totalBytes({ ...size, csv: 0 });
  const lower = countWithin(largeRunBytes, { siteCount, csv });
  const distances = Math.trunc(Number(count));

  panel.replaceChildren();
  panel.hidden = false;
  const text = document.createElement('p');
  const parts = [`3 result files of ${sizeText(size.grid / 3)} each`];
  if (size.sites > 0) parts.push(`the specific-sites file of ${sizeText(size.sites)}`);
  if (size.csv > 0) parts.push(`a CSV of ${sizeText(size.csv)}`);
  text.append(`This run would make about ${sizeText(totalBytes(size))}: ${parts.join(', ')}, ` +
    'all held in this tab\'s memory.');
  panel.append(text);
  return new Promise((resolve) => {
    const buttons = document.createElement('div');
    buttons.className = 'row buttons';
    const button = (label, answer) => {
      const b = document.createElement('button');
      b.type = 'button';
      b.textContent = label;
      b.dataset.choice = answer.choice;
      b.addEventListener('click', () => {
        panel.hidden = true;
        resolve(answer);
      });
      buttons.append(b);
    };
    if (size.csv > 0) button(`Run without the CSV (${sizeText(withoutCsv)})`, { choice: 'no-csv' });
    if (lower !== null && lower < distances) {
      const within = totalBytes(runBytes({ count: lower, siteCount, csv }));
      button(`Lower No.dis1 to ${lower} (${sizeText(within)})`, { choice: 'lower', count: lower });
    }
    button('Run as it is', { choice: 'run' });
    button('Cancel', { choice: 'cancel' });
    panel.append(buttons);
  });
}
