// The page's modules that compute without a page: what a tap aims at, the history rules, what
// the text view shows and says. In node, no browser.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { barAt, barAimedAt, cellAt, entrySpacingPx } from '../../web/aim.js';
import { Trail } from '../../web/trail.js';
import { viewOf } from '../../web/words.js';

const sizes = { columns: 80, rows: 25, cellWidth: 9, cellHeight: 16 };
const text = { width: 720, height: 400 };

test('a point on the picture aims at the cell under it, at any scale', () => {
  const box = { left: 10, top: 20, width: 360, height: 200 };  // the frame at half its size
  const cases = [
    [10, 20, { row: 0, column: 0 }],
    [10 + 4.4, 20 + 7.9, { row: 0, column: 0 }],
    [10 + 4.6, 20 + 8.1, { row: 1, column: 1 }],
    [10 + 359.9, 20 + 199.9, { row: 24, column: 79 }],
    [10 + 360, 20 + 100, null],
    [9.9, 20, null],
  ];
  for (const [x, y, cell] of cases) assert.deepEqual(cellAt(box, text, sizes, x, y), cell, `${x}, ${y}`);
  assert.equal(cellAt({ left: 0, top: 0, width: 0, height: 0 }, text, sizes, 0, 0), null);
});

test('a cell is on a bar when it lies within the bar\'s columns of its row', () => {
  const bars = [[5, 20, 30], [7, 20, 30], [9, 20, 30]];  // row, column, width from 0
  const cases = [
    [{ row: 5, column: 20 }, 1], [{ row: 7, column: 49 }, 2], [{ row: 9, column: 35 }, 3],
    [{ row: 7, column: 50 }, 0], [{ row: 7, column: 19 }, 0], [{ row: 6, column: 30 }, 0], [null, 0],
  ];
  for (const [cell, k] of cases) assert.equal(barAt(bars, cell), k, JSON.stringify(cell));
  assert.equal(barAt(undefined, { row: 5, column: 20 }), 0);
  assert.equal(entrySpacingPx(bars, 200, 400, 16), 16, 'two rows of 16 dots at half size');
  assert.equal(entrySpacingPx(bars.slice(0, 1), 200, 400, 16), 0, 'one entry: no drag moves it');
});

test('a bar\'s target is at least 24 px high: a tap near a small bar opens it, the nearer where two meet', () => {
  const bars = [[5, 20, 30], [7, 20, 30], [9, 20, 30]];
  const phone = { left: 0, top: 0, width: 390, height: 390 * 400 / 720 };  // rows 8.67 px high, 17.3 px apart
  const rowMiddle = (row) => (row + 0.5) * phone.height / 25;
  const x = (20 + 15) * 390 / 80;  // the bars' middle
  const cases = [
    [x, rowMiddle(5), 1, 'on the bar'],
    [x, rowMiddle(5) - 11.9, 1, 'within 12 px above its middle'],
    [x, rowMiddle(5) - 12.1, 0, 'beyond'],
    [x, rowMiddle(6) - 1, 1, 'between two bars, nearer the first'],
    [x, rowMiddle(6) + 1, 2, 'nearer the second'],
    [x, rowMiddle(9) + 11.9, 3, 'below the last'],
    [(20 - 0.5) * 390 / 80, rowMiddle(7), 0, 'beside a bar wider than a target: its columns'],
  ];
  for (const [px, py, k, what] of cases) assert.equal(barAimedAt(bars, phone, text, sizes, px, py), k, what);
  // At the frame's own size a row is 16 px: its target reaches 4 px past it, no further.
  const desktop = { left: 0, top: 0, width: 720, height: 400 };
  assert.equal(barAimedAt(bars, desktop, text, sizes, 300, 5 * 16 - 3.9), 1);
  assert.equal(barAimedAt(bars, desktop, text, sizes, 300, 6 * 16 + 8), 0, 'the row between');
  assert.equal(barAimedAt(undefined, desktop, text, sizes, 300, 90), 0);
});

test('the history: a screen opened from the one on screen is pushed, its parent again goes back', () => {
  const trail = new Trail();
  // (The route the module gives with each place, trailTo in src/places/route.h, tested there.)
  const steps = [
    ['picture-title', '', 'start', ['menu-main', 'picture-title']],
    ['00-introduction', '', 'replace', ['menu-main', '00-introduction']],
    ['menu-main', '', 'back', ['menu-main']],
    ['02-reviews/menu-reviews', 'menu-main', 'push', ['menu-main', '02-reviews/menu-reviews']],
    ['02-reviews/03-sixteen-inks', '02-reviews/menu-reviews', 'push', ['menu-main', '02-reviews/menu-reviews', '02-reviews/03-sixteen-inks']],
    ['02-reviews/03-sixteen-inks@40', '02-reviews/menu-reviews', 'replace', ['menu-main', '02-reviews/menu-reviews', '02-reviews/03-sixteen-inks']],
    ['02-reviews/menu-reviews', 'menu-main', 'back', ['menu-main', '02-reviews/menu-reviews']],
    ['menu-main', '', 'back', ['menu-main']],
    ['99-closing', '', 'replace', ['99-closing']],
  ];
  for (const [place, parent, move, stems] of steps) {
    assert.equal(trail.follow(place, parent, stems), move, place);
    assert.deepEqual(trail.stems, stems, place);
  }
  trail.clear();
  assert.equal(trail.depth, -1);
  // A reading that begins deep in the menus (a shared address) starts with the route down to it.
  const deep = ['menu-main', '02-reviews/menu-reviews', '02-reviews/03-sixteen-inks'];
  assert.equal(trail.follow('02-reviews/03-sixteen-inks@30', '02-reviews/menu-reviews', deep), 'start');
  assert.deepEqual(trail.stems, deep);
  assert.equal(trail.follow('02-reviews/menu-reviews', 'menu-main'), 'back', 'Esc to its menu is one back');
  assert.equal(trail.follow('menu-main', ''), 'back', 'and the main menu one more');
});

test('the text view: a menu\'s entries with the highlighted one current, announced when it moves', () => {
  const menu = { kind: 'menu', stem: 'menu-main', name: 'Menu: Main', heading: 'Main', rows: ['One', 'Two', ''],
    highlighted: 2, highlight: 'Two, 2 of 3' };
  const first = viewOf(menu, null);
  assert.equal(first.list, 'ul', 'no numbers of the list\'s own: the labels carry theirs');
  assert.deepEqual(first.items.map((i) => i.current), [false, true, false]);
  assert.equal(first.items[2].text, '\u00a0', 'a blank row keeps its place');
  assert.equal(first.announce, 'Two, 2 of 3');
  assert.equal(viewOf(menu, menu).announce, null, 'the same highlight again is not said again');
  assert.equal(viewOf({ ...menu, highlighted: 3, highlight: ', 3 of 3' }, menu).announce, ', 3 of 3');
  const doc = { kind: 'document', stem: '00-introduction', name: 'Document: Introduction', heading: 'Introduction',
    rows: ['║  a \u00e9t\u00e9 ║', '╔══════╗', '░░░ J U B · the issue ░░░', '║      ║', '║ ┌─┐ box │ x ║', 'b'] };
  assert.deepEqual(viewOf(doc, null).items.map((i) => i.text), ['a \u00e9t\u00e9', 'J U B · the issue', 'box │ x', 'b'],
    'the frame at the ends is left out, a row of decoration alone is not said');
  assert.equal(viewOf(doc, menu).announce, 'Document: Introduction', 'a new screen is named');
  assert.equal(viewOf(doc, doc).announce, null);
  const scrolled = { ...doc, firstLine: 9, name: 'Document: Introduction, lines 9 to 33 of 90' };
  assert.equal(viewOf(scrolled, { ...doc, firstLine: 1 }).announce, 'Document: Introduction, lines 9 to 33 of 90', 'a view that stood after a scroll says its lines');
  assert.equal(viewOf(scrolled, scrolled).announce, null);
  assert.equal(viewOf(doc, null).list, 'div');
  const picture = { kind: 'picture', stem: 'picture-title', name: 'Picture: the title', rows: ['x'] };
  assert.deepEqual(viewOf(picture, doc).items, []);
  assert.equal(viewOf(picture, doc).heading, 'Picture: the title');
});
