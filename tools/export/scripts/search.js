// The search box of the contents: finds a phrase in the reading text of every document
// (jubProse, from prose/) and the words of every menu, and links to the line where it begins. Case, accents, punctuation
// and runs of blanks do not matter ("cafe arger" finds "Café Ärger", "80 column" finds
// "80-column", a curly apostrophe finds a straight one). jubProse: [stem, title, [[text,
// [[offset, line], ...]], ...]], the offsets in the text's characters (UTF-16 code units, as
// JavaScript counts them).
'use strict';

// A character as the search compares it: lower case, without accents (ß as ss, æ as ae, the
// ordinal letters ª and º as a and o), punctuation, blanks and a screen's box drawing and
// shading as a blank.
function jubFoldedChar(c) {
  if (/[\s!-/:-@[-`{-~\u00A1-\u00A9\u00AB-\u00B9\u00BB-\u00BF\u2010-\u2027\u2030-\u205E\u2500-\u259F]/.test(c)) return ' ';
  var plain = c.toLowerCase().normalize('NFKD').replace(/[\u0300-\u036f]/g, '');
  return plain === 'ß' ? 'ss' : plain === 'æ' ? 'ae' : plain === 'œ' ? 'oe' : plain;
}

// The text folded so, every run of blanks one blank, and for each of its characters the
// offset in text where it came from.
function jubFolded(text) {
  var folded = '';
  var from = [];
  for (var i = 0; i < text.length; i++) {
    var f = jubFoldedChar(text[i]);
    for (var k = 0; k < f.length; k++) {
      if (f[k] === ' ' && (folded.length === 0 || folded.charAt(folded.length - 1) === ' ')) continue;
      folded += f[k];
      from.push(i);
    }
  }
  return { text: folded, from: from };
}

// A paragraph's folded text, made once: every keystroke searches the whole issue again.
var jubFoldedParagraphs = new WeakMap();
function jubFoldedParagraph(p) {
  var folded = jubFoldedParagraphs.get(p);
  if (!folded) {
    folded = jubFolded(p[0]);
    jubFoldedParagraphs.set(p, folded);
  }
  return folded;
}

// The places where query stands in prose, in order, at most limit of them (all without one):
// each with the document's stem and title, the line where it begins and the paragraph's text
// around it.
function jubFind(prose, query, limit) {
  if (limit === undefined) limit = Infinity;
  var q = jubFolded(query).text.trim();
  var found = [];
  if (q.length < 2) return found;
  prose.forEach(function (doc) {
    doc[2].forEach(function (p) {
      var folded = jubFoldedParagraph(p);
      for (var at = folded.text.indexOf(q); at >= 0 && found.length < limit; at = folded.text.indexOf(q, at + 1)) {
        var offset = folded.from[at];
        var line = p[1][0][1];
        for (var i = 0; i < p[1].length && p[1][i][0] <= offset; i++) line = p[1][i][1];
        found.push({ stem: doc[0], title: doc[1], line: line, excerpt: p[0].substr(Math.max(0, offset - 30), q.length + 60) });
      }
    });
  });
  return found;
}

(function () {
  if (typeof document === 'undefined') return;
  var box = document.getElementById('search');
  var results = document.getElementById('results');
  var status = document.getElementById('found');
  if (!box || typeof jubProse === 'undefined') return;
  var kListed = 200;
  function find() {
    results.textContent = '';
    if (jubFolded(box.value).text.trim().length < 2) { status.textContent = ''; return; }
    var found = jubFind(jubProse, box.value);
    found.slice(0, kListed).forEach(function (f) {
      var li = document.createElement('li');
      var a = document.createElement('a');
      a.href = f.stem + '.html#L' + f.line;
      a.textContent = f.title + ', line ' + f.line;
      // The page marks the phrase in the row it lands on.
      a.addEventListener('click', function () {
        try { sessionStorage.setItem('jub.found', JSON.stringify({ href: a.href, phrase: box.value })); } catch (err) { /* none */ }
      });
      li.appendChild(a);
      li.appendChild(document.createTextNode(': …' + f.excerpt + '…'));
      results.appendChild(li);
    });
    // Every place is counted; the first kListed are listed.
    var n = found.length;
    status.textContent = n === 0 ? 'Not found.' : n.toLocaleString('en') + (n === 1 ? ' place' : ' places') + ' found' +
      (n > kListed ? '; the first ' + kListed + ' are listed.' : '.');
  }
  box.addEventListener('input', find);
  document.getElementById('search-form').addEventListener('submit', function (e) { e.preventDefault(); find(); });
})();
