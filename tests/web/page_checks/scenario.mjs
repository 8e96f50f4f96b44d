// The scenario kept and shared: the Variables.ctl and the table a run takes download as
// they are, and the native gmimp run on them writes the page's files byte for byte; the
// form's values are in the page's address, so that a reload keeps them and the address
// sent to someone else opens the same scenario.
import { nativeRun, sameFiles } from './native.mjs';
import { linkBytes, openPage, resultFiles, runPage } from './page_support.mjs';

const formState = (page) => page.evaluate(() => {
  const f = document.getElementById('controls').elements;
  const sites = [...document.querySelectorAll('#sites tbody tr.site')].map((row) =>
    [...row.querySelectorAll('input')].map((i) => i.value).join(' '));
  return JSON.stringify({
    Mw: f.Mw.value, count: f.count.value, classes: [f.class1.value, f.class2.value, f.class3.value],
    specific: f.specificSites.checked, units: [f.unitPGA.value, f.unitPGV.value, f.unitSA.value], csv: f.csv.checked, sites,
  });
});

export async function scenarioChecks(t) {
  const { page, errors } = await openPage(t.context, t.address);
  await page.fill('input[name="Mw"]', '6.8');
  await page.fill('input[name="count"]', '25');
  await page.fill('input[name="class2"]', 'I');
  await page.fill('input[name="unitPGV"]', 'm/s');
  await page.click('#sites tbody tr.site:nth-of-type(6) button');
  await runPage(page);
  const shown = await formState(page);
  const hash = await page.evaluate(() => location.hash);
  t.check(hash.includes('Mw=6.8') && hash.includes('No.dis1=25') && hash.includes('classes=I+I+III') &&
    hash.includes('units=g+m%2Fs+g') && (hash.match(/&site=/g) ?? []).length === 5,
  `the page's address holds the form's values (${hash.slice(0, 90)}…)`);

  // The downloads of the two input files: the native program writes the page's files.
  const control = (await linkBytes(page, '#download-control')).get('Variables.ctl');
  const table = (await linkBytes(page, '#download-table')).get('Coefficients_Rrup_Siteclass.txt');
  const native = nativeRun(t.nativeBuild, { control, table });
  const pageFiles = await resultFiles(page);
  t.check(Buffer.compare(table, t.exampleTable) === 0 && native.results.has('GMIMPs_6.8-M-SS-I.dat') &&
    sameFiles(pageFiles, native.results),
  'gmimp run at the console on the downloaded Variables.ctl and table writes the page\'s files, byte for byte');
  console.log(`the form's Variables.ctl written by gmimp-scenario.wasm in ` +
    `${await page.getAttribute('body', 'data-control-milliseconds')} ms`);

  // A reload keeps the scenario; the address opened elsewhere gives it too.
  await page.reload();
  await page.waitForSelector('body[data-ready="true"]');
  t.check(await formState(page) === shown, 'a reload keeps every value of the form');
  await runPage(page);
  t.check(sameFiles(await resultFiles(page), pageFiles), 'the reloaded scenario runs to the same files');
  const { page: other } = await openPage(t.context, t.address, hash);
  t.check(await formState(other) === shown, 'the address, opened in another tab, opens the same scenario');
  await other.close();

  // A control file of the user's, with a fault type that the model does not know: run,
  // and downloaded, as it is.
  const uploaded = Buffer.from(t.exampleControl.toString('latin1').replace(/^SS(\r?)$/m, 'XX$1'), 'latin1');
  await page.setInputFiles('#control-file', { name: 'Variables.ctl', mimeType: 'text/plain', buffer: uploaded });
  const filled = await page.waitForFunction(
    () => document.querySelector('input[name="fault"]').value === 'XX', null, { timeout: 10000 })
    .then(() => true, () => false);
  t.check(filled, 'the uploaded file fills the form');
  await runPage(page);
  const refused = await page.textContent('#console');
  t.check(refused.includes('\n Type of fault Error\n') && refused.endsWith('Pause - Enter command<CR> or <CR> to continue.\n'),
    'the uploaded control file shows the program\'s message "Type of fault Error" and the pause');
  const asLoaded = (await linkBytes(page, '#download-control')).get('Variables.ctl');
  t.check(Buffer.compare(asLoaded, uploaded) === 0, 'the Variables.ctl download of a file run as loaded is that file');

  // A link of a scenario run with a table of one's own says that it cannot hold the table.
  const own = hash.replace('table=example', 'table=own');
  const { page: third } = await openPage(t.context, t.address, own);
  const tableNote = await third.textContent('#table-note');
  t.check(tableNote.includes('a link cannot hold'), `a link of a scenario with a table of its own says so (${tableNote})`);
  await third.close();
  t.check(errors.length === 0, `no error on the page${errors.length ? `: ${errors.join('; ')}` : ''}`);
  await page.close();
}
