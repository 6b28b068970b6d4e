// Keys: the keyboard's, the page's own controls' and the gestures', sent to the reader by its
// key table. A key is held while its press went to the reader and comes up there when it comes
// up here, or when the page loses the keyboard. Keys whose browser action would disturb the
// reading (scrolling, the menu bar) are kept from the browser; Tab is not one: the reader has
// no use for it, and it takes the focus out of the picture. The page's own keys (fullscreen,
// exact pixels) are the window's, as the module's table says.
import { reader, wake, key, hostAction } from './reader.js';
import { drawing } from './draw.js';
import { clock } from './clock.js';

const readerBox = document.getElementById('reader');
const stage = document.getElementById('stage');

const held = new Set();  // table indices whose press went to the reader
let pendingEsc = null;

function send(index, down, atMs) {
  if (!key(index, down, atMs)) return;
  if (down) held.add(index); else held.delete(index);
  wake();
}

// A key by its KeyboardEvent.code, from the page's own controls and gestures.
export function hold(code, down) {
  const index = reader.keyIndex.get(code);
  if (index === undefined || held.has(index) === down) return;
  send(index, down, clock.now());
}

// A press and release: the emulated keyboard keeps the key down long enough to be seen.
export function tap(code) {
  hold(code, true);
  hold(code, false);
}

// A key for a gesture or the browser's Back once the screen stands still: while a screen fades
// in, the reader looks at no key, and a tap then would be lost.
const kSteadyMs = 150;
export async function tapWhenSteady(code) {
  const start = clock.now();
  while (clock.now() - drawing.lastPresentAt < kSteadyMs && clock.now() - start < 4000) {
    await new Promise((r) => clock.after(kSteadyMs / 3, r));
  }
  tap(code);
}

export function releaseAll() {
  for (const index of [...held]) send(index, false, clock.now());
  pendingEsc = null;
}

export function suppressed(e) {
  if (e.ctrlKey || e.metaKey) return false;
  return /^(Arrow|Page|Numpad|Key|Digit)/.test(e.code) ||
    ['Enter', 'Escape', 'Space', 'Backspace', 'Home', 'End', 'AltLeft', 'AltRight', 'F10'].includes(e.code);
}

export function toggleFullscreen() {
  if (document.fullscreenElement) document.exitFullscreen();
  else if (readerBox.requestFullscreen) readerBox.requestFullscreen().catch(() => {});
  stage.focus();
}

// The page's own keys, as the reader's window has them (the module's host actions).
const kHostActions = { 1: toggleFullscreen, 2: () => drawing.toggleExactPixels() };

stage.addEventListener('keydown', (e) => {
  if (e.target !== stage || e.code === 'Tab') return;  // a button in the message is its own
  if ((e.ctrlKey || e.metaKey) && e.code === 'KeyC') return;  // the page's Copy (copy.js)
  const index = reader.keyIndex.get(e.code);
  if (index === undefined) return;
  const action = kHostActions[hostAction(index, e.altKey)];
  if (action) {
    e.preventDefault();
    if (!e.repeat) action();
    return;
  }
  if (suppressed(e)) e.preventDefault();
  if (e.repeat) return;  // the emulated keyboard repeats by itself
  if (e.code === 'Escape' && document.fullscreenElement) {
    // An Esc that leaves fullscreen is the browser's, not the reader's: it is held until
    // the key comes up, and goes to the reader only if the page is still fullscreen then.
    pendingEsc = { index, at: clock.of(e) };
    return;
  }
  send(index, true, clock.of(e));
});

stage.addEventListener('keyup', (e) => {
  if (e.target !== stage) return;
  const index = reader.keyIndex.get(e.code);
  if (index === undefined) return;
  if (suppressed(e)) e.preventDefault();
  if (pendingEsc && pendingEsc.index === index) {
    if (document.fullscreenElement) send(index, true, pendingEsc.at);
    pendingEsc = null;
  }
  if (held.has(index)) send(index, false, clock.of(e));
});

document.addEventListener('fullscreenchange', () => {
  if (!document.fullscreenElement) pendingEsc = null;
  stage.focus();
});
document.getElementById('fullscreen').addEventListener('click', toggleFullscreen);

// Focus: the picture shows whether it has the keyboard; losing it lets every key go.
function showFocus() {
  document.body.classList.toggle('unfocused', document.activeElement !== stage || !document.hasFocus());
}
stage.addEventListener('focus', showFocus);
stage.addEventListener('blur', () => {
  releaseAll();
  showFocus();
});
window.addEventListener('blur', () => {
  releaseAll();
  showFocus();
});
window.addEventListener('focus', showFocus);
stage.addEventListener('mousedown', () => stage.focus());
showFocus();
