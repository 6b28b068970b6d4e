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
  // Back on a menu, the entry you came from; on a page opened afresh, the first entry, without
  // a focus ring until a key moves it.
  if (came) came.focus();
  else if (links[0]) links[0].focus({ focusVisible: false });
});
// A screen narrower than the 80 columns scales them down as a whole (a grid still, no reflow).
function fit() {
  var room = document.documentElement.clientWidth - 36;
  document.documentElement.style.setProperty('--fit', String(Math.min(1, room / 720)));
}
window.addEventListener('resize', fit);
fit();
