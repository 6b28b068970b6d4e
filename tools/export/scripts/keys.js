// Keys as in the reader, for those who want them: Up and Down (or Left and Right) move between
// a menu's entries, Enter opens the one chosen, Esc goes back (on a picture any key does: a step
// back in history when the page before was the one it goes back to), and back on a menu the
// entry you came from has the focus. The pages work without it.
// The page a menu is returned to from, so that its entry gets the focus there.
function rememberThisPage() {
  try { sessionStorage.setItem('jub.from', location.href); } catch (err) { /* storage refused */ }
}
function leave(href) {
  rememberThisPage();
  location.href = href;
}
// The page before this one in the tab, so that going back to it is a step back in history
// (not a new page on top), as the browser's own Back is.
var previousPage = null;
function notePage() {
  try {
    previousPage = sessionStorage.getItem('jub.last');
    sessionStorage.setItem('jub.last', location.href);
  } catch (err) { /* storage refused: every way back is a link */ }
}
notePage();
window.addEventListener('pageshow', function (e) { if (e.persisted) notePage(); });
function goBack(back) {
  if (previousPage === back.href && history.length > 1) { rememberThisPage(); history.back(); } else leave(back.href);
}
document.addEventListener('keydown', function (e) {
  var back = document.getElementById('back');
  var focused = document.activeElement;
  // A field takes its own keys (the caret moves), and Enter or Space on a focused link or
  // button follows it, on a picture page too.
  if (focused && /^(INPUT|TEXTAREA|SELECT)$/.test(focused.tagName)) return;
  if (focused && /^(A|BUTTON)$/.test(focused.tagName) && (e.key === 'Enter' || e.key === ' ')) return;
  var anyKey = document.body.classList.contains('picture') && !e.ctrlKey && !e.metaKey && !e.altKey &&
    ['Tab', 'Shift', 'Control', 'Alt', 'Meta'].indexOf(e.key) < 0;
  if ((e.key === 'Escape' || anyKey) && back) { e.preventDefault(); goBack(back); return; }
  var links = Array.prototype.slice.call(document.querySelectorAll('nav.entries a'));
  if (!links.length) return;
  var i = links.indexOf(document.activeElement);
  if (e.key === 'ArrowDown' || e.key === 'ArrowRight') { e.preventDefault(); links[Math.min(i + 1, links.length - 1)].focus(); }
  if (e.key === 'ArrowUp' || e.key === 'ArrowLeft') { e.preventDefault(); links[Math.max(i - 1, 0)].focus(); }
});
window.addEventListener('load', function () {
  var back = document.getElementById('back');
  if (back) back.addEventListener('click', rememberThisPage);
  var from = null;
  try { from = sessionStorage.getItem('jub.from'); sessionStorage.removeItem('jub.from'); } catch (err) { /* none */ }
  var links = Array.prototype.slice.call(document.querySelectorAll('nav.entries a'));
  var came = links.filter(function (a) { return a.href === from; })[0];
  // Back on a menu, the entry you came from; on a page opened afresh, the first entry (on the
  // contents, the link to its search just above: Tab then reaches the search box, an arrow the
  // entries), without a focus ring until a key moves it.
  var first = document.getElementById('skip') || links[0];
  if (came) came.focus();
  else if (first) first.focus({ focusVisible: false });
});
// A screen narrower than the 80 columns scales them down as a whole (a grid still, no reflow).
function fit() {
  var room = document.documentElement.clientWidth - 36;
  document.documentElement.style.setProperty('--fit', String(Math.min(1, room / 720)));
}
window.addEventListener('resize', fit);
fit();

// A search's hit, landed on (page.html#L12 from the contents): the phrase marked where it
// begins, in that row and the next, as the search matched it (its folding, from search.js,
// which every page loads).
function markFound() {
  var found = null;
  try { found = JSON.parse(sessionStorage.getItem('jub.found') || 'null'); sessionStorage.removeItem('jub.found'); } catch (err) { return; }
  var at = /^#L(\d+)$/.exec(location.hash);
  if (!found || !at || found.href !== location.href || typeof jubFolded === 'undefined') return;
  // The text nodes of the row and the next, folded as the search folds (jubFolded, search.js).
  var start = document.getElementById('L' + at[1]);
  var end = document.getElementById('L' + (Number(at[1]) + 2));
  var nodes = [];
  var walker = document.createTreeWalker(start.parentNode, NodeFilter.SHOW_TEXT);
  var inside = false;
  for (var n = walker.nextNode(); n; n = walker.nextNode()) {
    if (!inside && start.compareDocumentPosition(n) & Node.DOCUMENT_POSITION_FOLLOWING) inside = true;
    if (end && end.compareDocumentPosition(n) & Node.DOCUMENT_POSITION_FOLLOWING) break;
    if (inside) nodes.push(n);
  }
  var where = [];  // each character of the rows: its node and its place there
  nodes.forEach(function (node, k) { for (var i = 0; i < node.data.length; i++) where.push([k, i]); });
  var folded = jubFolded(nodes.map(function (node) { return node.data; }).join(''));
  var phrase = jubFolded(found.phrase).text.trim();
  var hit = phrase ? folded.text.indexOf(phrase) : -1;
  if (hit < 0) return;
  var first = where[folded.from[hit]], last = where[folded.from[hit + phrase.length - 1]];
  // Each text node's part of the phrase in a mark, the last first so that offsets hold.
  for (var k = last[0]; k >= first[0]; k--) {
    var node = nodes[k];
    var a = k === first[0] ? first[1] : 0, b = k === last[0] ? last[1] + 1 : node.data.length;
    if (a >= b) continue;
    var part = node.splitText(a);
    part.splitText(b - a);
    var mark = document.createElement('mark');
    part.parentNode.replaceChild(mark, part);
    mark.appendChild(part);
  }
}
window.addEventListener('load', markFound);
