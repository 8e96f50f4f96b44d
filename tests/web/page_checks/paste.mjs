// Sites pasted from a spreadsheet: split on tabs, semicolons or blanks, on commas only in
// a row of no other separator; a decimal comma named beside its row before anything runs,
// and taken as a decimal point with one click; a header row skipped; a row that is not a
// site named by its row number. A failure report about /input/Variables.ctl is followed
// by the field or the site row its line came from.
import { nativeRun, sameFiles } from './native.mjs';
import { callModule, linkBytes, openPage, resultFiles, runPage } from './page_support.mjs';

const site = (Mw, fault, event, siteClass, Rrup) => ({ Mw, fault, event, siteClass, Rrup });
const decimalCommaSite = site('6,5', 'TF', 'M', 'II', '20,0');

// [pasted text, sites, header row or null, rows not sites]
const pasteCases = [
  ['6,5 TF M II 20,0', [decimalCommaSite], null, []],
  ['6,5\tTF\tM\tII\t20,0\t\r\n', [decimalCommaSite], null, []],
  ['6,5;TF;M;II;20,0;', [decimalCommaSite], null, []],
  ['6.5,TF,M,II,20.0', [site('6.5', 'TF', 'M', 'II', '20.0')], null, []],
  ['6.5, TF, M, II, 20.0', [site('6.5', 'TF', 'M', 'II', '20.0')], null, []],
  ['7.0\tSS\t\tII\t12', [site('7.0', 'SS', '', 'II', '12')], null, []],
  ['Mw\tTOF\tM/A\tclass\tRrup\n7.0\tSS\tM\tII\t12', [site('7.0', 'SS', 'M', 'II', '12')], 1, []],
  ['Site class and distance\n\n7 SS M II 12', [site('7', 'SS', 'M', 'II', '12')], 1, []],
  ['6,5,TF,M,II,20,0', [], null, [1]],
  ['\n7.0 SS M II 12\n7.0 SS M II\nabc SS M II 12\n', [site('7.0', 'SS', 'M', 'II', '12')], null, [3, 4]],
];

export async function pasteChecks(t) {
  const { page, errors } = await openPage(t.context, t.address);
  for (const [text, sites, header, notSites] of pasteCases) {
    const got = await callModule(page, 'site_paste.js', 'pastedSites', text);
    const plain = got.sites.map(({ row, ...values }) => values);
    t.check(JSON.stringify(plain) === JSON.stringify(sites) && got.header === header &&
      JSON.stringify(got.notSites.map((n) => n.row)) === JSON.stringify(notSites),
    `pasted ${JSON.stringify(text)}: ${JSON.stringify(plain)}, header ${got.header}, not sites ` +
      `${JSON.stringify(got.notSites.map((n) => n.row))}`);
  }

  // A decimal-comma row among others, with a header row and a row that is no site.
  await page.fill('#paste', 'Mw\tTOF\tM/A\tclass\tRrup\n7.0\tSS\tM\tII\t12.0\n6,5 TF M II 20,0\n' +
    'n/a\n7.5;TS;M;III;150,0\n');
  await page.click('#paste-sites');
  const report = await page.$eval('#paste-report', (r) => r.textContent);
  t.check(report.includes('3 sites taken') && report.includes('row 1 was taken as a header row') &&
    report.includes('row 4: n/a'), `the paste report names the header row and the row that is no site (${report})`);
  const rows = await page.$$eval('#sites tbody tr.site', (r) => r.map((row) =>
    [...row.querySelectorAll('input')].map((i) => i.value).join(' ')));
  t.check(rows.join(' | ') === '7.0 SS M II 12.0 | 6,5 TF M II 20,0 | 7.5 TS M III 150,0',
    `the pasted sites fill the site list, never split at a decimal comma (${rows.join(' | ')})`);
  const warnings = await page.$$eval('#sites tbody tr.problem', (r) => r.map((row) => row.textContent));
  t.check(warnings.length === 2 && warnings[0].startsWith('Site 2: Mw "6,5" has a decimal comma') &&
    warnings[1].startsWith('Site 3: Rrup "150,0"'), `each decimal comma is named beside its row (${warnings.join(' / ')})`);
  // In one evaluation: the form checks its values again shortly after a change and
  // replaces these rows, so a row found by one call may be gone by the next.
  const besideRow = await page.evaluate(() => {
    const row = document.querySelector('#sites tbody tr.problem');
    return row.previousElementSibling.classList.contains('site') && row.getBoundingClientRect().width > 0;
  });
  t.check(besideRow, 'the warning stands right under its row, in view');
  await t.screenshot(page, 'paste', '#sites');

  const consoleBefore = await page.textContent('#console');
  t.check(await runPage(page) === 'not-run' && await page.textContent('#console') === consoleBefore &&
    (await page.textContent('#form-check')).startsWith('Not run: 3 values'),
  'a run with decimal commas in the form does not run, and says why');

  // One click each: the decimal commas taken as decimal points, then the run.
  await page.click('#sites tbody tr.problem button.fix');
  await page.click('#sites tbody tr.problem button.fix');
  const fixed = await page.$$eval('#sites tbody tr.site', (r) => r.map((row) =>
    [...row.querySelectorAll('input')].map((i) => i.value).join(' ')));
  t.check(fixed[1] === '6.5 TF M II 20.0' && fixed[2] === '7.5 TS M III 150.0' &&
    await page.$$eval('#sites tbody tr.problem', (r) => r.length) === 0,
  'one click takes a row\'s decimal commas as decimal points');
  await runPage(page);
  const control = (await linkBytes(page, '#download-control')).get('Variables.ctl');
  const native = nativeRun(t.nativeBuild, { control, table: t.exampleTable });
  t.check(sameFiles(await resultFiles(page), native.results) && native.results.has('GMIMPs_specific_sites_siteclass.dat'),
    'the pasted sites run as the native program runs the control file the page wrote');

  // Failure reports about Variables.ctl: the field or the site row of the line they name.
  for (const [fill, named, element] of [
    [async () => page.fill('#sites tbody tr.site:nth-of-type(2) input[data-column="Rrup"]', 'II'),
      'line 28 of the Variables.ctl that the page wrote holds site 2 of the site list', 'TR'],
    [async () => page.fill('input[name="Mw"]', 'x7'),
      'line 2 of the Variables.ctl that the page wrote holds the field Mw', 'INPUT'],
  ]) {
    await fill();
    await runPage(page);
    const notes = await page.$$eval('#console .page-note', (n) => n.map((e) => e.textContent));
    const marked = await page.$$eval('.named-by-run', (e) => e.map((x) => x.tagName));
    const after = await page.$eval('#console .page-note', (n) => n.previousElementSibling.textContent);
    t.check(notes.length === 1 && notes[0].includes(named) && marked.join() === element &&
      after.includes('/input/Variables.ctl, line'),
    `the failure report's line is followed by "${named}", and the ${element === 'TR' ? 'row' : 'field'} is marked`);
    await page.click('#console .page-note button');
    await t.screenshot(page, `failure-${element === 'TR' ? 'site' : 'field'}`);
  }
  t.check(errors.length === 0, `no error on the page${errors.length ? `: ${errors.join('; ')}` : ''}`);
  await page.close();
}
