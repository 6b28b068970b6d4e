// The screen in words, for screen readers: the picture's name, a heading, the rows in view (a
// document) or the entries (a menu), kept in a part of the page that only they see; a move of
// a menu's highlight, or a new screen, is announced. The reader tells the page the screen
// (Module.jubPage.screen) once it has held still.

// A row as a screen reader should say it: the frame and shading that stand at its ends
// (║, ░, ═ …: box drawing and block elements) left out, and nothing at all for a row that is
// only decoration. Pure, tested in node; the tests read the text files the same way.
const kDecoration = '\u2500-\u259F\u25A0\u25AC\u25B2\u25BA\u25BC\u25C4';
const kEnds = new RegExp(`^[\\s${kDecoration}]+|[\\s${kDecoration}]+$`, 'g');
export function spokenRow(row) {
  return row.replace(kEnds, '');
}

// What the text view shows of text (the reader's words), and what to announce given the words
// before: pure, tested in node. A menu's entries are a list without numbers of its own (each
// label carries the issue's), the highlighted one current.
export function viewOf(text, before) {
  const menu = text.kind === 'menu';
  const lines = text.kind === 'picture' ? [] : text.rows;
  const moved = menu && text.highlighted > 0 && !(before && before.stem === text.stem && before.highlighted === text.highlighted);
  // A document's view that has stood still after a scroll: its name says the lines now in view.
  const scrolled = text.kind === 'document' && before && before.stem === text.stem && before.firstLine !== text.firstLine;
  const items = lines.map((row, i) => ({ text: spokenRow(row), current: menu && text.highlighted === i + 1 }));
  for (const item of items) if (menu && item.text === '') item.text = '\u00a0';  // an entry without a label keeps its place
  return {
    name: text.name,
    heading: text.kind === 'picture' ? text.name : text.heading,
    list: menu ? 'ul' : 'div',
    items: menu ? items : items.filter((item) => item.text !== ''),
    announce: moved ? text.highlight : !before || before.stem !== text.stem || scrolled ? text.name : null,
  };
}

export function showText(text, before) {
  const view = viewOf(text, before);
  document.getElementById('screen').setAttribute('aria-label', view.name);
  document.getElementById('view-heading').textContent = view.heading;
  const list = document.createElement(view.list);
  if (view.list === 'ul') list.setAttribute('role', 'list');  // a list still, without its bullets
  for (const item of view.items) {
    const line = document.createElement(view.list === 'ul' ? 'li' : 'p');
    line.textContent = item.text;
    if (item.current) line.setAttribute('aria-current', 'true');
    list.appendChild(line);
  }
  document.getElementById('view-rows').replaceChildren(list);
  if (view.announce !== null) document.getElementById('announce').textContent = view.announce;
}
