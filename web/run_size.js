// How much a run will write, before it runs: the page holds every file in memory, so a
// run of hundreds of megabytes is offered a choice first.

// A distance-grid line: 70 fields of 15 characters and CR LF; the header line too.
const gridLineBytes = 70 * 15 + 2;
// A specific-sites line: magnitude, fault type, site class and distance (6 + 1 + 6 + 10 +
// 12 characters), 69 fields of 15 and CR LF.
const siteLineBytes = 35 + 69 * 15 + 2;
// A row of the tidy CSV: one measure of one result line, about 115 bytes (the example's
// CSV: 489 kB for 4,278 rows).
const csvRowBytes = 115;
const measures = 23;

// The run's files offered a choice before they are written.
export const largeRunBytes = 200e6;

// { grid, sites, csv } bytes of a run of `count` distances and `siteCount` sites (0 in
// distance-grid mode), `csv` (boolean) whether the CSV is made; null when `count` is no
// whole number of at least 2.
export function runBytes({ count, siteCount, csv }) {
  const distances = Math.trunc(Number(count));
  if (!Number.isFinite(distances) || distances < 2) return null;
  const grid = 3 * gridLineBytes * (distances + 1);
  const sites = siteCount > 0 ? siteLineBytes * (siteCount + 1) : 0;
  const rows = measures * (3 * distances + siteCount);
  return { grid, sites, csv: csv ? csvRowBytes * rows : 0 };
}

export function totalBytes(size) {
  return size.grid + size.sites + size.csv;
}

// The largest No.dis1 (at least 2) whose run, with or without the CSV, stays within
// `limit` bytes; null when even 2 distances do not.
export function countWithin(limit, { siteCount, csv }) {
  const fixed = totalBytes(runBytes({ count: 2, siteCount, csv }));
  const perDistance = 3 * gridLineBytes + (csv ? 3 * measures * csvRowBytes : 0);
  if (fixed > limit) return null;
  return 2 + Math.floor((limit - fixed) / perDistance);
}

// "7503 bytes", "64 kB", "315 MB", "1.1 GB".
export function sizeText(n) {
  if (n < 10000) return `${n} bytes`;
  if (n < 10e6) return `${(n / 1e3).toFixed(0)} kB`;
  if (n < 1e9) return `${(n / 1e6).toFixed(0)} MB`;
  return `${(n / 1e9).toFixed(1)} GB`;
}
