// The HTML edition's scripts as the source tree holds them (embedded as they stand), in node:
// what the search box finds and the line each place lands on.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import vm from 'node:vm';

const scripts = path.resolve(import.meta.dirname, '../../tools/export/scripts');

function load(name) {
  const context = {};
  vm.runInNewContext(fs.readFileSync(path.join(scripts, name), 'utf8'), context);
  return context;
}

test('search lands on the line where the phrase begins, after accents and double blanks', () => {
  const { jubFind } = load('search.js');
  // One paragraph of three screen lines; offsets in characters, as the exporter writes them.
  const first = 'Grüße aus Köln:  Café Ärger und';
  const second = 'mehr. The  masthead  worked out';
  const text = first + ' ' + second + ' at last.';
  const prose = [['01-doc', 'Doc', [[text, [[0, 4], [first.length + 1, 5], [first.length + 1 + second.length + 1, 6]]]]]];
  const cases = [
    ['grüße', 4], ['café ärger', 4], ['mehr', 5], ['the masthead worked', 5], ['WORKED OUT', 5], ['at last', 6],
    ['und mehr', 4],
    // Accents, punctuation and the kind of apostrophe or dash do not matter.
    ['cafe arger', 4], ['grusse aus koln', 4], ['koln cafe', 4], ['mehr the masthead', 5], ['masthead, worked', 5],
    ['worked-out', 5], ['out at last.', 5],
  ];
  for (const [query, line] of cases) {
    const found = jubFind(prose, query, 200);
    assert.equal(found.length, 1, query);
    assert.equal(found[0].line, line, query);
    assert.equal(found[0].stem, '01-doc');
  }
  assert.equal(jubFind(prose, 'x', 200).length, 0, 'one letter finds nothing');
  assert.equal(jubFind(prose, ' , ', 200).length, 0, 'nor punctuation alone');
  assert.equal(jubFind([['d', 'D', [['aa aa aa', [[0, 1]]]]]], 'aa', 2).length, 2, 'the limit holds');
  assert.equal(jubFind([['d', 'D', [['aa aa aa', [[0, 1]]]]]], 'aa').length, 3, 'without one, every place counts');
  const curly = [['d', 'D', [["the reader's own font, an 80-column display", [[0, 7]]]]]];
  for (const query of ['reader’s own', 'readers own', '80 column display', '80–column']) {
    assert.equal(jubFind(curly, query, 200).length, query === 'readers own' ? 0 : 1, query);
  }
  // The ordinal letters ª and º are letters (a and o), not punctuation.
  const ordinal = [['d', 'D', [['la 1ª edición y el 2º número', [[0, 3]]]]]];
  for (const query of ['1a edicion', '1ª', '2o numero', '2º número']) assert.equal(jubFind(ordinal, query, 200).length, 1, query);
  assert.equal(jubFind(ordinal, '1 edicion', 200).length, 0, 'the letter is no blank');
});
