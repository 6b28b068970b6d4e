// The screen in words, for screen readers: the picture's name, a heading, the rows in view (a
// document) or the entries (a menu), kept in a part of the page that only they see; a move of
// a menu's highlight, or a new screen, is announced. The reader tells the page the screen
// (Module.jubPage.screen) once it has held still.

// What the text view shows of text (the reader's words), and what to announce given the words
// before: pure, tested in node.
export function viewOf(text, before) {
  const menu = text.kind === 'menu';
  const lines = text.kind === 'picture' ? [] : text.rows;
  const moved = menu && text.highlighted > 0 && !(before && before.stem === text.stem && before.highlighted === text.highlighted);
  return {
    name: text.name,
    heading: text.kind === 'picture' ? text.name : text.heading,
    list: menu ? 'ol' : 'div',
    items: lines.map((row, i) => ({ text: row.trim() === '' ? '\u00a0' : row, current: menu && text.highlighted === i + 1 })),
    announce: moved ? text.highlight : !before || before.stem !== text.stem ? text.name : null,
  };
}

export function showText(text, before) {
  const view = viewOf(text, before);
  document.getElementById('screen').setAttribute('aria-label', view.name);
  document.getElementById('view-heading').textContent = view.heading;
  const list = document.createElement(view.list);
  for (const item of view.items) {
    const line = document.createElement(view.list === 'ol' ? 'li' : 'p');
    line.textContent = item.text;
    if (item.current) line.setAttribute('aria-current', 'true');
    list.appendChild(line);
  }
  document.getElementById('view-rows').replaceChildren(list);
  if (view.announce !== null) document.getElementById('announce').textContent = view.announce;
}
