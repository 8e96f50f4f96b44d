// The figures, one large at a time: a tab for each set of figures (the response spectra,
// the figures against distance, the specific sites, the kept runs compared), a list of
// the set's figures by measure, and the figure itself, which opens full size and
// downloads as SVG (the file as gmimp-plot wrote it), as PNG and, where gmimp-plot wrote
// one, as the CSV of its numbers.
//
// A figure is drawn at its own size or larger, never smaller, so that its text keeps at
// least its own size (11 px and up): where the window is narrower than the figure, its
// plots pan sideways and its legend (or table of sites) stands below them, always in view.
import { figureParts, figureSize, inlineFigure, pngOfFigure } from './svg_figure.js';

const setOrder = ['spectra', 'distance', 'sites', 'compare'];
const largest = 1.5;  // the largest scale a figure is drawn at

// A set: { title, items: [{ label, name, bytes, csv } or { label, load: async () =>
// ({ name, bytes, csv }) }], note: text shown above the figure, mark: text of a warning
// shown over its figures (or null), empty: what is shown when it has no item }.
export function newFigureViewer(section) {
  const tabs = section.querySelector('.figure-tabs');
  const choice = section.querySelector('.figure-choice select');
  const stage = section.querySelector('.figure-stage');
  const side = section.querySelector('.figure-side');
  const note = section.querySelector('.figure-note');
  const mark = section.querySelector('.figure-mark');
  const panNote = section.querySelector('.pan-note');
  const svgLink = section.querySelector('a.download-svg');
  const csvLink = section.querySelector('a.download-csv');
  const dialog = document.getElementById('figure-dialog');
  const sets = new Map();
  const chosen = new Map();  // the label chosen in each set
  let current = null;        // the key of the set shown
  let urls = [];
  let drawing = 0;           // counts the drawings, so that a late one gives way
  let shownFigure = null;

  const url = (bytes, type) => {
    const made = URL.createObjectURL(new Blob([bytes], { type }));
    urls.push(made);
    return made;
  };

  // Sets (or with null removes) the set `key`; shows it when none is shown or `show`.
  function setFigures(key, set, { show = false } = {}) {
    if (set === null) sets.delete(key);
    else sets.set(key, set);
    if (!sets.has(current) || show) current = sets.has(key) ? key : firstSet();
    render();
  }

  const firstSet = () => setOrder.find((k) => sets.has(k) && sets.get(k).items.length > 0) ??
    setOrder.find((k) => sets.has(k)) ?? null;

  function render() {
    tabs.replaceChildren();
    for (const key of setOrder.filter((k) => sets.has(k))) {
      const tab = document.createElement('button');
      tab.type = 'button';
      tab.role = 'tab';
      tab.dataset.set = key;
      tab.setAttribute('aria-selected', String(key === current));
      const { title, items } = sets.get(key);
      tab.textContent = items.length > 1 ? `${title} (${items.length})` : title;
      tab.addEventListener('click', () => {
        current = key;
        render();
      });
      tabs.append(tab);
    }
    const set = sets.get(current);
    choice.replaceChildren(...(set?.items ?? []).map((item, k) => new Option(item.label, String(k))));
    const index = Math.max(0, set?.items.findIndex((item) => item.label === chosen.get(current)) ?? 0);
    choice.value = String(index);
    section.querySelector('.figure-choice').hidden = !set || set.items.length === 0;
    note.textContent = set?.note ?? '';
    mark.hidden = !set?.mark;
    mark.textContent = set?.mark ?? '';
    draw(set?.items[index] ?? null, set);
  }

  function choose(step) {
    const set = sets.get(current);
    if (!set || set.items.length === 0) return;
    const k = (Number(choice.value) + step + set.items.length) % set.items.length;
    chosen.set(current, set.items[k].label);
    render();
  }

  async function draw(item, set) {
    const serial = ++drawing;
    for (const made of urls) URL.revokeObjectURL(made);
    urls = [];
    stage.replaceChildren();
    side.replaceChildren();
    panNote.hidden = true;
    stage.classList.toggle('partial', Boolean(set?.mark));
    shownFigure = null;
    if (item === null) {
      stage.textContent = set?.empty ?? '';
      section.dataset.figure = '';
      return;
    }
    stage.textContent = 'Drawing…';
    let figure;
    try {
      figure = item.bytes ? item : Object.assign(item, await item.load());
    } catch (e) {
      if (serial === drawing) stage.textContent = `The figure could not be drawn: ${e.message}`;
      return;
    }
    if (serial !== drawing) return;
    shownFigure = figure;
    section.dataset.figure = figure.name;
    svgLink.href = url(figure.bytes, 'image/svg+xml');
    svgLink.download = figure.name;
    csvLink.hidden = !figure.csv;
    if (figure.csv) {
      csvLink.href = url(figure.csv, 'text/csv');
      csvLink.download = figure.name.replace(/\.svg$/, '.csv');
    }
    stage.replaceChildren();
    placeFigure(figure, stage, side, `figure${serial}`);
    const pans = stage.scrollWidth > stage.clientWidth + 1;
    panNote.hidden = !pans;
    stage.classList.toggle('pans', pans);
  }

  // The figure in `box` at the scale of the rule above; the side part into `sideBox` when
  // the figure is wider than the box (no side box: the whole figure, panning).
  function placeFigure(figure, box, sideBox, prefix) {
    const size = figureSize(figure.bytes);
    const svg = inlineFigure(figure.bytes, prefix);
    if (svg === null) {
      const image = document.createElement('img');
      image.src = url(figure.bytes, 'image/svg+xml');
      image.alt = figure.name;
      box.append(image);
      sizeTo(image, size, 1);
      return;
    }
    box.append(svg);
    const room = box.clientWidth;
    const roomHigh = Math.max(200, window.innerHeight - 140);
    if (room >= size.width || sideBox === null) {
      sizeTo(svg, size, Math.max(1, Math.min(room / size.width, roomHigh / size.height, largest)));
      return;
    }
    sizeTo(svg, size, 1);
    const parts = figureParts(svg);
    if (parts === null) return;
    showPart(svg, parts.plot);
    const legend = inlineFigure(figure.bytes, `${prefix}-side`);
    sideBox.append(legend);
    showPart(legend, parts.side);
  }

  function sizeTo(element, { width, height }, scale) {
    element.style.width = `${width * scale}px`;
    element.style.height = `${height * scale}px`;
    element.dataset.scale = String(scale);
  }

  function showPart(svg, part) {
    svg.setAttribute('viewBox', `${part.x} ${part.y} ${part.width} ${part.height}`);
    sizeTo(svg, part, 1);
  }

  function openFullSize() {
    if (!shownFigure) return;
    const box = dialog.querySelector('.dialog-stage');
    box.replaceChildren();
    dialog.querySelector('.dialog-title').textContent = shownFigure.name;
    dialog.showModal();
    const size = figureSize(shownFigure.bytes);
    let drawn = inlineFigure(shownFigure.bytes, 'full');
    if (drawn === null) {
      drawn = document.createElement('img');
      drawn.src = url(shownFigure.bytes, 'image/svg+xml');
      drawn.alt = shownFigure.name;
    }
    box.append(drawn);
    sizeTo(drawn, size, Math.max(1, Math.min(box.clientWidth / size.width, box.clientHeight / size.height)));
  }

  async function downloadPng() {
    if (!shownFigure) return;
    const png = await pngOfFigure(shownFigure.bytes);
    const link = document.createElement('a');
    link.href = url(png, 'image/png');
    link.download = shownFigure.name.replace(/\.svg$/, '.png');
    link.click();
  }

  choice.addEventListener('change', () => {
    chosen.set(current, sets.get(current).items[Number(choice.value)].label);
    render();
  });
  section.querySelector('button.previous').addEventListener('click', () => choose(-1));
  section.querySelector('button.next').addEventListener('click', () => choose(1));
  section.querySelector('button.full-size').addEventListener('click', openFullSize);
  section.querySelector('button.download-png').addEventListener('click', downloadPng);
  dialog.querySelector('button.close').addEventListener('click', () => dialog.close());
  section.addEventListener('keydown', (event) => {
    if (event.target.closest('select') || !['ArrowLeft', 'ArrowRight'].includes(event.key)) return;
    choose(event.key === 'ArrowLeft' ? -1 : 1);
  });
  // Drawn again for a new width only: a phone's window also changes its height as its
  // address bar comes and goes, and the figure should not jump back then.
  let resized = null;
  let drawnWidth = window.innerWidth;
  window.addEventListener('resize', () => {
    clearTimeout(resized);
    resized = setTimeout(() => {
      if (window.innerWidth === drawnWidth) return;
      drawnWidth = window.innerWidth;
      render();
    }, 150);
  });

  return { setFigures, shown: () => shownFigure, drawn: () => drawing };
}
