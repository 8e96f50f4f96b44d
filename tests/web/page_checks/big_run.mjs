// Big runs with a choice: before a run whose files would pass about 200 MB the page says
// how large they will be and offers to skip the CSV or to lower No.dis1; a run of more
// than a second shows its progress, and can be stopped.
import { openPage, resultFiles, runPage, waitForRun } from './page_support.mjs';

export async function bigRunChecks(t) {
  const { page, errors } = await openPage(t.context, t.address);
  await page.fill('input[name="count"]', '100000');
  const consoleBefore = await page.textContent('#console');
  t.check(await runPage(page) === 'asked', 'a run of 100,000 distances asks first');
  const asked = await page.$eval('#size-check', (p) => ({
    text: p.querySelector('p').textContent,
    choices: [...p.querySelectorAll('button')].map((b) => b.textContent),
  }));
  t.check(asked.text.startsWith('This run would make about 1.1 GB: 3 result files of 105 MB each') &&
    asked.text.includes('a CSV of 794 MB') && asked.choices[0].startsWith('Run without the CSV (316 MB)') &&
    /^Lower No\.dis1 to \d+ \(200 MB\)$/.test(asked.choices[1]) && asked.choices.slice(2).join() === 'Run as it is,Cancel',
  `it says how large the files will be and offers the choices (${asked.text} ${asked.choices.join(' | ')})`);
  await t.screenshot(page, 'size-check', '#size-check');
  await page.click('#size-check button[data-choice="cancel"]');
  t.check(await page.textContent('#console') === consoleBefore && await page.$eval('#size-check', (p) => p.hidden),
    'Cancel runs nothing');

  // Lower No.dis1: the run of about 200 MB, with its progress.
  await page.evaluate(() => {
    window.progressSeen = [];
    new MutationObserver(() => {
      const box = document.getElementById('progress');
      if (!box.hidden) window.progressSeen.push(box.textContent);
    }).observe(document.getElementById('progress'), { attributes: true, childList: true, subtree: true, characterData: true });
  });
  await runPage(page);
  const lower = Number(/to (\d+)/.exec(asked.choices[1])[1]);
  const start = Date.now();
  await page.click('#size-check button[data-choice="lower"]');
  await waitForRun(page);
  const seconds = (Date.now() - start) / 1000;
  const files = await resultFiles(page);
  const lines = files.get('GMIMPs_7.0-M-SS-I.dat')?.toString('latin1').split('\n').length - 2;
  t.check(await page.inputValue('input[name="count"]') === String(lower) && lines === lower,
    `Lower No.dis1 runs ${lower} distances`);
  const seen = await page.evaluate(() => window.progressSeen);
  t.check(seconds < 1.2 || (seen.length > 0 && seen.some((s) => / of about \d+ MB/.test(s))),
    `a run of ${seconds.toFixed(1)} s shows its progress (${seen.length} updates, last "${seen[seen.length - 1] ?? ''}")`);
  t.check(await page.$eval('#progress', (p) => p.hidden), 'the progress goes when the run is over');

  // Stop, and a run after it.
  await page.fill('input[name="count"]', '100000');
  await runPage(page);
  await page.click('#size-check button[data-choice="no-csv"]');
  await page.click('#stop');
  await waitForRun(page);
  const stopped = await page.textContent('#run-status');
  t.check(stopped.startsWith('Stopped') && !(await page.isChecked('input[name="csv"]')),
    `Stop ends the run (${stopped})`);
  await page.fill('input[name="count"]', '25');
  await runPage(page);
  t.check((await page.textContent('#run-status')).startsWith('The run finished.'), 'a run after a stop runs');
  t.check(errors.length === 0, `no error on the page${errors.length ? `: ${errors.join('; ')}` : ''}`);
  await page.close();
}
