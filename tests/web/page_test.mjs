// The built page in headless Chromium (Debian's /usr/bin/chromium, driven by
// playwright-core; no browser is downloaded, and the page needs no network), served from
// its folder, at a desktop's width (1400 × 1000) and at a phone's (390 × 844). The checks,
// one module each in page_checks/:
//
// - figures: the example's run, every download byte for byte the native programs' files,
//   the figures one at a time (spectra first), text of 11 px and up, the legend out of
//   the plots' way, full size, SVG and PNG;
// - console: long warnings wrap, whole, inside the console;
// - paste: rows from a spreadsheet, decimal commas, header rows, rows that are no site,
//   and failure reports followed by the field or row their line came from;
// - outcome: refused and failed runs said so above everything, partial files marked;
// - scenario: the input files' downloads run natively to the same bytes, the scenario in
//   the address across a reload and in another tab, an uploaded control file;
// - compare: kept runs drawn together by gmimp-plot --compare, and removed;
// - big run: the choice before a run of hundreds of megabytes, progress, Stop;
// - rupture: the rupture panel's distances, site list and map against the native
//   gmimp-scenario and the native build's Python module.
//
// Screenshots of each at both widths go to the screenshot's folder (page-*.png), and the
// example's run at the desktop's width to the screenshot named.
//
// usage: node page_test.mjs <site folder> <native build folder> <example folder> <screenshot.png>
import { readFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import process from 'node:process';
import { chromium } from 'playwright-core';
import { bigRunChecks } from './page_checks/big_run.mjs';
import { compareChecks } from './page_checks/compare.mjs';
import { consoleChecks } from './page_checks/console.mjs';
import { figureChecks } from './page_checks/figures.mjs';
import { outcomeChecks } from './page_checks/outcome.mjs';
import { pasteChecks } from './page_checks/paste.mjs';
import { ruptureChecks } from './page_checks/rupture.mjs';
import { scenarioChecks } from './page_checks/scenario.mjs';
import { serveFolder } from './serve_folder.mjs';

const [site, nativeBuild, example, screenshot] = process.argv.slice(2).map((p) => p && resolve(p));
if (!screenshot) {
  process.stderr.write('usage: node page_test.mjs <site> <native build> <example> <screenshot.png>\n');
  process.exit(2);
}
const failures = [];
const widths = [{ width: 1400, height: 1000 }, { width: 390, height: 844 }];
const checks = [figureChecks, consoleChecks, pasteChecks, outcomeChecks, scenarioChecks, compareChecks, bigRunChecks,
  ruptureChecks];

const server = await serveFolder(site);
const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  // The sandbox needs a user other than root.
  chromiumSandbox: process.getuid() !== 0,
  args: ['--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--disable-default-apps', '--no-first-run', '--disable-domain-reliability',
    '--metrics-recording-only', '--disable-client-side-phishing-detection'],
});

try {
  for (const viewport of widths) {
    const context = await browser.newContext({ viewport, acceptDownloads: true });
    // Nothing may be fetched from anywhere but the page's own folder.
    const foreign = [];
    await context.route('**/*', (route) => {
      const url = route.request().url();
      if (url.startsWith(server.address) || url.startsWith('blob:')) return route.continue();
      foreign.push(url);
      return route.abort();
    });
    const t = {
      context,
      address: server.address,
      viewport,
      nativeBuild,
      exampleControl: readFileSync(join(example, 'input', 'Variables.ctl')),
      exampleTable: readFileSync(join(example, 'input', 'Coefficients_Rrup_Siteclass.txt')),
      units: ['--unit', 'PGA=g', '--unit', 'PGV=cm/s', '--unit', 'SA=g'],
      check: (ok, what) => {
        const line = `${viewport.width} px: ${what}`;
        console.log(`${ok ? 'ok' : 'FAILED'}: ${line}`);
        if (!ok) failures.push(line);
      },
      // A screenshot of the window, scrolled to `selector` first when one is given.
      screenshot: async (page, name, selector = null) => {
        if (selector) await page.$eval(selector, (e) => e.scrollIntoView());
        await page.screenshot({ path: join(dirname(screenshot), `page-${name}-${viewport.width}.png`) });
      },
    };
    for (const run of checks) {
      let page = null;
      try {
        page = await run(t);
      } catch (e) {
        t.check(false, `${run.name} ended early: ${e.message.split('\n')[0]}`);
      }
      if (page && viewport.width === 1400) {
        await page.screenshot({ path: screenshot, fullPage: true });
        console.log(`screenshot: ${screenshot}; Run to figures in ${await page.getAttribute('body', 'data-run-milliseconds')} ms`);
      }
      await page?.close();
    }
    t.check(foreign.length === 0, `nothing fetched from elsewhere${foreign.length ? `: ${foreign.join(' ')}` : ''}`);
    await context.close();
  }
} finally {
  await browser.close();
  server.close();
}
console.log(failures.length === 0 ? 'the page passed' : `${failures.length} checks failed:\n  ${failures.join('\n  ')}`);
process.exitCode = failures.length === 0 ? 0 : 1;
