// Runs compared: two kept runs drawn together on shared axes by gmimp-plot --compare (the
// native program's figures, byte for byte), and removed again.
import { spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { linkBytes, openPage, resultFiles, runPage, smallestText } from './page_support.mjs';

// The native gmimp-plot --compare on runs' files, each run in a folder runK as on the page.
function nativeComparison(nativeBuild, runs, units) {
  const dir = mkdtempSync(join(tmpdir(), 'gmimp-compare-'));
  try {
    const named = [];
    runs.forEach((files, k) => {
      mkdirSync(join(dir, `run${k + 1}`));
      for (const [name, bytes] of files) {
        writeFileSync(join(dir, `run${k + 1}`, name), bytes);
        named.push(`run${k + 1}/${name}`);
      }
    });
    spawnSync(join(nativeBuild, 'gmimp-plot'), ['--compare', ...named, ...units, '--out', 'compare', '--quiet'], { cwd: dir });
    const files = new Map(readdirSync(join(dir, 'compare')).map((name) => [name, readFileSync(join(dir, 'compare', name))]));
    return (name) => files.get(name) ?? Buffer.alloc(0);
  } finally {
    rmSync(dir, { recursive: true });
  }
}

const gridOnly = (files) => new Map([...files].filter(([name]) => !name.includes('specific_sites')));

export async function compareChecks(t) {
  const { page, errors } = await openPage(t.context, t.address);
  await runPage(page);
  const first = gridOnly(await resultFiles(page));
  await page.click('#kept button.keep-run');
  await page.waitForFunction(() => document.getElementById('kept').dataset.kept === '1');
  t.check(await page.$eval('#figures .figure-stage', (s) => s.textContent.includes('keep another')) ||
    await page.$eval('#figures .figure-tabs', (s) => s.textContent.includes('Runs compared')),
  'one kept run asks for another');
  await page.fill('input[name="Mw"]', '6.0');
  await runPage(page);
  const second = gridOnly(await resultFiles(page));
  await page.click('#kept button.keep-run');
  await page.waitForFunction(() => Number(document.getElementById('kept').dataset.compared) > 0, null, { timeout: 60000 });
  const labels = await page.$$eval('#figures .figure-choice option', (o) => o.map((e) => e.textContent));
  const shown = await page.$eval('#figures', (s) => s.dataset.figure);
  t.check(labels[0] === 'Trellis, site class I' && labels.includes('Magnitude scaling, M-SS') &&
    labels.includes('PGA, site class II') && shown === 'compare_I_trellis.svg',
  `the two kept runs are drawn together, the trellis first (${labels.slice(0, 5).join(', ')}, …)`);
  const native = nativeComparison(t.nativeBuild, [first, second], t.units);
  const [trellis] = (await linkBytes(page, '#figures a.download-svg')).values();
  t.check(Buffer.compare(trellis, native('compare_I_trellis.svg')) === 0 && trellis.includes('Mw 6.0') &&
    trellis.includes('Mw 7.0'), "the trellis is the native gmimp-plot --compare's, with both runs on shared axes");
  const size = await smallestText(page);
  t.check(size >= 11, `the comparison's text is ${size.toFixed(1)} px and up`);
  await t.screenshot(page, 'compare', '#figures');
  await page.selectOption('#figures .figure-choice select', { label: 'Magnitude scaling, M-SS' });
  const [scaling] = (await linkBytes(page, '#figures a.download-svg')).values();
  const csv = (await linkBytes(page, '#figures a.download-csv:not([hidden])')).get('magnitude_scaling_M-SS.csv');
  t.check(Buffer.compare(scaling, native('magnitude_scaling_M-SS.svg')) === 0 &&
    Buffer.compare(csv ?? Buffer.alloc(0), native('magnitude_scaling_M-SS.csv')) === 0,
  'the magnitude scaling of the two runs, and the CSV of its numbers, are the native ones');

  await page.click('#kept .kept-list li:first-child button');
  await page.waitForFunction(() => document.getElementById('kept').dataset.kept === '1');
  t.check((await page.textContent('#kept .kept-list')).startsWith('Run 2: Mw 6.0'), 'a kept run can be removed');
  await page.click('#kept .kept-list li:first-child button');
  await page.waitForFunction(() => document.getElementById('kept').dataset.kept === '0');
  t.check(!(await page.textContent('#figures .figure-tabs')).includes('Runs compared'),
    'with no kept run the comparison is gone');
  t.check(errors.length === 0, `no error on the page${errors.length ? `: ${errors.join('; ')}` : ''}`);
  await page.close();
}
