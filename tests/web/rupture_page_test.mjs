// The page's rupture panel in headless Chromium (Debian's /usr/bin/chromium through
// playwright-core): the distances it computes for the example's rupture and sites equal
// the Python module's bit for bit, the site list it fills runs to the same result files
// as the native program on the control file that gmimp.write_control writes for those
// distances, its scenario map is the module's figure byte for byte, and a bad rupture
// is refused in one line. Screenshots of the panel at a desktop's and a phone's width.
//
// usage: node rupture_page_test.mjs <site folder> <native build folder> <example folder>
//        <python interpreter> <screenshot prefix>
import { spawnSync } from 'node:child_process';
import { cpSync, mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import process from 'node:process';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { serveFolder } from './serve_folder.mjs';

const [site, nativeBuild, example] = process.argv.slice(2, 5).map((p) => p && resolve(p));
const [python, screenshots] = process.argv.slice(5);
if (!screenshots) {
  process.stderr.write('usage: node rupture_page_test.mjs <site> <native build> <example> ' +
    '<python> <screenshot prefix>\n');
  process.exit(2);
}
const oracle = join(process.env.GMIMP_WEB_TEST_SOURCE ?? dirname(fileURLToPath(import.meta.url)),
  'rupture_oracle.py');
const failures = [];
const check = (ok, what) => {
  console.log(`${ok ? 'ok' : 'FAILED'}: ${what}`);
  if (!ok) failures.push(what);
};

// The native program's result files for a control file, with the example's table.
function nativeResults(controlPath) {
  const dir = mkdtempSync(join(tmpdir(), 'gmimp-rupture-'));
  cpSync(join(example, 'input'), join(dir, 'input'), { recursive: true });
  cpSync(controlPath, join(dir, 'input', 'Variables.ctl'));
  spawnSync(join(nativeBuild, 'gmimp'), [], { cwd: dir, input: '\n' });
  const found = new Map(readdirSync(join(dir, 'output'))
    .map((name) => [name, readFileSync(join(dir, 'output', name))]));
  rmSync(dir, { recursive: true });
  return found;
}

const server = await serveFolder(site);
const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  chromiumSandbox: process.getuid() !== 0,
  args: ['--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--disable-default-apps', '--no-first-run', '--disable-domain-reliability',
    '--metrics-recording-only', '--disable-client-side-phishing-detection'],
});
const work = mkdtempSync(join(tmpdir(), 'gmimp-rupture-'));
try {
  const page = await browser.newPage({ viewport: { width: 1400, height: 1000 } });
  const pageErrors = [];
  page.on('pageerror', (e) => pageErrors.push(e.message));
  await page.goto(`${server.address}#example`);
  await page.waitForSelector('body[data-ready="true"]', { timeout: 30000 });

  // ---- The distances, into the site list.
  await page.click('#compute-distances');
  await page.waitForSelector('body[data-distances-state="done"]', { timeout: 30000 });
  const shown = await page.$$eval('#rupture-sites-table tbody tr', (rows) => rows.map((r) => ({
    rrup: r.dataset.rrup, cells: [...r.cells].map((c) => c.textContent),
  })));
  const listed = await page.$$eval('#sites tbody tr.site', (rows) => rows.map((r) =>
    Object.fromEntries([...r.querySelectorAll('input')].map((i) => [i.dataset.column, i.value]))));
  const form = await page.evaluate(() => {
    const f = document.getElementById('controls').elements;
    const value = (id) => document.getElementById(id).value;
    return {
      Mw: f.Mw.value, event: f.event.value, fault: f.fault.value,
      classes: [f.class1.value, f.class2.value, f.class3.value],
      RrupMin: f.RrupMin.value, RrupMax: f.RrupMax.value, count: f.count.value,
      specificSites: f.specificSites.checked, unitPGA: f.unitPGA.value,
      trace: value('rupture-trace'), sites: value('rupture-sites'), dip: value('rupture-dip'),
      top: value('rupture-top'), bottom: value('rupture-bottom'),
    };
  });
  const points = (text) => text.trim().split('\n').map((line) => {
    const [x, y, c] = line.trim().split(/\s+/);
    return [Number(x), Number(y), c ?? ''];
  });
  const sites = points(form.sites);
  check(shown.length === sites.length && listed.length === sites.length && form.specificSites,
    `the ${sites.length} sites are shown with their distances and become the run's site list`);

  // ---- The map.
  await page.click('#draw-map');
  await page.waitForSelector('body[data-map-state="done"]', { timeout: 60000 });
  const mapSvg = await page.$eval('#map-figure img', async (img) => (await fetch(img.src)).text());
  const measure = await page.$eval('#map-measure', (s) => s.value);
  const mapDrawn = await page.$eval('#map-figure img', (img) => img.naturalWidth > 500 &&
    img.getBoundingClientRect().width > 300);
  check(mapDrawn && measure === 'PGA', 'the map of PGA is drawn');

  // ---- The Python module's answers for the same inputs.
  const controlPath = join(work, 'Variables.ctl');
  const asked = {
    trace: points(form.trace).map(([x, y]) => [x, y]), dip: Number(form.dip),
    top: Number(form.top), bottom: Number(form.bottom), sites, tokens: listed.map((s) => s.Rrup),
    table: join(example, 'input', 'Coefficients_Rrup_Siteclass.txt'), mw: Number(form.Mw),
    fault: form.fault, event: form.event, classes: form.classes, map_class: 'II', measure,
    epsilon: 0, margin: 50, shape: [200, 200], unit: form.unitPGA,
    rrup_min: Number(form.RrupMin), rrup_max: Number(form.RrupMax), count: Number(form.count),
    control_path: controlPath,
  };
  const ran = spawnSync(python, [oracle], {
    input: JSON.stringify(asked), encoding: 'utf8',
    env: { ...process.env, PYTHONPATH: join(nativeBuild, 'python') },
  });
  if (ran.status !== 0) throw new Error(`the Python module's answers: ${ran.stderr}`);
  const expected = JSON.parse(ran.stdout);
  check(shown.every((row, k) => Number(row.rrup) === Number(expected.rrup[k])),
    "the page's Rrup of every site is the Python module's, bit for bit");
  check(shown.every((row, k) => row.cells[4] === Number(expected.rrup[k]).toFixed(3) &&
    row.cells[5] === Number(expected.rjb[k]).toFixed(3) &&
    row.cells[6] === Number(expected.rx[k]).toFixed(3)),
  'the table shows Rrup, Rjb and Rx of the Python module');
  check(expected.tokens_read_back.every(Boolean),
    "each Rrup of the site list reads back to the module's float32 distance");
  check(mapSvg === expected.svg, "the page's map is the Python module's figure, byte for byte");

  // ---- The run of those sites.
  await page.click('#run');
  await page.waitForSelector('body[data-run-state="done"]', { timeout: 60000 });
  const offered = new Map(await page.$$eval('#downloads a[download]', async (links) =>
    Promise.all(links.map(async (a) => [a.getAttribute('download'),
      Array.from(new Uint8Array(await (await fetch(a.href)).arrayBuffer()))]))));
  const native = nativeResults(controlPath);
  check(native.has('GMIMPs_specific_sites_siteclass.dat') && [...native].every(([name, bytes]) =>
    offered.has(name) && Buffer.compare(Buffer.from(offered.get(name)), bytes) === 0),
  "the run writes the native program's files for write_control's control file, byte for byte");

  // ---- A bad rupture, in one line; screenshots at both widths.
  await page.fill('#rupture-dip', '95');
  await page.click('#compute-distances');
  await page.waitForFunction(() => document.getElementById('rupture-note').classList.contains('refused'),
    null, { timeout: 30000 });
  check(await page.textContent('#rupture-note') ===
    'bad rupture: dip = 95 is outside 0 < dip <= 90 (degrees)', 'a bad dip is refused in one line');
  await page.fill('#rupture-dip', '40');
  await page.click('#compute-distances');
  await page.waitForFunction(() => !document.getElementById('rupture-note').classList.contains('refused'),
    null, { timeout: 30000 });
  await page.locator('#rupture').screenshot({ path: `${screenshots}-1400.png` });
  await page.setViewportSize({ width: 390, height: 844 });
  await page.locator('#rupture').screenshot({ path: `${screenshots}-390.png` });
  const fits = await page.evaluate(() => document.documentElement.scrollWidth <= 390 + 1);
  check(fits, 'at 390 px the page does not scroll sideways');
  check(pageErrors.length === 0, `no error on the page${pageErrors.length ? `: ${pageErrors.join('; ')}` : ''}`);
  console.log(`screenshots: ${screenshots}-1400.png, ${screenshots}-390.png`);
} finally {
  await browser.close();
  server.close();
  rmSync(work, { recursive: true });
}
console.log(failures.length === 0 ? 'the rupture panel passed' : `${failures.length} checks failed`);
process.exitCode = failures.length === 0 ? 0 : 1;
