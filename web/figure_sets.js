// gmimp-plot's figures sorted into the viewer's sets by their file names, each labelled
// by what it shows (its measure, site class or scenario), in gmimp-plot's order:
//   <scenario>_spectra.svg                  the response spectra
//   <scenario>_NN_<label>.svg               one measure against distance
//   specific_sites_NN_<label>.svg           the specific sites, one measure
//   compare_<class>_trellis.svg, magnitude_scaling_<event>-<fault>.svg,
//   compare_<class>_NN_<label>.svg          the kept runs compared

// The text of a figure's <title>.
export function figureTitle(bytes) {
  const head = new TextDecoder().decode(bytes.subarray(0, 2000));
  const found = /<title>([^<]*)<\/title>/.exec(head);
  if (!found) return '';
  const entities = { '&amp;': '&', '&lt;': '<', '&gt;': '>', '&quot;': '"', '&apos;': "'" };
  return found[1].replace(/&(amp|lt|gt|quot|apos);/g, (e) => entities[e]);
}

const before = (text, word) => (text.includes(word) ? text.slice(0, text.indexOf(word)) : text);
const scenarioOf = (name) => name.replace(/_(spectra|\d\d_.*)\.svg$/, '');

// { spectra: [...], distance: [...], sites: [...] } of a run's figures ({ name, bytes }),
// each with its label; several scenarios (older runs) name theirs.
export function runFigureItems(figures) {
  const several = new Set(figures.filter((f) => !f.name.startsWith('specific_sites_'))
    .map((f) => scenarioOf(f.name))).size > 1;
  const sorted = { spectra: [], distance: [], sites: [] };
  for (const figure of figures) {
    const title = figureTitle(figure.bytes);
    const scenario = scenarioOf(figure.name);
    if (figure.name.startsWith('specific_sites_')) {
      sorted.sites.push({ ...figure, label: before(title, ' at the specific sites') || figure.name });
    } else if (figure.name.endsWith('_spectra.svg')) {
      sorted.spectra.push({ ...figure, label: several ? `Response spectra, ${scenario}` : 'Response spectra' });
    } else {
      const measure = before(title, ' against ') || figure.name;
      sorted.distance.push({ ...figure, label: several ? `${measure}, ${scenario}` : measure });
    }
  }
  return sorted;
}

// Site classes in the model's order, then any other.
const classRank = (name) => {
  const found = /^compare_(.+?)_/.exec(name);
  const rank = ['I', 'II', 'III'].indexOf(found?.[1]);
  return rank < 0 ? 3 : rank;
};

// The comparison's figures ({ name, bytes, csv }): each site class's trellis and the
// magnitude scaling first, then every measure of each site class.
export function compareItems(unsorted) {
  const figures = [...unsorted].sort((a, b) => classRank(a.name) - classRank(b.name));
  const first = [];
  const rest = [];
  for (const figure of figures) {
    const trellis = /^compare_(.+)_trellis\.svg$/.exec(figure.name);
    const measure = /^compare_(.+?)_\d\d_/.exec(figure.name);
    if (trellis) {
      first.push({ ...figure, label: `Trellis, site class ${trellis[1]}` });
    } else if (figure.name.startsWith('magnitude_scaling_')) {
      const kind = figure.name.replace(/^magnitude_scaling_|\.svg$/g, '');
      first.push({ ...figure, label: `Magnitude scaling, ${kind}` });
    } else {
      const label = before(figureTitle(figure.bytes), ' against ') || figure.name;
      rest.push({ ...figure, label: measure ? `${label}, site class ${measure[1]}` : label });
    }
  }
  return [...first, ...rest];
}
