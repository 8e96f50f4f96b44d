// The program's console as it printed it, every line whole (the panel wraps long lines),
// standard error in a colour of its own; after a line that names a line of
// /input/Variables.ctl, a note of the page's own saying which field of the form or which
// site row that line came from, with a button that shows it.

const gbk = new TextDecoder('gbk');  // the program's title is GBK bytes

// The line of /input/Variables.ctl a console line names, or null: "FILE, line 32: ...",
// "(record 2, line 2 of FILE)", "record 10 of FILE holds ...".
export function controlFileLine(text) {
  if (!text.includes('/input/Variables.ctl')) return null;
  const found = /Variables\.ctl, line (\d+)/.exec(text) ?? /line (\d+) of \/input\/Variables\.ctl/.exec(text) ??
    /record (\d+) of \/input\/Variables\.ctl/.exec(text);
  return found ? Number(found[1]) : null;
}

// Shows `transcript` ([{ stream, bytes }]) in `element`. `where(line)` gives, for a line
// of Variables.ctl, { text, element } (what the note says and what it shows), or null.
// Returns the elements the notes name.
export function showConsole(element, transcript, where = () => null) {
  element.replaceChildren();
  const named = [];
  let line = '';
  for (const piece of transcript) {
    const text = gbk.decode(piece.bytes).replaceAll('\r\n', '\n');
    for (const chunk of text.split(/(?<=\n)/)) {
      const span = document.createElement('span');
      if (piece.stream === 2) span.className = 'stderr';
      span.textContent = chunk;
      element.append(span);
      line += chunk;
      if (!chunk.endsWith('\n')) continue;
      const number = controlFileLine(line);
      const found = number === null ? null : where(number);
      if (found !== null) {
        element.append(pageNote(found));
        if (found.element) named.push(found.element);
      }
      line = '';
    }
  }
  return named;
}

// A note of the page inside the console: not the program's, so told apart by its look
// (and left out where the console is compared with the program's).
function pageNote({ text, element }) {
  const note = document.createElement('span');
  note.className = 'page-note';
  note.append(`↳ ${text}`);
  if (element) {
    const show = document.createElement('button');
    show.type = 'button';
    show.textContent = 'Show';
    show.addEventListener('click', () => {
      element.scrollIntoView({ block: 'center' });
      (element.querySelector?.('input') ?? element).focus?.();
    });
    note.append(' ', show);
  }
  note.append('\n');
  return note;
}
