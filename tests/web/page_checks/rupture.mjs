// The rupture panel: the distances it computes for its rupture and sites are those of the
// native gmimp-scenario (and of the native build's Python module, bit for bit), the site
// list it fills takes the binary32 distances the model computes with, the run of those
// sites writes the native program's files for the control file the page offers and for
// the one gmimp.write_control writes (the same bytes as the page's and as the native
// gmimp-scenario control's, for the same values), its map is the native command's and the
// module's figure byte for byte, and a bad rupture is refused in one line.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import process from 'node:process';
import { nativeRun, sameFiles } from './native.mjs';
import { linkBytes, openPage, resultFiles, runPage } from './page_support.mjs';

// Runs the native gmimp-scenario in `dir`; returns its standard output as text.
function nativeScenario(t, dir, args) {
  const ran = spawnSync(join(t.nativeBuild, 'gmimp-scenario'), args, { cwd: dir, encoding: 'utf8' });
  if (ran.status !== 0) throw new Error(`native gmimp-scenario: ${ran.stderr}`);
  return ran.stdout;
}

// The Python module's answers for the panel's inputs (rupture_oracle.py), or null when
// the native build has no Python module.
function pythonAnswers(t, asked) {
  const python = process.env.GMIMP_NATIVE_PYTHON;
  const source = process.env.GMIMP_WEB_TEST_SOURCE;
  if (!python || !source) return null;
  const ran = spawnSync(python, [join(source, 'rupture_oracle.py')], {
    input: JSON.stringify(asked), encoding: 'utf8',
    env: { ...process.env, PYTHONPATH: join(t.nativeBuild, 'python') },
  });
  if (ran.status !== 0) throw new Error(`the Python module's answers: ${ran.stderr}`);
  return JSON.parse(ran.stdout);
}

const panelInputs = (page) => page.evaluate(() => {
  const value = (id) => document.getElementById(id).value;
  const f = document.getElementById('controls').elements;
  return {
    trace: value('rupture-trace'), sites: value('rupture-sites'), dip: value('rupture-dip'),
    top: value('rupture-top'), bottom: value('rupture-bottom'), Mw: f.Mw.value,
    fault: f.fault.value, event: f.event.value, classes: [f.class1.value, f.class2.value, f.class3.value],
    RrupMin: f.RrupMin.value, RrupMax: f.RrupMax.value, count: f.count.value, unitPGA: f.unitPGA.value,
  };
});

const points = (text) => text.trim().split('\n').map((line) => {
  const [x, y, c] = line.trim().split(/\s+/);
  return [Number(x), Number(y), c ?? ''];
});

export async function ruptureChecks(t) {
  const { page, errors } = await openPage(t.context, t.address);
  // Values typed as their shortest decimals, as gmimp.write_control writes them.
  await page.fill('input[name="Mw"]', '7');
  await page.fill('input[name="RrupMin"]', '1');
  await page.fill('input[name="RrupMax"]', '200');
  await page.click('#compute-distances');
  await page.waitForSelector('body[data-distances-state="done"]', { timeout: 30000 });
  const shown = await page.$$eval('#rupture-sites-table tbody tr', (rows) => rows.map((r) => ({
    rrup: r.dataset.rrup, cells: [...r.cells].map((c) => c.textContent),
  })));
  const listed = await page.$$eval('#sites tbody tr.site', (rows) => rows.map((r) =>
    Object.fromEntries([...r.querySelectorAll('input')].map((i) => [i.dataset.column, i.value]))));
  const given = await panelInputs(page);
  const sites = points(given.sites);
  t.check(shown.length === sites.length && listed.length === sites.length,
    `the ${sites.length} sites are shown with their distances and become the run's site list`);

  await page.click('#draw-map');
  await page.waitForSelector('body[data-map-state="done"]', { timeout: 60000 });
  const mapSvg = await page.$eval('#map-figure img', async (img) => (await fetch(img.src)).text());
  const measure = await page.$eval('#map-measure', (s) => s.value);

  // ---- The native command on the same inputs.
  const dir = mkdtempSync(join(tmpdir(), 'gmimp-rupture-'));
  try {
    writeFileSync(join(dir, 'trace.txt'), given.trace);
    writeFileSync(join(dir, 'sites.txt'), given.sites);
    writeFileSync(join(dir, 'table.txt'), t.exampleTable);
    const rupture = ['--trace-file', 'trace.txt', '--dip', given.dip, '--top', given.top, '--bottom', given.bottom];
    const rows = nativeScenario(t, dir, ['distances', ...rupture, '--sites', 'sites.txt']).trim().split('\n')
      .slice(1).map((line) => line.split(','));
    t.check(rows.length === shown.length && rows.every((row, k) => row[4] === shown[k].rrup &&
      shown[k].cells[4] === Number(row[4]).toFixed(3) && shown[k].cells[5] === Number(row[5]).toFixed(3) &&
      shown[k].cells[6] === Number(row[6]).toFixed(3)),
    "the page's Rrup, Rjb and Rx are the native gmimp-scenario's, bit for bit");
    t.check(rows.every((row, k) => listed[k].Rrup === row[7] && listed[k].Mw === given.Mw &&
      listed[k].siteClass === (sites[k][2] || given.classes[0])),
    'the site list takes each Rrup as the binary32 the model computes with, and the scenario');
    nativeScenario(t, dir, ['map', ...rupture, '--table', 'table.txt', '--mw', given.Mw, '--fault', given.fault,
      '--event', given.event, '--site-class', 'II', '--measure', measure, '--epsilon', '0', '--margin', '50',
      '--points', '200x200', '--unit', given.unitPGA, '--sites', 'sites.txt', '--out', 'map.svg']);
    t.check(mapSvg === readFileSync(join(dir, 'map.svg'), 'utf8'),
      `the page's map of ${measure} is the native gmimp-scenario's, byte for byte`);

    // ---- The run of those sites.
    await runPage(page);
    const pageFiles = await resultFiles(page);
    const control = (await linkBytes(page, '#download-control')).get('Variables.ctl');
    const native = nativeRun(t.nativeBuild, { control, table: t.exampleTable });
    t.check(native.results.has('GMIMPs_specific_sites_siteclass.dat') && sameFiles(pageFiles, native.results),
      'the run of those sites writes the native files of the Variables.ctl it offers, byte for byte');
    const commanded = spawnSync(join(t.nativeBuild, 'gmimp-scenario'), ['control', '--mw', given.Mw, '--event',
      given.event, '--fault', given.fault, '--site-classes', ...given.classes, '--rrup-min', given.RrupMin,
      '--rrup-max', given.RrupMax, '--n-distances', given.count,
      ...listed.flatMap((s) => ['--site', s.Mw, s.fault, s.event, s.siteClass, s.Rrup])]).stdout;
    t.check(Buffer.compare(control, commanded) === 0,
      "the page's Variables.ctl is the native gmimp-scenario control's of the same values, byte for byte");

    // ---- The Python module on the same inputs.
    const python = pythonAnswers(t, {
      trace: points(given.trace).map(([x, y]) => [x, y]), dip: Number(given.dip), top: Number(given.top),
      bottom: Number(given.bottom), sites, tokens: listed.map((s) => s.Rrup),
      table: join(dir, 'table.txt'), mw: Number(given.Mw), fault: given.fault, event: given.event,
      classes: given.classes, map_class: 'II', measure, epsilon: 0, margin: 50, shape: [200, 200],
      unit: given.unitPGA, rrup_min: Number(given.RrupMin), rrup_max: Number(given.RrupMax),
      count: Number(given.count), control_path: join(dir, 'written.ctl'),
    });
    if (python === null) {
      console.log('not checked: the Python module (the native build has none, or no interpreter was named)');
    } else {
      t.check(shown.every((row, k) => Number(row.rrup) === Number(python.rrup[k])),
        "the page's Rrup of every site is the Python module's rupture_distances, bit for bit");
      t.check(python.tokens_read_back.every(Boolean),
        "each Rrup of the site list reads back to the module's float32 distance");
      t.check(mapSvg === python.svg, "the page's map is the module's ScenarioMap.svg, byte for byte");
      t.check(Buffer.compare(control, readFileSync(join(dir, 'written.ctl'))) === 0,
        "the page's Variables.ctl is gmimp.write_control's of the same values, byte for byte");
      const written = nativeRun(t.nativeBuild, { control: readFileSync(join(dir, 'written.ctl')), table: t.exampleTable });
      t.check(sameFiles(pageFiles, written.results),
        "the run writes the native program's files for write_control's control file, byte for byte");
    }
  } finally {
    rmSync(dir, { recursive: true });
  }

  // ---- A bad rupture, in one line.
  await page.fill('#rupture-dip', '95');
  await page.click('#compute-distances');
  await page.waitForFunction(() => document.getElementById('rupture-note').classList.contains('refused'),
    null, { timeout: 30000 });
  t.check(await page.textContent('#rupture-note') === 'bad rupture: dip = 95 is outside 0 < dip <= 90 (degrees)',
    'a bad dip is refused in one line');
  await page.fill('#rupture-dip', '40');
  await page.click('#compute-distances');
  await page.waitForFunction(() => !document.getElementById('rupture-note').classList.contains('refused'),
    null, { timeout: 30000 });
  t.check(await page.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth + 1),
    'the page does not scroll sideways');
  await t.screenshot(page, 'rupture', '#rupture');
  t.check(errors.length === 0, `no error on the page${errors.length ? `: ${errors.join('; ')}` : ''}`);
  await page.close();
}
