// Touch turns into the reader's own keys (a mouse keeps to the keyboard): a drag in a document
// holds Down (up the screen) or Up while the finger moves, and lets go when it lifts or holds
// still; a flick goes on for a while in proportion to its speed. A tap on a menu's bar opens
// that entry (the module presses the keys from the highlighted entry), a drag on a menu moves
// the highlight an entry for each row spacing passed, a tap on a picture is any key. The keys
// on screen press and hold like the keyboard's.
import { reader, choose } from './reader.js';
import { drawing, layOut } from './draw.js';
import { barAimedAt, entrySpacingPx } from './aim.js';
import { hold, tap, tapWhenSteady, toggleFullscreen } from './keys.js';
import { clock } from './clock.js';

// --- gestures -------------------------------------------------------------------------------

const kTapSlopPx = 10;       // a finger that moves less than this has tapped
const kStillMs = 120;        // a finger held this long without moving lets the key go
const kStillCheckMs = 40;
const kFlickPxPerMs = 0.3;   // a finger faster than this at the lift has flicked
const kFlickMsPerPxPerMs = 600, kLongestFlickMs = 2000;

// page: what the page knows of the screen on it (page.text, the reader's words).
export function installTouch(page) {
  const stage = document.getElementById('stage');
  const screen = document.getElementById('screen');
  let gesture = null;

  function touched() {
    if (document.body.classList.contains('touch')) return;
    document.body.classList.add('touch');
    layOut();
  }
  if (window.matchMedia('(pointer: coarse)').matches) document.body.classList.add('touch');
  window.addEventListener('touchstart', touched, { passive: true });

  const frame = () => ({ width: drawing.native.width, height: drawing.native.height });

  function endScroll() {
    if (!gesture) return;
    clock.cancel(gesture.flick);
    clock.cancel(gesture.still);
    hold('ArrowDown', false);
    hold('ArrowUp', false);
  }

  stage.addEventListener('pointerdown', (e) => {
    if (e.pointerType === 'mouse') return;
    touched();
    endScroll();
    stage.focus();
    stage.setPointerCapture(e.pointerId);
    const g = { id: e.pointerId, x0: e.clientX, y0: e.clientY, y: e.clientY, at: clock.of(e), moved: false,
      samples: [{ y: e.clientY, t: clock.of(e) }], menuY: e.clientY, still: 0, flick: 0, key: null };
    gesture = g;
    const watchStill = () => {
      if (g.key && clock.now() - g.at > kStillMs) {
        hold(g.key, false);
        g.key = null;
      }
      g.still = clock.after(kStillCheckMs, watchStill);
    };
    g.still = clock.after(kStillCheckMs, watchStill);
  });

  stage.addEventListener('pointermove', (e) => {
    if (!gesture || e.pointerId !== gesture.id) return;
    if (Math.hypot(e.clientX - gesture.x0, e.clientY - gesture.y0) >= kTapSlopPx) gesture.moved = true;
    const dy = e.clientY - gesture.y;
    gesture.y = e.clientY;
    const t = clock.of(e);
    gesture.samples.push({ y: e.clientY, t });
    while (gesture.samples.length > 2 && t - gesture.samples[0].t > 100) gesture.samples.shift();
    const text = page.text;
    if (!gesture.moved || !text) return;
    if (text.kind === 'document' && dy !== 0) {
      // The finger drags the page: up the screen reads on (Down), down reads back (Up).
      gesture.at = t;
      const key = dy < 0 ? 'ArrowDown' : 'ArrowUp';
      if (gesture.key !== key) {
        if (gesture.key) hold(gesture.key, false);
        hold(key, true);
        gesture.key = key;
      }
    } else if (text.kind === 'menu' && text.bars && text.bars.length > 1) {
      const spacing = entrySpacingPx(text.bars, screen.getBoundingClientRect().height, frame().height, reader.sizes.cellHeight);
      while (spacing > 0 && Math.abs(e.clientY - gesture.menuY) >= spacing) {
        const down = e.clientY > gesture.menuY;
        tap(down ? 'ArrowDown' : 'ArrowUp');
        gesture.menuY += down ? spacing : -spacing;
      }
    }
  });

  function liftFinger(e, cancelled) {
    if (!gesture || e.pointerId !== gesture.id) return;
    const g = gesture;
    clock.cancel(g.still);
    const text = page.text;
    // Before the reader's words come (the table of places is still on its way), a frame of a
    // picture's size is a picture.
    const kind = text ? text.kind : frame().width === reader.sizes.pictureWidth ? 'picture' : null;
    if (!cancelled && !g.moved && kind) {
      if (kind === 'picture') tapWhenSteady('Space');  // any key closes a picture
      else if (kind === 'menu') {
        const k = barAimedAt(text.bars, screen.getBoundingClientRect(), frame(), reader.sizes, e.clientX, e.clientY);
        if (k > 0) choose(text.stem, k);
      }
    }
    if (g.key) {
      const first = g.samples[0];
      const t = clock.of(e);
      const speed = t > first.t ? Math.abs(e.clientY - first.y) / (t - first.t) : 0;
      const recent = clock.now() - g.at < kStillMs;
      if (!cancelled && recent && speed > kFlickPxPerMs) {
        // A flick: the document goes on for a while in proportion to the finger's speed.
        const key = g.key;
        g.flick = clock.after(Math.min(kLongestFlickMs, speed * kFlickMsPerPxPerMs), () => { if (gesture === g) hold(key, false); });
      } else {
        hold(g.key, false);
      }
    }
    if (cancelled) endScroll();
  }
  stage.addEventListener('pointerup', (e) => liftFinger(e, false));
  stage.addEventListener('pointercancel', (e) => liftFinger(e, true));
  stage.addEventListener('contextmenu', (e) => { if (document.body.classList.contains('touch')) e.preventDefault(); });

  // The keys on screen: held while pressed; from the keyboard (Enter, Space) a tap.
  for (const button of document.querySelectorAll('#touchkeys button')) {
    const code = button.dataset.key;
    if (code === undefined) {
      button.addEventListener('click', toggleFullscreen);
      continue;
    }
    const up = () => {
      button.classList.remove('down');
      hold(code, false);
    };
    button.addEventListener('pointerdown', (e) => {
      e.preventDefault();
      button.setPointerCapture(e.pointerId);
      button.classList.add('down');
      endScroll();
      hold(code, true);
    });
    button.addEventListener('pointerup', up);
    button.addEventListener('pointercancel', up);
    button.addEventListener('lostpointercapture', up);
    button.addEventListener('click', (e) => { if (e.detail === 0) tap(code); });
  }
}
