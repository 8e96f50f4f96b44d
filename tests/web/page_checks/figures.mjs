// The example's run: the console and every download as the native programs write them,
// and the figures one at a time, spectra first, each gmimp-plot's file, drawn with text of
// 11 CSS pixels and up, its legend out of the plots' way where the window is narrow, open
// full size and downloadable as SVG and PNG.
import { nativeRun, sameFiles } from './native.mjs';
import {
  box, linkBytes, openPage, programConsole, resultDownloads, runPage, smallestText,
} from './page_support.mjs';

const smallest = 11;

export async function figureChecks(t) {
  const { page, errors } = await openPage(t.context, t.address);
  const native = nativeRun(t.nativeBuild, { control: t.exampleControl, table: t.exampleTable, plot: t.units });
  await runPage(page);
  t.check(await programConsole(page) === native.console, 'the console shows what the native program prints');
  const offered = await resultDownloads(page);
  t.check(sameFiles(new Map([...offered].filter(([n]) => n.endsWith('.dat'))), native.results),
    `the page offers the ${native.results.size} result files, byte for byte the native program's`);
  t.check(Buffer.compare(offered.get('gmimp_results.csv') ?? Buffer.alloc(0), native.plots.get('gmimp_results.csv')) === 0,
    "the tidy CSV is the native gmimp-plot's, byte for byte");

  // One figure at a time, the response spectra first.
  const shown = () => page.$eval('#figures', (s) => s.dataset.figure);
  const tabs = await page.$$eval('#figures .figure-tabs button', (b) => b.map((e) => e.dataset.set));
  t.check(tabs.join(' ') === 'spectra distance sites' && (await shown()).endsWith('_spectra.svg') &&
    await page.$$eval('#figures .figure-stage svg', (s) => s.length) === 1,
    `one figure at a time, the response spectra first (tabs: ${tabs.join(', ')})`);
  await t.screenshot(page, 'spectra', '#figures');
  const size = await smallestText(page);
  t.check(size >= smallest, `the spectra's text is ${size.toFixed(1)} px and up`);

  // Every figure against distance, chosen by measure: gmimp-plot's file, text of 11 px and up.
  await page.click('#figures .figure-tabs button[data-set="distance"]');
  const measures = await page.$$eval('#figures .figure-choice option', (o) => o.map((e) => e.textContent));
  let same = 0;
  let smallestSeen = Infinity;
  for (let k = 0; k < measures.length; ++k) {
    const name = await shown();
    const [bytes] = (await linkBytes(page, '#figures a.download-svg')).values();
    if (Buffer.compare(bytes, native.plots.get(name) ?? Buffer.alloc(0)) === 0) ++same;
    smallestSeen = Math.min(smallestSeen, await smallestText(page));
    await page.click('#figures button.next');
  }
  const nativeDistance = [...native.plots.keys()].filter((n) => /_\d\d_.*\.svg$/.test(n) && !n.startsWith('specific'));
  t.check(measures[0] === 'PGA' && measures.length === nativeDistance.length && same === measures.length,
    `the ${measures.length} figures against distance, by measure (${measures.slice(0, 3).join(', ')}, …), ` +
    `are the native gmimp-plot's SVG files (${same} the same)`);
  t.check(smallestSeen >= smallest, `the text of the figures against distance is ${smallestSeen.toFixed(1)} px and up`);
  await t.screenshot(page, 'distance', '#figures');

  // Where the window is narrower than the figure, its legend stands below the plots.
  const narrow = await page.$eval('#figures .figure-stage', (s) => s.clientWidth < 920);
  const sideParts = await page.$$eval('#figures .figure-side svg', (s) => s.length);
  if (narrow) {
    const stage = await box(page, '#figures .figure-stage');
    const side = await box(page, '#figures .figure-side svg');
    const legendWidth = await page.$eval('#figures .figure-side svg', (s) => s.viewBox.baseVal.width);
    t.check(sideParts === 1 && side.top >= stage.bottom - 1 && side.right <= t.viewport.width &&
      legendWidth < 300, 'on a narrow window the legend stands below the plots, whole in view, not over the curves');
  } else {
    t.check(sideParts === 0 && await page.$eval('#figures .figure-stage', (s) => s.scrollWidth <= s.clientWidth),
      'on a wide window the whole figure is drawn, with its legend, without panning');
  }

  // The SVG and PNG downloads, and the figure at full size.
  const figureName = await shown();
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#figures button.download-png')]);
  const png = await readDownload(download);
  const width = png.length > 24 ? png.readUInt32BE(16) : 0;
  t.check(download.suggestedFilename() === figureName.replace(/\.svg$/, '.png') &&
    png.subarray(1, 4).toString() === 'PNG' && width === 2 * 920,
    `the PNG download is a PNG image at twice the figure's size (${width} px wide)`);
  const svgLink = await page.$eval('#figures a.download-svg', (a) => a.getAttribute('download'));
  t.check(svgLink === figureName, 'the SVG download is the figure\'s file, named as gmimp-plot names it');
  await page.click('#figures button.full-size');
  const fullSize = await page.$eval('#figure-dialog', (d) => d.open &&
    d.querySelector('.dialog-stage svg').getBoundingClientRect().width >= 920);
  const fullText = await smallestText(page, '#figure-dialog .dialog-stage');
  t.check(fullSize && fullText >= smallest, `the figure opens at full size at least (text ${fullText.toFixed(1)} px and up)`);
  await t.screenshot(page, 'full-size');
  await page.click('#figure-dialog button.close');

  // The specific sites, by measure: the first as the run drew it, another on demand.
  await page.click('#figures .figure-tabs button[data-set="sites"]');
  await page.selectOption('#figures .figure-choice select', { label: 'SA(1s)' });
  await page.waitForFunction(() => document.getElementById('figures').dataset.figure === 'specific_sites_17_SA_1s.svg');
  const sitesMeasure = nativeRun(t.nativeBuild, {
    control: t.exampleControl, table: t.exampleTable, plot: [...t.units, '--measure', '17'],
  });
  const [sitesBytes] = (await linkBytes(page, '#figures a.download-svg')).values();
  t.check(Buffer.compare(sitesBytes, sitesMeasure.plots.get('specific_sites_17_SA_1s.svg') ?? Buffer.alloc(0)) === 0,
    'the specific sites for SA(1s), chosen in the list, are the native gmimp-plot --measure 17 figure');
  const sitesText = await smallestText(page);
  t.check(sitesText >= smallest, `the specific sites' text is ${sitesText.toFixed(1)} px and up`);
  await t.screenshot(page, 'sites', '#figures');
  await page.click('#figures .figure-tabs button[data-set="spectra"]');
  await page.evaluate(() => window.scrollTo(0, 0));
  t.check(errors.length === 0, `no error on the page${errors.length ? `: ${errors.join('; ')}` : ''}`);
  return page;
}

async function readDownload(download) {
  const chunks = [];
  for await (const chunk of await download.createReadStream()) chunks.push(chunk);
  return Buffer.concat(chunks);
}
