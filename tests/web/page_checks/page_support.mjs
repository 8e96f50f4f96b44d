// What the page checks do with the page: open it, run, read downloads and measure what
// it shows.

// A new page of `context` at the page's address with `hash`, ready to run.
export async function openPage(context, address, hash = '#example') {
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(`${address}${hash}`);
  await page.waitForSelector('body[data-ready="true"]', { timeout: 30000 });
  return { page, errors };
}

// Presses Run and waits until the run is over; resolves with the run state ('done', or
// 'not-run' when the page did not run).
export async function runPage(page, { timeout = 120000 } = {}) {
  await page.evaluate(() => {
    document.body.dataset.runState = 'clicked';
  });
  await page.click('#run');
  await page.waitForFunction(() => ['done', 'not-run'].includes(document.body.dataset.runState) ||
    !document.getElementById('size-check').hidden, null, { timeout });
  return page.evaluate(() => (document.getElementById('size-check').hidden
    ? document.body.dataset.runState : 'asked'));
}

export async function waitForRun(page, { timeout = 120000 } = {}) {
  await page.waitForFunction(() => ['done', 'not-run'].includes(document.body.dataset.runState), null, { timeout });
}

// The bytes behind links (a[download] in `selector`), by the name each downloads as.
export async function linkBytes(page, selector) {
  const found = await page.$$eval(selector, async (links) => Promise.all(links.map(async (a) => {
    const bytes = new Uint8Array(await (await fetch(a.href)).arrayBuffer());
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return [a.getAttribute('download'), btoa(text)];
  })));
  return new Map(found.map(([name, base64]) => [name, Buffer.from(base64, 'base64')]));
}

export const resultDownloads = (page) => linkBytes(page, '#downloads a[download]');

export async function resultFiles(page) {
  const offered = await resultDownloads(page);
  return new Map([...offered].filter(([name]) => name.endsWith('.dat')));
}

// The smallest rendered size in CSS pixels of the text (text and tspan elements) of the
// figure shown, its side part and the full-size view: the element's font size times the
// scale its figure is drawn at; Infinity when there is none.
export async function smallestText(page, scope = '#figures .figure-stage, #figures .figure-side') {
  return page.$$eval(`${scope.split(',').map((s) => `${s} text, ${s} tspan`).join(',')}`, (texts) => {
    const sizes = texts.filter((t) => t.getBoundingClientRect().width > 0).map((t) => {
      const m = t.getScreenCTM();
      return parseFloat(getComputedStyle(t).fontSize) * Math.hypot(m.a, m.b);
    });
    return sizes.length === 0 ? Infinity : Math.min(...sizes);
  });
}

// The console's text without the page's own notes; with `stream` 1 only standard output.
export function programConsole(page, stream = 0) {
  return page.$eval('#console', (pre, only) => [...pre.childNodes]
    .filter((n) => !(n.classList && n.classList.contains('page-note')))
    .filter((n) => only !== 1 || !(n.classList && n.classList.contains('stderr')))
    .map((n) => n.textContent).join(''), stream);
}

// Calls `fn` of a page module with `args` in the page (the module as the page loads it).
export function callModule(page, module, fn, ...args) {
  return page.evaluate(async ({ module, fn, args }) => (await import(`./${module}`))[fn](...args),
    { module, fn, args });
}

// Boxes of elements, { left, top, right, bottom } in CSS pixels of the page.
export function box(page, selector) {
  return page.$eval(selector, (e) => {
    const r = e.getBoundingClientRect();
    return { left: r.left + scrollX, top: r.top + scrollY, right: r.right + scrollX, bottom: r.bottom + scrollY,
      width: r.width, height: r.height };
  });
}
