// The console shows every line whole: a table that begins with a byte-order mark gives a
// warning longer than the panel, which must wrap within it, to its last word; the mark
// does not hide the table's first label from the units the page gives gmimp-plot.
import { nativeRun } from './native.mjs';
import { openPage, programConsole, runPage } from './page_support.mjs';

export async function consoleChecks(t) {
  const { page, errors } = await openPage(t.context, t.address);
  const table = Buffer.concat([Buffer.from([0xef, 0xbb, 0xbf]), t.exampleTable]);
  await page.setInputFiles('#table-file', { name: 'Coefficients_Rrup_Siteclass.txt', mimeType: 'text/plain', buffer: table });
  await page.waitForFunction(() => document.getElementById('table-note').textContent.startsWith('Coefficients'));
  await runPage(page);
  const native = nativeRun(t.nativeBuild, { control: t.exampleControl, table });
  const shown = await programConsole(page);
  const warning = shown.split('\n').find((line) => line.includes('byte-order mark')) ?? '';
  t.check(warning.endsWith('(save the table without the mark, as plain UTF-8 or ASCII)') &&
    warning.length > 150, 'the byte-order mark\'s warning is on the page to its last word');
  t.check(await programConsole(page, 1) === native.console, 'the console shows the program\'s standard output too');
  const fits = await page.$eval('#console', (pre) => {
    const frame = pre.getBoundingClientRect();
    const inside = [...pre.querySelectorAll('span')].every((span) => [...span.getClientRects()]
      .every((r) => r.left >= frame.left - 0.5 && r.right <= frame.right + 0.5));
    return { inside, scrolls: pre.scrollWidth > pre.clientWidth, right: frame.right };
  });
  t.check(fits.inside && !fits.scrolls && fits.right <= t.viewport.width,
    'every console line wraps inside the panel, which neither scrolls nor leaves the window');
  const status = await page.$eval('#run-status', (s) => s.textContent);
  t.check(status.includes('warned once'), `the run's status names the warning (${status.trim()})`);
  await t.screenshot(page, 'console', '#run-status');
  await page.click('#figures .figure-tabs button[data-set="distance"]');
  const axis = await page.$eval('#figures .figure-stage svg', (svg) => svg.textContent);
  t.check(axis.includes('PGA (g)'), 'a table with a byte-order mark still gives PGA its unit, g, on the axis');
  t.check(errors.length === 0, `no error on the page${errors.length ? `: ${errors.join('; ')}` : ''}`);
  await page.close();
}
