// What became of pasted rows, below the paste area: how many sites were taken, the header
// row skipped, and each row that is not a site, by its row number, with why.

export function showPasteReport(element, { sites, header, notSites }) {
  element.replaceChildren();
  element.hidden = false;
  element.classList.toggle('has-problem', notSites.length > 0);
  const summary = document.createElement('p');
  summary.textContent = `${sites.length} site${sites.length === 1 ? '' : 's'} taken` +
    (header !== null ? `; row ${header} was taken as a header row and skipped` : '') +
    (notSites.length > 0 ? `; ${notSites.length} row${notSites.length === 1 ? ' is' : 's are'} ` +
      'not a site and left out:' : '.');
  element.append(summary);
  if (notSites.length === 0) return;
  const list = document.createElement('ul');
  for (const { row, text, reason } of notSites.slice(0, 50)) {
    const item = document.createElement('li');
    const code = document.createElement('code');
    code.textContent = text;
    item.append(`row ${row}: `, code, ` (${reason})`);
    list.append(item);
  }
  if (notSites.length > 50) {
    const item = document.createElement('li');
    item.textContent = `and ${notSites.length - 50} more`;
    list.append(item);
  }
  element.append(list);
}
