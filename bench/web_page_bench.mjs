// The page's time from Run to its figure drawn, in headless Chromium (Debian's
// /usr/bin/chromium, playwright-core from the web suite's npm folder), for the example's
// scenario in distance-grid mode with 1,000 and 10,000 distances. The page itself
// measures it (from the click to the frame after the first figure is shown; it shows one
// at a time); the first run of a page, which also compiles the two modules, is reported
// apart.
//
// usage: node web_page_bench.mjs <site folder> <folder holding node_modules> [runs]
import { createRequire } from 'node:module';
import { resolve } from 'node:path';
import process from 'node:process';
import { serveFolder } from '../tests/web/serve_folder.mjs';

const [site, driverFolder, runsText = '3'] = process.argv.slice(2);
if (!driverFolder) {
  process.stderr.write('usage: node web_page_bench.mjs <site folder> <folder holding node_modules> [runs]\n');
  process.exit(2);
}
const runs = Number(runsText);
const { chromium } = createRequire(resolve(driverFolder, 'package.json'))('playwright-core');

const server = await serveFolder(site);
const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  chromiumSandbox: process.getuid() !== 0,
  args: ['--disable-background-networking', '--disable-component-update', '--no-first-run'],
});

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

try {
  console.log(`the page, Run to the figure drawn (${runs} runs, median; the first run of the page apart):`);
  for (const distances of [1000, 10000]) {
    const page = await browser.newPage({ viewport: { width: 1440, height: 900 } });
    await page.goto(server.address);
    await page.waitForSelector('body[data-ready="true"]');
    await page.fill('input[name="count"]', String(distances));
    await page.uncheck('input[name="specificSites"]');
    const times = [];
    let figures = 0;
    for (let k = 0; k <= runs; ++k) {
      await page.evaluate(() => { document.body.dataset.runState = ''; });
      await page.click('#run');
      await page.waitForSelector('body[data-run-state="done"]', { timeout: 120000 });
      times.push(Number(await page.getAttribute('body', 'data-run-milliseconds')));
      figures = await page.$eval('#plot-note', (note) => Number.parseInt(note.textContent, 10));
    }
    const [first, ...rest] = times;
    console.log(`  ${String(distances).padStart(6)} distances: ${(median(rest) / 1000).toFixed(3)} s ` +
      `(first run ${(first / 1000).toFixed(3)} s; ${figures} figures)` +
      (distances === 10000 ? '   goal: under 0.5 s' : ''));
    await page.close();
  }
} finally {
  await browser.close();
  server.close();
}
