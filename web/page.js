// The page around the reader: fetches or takes the issue file, runs the reader (jub.js) on it,
// draws its frames into the 4:3 box, passes keys on and pauses it while the tab is hidden.
// Frames are drawn at the display's refresh, the newest one each time, into the canvas on
// screen at the frame's own size (one pixel a dot, opaque); the browser enlarges it into the
// 4:3 box with nearest pixels (image-rendering: pixelated), so every pixel on screen is a dot's
// colour and the compositor has no smoothing to do at every frame.
// Places: index.html#PLACE opens the issue at that place (a block's stem, optionally @LINE);
// the address follows the reading, so it always links to what is on screen; the last place
// read is kept per issue in local storage and offered as "Continue at …" on a later visit.
// Every screen the reader opens from a menu is a history entry, so the browser's Back is Esc.
// Touch: drags scroll documents, taps open menu entries and close pictures, and keys on screen
// press and hold like the keyboard's. Screen readers: the reader tells the page the screen in
// words (Module.jubPage.screen), kept in a part of the page that only they see.
'use strict';

(function () {
  // Where the program finds the issue file (a folder and the file's path in it) and how much of
  // one it reads: from the module.
  let kIssueBytes = 0;
  let kIssueFolder = '';
  let kIssuePath = '';

  const reader = document.getElementById('reader');
  const stage = document.getElementById('stage');
  const screen = document.getElementById('screen');
  const message = document.getElementById('message');
  const again = document.getElementById('again');
  const under = document.getElementById('under');
  const notice = document.getElementById('notice');
  const resume = document.getElementById('continue');
  const retry = document.getElementById('retry');
  const viewHeading = document.getElementById('view-heading');
  const viewRows = document.getElementById('view-rows');
  const announce = document.getElementById('announce');
  const native = screen;  // the frame at its own size
  const nativeContext = screen.getContext('2d', { alpha: false });

  // What the page shows, for people and for the tests that drive it.
  const page = {
    state: 'loading',  // loading, running, ended, error
    presents: 0,       // frames the reader handed over
    draws: 0,          // frames drawn on screen (at most one a display refresh)
    exitCode: null,
    sentence: null,
    firstPictureAt: null,  // when the first picture (640 x 480, not all black) came
    issueBytesAtFirstPicture: 0,
    // The reader's reads of the issue file: whether its bytes are here, and a promise of them.
    has(offset, count) { return !ranged || ranged.has(offset, count); },
    need(offset, count) { return ranged ? ranged.need(offset, count) : Promise.resolve(); },
    get waitingReads() { return ranged ? ranged.waiters.length : 0; },
    native,
    present(at, width, height) {
      page.presents++;
      if (page.firstPictureAt === null && width === 640 && !allBlack(at, width * height)) {
        page.firstPictureAt = performance.now();
        page.issueBytesAtFirstPicture = ranged ? ranged.received : (issueBytes() || []).length;
        firstPictureShown();
      }
      lastPresentAt = performance.now();
      if (!pending) requestAnimationFrame(draw);
      pending = { at, width, height };
    },
    // The reader's own sentence on an issue it cannot read names the file where the page put it;
    // the page names it as the reader knows it: its address, or the name of the file picked.
    error(sentence) {
      const named = page.source ? sentence.split(kIssuePath).join(page.source) : sentence;
      page.sentence = named.charAt(0).toUpperCase() + named.slice(1) + (/[.!?]$/.test(named) ? '' : '.');
      show(page.sentence, page.source ? 'Issue file: ' + page.source : '', false);
    },
    where: null,  // the place on screen, as the address names it
    // The reader names the place on screen: the address follows, and it is kept for later.
    atPlace(place, title, parent) {
      if (page.where === null) page.firstPlaceAt = performance.now();
      page.where = place;
      followInHistory(place, parent);
      if (place === 'picture-title') return;
      remember(place, title);
      resume.hidden = true;  // the reader has gone on: the offer to continue is past
      under.hidden = !page.notice;
    },
    text: null,  // the screen in words, as the reader last told it
    screen(text) {
      const before = page.text;
      page.text = text;
      showText(text, before);
      for (const waiter of screenWaiters.splice(0)) waiter();
    },
    notice: null,  // the sentence under the picture, if any
    tell(sentence) {
      page.notice = sentence;
      notice.textContent = sentence;
      under.hidden = false;
    },
  };
  window.jubPage = page;

  let jub = null;        // the module
  let ranged = null;     // the issue as it arrives by ranges (RangedIssue), or null when whole
  let reading = null;    // the promise of the reading in progress
  let layout = null;
  let pending = null;  // the newest frame not yet drawn: where it lies in the module's memory
  const keyIndex = new Map();
  const held = new Set();  // table indices whose press went to the reader
  let pendingEsc = null;
  let lastPresentAt = 0;
  let exactPixels = false;  // F12: whole-number scaling only
  const screenWaiters = [];  // resolved at the reader's next word of the screen

  function allBlack(at, pixels) {
    const rgba = new Uint32Array(jub.HEAPU8.buffer, at, pixels);
    for (let i = 0; i < pixels; i++) if ((rgba[i] & 0xFFFFFF) !== 0) return false;
    return true;
  }

  function show(sentence, detail, offerAgain) {
    document.getElementById('sentence').textContent = sentence;
    document.getElementById('detail').textContent = detail;
    again.hidden = !offerAgain;
    message.hidden = false;
    screen.hidden = true;
    document.body.classList.remove('showing');
  }

  function hideMessage() {
    message.hidden = true;
    screen.hidden = false;
    document.body.classList.add('showing');
  }

  // --- drawing ----------------------------------------------------------------------------

  function layOut() {
    if (!jub || native.width === 0) return;
    const ratio = window.devicePixelRatio || 1;
    const outWidth = Math.round(stage.clientWidth * ratio);
    const outHeight = Math.round(stage.clientHeight * ratio);
    const at = jub._jub_layout(outWidth, outHeight, native.width, native.height, exactPixels ? 1 : 0) >> 2;
    const v = jub.HEAP32.subarray(at, at + 6);
    layout = { x: v[0], y: v[1], width: v[2], height: v[3] };
    screen.style.left = layout.x / ratio + 'px';
    screen.style.top = layout.y / ratio + 'px';
    screen.style.width = layout.width / ratio + 'px';
    screen.style.height = layout.height / ratio + 'px';
  }

  function draw() {
    if (!pending) return;
    const { at, width, height } = pending;
    pending = null;
    if (native.width !== width || native.height !== height) {
      native.width = width;
      native.height = height;
      layOut();
    }
    const rgba = new Uint8ClampedArray(jub.HEAPU8.buffer, at, width * height * 4);
    nativeContext.putImageData(new ImageData(rgba, width, height), 0, 0);
    page.draws++;
  }

  new ResizeObserver(() => {
    layOut();
  }).observe(stage);

  // --- keys -------------------------------------------------------------------------------

  function wake() {
    if (jub && jub.jubWake) jub.jubWake();
  }

  function send(index, down, atMs) {
    if (!jub || !jub._jub_key(index, down ? 1 : 0, atMs)) return;
    if (down) held.add(index); else held.delete(index);
    wake();
  }

  // A key by its KeyboardEvent.code, from the page's own controls and gestures.
  function hold(code, down) {
    const index = keyIndex.get(code);
    if (index === undefined || held.has(index) === down) return;
    send(index, down, performance.now());
  }

  // A press and release: the emulated keyboard keeps the key down long enough to be seen.
  function tap(code) {
    hold(code, true);
    hold(code, false);
  }

  // A key for a gesture or the browser's Back once the screen stands still: while a screen fades
  // in, the reader looks at no key, and a tap then would be lost.
  const kSteadyMs = 150;
  async function tapWhenSteady(code) {
    const start = performance.now();
    while (performance.now() - lastPresentAt < kSteadyMs && performance.now() - start < 4000) {
      await new Promise((r) => setTimeout(r, kSteadyMs / 3));
    }
    tap(code);
  }

  function releaseAll() {
    for (const index of [...held]) send(index, false, performance.now());
    pendingEsc = null;
  }

  // Keys whose browser action would disturb the reading: scrolling, the menu bar. Tab is not
  // one: the reader has no use for it, and it takes the focus out of the picture.
  function suppressed(e) {
    if (e.ctrlKey || e.metaKey) return false;
    return /^(Arrow|Page|Numpad|Key|Digit)/.test(e.code) ||
      ['Enter', 'Escape', 'Space', 'Backspace', 'Home', 'End', 'AltLeft', 'AltRight', 'F10'].includes(e.code);
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (reader.requestFullscreen) reader.requestFullscreen().catch(() => {});
    stage.focus();
  }

  function toggleExactPixels() {
    exactPixels = !exactPixels;
    layOut();
  }

  // The page's own keys, as the reader's window has them.
  const kHostActions = { 1: toggleFullscreen, 2: toggleExactPixels };

  stage.addEventListener('keydown', (e) => {
    if (e.target !== stage || e.code === 'Tab') return;  // a button in the message is its own
    const index = keyIndex.get(e.code);
    if (index === undefined) return;
    const action = kHostActions[jub._jub_host_action(index, e.altKey ? 1 : 0)];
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
      pendingEsc = { index, at: e.timeStamp };
      return;
    }
    send(index, true, e.timeStamp);
  });

  stage.addEventListener('keyup', (e) => {
    if (e.target !== stage) return;
    const index = keyIndex.get(e.code);
    if (index === undefined) return;
    if (suppressed(e)) e.preventDefault();
    if (pendingEsc && pendingEsc.index === index) {
      if (document.fullscreenElement) send(index, true, pendingEsc.at);
      pendingEsc = null;
    }
    if (held.has(index)) send(index, false, e.timeStamp);
  });

  document.addEventListener('fullscreenchange', () => {
    if (!document.fullscreenElement) pendingEsc = null;
    stage.focus();
  });

  // --- touch --------------------------------------------------------------------------------

  // A finger or a pen (a mouse keeps to the keyboard): the keys on screen appear.
  function touched() {
    if (document.body.classList.contains('touch')) return;
    document.body.classList.add('touch');
    layOut();
  }
  if (window.matchMedia('(pointer: coarse)').matches) document.body.classList.add('touch');
  window.addEventListener('touchstart', touched, { passive: true });

  const kTapSlopPx = 10;       // a finger that moves less than this has tapped
  const kStillMs = 120;        // a finger held this long without moving lets the key go
  const kFlickPxPerMs = 0.3;   // a finger faster than this at the lift has flicked
  const kFlickMsPerPxPerMs = 600, kLongestFlickMs = 2000;
  let gesture = null;

  // The text cell under a point of the page, or null off the picture.
  function cellAt(clientX, clientY) {
    const box = screen.getBoundingClientRect();
    if (box.width === 0 || native.width === 0) return null;
    const x = (clientX - box.left) / box.width * native.width;
    const y = (clientY - box.top) / box.height * native.height;
    if (x < 0 || y < 0 || x >= native.width || y >= native.height) return null;
    return { row: Math.floor(y / (native.height / 25)), column: Math.floor(x / (native.width / 80)) };  // 80 x 25 cells
  }

  // The menu entry whose bar lies under a point, from 1; 0 for none.
  function barAt(text, clientX, clientY) {
    const cell = cellAt(clientX, clientY);
    if (!cell || !text.bars) return 0;
    const k = text.bars.findIndex(([row, column, width]) => cell.row === row && cell.column >= column && cell.column < column + width);
    return k + 1;
  }

  function nextScreenWord(timeoutMs) {
    return new Promise((resolve) => {
      const timer = setTimeout(resolve, timeoutMs);
      screenWaiters.push(() => { clearTimeout(timer); resolve(); });
    });
  }

  // Moves the highlight to entry k of the menu on screen, one Down or Up at a time as the bar
  // follows, then opens it with Enter.
  let choosing = false;
  async function choose(k) {
    if (choosing) return;
    choosing = true;
    try {
      const stem = page.text.stem;
      for (let step = 0; step < 64; step++) {
        const text = page.text;
        if (!text || text.stem !== stem) return;
        if (text.highlighted === k) {
          tap('Enter');
          return;
        }
        if (text.highlighted === 0 && step === 0) {
          await nextScreenWord(2500);  // the bar shows once the menu has faded in
          continue;
        }
        tap(text.highlighted < k ? 'ArrowDown' : 'ArrowUp');
        await nextScreenWord(1000);
      }
    } finally {
      choosing = false;
    }
  }

  function endScroll() {
    if (!gesture) return;
    clearTimeout(gesture.flick);
    clearInterval(gesture.still);
    hold('ArrowDown', false);
    hold('ArrowUp', false);
  }

  stage.addEventListener('pointerdown', (e) => {
    if (e.pointerType === 'mouse') return;
    touched();
    endScroll();
    stage.focus();
    stage.setPointerCapture(e.pointerId);
    gesture = { id: e.pointerId, x0: e.clientX, y0: e.clientY, y: e.clientY, at: e.timeStamp, moved: false,
      samples: [{ y: e.clientY, t: e.timeStamp }], menuY: e.clientY, still: 0, flick: 0, key: null };
    gesture.still = setInterval(() => {
      if (gesture && gesture.key && performance.now() - gesture.at > kStillMs) {
        hold(gesture.key, false);
        gesture.key = null;
      }
    }, 40);
  });

  stage.addEventListener('pointermove', (e) => {
    if (!gesture || e.pointerId !== gesture.id) return;
    if (Math.hypot(e.clientX - gesture.x0, e.clientY - gesture.y0) >= kTapSlopPx) gesture.moved = true;
    const dy = e.clientY - gesture.y;
    gesture.y = e.clientY;
    gesture.samples.push({ y: e.clientY, t: e.timeStamp });
    while (gesture.samples.length > 2 && e.timeStamp - gesture.samples[0].t > 100) gesture.samples.shift();
    const text = page.text;
    if (!gesture.moved || !text) return;
    if (text.kind === 'document' && dy !== 0) {
      // The finger drags the page: up the screen reads on (Down), down reads back (Up).
      gesture.at = performance.now();
      const key = dy < 0 ? 'ArrowDown' : 'ArrowUp';
      if (gesture.key !== key) {
        if (gesture.key) hold(gesture.key, false);
        hold(key, true);
        gesture.key = key;
      }
    } else if (text.kind === 'menu' && text.bars && text.bars.length > 1) {
      // A drag on a menu moves the highlight one entry for each row spacing passed.
      const box = screen.getBoundingClientRect();
      const spacing = (text.bars[1][0] - text.bars[0][0]) * 16 * box.height / native.height;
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
    clearInterval(g.still);
    const text = page.text;
    if (!cancelled && !g.moved && text) {
      if (text.kind === 'picture') tapWhenSteady('Space');  // any key closes a picture
      else if (text.kind === 'menu') {
        const k = barAt(text, e.clientX, e.clientY);
        if (k > 0) choose(k);
      }
    }
    if (g.key) {
      const first = g.samples[0];
      const speed = e.timeStamp > first.t ? Math.abs(e.clientY - first.y) / (e.timeStamp - first.t) : 0;
      const recent = performance.now() - g.at < kStillMs;
      if (!cancelled && recent && speed > kFlickPxPerMs) {
        // A flick: the document goes on for a while in proportion to the finger's speed.
        const key = g.key;
        g.flick = setTimeout(() => { if (gesture === g) hold(key, false); }, Math.min(kLongestFlickMs, speed * kFlickMsPerPxPerMs));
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

  // --- history --------------------------------------------------------------------------------

  // The trail of screens from the main menu (or a start item) to the one on screen, one history
  // entry each: a screen opened from the one on screen is a new entry, its parent again goes
  // back one. The browser's Back (a phone's back gesture) presses Esc.
  const trail = [];
  let backPressed = false;   // the browser went back and Esc went to the reader
  let ownBack = false;        // the page went back itself: the popstate is its own

  function followInHistory(place, parent) {
    const stem = place.split('@')[0];
    const depth = trail.length - 1;
    if (depth > 0 && trail[depth - 1] === stem) {
      trail.pop();
      if (backPressed) {
        backPressed = false;
        history.replaceState({ jub: trail.length - 1 }, '', '#' + place);
      } else {
        ownBack = true;
        history.back();
        pendingAddress = place;
      }
      return;
    }
    if (depth >= 0 && parent && trail[depth] === parent) {
      trail.push(stem);
      history.pushState({ jub: trail.length - 1 }, '', '#' + place);
      return;
    }
    if (depth < 0) trail.push(stem);
    else trail[depth] = stem;
    if (ownBack) pendingAddress = place;
    else history.replaceState({ jub: trail.length - 1 }, '', '#' + place);
  }

  // The address to set once a history move of the page's own has arrived.
  let pendingAddress = null;

  let historyMove = false;  // the hashchange that follows is a move within the reading
  window.addEventListener('popstate', (e) => {
    const depth = e.state && typeof e.state.jub === 'number' ? e.state.jub : null;
    if (ownBack || depth !== null) historyMove = true;
    if (ownBack) {
      ownBack = false;
      if (pendingAddress) history.replaceState({ jub: trail.length - 1 }, '', '#' + pendingAddress);
      pendingAddress = null;
      // A Back of the reader's own right after the page's may have been taken in with it.
      if (depth === null || depth >= trail.length - 1) return;
    }
    if (depth === null || !jub || page.state !== 'running') return;  // a new address: see hashchange
    if (depth < trail.length - 1) {
      backPressed = true;
      tapWhenSteady('Escape');
    } else if (depth > trail.length - 1) {
      ownBack = true;  // Forward cannot open a screen again: stay where the reader is
      history.back();
    }
  });

  // --- the screen in words -------------------------------------------------------------------

  // The part of the page that screen readers read: the canvas's name, a heading, the rows in
  // view (a document) or the entries (a menu); a move of a menu's highlight is announced.
  function showText(text, before) {
    screen.setAttribute('aria-label', text.name);
    viewHeading.textContent = text.kind === 'picture' ? text.name : text.heading;
    const lines = text.kind === 'picture' ? [] : text.rows;
    const list = document.createElement(text.kind === 'menu' ? 'ol' : 'div');
    lines.forEach((row, i) => {
      const line = document.createElement(text.kind === 'menu' ? 'li' : 'p');
      line.textContent = row.trim() === '' ? '\u00a0' : row;
      if (text.kind === 'menu' && text.highlighted === i + 1) line.setAttribute('aria-current', 'true');
      list.appendChild(line);
    });
    viewRows.replaceChildren(list);
    const moved = text.kind === 'menu' && text.highlighted > 0 &&
      !(before && before.stem === text.stem && before.highlighted === text.highlighted);
    if (moved) announce.textContent = text.highlight;
    else if (!before || before.stem !== text.stem) announce.textContent = text.name;
  }

  // --- focus and visibility -----------------------------------------------------------------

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
  document.getElementById('fullscreen').addEventListener('click', toggleFullscreen);

  document.addEventListener('visibilitychange', () => {
    if (!jub) return;
    if (document.hidden) {
      releaseAll();
      if (pending) draw();  // no display refresh comes while hidden: the last frame now
    }
    jub._jub_set_hidden(document.hidden ? 1 : 0);
    wake();
  });

  // --- places -------------------------------------------------------------------------------

  // Which issue a kept place belongs to: its address, or a picked file's name and size.
  let issueKey = null;

  function remember(place, title) {
    if (!issueKey) return;
    try {
      localStorage.setItem('jub.place ' + issueKey, JSON.stringify({ place, title }));
    } catch (err) {
      // Storage may be full or refused (a private window): the reading goes on without it.
    }
  }

  function remembered() {
    try {
      const kept = JSON.parse(localStorage.getItem('jub.place ' + issueKey) || 'null');
      return kept && typeof kept.place === 'string' && typeof kept.title === 'string' ? kept : null;
    } catch (err) {
      return null;
    }
  }

  function placeInAddress() {
    try {
      return decodeURIComponent(location.hash.slice(1));
    } catch (err) {
      return location.hash.slice(1);
    }
  }

  function offerToContinue() {
    const kept = remembered();
    if (!kept) return;
    resume.textContent = 'Continue at ' + kept.title;
    resume.hidden = false;
    under.hidden = false;
    resume.onclick = () => play(issueBytes(), page.source, kept.place);
  }

  function issueBytes() {
    if (ranged) return ranged.bytes;
    return jub.FS.analyzePath(kIssuePath).exists ? jub.FS.readFile(kIssuePath) : null;
  }

  // A place typed into the address, or a link within the page: the reading goes there.
  window.addEventListener('hashchange', () => {
    if (historyMove) {
      historyMove = false;
      return;
    }
    const place = placeInAddress();
    if (jub && place && place !== page.where) play(issueBytes(), page.source, place);
  });

  // --- the issue file -----------------------------------------------------------------------

  // A server that sends nothing for this long has stalled (a test may shorten it).
  const kStallMs = window.jubStallMs || 20000;

  class Stalled extends Error {}

  // Aborts the fetch of controller when no byte has come for kStallMs; poke() on every byte.
  function stallWatch(controller) {
    let timer = 0;
    const watch = {
      stalled: false,
      poke() {
        clearTimeout(timer);
        timer = setTimeout(() => { watch.stalled = true; controller.abort(); }, kStallMs);
      },
      stop() { clearTimeout(timer); },
    };
    watch.poke();
    return watch;
  }

  function showProgress(got, total) {
    const whole = total ? ' of ' + total.toLocaleString('en') : '';
    show('Loading the issue…', got.toLocaleString('en') + whole + ' bytes', false);
  }

  // A download that broke off (total 0: its size is not known).
  function stoppedArriving(got, total) {
    return `The issue stopped arriving after ${got.toLocaleString('en')} of ${total ? total.toLocaleString('en') : 'its'} bytes; try again.`;
  }

  async function readUpTo(response, limit, watch, url) {
    const reader = response.body.getReader();
    const bytes = new Uint8Array(limit);
    const total = Math.min(limit, Number(response.headers.get('Content-Length')) || 0);
    let length = 0;
    showProgress(0, total);
    while (length < limit) {
      let chunk;
      try {
        chunk = await reader.read();
      } catch (err) {
        if (watch.stalled) throw new Stalled(url.href);
        throw new NotFetched(stoppedArriving(length, total),
          `${url.href}: ${err.message}`, true);
      }
      const { done, value } = chunk;
      if (done) break;
      watch.poke();
      const take = Math.min(value.length, limit - length);
      bytes.set(value.subarray(0, take), length);
      length += take;
      showProgress(length, total);
    }
    reader.cancel().catch(() => {});
    if (total && length < total) {
      throw new NotFetched(stoppedArriving(length, total),
        `${url.href}: the connection closed early`, true);
    }
    return bytes.subarray(0, length);
  }

  // Why an issue could not be fetched, in one sentence naming what the reader can do, and the
  // technical facts for the detail line.
  class NotFetched extends Error {
    constructor(sentence, detail, canRetry = false) {
      super(sentence);
      this.detail = detail;
      this.canRetry = canRetry;  // the network failed: the same address may work again
    }
  }

  function refusal(url, status) {
    if (status === 404 || status === 410) return new NotFetched(`No issue file at ${url.href} (the server answered ${status}).`, `HTTP ${status}`);
    return new NotFetched(`The server could not send the issue file at ${url.href} (it answered ${status}); try again later.`, `HTTP ${status}`, true);
  }

  function unreachable(url, err) {
    if (url.origin !== location.origin && url.protocol !== 'file:') {
      return new NotFetched(`${url.host} does not let other pages read its files; download the issue and open it here.`,
        `${url.href}: ${err.message} (no Access-Control-Allow-Origin, or the network failed)`);
    }
    return new NotFetched(`The issue file at ${url.href} could not be fetched: the network failed.`, `${err.message}`, true);
  }

  let firstPictureShown = () => {};
  const firstPicture = new Promise((resolve) => { firstPictureShown = resolve; });
  let fetchPlan = [];  // the parts the reader reads first, [offset, length], from the module

  function writeIssueAt(at, chunk) {
    if (!jub.FS.analyzePath(kIssuePath).exists) return;
    const stream = jub.FS.open(kIssuePath, 'r+');
    jub.FS.write(stream, chunk, 0, chunk.length, at);
    jub.FS.close(stream);
  }

  function rangedIssue(url, size, header) {
    const issue = new RangedIssue({
      url: url.href, size, header, plan: fetchPlan, stallMs: kStallMs,
      writeAt: (at, chunk) => { if (ranged === issue) writeIssueAt(at, chunk); },
      onComplete: () => { if (ranged === issue && reading) jub._jub_issue_arrived(); },
      onFailure: (err) => {
        if (ranged !== issue) return;
        page.state = 'error';
        page.sentence = stoppedArriving(issue.received, size);
        if (reading) {
          jub._jub_stop();
          wake();
        }
        show(page.sentence, `${url.href}: ${err.message}`, false);
        retry.hidden = false;
        retry.onclick = () => location.reload();
      },
    });
    return issue;
  }

  // The issue beside the page (its name in any case), or the one named by ?issue=.
  async function fetchIssue() {
    const named = new URLSearchParams(location.search).get('issue');
    if (named !== null && named.trim() === '') {
      throw new NotFetched('The address names no issue file: add ?issue= and the address of a JUB.EXE.', location.href);
    }
    const names = named !== null ? [named] : ['JUB.EXE', 'jub.exe', 'Jub.exe'];
    let failure = null;
    for (const name of names) {
      let url;
      try {
        url = new URL(name, location.href);
      } catch (err) {
        url = null;
      }
      if (!url || !['http:', 'https:', 'file:'].includes(url.protocol)) {
        throw new NotFetched(`${name} is not the address of an issue file: ?issue= takes a web address of a JUB.EXE.`, name);
      }
      page.source = url.href;
      const controller = new AbortController();
      const watch = stallWatch(controller);
      try {
        showProgress(0, 0);
        const get = async (headers) => {
          try {
            const response = await fetch(url, { signal: controller.signal, headers });
            watch.poke();
            return response;
          } catch (err) {
            if (watch.stalled) throw new Stalled(url.href);
            throw unreachable(url, err);
          }
        };
        // The header first, by a range: a server that honours ranges gives the size too, and
        // the rest comes as the reader needs it. Anything else is read whole.
        const headerBytes = fetchPlan[0][1];
        let response = await get({ Range: `bytes=0-${headerBytes - 1}` });
        if (!response.ok) {
          failure = failure || refusal(url, response.status);
          continue;
        }
        if (response.status === 206) {
          const total = Number((/\/(\d+)$/.exec(response.headers.get('Content-Range') || '') || [])[1]);
          if (total === kIssueBytes) {
            const header = await readUpTo(response, headerBytes, watch, url);
            return { source: url.href, ranged: rangedIssue(url, total, header) };
          }
          response.body.cancel().catch(() => {});
          response = await get({});
          if (!response.ok) throw refusal(url, response.status);
        }
        return { source: url.href, bytes: await readUpTo(response, kIssueBytes, watch, url) };
      } finally {
        watch.stop();
      }
    }
    if (named === null) failure.detail = 'Put an issue beside the page as JUB.EXE, or open one with "Open an issue file…".';
    throw failure;
  }

  async function stopReading() {
    if (!reading) return;
    jub._jub_stop();
    wake();
    await reading;
  }

  // Reads bytes as the issue and plays it until it ends, from the place named (none: the start).
  async function play(bytes, source, place) {
    under.hidden = true;
    resume.hidden = true;
    page.notice = null;
    await stopReading();
    if (place && ranged && !ranged.done) {
      // The walk to a place needs the table of places, which needs the whole issue.
      show('Loading the issue…', 'to open ' + place, false);
      await ranged.whenDone;
      bytes = ranged.bytes;
    }
    releaseAll();
    const FS = jub.FS;
    for (const name of FS.readdir(kIssueFolder)) {
      if (name !== '.' && name !== '..') FS.unlink(kIssueFolder + '/' + name);
    }
    if (bytes) FS.writeFile(kIssuePath, bytes);
    page.source = source;
    page.sentence = null;
    page.exitCode = null;
    page.state = 'running';
    page.where = null;
    page.text = null;
    trail.length = 0;
    page.startedAt = performance.now();
    hideMessage();
    stage.focus();
    const whole = !ranged || ranged.done ? 1 : 0;
    reading = Promise.resolve(jub.ccall('jub_run', 'number', ['string', 'number'], [place || '', whole], { async: true }));
    jub._jub_set_hidden(document.hidden ? 1 : 0);
    const code = await reading;
    reading = null;
    if (code === -1) return;  // stopped for another issue
    page.exitCode = code;
    if (code === 0) {
      page.state = 'ended';
      show('The issue has ended.', 'Thank you for reading.', true);
      again.focus();
    } else {
      page.state = 'error';
    }
  }

  function playFile(file) {
    file.slice(0, kIssueBytes).arrayBuffer().then((buffer) => {
      issueKey = 'file ' + file.name + ' ' + file.size;
      ranged = null;
      const start = play(new Uint8Array(buffer), file.name);
      offerToContinue();
      return start;
    });
  }

  again.addEventListener('click', () => play(issueBytes(), page.source));
  document.getElementById('open').addEventListener('click', () => document.getElementById('pick').click());
  document.getElementById('pick').addEventListener('change', (e) => {
    if (e.target.files.length > 0) playFile(e.target.files[0]);
    e.target.value = '';
  });
  document.addEventListener('dragover', (e) => {
    e.preventDefault();
    document.body.classList.add('dragging');
  });
  document.addEventListener('dragleave', () => document.body.classList.remove('dragging'));
  // A drop reads its first item that is a file; folders are passed over.
  document.addEventListener('drop', (e) => {
    e.preventDefault();
    document.body.classList.remove('dragging');
    const items = [...e.dataTransfer.items].filter((item) => item.kind === 'file');
    const file = items.map((item) => {
      const entry = item.webkitGetAsEntry ? item.webkitGetAsEntry() : null;
      return entry && !entry.isFile ? null : item.getAsFile();
    }).find((f) => f);
    if (file) {
      playFile(file);
    } else if (items.length > 0) {
      page.sentence = 'Drop an issue file (JUB.EXE), not a folder.';
      page.tell(page.sentence);
    }
  });

  // --- start ----------------------------------------------------------------------------------

  stage.focus();
  showFocus();
  createJub({ jubPage: page }).then(async (module) => {
    jub = module;
    for (let i = 0; i < jub._jub_key_count(); i++) keyIndex.set(jub.UTF8ToString(jub._jub_key_name(i)), i);
    kIssueBytes = jub._jub_issue_bytes();
    kIssueFolder = jub.UTF8ToString(jub._jub_issue_folder());
    kIssuePath = kIssueFolder + '/' + jub.UTF8ToString(jub._jub_issue_name());
    jub.FS.mkdir(kIssueFolder);
    fetchPlan = jub.UTF8ToString(jub._jub_fetch_plan()).trim().split('\n').map((line) => line.split(' ').map(Number));
    let issue;
    for (;;) {
      try {
        issue = await fetchIssue();
        break;
      } catch (err) {
        if (err instanceof Stalled) {
          page.state = 'stalled';
          show('The server has sent nothing for ' + Math.round(kStallMs / 1000) + ' seconds; the issue did not arrive.',
            'Issue file: ' + err.message, false);
        } else if (err instanceof NotFetched) {
          page.state = 'error';
          page.sentence = err.message;
          show(err.message, err.detail, false);
          if (!err.canRetry) return;
        } else {
          throw err;
        }
        retry.hidden = false;
        retry.focus();
        await new Promise((resolve) => { retry.onclick = resolve; });
        retry.hidden = true;
        page.state = 'loading';
      }
    }
    issueKey = issue.source;
    ranged = issue.ranged || null;
    const place = placeInAddress();
    const start = play(ranged ? ranged.bytes : issue.bytes, issue.source, place);
    // The rest of the issue after the first picture, or after a while if it never comes; at
    // once for a place, whose walk waits for the whole issue.
    if (ranged) ranged.background(place ? Promise.resolve() : Promise.race([firstPicture, new Promise((r) => setTimeout(r, 10000))]));
    if (!place) offerToContinue();
    await start;
  });
})();
