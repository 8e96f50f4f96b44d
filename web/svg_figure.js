// gmimp-plot's SVG figures on the page: as elements of the page (checked first), their
// size, the part of a figure right of its plots (the legend, a table of sites) and a PNG
// image of a figure.

// A figure as SVG elements of the page, which the browser draws in a fraction of the
// time it takes to decode the same file as an image; only for a drawing of the elements
// gmimp-plot writes, with no handler and no reference outside itself, else null.
const drawingElements = new Set(['svg', 'g', 'path', 'line', 'polyline', 'polygon', 'rect',
  'circle', 'ellipse', 'text', 'tspan', 'title', 'desc', 'defs', 'clipPath', 'pattern',
  'marker', 'linearGradient', 'stop']);
const referenceOutside = /url\(\s*['"]?(?!#)|^\s*javascript:/i;

// `prefix` makes the figure's ids its own: several drawings of figures may share the
// page, and a reference such as url(#plot-area) must find the element of its own drawing.
export function inlineFigure(bytes, prefix) {
  // Parsed into an inert template, where nothing runs or loads; checked before it is shown.
  const template = document.createElement('template');
  template.innerHTML = new TextDecoder().decode(bytes).replace(/^<\?xml[^>]*>\s*/, '');
  const svg = template.content.firstElementChild;
  if (svg === null || svg.localName !== 'svg' || template.content.childElementCount !== 1) return null;
  const elements = [svg, ...svg.querySelectorAll('*')];
  for (const element of elements) {
    if (!drawingElements.has(element.localName)) return null;
    for (const { name, value } of element.attributes) {
      if (name.startsWith('on') || (name.endsWith('href') && !value.startsWith('#'))) return null;
      if (name !== 'd' && name !== 'points' && referenceOutside.test(value)) return null;
    }
  }
  const ids = new Set(elements.filter((e) => e.id).map((e) => e.id));
  const own = (id) => (ids.has(id) ? `${prefix}-${id}` : id);
  for (const element of elements) {
    if (element.id) element.id = own(element.id);
    for (const attribute of element.attributes) {
      if (attribute.name.endsWith('href')) {
        attribute.value = `#${own(attribute.value.slice(1))}`;
      } else if (attribute.name !== 'd' && attribute.value.includes('url(#')) {
        attribute.value = attribute.value.replace(/url\(#([^)]+)\)/g, (_, id) => `url(#${own(id)})`);
      }
    }
  }
  if (!svg.hasAttribute('viewBox')) {
    svg.setAttribute('viewBox', `0 0 ${svg.getAttribute('width')} ${svg.getAttribute('height')}`);
  }
  svg.removeAttribute('width');
  svg.removeAttribute('height');
  return svg;
}

// The size of a figure's file in its own units (CSS pixels at its own size).
export function figureSize(bytes) {
  const head = new TextDecoder().decode(bytes.subarray(0, 600));
  const number = (name) => Number(new RegExp(`<svg[^>]*\\s${name}="([0-9.]+)`).exec(head)?.[1] ?? 0);
  return { width: number('width'), height: number('height') };
}

// The part of a drawn figure right of its rightmost plot frame: its legend, or the table
// of the specific sites. Returns { plot, side } as boxes { x, y, width, height } in the
// figure's units, or null when nothing stands there. The figure must be on the screen.
export function figureParts(svg) {
  const view = svg.viewBox.baseVal;
  const screen = svg.getBoundingClientRect();
  const scale = screen.width / view.width;
  const box = (element) => {
    const r = element.getBoundingClientRect();
    return { left: (r.left - screen.left) / scale, top: (r.top - screen.top) / scale,
      right: (r.right - screen.left) / scale, bottom: (r.bottom - screen.top) / scale };
  };
  const frames = [...svg.querySelectorAll(':scope > rect[fill="none"][stroke]')];
  if (frames.length === 0) return null;
  const frameRight = Math.max(...frames.map((r) => box(r).right));
  const drawn = [...svg.children].filter((e) => !['defs', 'title', 'desc'].includes(e.localName) &&
    e.getAttribute('width') !== '100%');
  const plot = [];
  const side = [];
  for (const element of drawn) {
    const b = box(element);
    if (b.right <= b.left) continue;
    (b.left >= frameRight + 1 ? side : plot).push(b);
  }
  if (side.length === 0) return null;
  // Whole units, so that a part drawn at its own size is drawn at a scale of exactly 1.
  const union = (boxes, margin) => {
    const left = Math.max(0, Math.floor(Math.min(...boxes.map((b) => b.left)) - margin));
    const top = Math.max(0, Math.floor(Math.min(...boxes.map((b) => b.top)) - margin));
    const right = Math.min(view.width, Math.ceil(Math.max(...boxes.map((b) => b.right)) + margin));
    const bottom = Math.min(view.height, Math.ceil(Math.max(...boxes.map((b) => b.bottom)) + margin));
    return { x: left, y: top, width: right - left, height: bottom - top };
  };
  const plotBox = union(plot, 8);
  return { plot: { ...plotBox, x: 0, width: plotBox.x + plotBox.width }, side: union(side, 8) };
}

// A PNG image of the figure, `scale` times its own size, on white.
export async function pngOfFigure(bytes, scale = 2) {
  const { width, height } = figureSize(bytes);
  const url = URL.createObjectURL(new Blob([bytes], { type: 'image/svg+xml' }));
  try {
    const image = new Image();
    image.src = url;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = Math.round(width * scale);
    canvas.height = Math.round(height * scale);
    const context = canvas.getContext('2d');
    context.fillStyle = '#FFFFFF';
    context.fillRect(0, 0, canvas.width, canvas.height);
    context.drawImage(image, 0, 0, canvas.width, canvas.height);
    return await new Promise((resolve, reject) => {
      canvas.toBlob((blob) => (blob ? resolve(blob) : reject(new Error('no PNG'))), 'image/png');
    });
  } finally {
    URL.revokeObjectURL(url);
  }
}
