// The search box of the contents: finds a phrase in the reading text of every document
// (jubProse, from prose/) and links to the line where it begins. Case and runs of blanks do
// not matter. jubProse: [stem, title, [[text, [[offset, line], ...]], ...]], the offsets in
// the text's characters (UTF-16 code units, as JavaScript counts them).
'use strict';

// The text with its case folded and every run of blanks one blank, and for each of its
// characters the offset in text where it came from.
function jubFolded(text) {
  var folded = '';
  var from = [];
  for (var i = 0; i < text.length; i++) {
    var blank = /\s/.test(text[i]);
    if (blank && folded.charAt(folded.length - 1) === ' ') continue;
    folded += blank ? ' ' : text[i].toLowerCase();
    from.push(i);
  }
  return { text: folded, from: from };
}

// The places where query stands in prose, in order, at most limit of them: each with the
// document's stem and title, the line where it begins and the paragraph's text around it.
function jubFind(prose, query, limit) {
  var q = jubFolded(query.trim()).text;
  var found = [];
  if (q.length < 2) return found;
  prose.forEach(function (doc) {
    doc[2].forEach(function (p) {
      var folded = jubFolded(p[0]);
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
  function find() {
    results.textContent = '';
    if (jubFolded(box.value.trim()).text.length < 2) { status.textContent = ''; return; }
    var found = jubFind(jubProse, box.value, 200);
    found.forEach(function (f) {
      var li = document.createElement('li');
      var a = document.createElement('a');
      a.href = f.stem + '.html#L' + f.line;
      a.textContent = f.title + ', line ' + f.line;
      li.appendChild(a);
      li.appendChild(document.createTextNode(': …' + f.excerpt + '…'));
      results.appendChild(li);
    });
    var n = found.length;
    status.textContent = n === 0 ? 'Not found.' : n + (n === 1 ? ' place' : ' places') + ' found.';
  }
  box.addEventListener('input', find);
  document.getElementById('search-form').addEventListener('submit', function (e) { e.preventDefault(); find(); });
})();
