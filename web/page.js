// The page around the reader: fetches or takes the issue file, runs the reader (jub.js) on it,
// draws its frames into the 4:3 box, passes keys on and pauses it while the tab is hidden.
// Frames are drawn at the display's refresh, the newest one each time: first into a canvas of
// the frame's own size (page.native, one pixel a dot), then enlarged by whole factors with
// nearest pixels into the canvas on screen, which the browser scales smoothly into the box.
// Places: index.html#PLACE opens the issue at that place (a block's stem, optionally @LINE);
// the address follows the reading, so it always links to what is on screen; the last place
// read is kept per issue in local storage and offered as "Continue at …" on a later visit.
'use strict';

(function () {
  // Where the program finds the issue file and how much of one it reads: from the module.
  let kIssueBytes = 0;
  let kIssueFolder = '';

  const stage = document.getElementById('stage');
  const screen = document.getElementById('screen');
  const message = document.getElementById('message');
  const again = document.getElementById('again');
  const under = document.getElementById('under');
  const notice = document.getElementById('notice');
  const resume = document.getElementById('continue');
  const retry = document.getElementById('retry');
  const native = document.createElement('canvas');
  const nativeContext = native.getContext('2d');
  const screenContext = screen.getContext('2d');

  // What the page shows, for people and for the tests that drive it.
  const page = {
    state: 'loading',  // loading, running, ended, error
    presents: 0,       // frames the reader handed over
    draws: 0,          // frames drawn on screen (at most one a display refresh)
    exitCode: null,
    sentence: null,
    native,
    present(at, width, height) {
      page.presents++;
      if (!pending) requestAnimationFrame(draw);
      pending = { at, width, height };
    },
    error(sentence) {
      page.sentence = sentence;
      show(sentence, page.source ? 'Issue file: ' + page.source : '', false);
    },
    where: null,  // the place on screen, as the address names it
    // The reader names the place on screen: the address follows, and it is kept for later.
    atPlace(place, title) {
      if (page.where === null) page.firstPlaceAt = performance.now();
      page.where = place;
      history.replaceState(history.state, '', '#' + place);
      if (place === 'picture-title') return;
      remember(place, title);
      resume.hidden = true;  // the reader has gone on: the offer to continue is past
      under.hidden = !page.notice;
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
  let reading = null;    // the promise of the reading in progress
  let layout = null;
  let pending = null;  // the newest frame not yet drawn: where it lies in the module's memory
  const keyIndex = new Map();
  const held = new Set();  // table indices whose press went to the reader
  let pendingEsc = null;

  function show(sentence, detail, offerAgain) {
    document.getElementById('sentence').textContent = sentence;
    document.getElementById('detail').textContent = detail;
    again.hidden = !offerAgain;
    message.hidden = false;
    screen.hidden = true;
  }

  function hideMessage() {
    message.hidden = true;
    screen.hidden = false;
  }

  // --- drawing ----------------------------------------------------------------------------

  function layOut() {
    if (!jub || native.width === 0) return;
    const ratio = window.devicePixelRatio || 1;
    const outWidth = Math.round(stage.clientWidth * ratio);
    const outHeight = Math.round(stage.clientHeight * ratio);
    const at = jub._jub_layout(outWidth, outHeight, native.width, native.height) >> 2;
    const v = jub.HEAP32.subarray(at, at + 6);
    layout = { x: v[0], y: v[1], width: v[2], height: v[3], preScaleX: v[4], preScaleY: v[5] };
    screen.width = native.width * layout.preScaleX;
    screen.height = native.height * layout.preScaleY;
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
    drawScaled();
  }

  function drawScaled() {
    if (!layout || layout.width === 0) return;
    screenContext.imageSmoothingEnabled = false;
    screenContext.drawImage(native, 0, 0, screen.width, screen.height);
  }

  new ResizeObserver(() => {
    layOut();
    drawScaled();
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

  function releaseAll() {
    for (const index of [...held]) send(index, false, performance.now());
    pendingEsc = null;
  }

  // Keys whose browser action would disturb the reading: scrolling, focus moves, the menu bar.
  function suppressed(e) {
    if (e.ctrlKey || e.metaKey) return false;
    return /^(Arrow|Page|Numpad|Key|Digit)/.test(e.code) ||
      ['Enter', 'Escape', 'Space', 'Tab', 'Backspace', 'Home', 'End', 'AltLeft', 'AltRight', 'F10'].includes(e.code);
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (stage.requestFullscreen) stage.requestFullscreen().catch(() => {});
    stage.focus();
  }

  stage.addEventListener('keydown', (e) => {
    if (e.code === 'F11' || ((e.code === 'Enter' || e.code === 'NumpadEnter') && e.altKey)) {
      e.preventDefault();
      if (!e.repeat) toggleFullscreen();
      return;
    }
    const index = keyIndex.get(e.code);
    if (index === undefined) return;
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
    resume.onclick = () => play(issueBytes(), page.source, '', kept.place);
  }

  function issueBytes() {
    const file = kIssueFolder + '/JUB.EXE';
    return jub.FS.analyzePath(file).exists ? jub.FS.readFile(file) : null;
  }

  // A place typed into the address, or a link within the page: the reading goes there.
  window.addEventListener('hashchange', () => {
    const place = placeInAddress();
    if (jub && place && place !== page.where) play(issueBytes(), page.source, '', place);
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

  async function readUpTo(response, limit, watch) {
    const reader = response.body.getReader();
    const bytes = new Uint8Array(limit);
    const total = Math.min(limit, Number(response.headers.get('Content-Length')) || 0);
    let length = 0;
    showProgress(0, total);
    while (length < limit) {
      const { done, value } = await reader.read();
      if (done) break;
      watch.poke();
      const take = Math.min(value.length, limit - length);
      bytes.set(value.subarray(0, take), length);
      length += take;
      showProgress(length, total);
    }
    reader.cancel().catch(() => {});
    return bytes.subarray(0, length);
  }

  // The issue beside the page (its name in any case), or the one named by ?issue=.
  async function fetchIssue() {
    const named = new URLSearchParams(location.search).get('issue');
    const names = named !== null ? [named] : ['JUB.EXE', 'jub.exe', 'Jub.exe'];
    let problem = '';
    for (const name of names) {
      let url;
      try {
        url = new URL(name, location.href);
      } catch (err) {
        return { source: name, problem: 'not a web address' };
      }
      if (!['http:', 'https:', 'file:'].includes(url.protocol)) return { source: name, problem: 'not a web address' };
      page.source = url.href;
      const controller = new AbortController();
      const watch = stallWatch(controller);
      try {
        showProgress(0, 0);
        const response = await fetch(url, { signal: controller.signal });
        watch.poke();
        if (response.ok) return { source: url.href, bytes: await readUpTo(response, kIssueBytes, watch) };
        problem = 'the server answered ' + response.status;
      } catch (err) {
        if (watch.stalled) throw new Stalled(url.href);
        problem = 'it could not be fetched';
      } finally {
        watch.stop();
      }
    }
    return { source: page.source, problem };
  }

  async function stopReading() {
    if (!reading) return;
    jub._jub_stop();
    wake();
    await reading;
  }

  // Reads bytes as the issue (none: the file is missing) and plays it until it ends, from the
  // place named (none: the start).
  async function play(bytes, source, problem, place) {
    under.hidden = true;
    resume.hidden = true;
    page.notice = null;
    await stopReading();
    releaseAll();
    const FS = jub.FS;
    for (const name of FS.readdir(kIssueFolder)) {
      if (name !== '.' && name !== '..') FS.unlink(kIssueFolder + '/' + name);
    }
    if (bytes) FS.writeFile(kIssueFolder + '/JUB.EXE', bytes);
    page.source = source;
    page.sentence = null;
    page.exitCode = null;
    page.state = 'running';
    page.where = null;
    page.startedAt = performance.now();
    hideMessage();
    stage.focus();
    reading = Promise.resolve(jub.ccall('jub_run', 'number', ['string'], [place || ''], { async: true }));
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
      if (problem && page.sentence) document.getElementById('detail').textContent = source + ': ' + problem;
    }
  }

  function playFile(file) {
    file.slice(0, kIssueBytes).arrayBuffer().then((buffer) => {
      issueKey = 'file ' + file.name + ' ' + file.size;
      const start = play(new Uint8Array(buffer), file.name, '');
      offerToContinue();
      return start;
    });
  }

  again.addEventListener('click', () => play(issueBytes(), page.source, ''));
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
    jub.FS.mkdir(kIssueFolder);
    let issue;
    for (;;) {
      try {
        issue = await fetchIssue();
        break;
      } catch (err) {
        if (!(err instanceof Stalled)) throw err;
        page.state = 'stalled';
        show('The server has sent nothing for ' + Math.round(kStallMs / 1000) + ' seconds; the issue did not arrive.',
          'Issue file: ' + err.message, false);
        retry.hidden = false;
        retry.focus();
        await new Promise((resolve) => { retry.onclick = resolve; });
        retry.hidden = true;
        page.state = 'loading';
      }
    }
    issueKey = issue.bytes ? issue.source : null;
    const place = placeInAddress();
    const start = play(issue.bytes || null, issue.source, issue.problem || '', place);
    if (!place) offerToContinue();
    await start;
  });
})();
