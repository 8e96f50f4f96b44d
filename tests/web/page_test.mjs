// The built page in headless Chromium (Debian's /usr/bin/chromium, driven by
// playwright-core; no browser is downloaded, and the page needs no network): served from
// its folder, it runs #example and must offer every result file for download byte for
// byte as the native program writes it, with the tidy CSV and the figures as the native
// gmimp-plot writes them; values changed in the form must run as the control file the
// form writes runs natively; a control file with an unknown code, uploaded, must show
// the program's message. A screenshot of the example goes to the given file.
//
// usage: node page_test.mjs <site folder> <native build folder> <example folder> <screenshot.png>
import { spawnSync } from 'node:child_process';
import { cpSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import process from 'node:process';
import { chromium } from 'playwright-core';
import { serveFolder } from './serve_folder.mjs';

const [site, nativeBuild, example, screenshot] = process.argv.slice(2).map((p) => p && resolve(p));
if (!screenshot) {
  process.stderr.write('usage: node page_test.mjs <site> <native build> <example> <screenshot.png>\n');
  process.exit(2);
}
const failures = [];
const check = (ok, what) => {
  console.log(`${ok ? 'ok' : 'FAILED'}: ${what}`);
  if (!ok) failures.push(what);
};

// ---- What the native programs write for the example.

const nativeRun = mkdtempSync(join(tmpdir(), 'gmimp-page-'));
cpSync(join(example, 'input'), join(nativeRun, 'input'), { recursive: true });
const gmimp = spawnSync(join(nativeBuild, 'gmimp'), [], { cwd: nativeRun, input: '\n' });
if (gmimp.status !== 0) throw new Error(`the native gmimp ended with ${gmimp.status}`);

// The native program's result files for a control file's text, with the example's table.
function nativeResults(controlText) {
  const dir = mkdtempSync(join(tmpdir(), 'gmimp-page-'));
  cpSync(join(example, 'input'), join(dir, 'input'), { recursive: true });
  writeFileSync(join(dir, 'input', 'Variables.ctl'), controlText, 'latin1');
  spawnSync(join(nativeBuild, 'gmimp'), [], { cwd: dir, input: '\n' });
  const found = new Map(readdirSync(join(dir, 'output'))
    .map((name) => [name, readFileSync(join(dir, 'output', name))]));
  rmSync(dir, { recursive: true });
  return found;
}
const units = ['--unit', 'PGA=g', '--unit', 'PGV=cm/s', '--unit', 'SA=g'];
const plot = spawnSync(join(nativeBuild, 'gmimp-plot'),
  ['output', '--out', 'plots', '--csv', '--quiet', ...units], { cwd: nativeRun });
const nativeFiles = new Map(readdirSync(join(nativeRun, 'output'), { withFileTypes: true })
  .filter((e) => e.isFile()).map((e) => [e.name, readFileSync(join(nativeRun, 'output', e.name))]));
const nativePlots = plot.status === 0 ? new Map(readdirSync(join(nativeRun, 'plots'))
  .filter((name) => name.endsWith('.svg') || name.endsWith('.csv'))
  .map((name) => [name, readFileSync(join(nativeRun, 'plots', name))])) : new Map();
const nativeConsole = new TextDecoder('gbk').decode(gmimp.stdout).replaceAll('\r\n', '\n');

// ---- The page, served from its folder.

const server = await serveFolder(site);
const { address } = server;

const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  // The sandbox needs a user other than root.
  chromiumSandbox: process.getuid() !== 0,
  args: ['--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--disable-default-apps', '--no-first-run', '--disable-domain-reliability',
    '--metrics-recording-only', '--disable-client-side-phishing-detection'],
});
const page = await browser.newPage({ viewport: { width: 1440, height: 900 } });
const pageErrors = [];
page.on('pageerror', (e) => pageErrors.push(e.message));
// Nothing may be fetched from anywhere but the page's own folder.
const foreign = [];
await page.route('**/*', (route) => {
  if (route.request().url().startsWith(address) || route.request().url().startsWith('blob:')) {
    return route.continue();
  }
  foreign.push(route.request().url());
  return route.abort();
});

async function runPage() {
  await page.click('#run');
  await page.waitForSelector('body[data-run-state="done"]', { timeout: 60000 });
}

// The bytes behind every download link, by the name it downloads as.
async function downloads() {
  const found = await page.$$eval('a[download]', async (links) => Promise.all(links.map(async (a) => {
    const bytes = new Uint8Array(await (await fetch(a.href)).arrayBuffer());
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) {
      text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    }
    return [a.getAttribute('download'), btoa(text)];
  })));
  return new Map(found.map(([name, base64]) => [name, Buffer.from(base64, 'base64')]));
}

try {
  await page.goto(`${address}#example`);
  await page.waitForSelector('body[data-ready="true"]', { timeout: 30000 });
  await runPage();
  const consoleText = await page.textContent('#console');
  check(consoleText === nativeConsole, 'the console shows what the native program prints');

  const offered = await downloads();
  for (const [name, bytes] of nativeFiles) {
    check(offered.has(name) && Buffer.compare(offered.get(name), bytes) === 0,
      `the download ${name} is the native program's file, byte for byte`);
  }
  check([...offered.keys()].filter((n) => n.endsWith('.dat')).length === nativeFiles.size,
    `the page offers the ${nativeFiles.size} result files and no other`);
  const csv = nativePlots.get('gmimp_results.csv');
  check(csv !== undefined && offered.has('gmimp_results.csv') &&
    Buffer.compare(offered.get('gmimp_results.csv'), csv) === 0,
    "the tidy CSV is the native gmimp-plot's, byte for byte");

  // Each figure drawn on the page (an SVG of its own with its curves), and linked to its file.
  const figures = await page.$$eval('#figures figure', (shown) => shown.map((f) => ({
    name: f.dataset.name,
    drawn: f.querySelector('svg path') !== null && f.querySelector('svg').getBoundingClientRect().width > 100,
    href: f.querySelector('a').href,
  })));
  const nativeFigures = [...nativePlots.keys()].filter((n) => n.endsWith('.svg'));
  check(figures.length === nativeFigures.length && figures.every((f) => f.drawn),
    `the page draws the ${nativeFigures.length} figures of the native gmimp-plot`);
  const ownReferences = await page.$$eval('#figures figure', (shown) => shown.every((f) =>
    [...f.querySelectorAll('[clip-path], [fill^="url("]')].every((e) => {
      const value = e.getAttribute('clip-path') ?? e.getAttribute('fill');
      return f.contains(document.getElementById(value.slice(5, -1)));
    })));
  check(ownReferences, "every figure's clip paths and patterns are its own, on a page of many");
  const figureBytes = await page.$$eval('#figures figure', async (shown) => Promise.all(
    shown.map(async (f) => [f.dataset.name, await (await fetch(f.querySelector('a').href)).text()])));
  check(figureBytes.every(([name, text]) => nativePlots.get(name)?.toString() === text),
    "every figure is the native gmimp-plot's SVG, byte for byte");
  await page.evaluate(() => window.scrollTo(0, 0));
  await page.screenshot({ path: screenshot });
  console.log(`screenshot: ${screenshot}; Run to figures in ${
    await page.getAttribute('body', 'data-run-milliseconds')} ms`);

  // Values changed in the form: the run takes the control file the form writes.
  await page.fill('input[name="Mw"]', '6.8');
  await page.fill('input[name="count"]', '25');
  await page.fill('input[name="class2"]', 'I');
  await page.click('#sites tbody tr:nth-child(6) button');
  await runPage();
  // The page's module as text: a .js file outside a package of "type": "module" is not
  // taken as a module by Node before 20.19.
  const { controlFileText, readControlFile } = await import(
    `data:text/javascript;base64,${readFileSync(join(site, 'control_file.js')).toString('base64')}`);
  const edited = readControlFile(readFileSync(join(example, 'input', 'Variables.ctl'), 'latin1')).values;
  Object.assign(edited, { Mw: '6.8', count: '25', classes: ['I', 'I', 'III'] });
  edited.sites = edited.sites.slice(0, 5);
  const expected = nativeResults(controlFileText(edited));
  const editedOffered = await downloads();
  check(expected.has('GMIMPs_6.8-M-SS-I.dat') &&
    [...expected].every(([name, bytes]) => editedOffered.has(name) &&
      Buffer.compare(editedOffered.get(name), bytes) === 0) &&
    [...editedOffered.keys()].filter((n) => n.endsWith('.dat')).length === expected.size,
    'values changed in the form give the native results of the control file the form writes');

  // A control file of the user's, with a fault type that the model does not know.
  const control = readFileSync(join(example, 'input', 'Variables.ctl'), 'latin1')
    .replace(/^SS(\r?)$/m, 'XX$1');
  await page.setInputFiles('#control-file', {
    name: 'Variables.ctl', mimeType: 'text/plain', buffer: Buffer.from(control, 'latin1'),
  });
  const filled = await page.waitForFunction(
    () => document.querySelector('input[name="fault"]').value === 'XX', null, { timeout: 10000 })
    .then(() => true, () => false);
  check(filled, 'the uploaded file fills the form');
  await runPage();
  const refused = await page.textContent('#console');
  check(refused.includes('\n Type of fault Error\n') &&
    refused.endsWith('Pause - Enter command<CR> or <CR> to continue.\n'),
    'the uploaded control file shows the program\'s message "Type of fault Error" and the pause');
  check(pageErrors.length === 0, `no error on the page${pageErrors.length ? `: ${pageErrors.join('; ')}` : ''}`);
  check(foreign.length === 0, `nothing fetched from elsewhere${foreign.length ? `: ${foreign.join(' ')}` : ''}`);
} finally {
  await browser.close();
  server.close();
  rmSync(nativeRun, { recursive: true });
}
console.log(failures.length === 0 ? 'the page passed' : `${failures.length} checks failed`);
process.exitCode = failures.length === 0 ? 0 : 1;
