// The scenario in the page's address, after the #, so that it can be bookmarked and sent
// and survives a reload: every value of the form, the units and the CSV choice, and which
// table it was run with (the example's, or one of the user's own, which an address cannot
// hold). Nothing of it goes to a server: browsers do not send what follows the #.
//
//   #Mw=7.0&event=M&fault=SS&classes=I+II+III&Rrup_min=1.0&Rrup_max=200.0&No.dis1=60
//   &specific_sites=1&site=7.0+SS+M+II+12.0&site=...&units=g+cm%2Fs+g&csv=1&table=example
//
// A value of several parts has them joined by blanks, so that any text, an empty one too,
// comes back as it was.
import { siteColumns } from './site_paste.js';

// Longer addresses are refused by some mail and chat programs; a site list that makes the
// address longer is left out of it.
export const longestAddress = 60000;

// Blanks and percent signs inside a part are escaped (%20, %25), so that blanks join parts.
const joined = (parts) => parts.map((p) => (p ?? '').replace(/[% ]/g, (c) => (c === '%' ? '%25' : '%20')))
  .join(' ');
const parted = (text, count) => {
  const parts = text.split(' ').map((p) => p.replace(/%(20|25)/g, (_, c) => (c === '20' ? ' ' : '%')));
  while (parts.length < count) parts.push('');
  return parts.slice(0, count);
};

// The text after the # for `scenario`: { values, units: { PGA, PGV, SA }, csv, table:
// 'example' | 'own' }; `sitesLeftOut` tells whether the site list was too long for it.
export function scenarioHash({ values, units, csv, table }) {
  const params = new URLSearchParams();
  params.set('Mw', values.Mw);
  params.set('event', values.event);
  params.set('fault', values.fault);
  params.set('classes', joined(values.classes));
  params.set('Rrup_min', values.RrupMin);
  params.set('Rrup_max', values.RrupMax);
  params.set('No.dis1', values.count);
  params.set('specific_sites', values.specificSites ? '1' : '0');
  params.set('units', joined([units.PGA, units.PGV, units.SA]));
  params.set('csv', csv ? '1' : '0');
  params.set('table', table);
  const withoutSites = params.toString();
  for (const site of values.sites) params.append('site', joined(siteColumns.map((c) => site[c])));
  const whole = params.toString();
  if (whole.length <= longestAddress) return { hash: whole, sitesLeftOut: false };
  return { hash: `${withoutSites}&sites=left-out`, sitesLeftOut: true };
}

// The scenario of an address's text after the #, or null when it holds none (such as
// "example"). Missing values come back empty.
export function scenarioOfHash(hash) {
  const params = new URLSearchParams(hash.replace(/^#/, ''));
  if (!params.has('Mw')) return null;
  const text = (name) => params.get(name) ?? '';
  const [PGA, PGV, SA] = parted(text('units'), 3);
  const values = {
    Mw: text('Mw'),
    event: text('event'),
    fault: text('fault'),
    classes: parted(text('classes'), 3),
    RrupMin: text('Rrup_min'),
    RrupMax: text('Rrup_max'),
    count: text('No.dis1'),
    specificSites: text('specific_sites') === '1',
    sites: params.getAll('site').map((site) => {
      const parts = parted(site, 5);
      return Object.fromEntries(siteColumns.map((c, k) => [c, parts[k]]));
    }),
  };
  return {
    values,
    units: { PGA, PGV, SA },
    csv: text('csv') !== '0',
    table: text('table') === 'own' ? 'own' : 'example',
    sitesLeftOut: text('sites') === 'left-out',
  };
}
