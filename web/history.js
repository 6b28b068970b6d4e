// Every screen the reader opens from a menu is a browser history entry (Trail), so the
// browser's Back (a phone's back gesture) is Esc; Forward cannot open a screen again, so it
// stays where the reader is. The address follows the reading: it always names the place on
// screen.
import { Trail } from './trail.js';
import { tapWhenSteady } from './keys.js';

export const trail = new Trail();
let backPressed = false;   // the browser went back and Esc went to the reader
let ownBack = false;        // the page went back itself: the popstate is its own
let pendingAddress = null;  // the address to set once a history move of the page's own has arrived
let historyMove = false;    // the hashchange that follows is a move within the reading

export function followInHistory(place, parent, route) {
  const before = trail.stems[trail.depth];
  const move = trail.follow(place, parent, route);
  if (move === 'start') {
    // The route down to the first screen, an entry each, this one on top.
    const stems = trail.stems;
    history.replaceState({ jub: 0 }, '', '#' + (stems.length === 1 ? place : stems[0]));
    for (let i = 1; i < stems.length; i++) history.pushState({ jub: i }, '', '#' + (i === stems.length - 1 ? place : stems[i]));
  } else if (move === 'back') {
    if (backPressed) {
      backPressed = false;
      history.replaceState({ jub: trail.depth }, '', '#' + place);
    } else {
      ownBack = true;
      history.back();
      pendingAddress = place;
    }
  } else if (move === 'push') {
    history.pushState({ jub: trail.depth }, '', '#' + place);
  } else if (ownBack) {
    pendingAddress = place;
  } else if (backPressed && place.split('@')[0] !== before) {
    // The browser went back, and the Esc it became led elsewhere than one screen up (a start
    // item's Esc goes on to the next): the browser is one entry below the trail, so this screen
    // takes a new entry above it.
    backPressed = false;
    history.pushState({ jub: trail.depth }, '', '#' + place);
  } else {
    history.replaceState({ jub: trail.depth }, '', '#' + place);
  }
}

// Whether the hashchange now is the page's own move in the history (and not a new address).
export function tookHistoryMove() {
  const was = historyMove;
  historyMove = false;
  return was;
}

// reading(): whether a reading runs, which Back can take an Esc to.
export function installHistory(reading) {
  window.addEventListener('popstate', (e) => {
    const depth = e.state && typeof e.state.jub === 'number' ? e.state.jub : null;
    if (ownBack || depth !== null) historyMove = true;
    if (ownBack) {
      ownBack = false;
      if (pendingAddress) history.replaceState({ jub: trail.depth }, '', '#' + pendingAddress);
      pendingAddress = null;
      // A Back of the reader's own right after the page's may have been taken in with it.
      if (depth === null || depth >= trail.depth) return;
    }
    if (depth === null || !reading()) return;  // a new address: see hashchange
    if (depth < trail.depth) {
      backPressed = true;
      tapWhenSteady('Escape');
    } else if (depth > trail.depth) {
      ownBack = true;
      history.back();
    }
  });
}
