// A refused or failed run is unmistakable: above the console and the figures, the page
// says that the run did not finish, why, and which files it left partial; the downloads
// and the figures of its files are marked.
import { box, openPage, runPage } from './page_support.mjs';

export async function outcomeChecks(t) {
  const { page, errors } = await openPage(t.context, t.address);
  await page.fill('input[name="class3"]', 'IV');
  await runPage(page);
  const status = await page.$eval('#run-status', (s) => ({ kind: s.className, text: s.textContent }));
  t.check(status.kind.includes('refused') && status.text.startsWith('The run was refused and did not finish. Site Class Error') &&
    status.text.includes('Partial: GMIMPs_7.0-M-SS-IV.dat (header line only)'),
  `a refused run says so, with its message and its partial file (${status.text})`);
  const statusBox = await box(page, '#run-status');
  const consoleBox = await box(page, '#console');
  const figuresBox = await box(page, '#figures .figure-stage');
  t.check(statusBox.bottom <= consoleBox.top && statusBox.bottom <= figuresBox.top,
    'the warning stands above the console and above every figure');
  const partial = await page.$$eval('#downloads li', (items) => items.filter((i) => i.querySelector('.partial-file'))
    .map((i) => i.textContent));
  t.check(partial.length === 1 && partial[0].startsWith('GMIMPs_7.0-M-SS-IV.dat') && partial[0].includes('partial: header line only'),
    `the partial file is marked in the downloads (${partial.join('; ')})`);
  const mark = await page.$eval('#figures', (s) => ({
    text: s.querySelector('.figure-mark').hidden ? '' : s.querySelector('.figure-mark').textContent,
    framed: s.querySelector('.figure-stage').classList.contains('partial'),
    drawn: s.querySelectorAll('.figure-stage svg').length,
  }));
  t.check(mark.text.startsWith('From a run that did not finish') && mark.framed && mark.drawn === 1,
    'the figures of the files it left are marked as from a run that did not finish');
  await t.screenshot(page, 'refused', '#run-status');

  await page.fill('input[name="class3"]', 'III');
  await page.fill('input[name="RrupMin"]', 'abc');
  await runPage(page);
  const failed = await page.$eval('#run-status', (s) => ({ kind: s.className, text: s.textContent }));
  t.check(failed.kind.includes('failed') && failed.text.startsWith('The run failed and did not finish. gmimp: severe (59)') &&
    failed.text.includes('It wrote no result file'), `a failed run says so, with its failure report (${failed.text})`);
  t.check(await page.$eval('#figures .figure-stage', (s) => s.querySelectorAll('svg').length) === 0,
    'a failed run that wrote no file shows no figure of an earlier run');

  await page.fill('input[name="RrupMin"]', '1.0');
  await runPage(page);
  const finished = await page.$eval('#run-status', (s) => s.textContent);
  t.check(finished.startsWith('The run finished.') && await page.$eval('#figures .figure-mark', (m) => m.hidden),
    'a finished run says so, with no mark on its figures');
  t.check(errors.length === 0, `no error on the page${errors.length ? `: ${errors.join('; ')}` : ''}`);
  await page.close();
}
