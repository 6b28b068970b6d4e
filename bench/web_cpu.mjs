// The web edition in headless Chromium: the bytes downloaded before the title picture (the page's
// own and the issue's, which arrives by ranges as the reader reads it), the time from navigation
// to the title picture on loopback and with the network throttled (a fast line, and a slow phone
// connection: 1.6 Mbit/s, 150 ms), and the CPU of all of Chromium's processes (a share of one
// core) while the page waits on the main menu, while Down is held in a long document and while
// a finger drags that document up (touch emulation), 10 s each, beside an empty page and the
// floor (a bare page that redraws an opaque canvas of the picture's box at every refresh) in the
// same browser; the page's main-thread time while Down is held, split by Chromium's own profiler
// (the program and its renderer in WebAssembly, the module's JavaScript glue with its sleep
// and resume, drawing, the rest), the program's share per retrace against the same work
// natively (bench/scroll_cost); and, in the same run, the native window (jub
// under Xvfb, resized to the page's picture) holding Down in the same document.
// usage: scripts/with-xvfb node bench/web_cpu.mjs   (after `scripts/build web`; the window part
// needs a display and xdotool)
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { serve, launch } from '../tests/web/browser.mjs';

const web = path.resolve(import.meta.dirname, '../build/web');
const kSeconds = 10;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// CPU ticks of a process and all its descendants.
function treeTicks(rootPid) {
  const stats = new Map();
  for (const pid of fs.readdirSync('/proc').filter((n) => /^\d+$/.test(n))) {
    try {
      const text = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const fields = text.slice(text.lastIndexOf(')') + 2).split(' ');
      stats.set(Number(pid), { ppid: Number(fields[1]), ticks: Number(fields[11]) + Number(fields[12]) });
    } catch { /* the process ended meanwhile */ }
  }
  const inTree = (pid) => {
    for (let p = pid; p > 1; p = stats.get(p)?.ppid ?? 0) if (p === rootPid) return true;
    return false;
  };
  let ticks = 0;
  for (const [pid, s] of stats) if (inTree(pid)) ticks += s.ticks;
  return ticks;
}

async function cpuShare(pid, seconds) {
  const t0 = treeTicks(pid);
  const start = performance.now();
  await sleep(seconds * 1000);
  const ticks = treeTicks(pid) - t0;
  return (100 * ticks / 100) / ((performance.now() - start) / 1000);  // USER_HZ is 100 on Linux
}

async function settle(page, quietMs = 1100) {
  let last = -1;
  let since = Date.now();
  for (;;) {
    const n = await page.evaluate(() => window.jubPage.presents);
    if (n !== last) { last = n; since = Date.now(); } else if (n > 0 && Date.now() - since >= quietMs) return;
    await sleep(50);
  }
}

const server = await serve(web);
const browser = await launch();
const pid = browser.process().pid;

const blank = await browser.newPage();
await blank.goto('about:blank');
await sleep(2000);
const blankShare = await cpuShare(pid, kSeconds);
await blank.close();

// The floor: an opaque canvas of the frame's size in the picture's box, enlarged as the page
// enlarges it, one pixel of it changed and drawn at every display refresh.
const floor = await browser.newPage();
await floor.goto(server.url);
await floor.waitForFunction(() => window.jubPage.presents > 0, { polling: 50 });
const floorBox = await floor.$eval('#screen', (e) => { const r = e.getBoundingClientRect(); return [r.width, r.height]; });
await floor.setContent(`<body style="margin:0;background:#000"><canvas id="c" width="720" height="400"
  style="width:${floorBox[0]}px;height:${floorBox[1]}px;image-rendering:pixelated"></canvas><script>
  const c = document.getElementById('c').getContext('2d', { alpha: false });
  const frame = c.createImageData(720, 400);
  let n = 0;
  (function draw() { frame.data[(n++ % 1000) * 4] = n & 255; c.putImageData(frame, 0, 0); requestAnimationFrame(draw); })();
  </script></body>`);
await sleep(2000);
const floorShare = await cpuShare(pid, kSeconds);
await floor.close();

// The main thread's time by where it went, from a CDP profile of seconds of it.
async function profileSplit(target, seconds) {
  const cdp = await target.createCDPSession();
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.setSamplingInterval', { interval: 200 });
  await cdp.send('Profiler.start');
  await sleep(seconds * 1000);
  const { profile } = await cdp.send('Profiler.stop');
  const byNode = new Map(profile.nodes.map((n) => [n.id, n]));
  const parts = { wasm: 0, glue: 0, sleepResume: 0, drawing: 0, pageOther: 0, browser: 0, idle: 0 };
  const deltas = profile.timeDeltas;
  for (let i = 0; i < profile.samples.length; i++) {
    const { url, functionName } = byNode.get(profile.samples[i]).callFrame;
    const ms = (deltas[i + 1] ?? 0) / 1000;
    if (functionName === '(idle)') parts.idle += ms;
    else if (url.startsWith('wasm://') || url.endsWith('.wasm')) parts.wasm += ms;
    else if (url.endsWith('/jub.js')) parts[/sleep|Sleep|wind|wake|Asyncify|jub_wait|setTimeout/.test(functionName) ? 'sleepResume' : 'glue'] += ms;
    else if (url.endsWith('/draw.js') || functionName === 'putImageData') parts.drawing += ms;
    else if (url.includes('/') && !url.startsWith('chrome')) parts.pageOther += ms;
    else parts.browser += ms;  // (program), (garbage collector), the browser's own work on the thread
  }
  const total = (profile.endTime - profile.startTime) / 1000;
  await cdp.detach();
  return Object.fromEntries(Object.entries(parts).map(([k, ms]) => [k, 100 * ms / total]));
}

// The first picture in a browser context of its own (nothing cached), over a network of the
// given speed: bytes of the page, bytes of the issue, milliseconds from navigation.
async function firstPicture(network, server) {
  const context = await browser.createBrowserContext();
  const p = await context.newPage();
  await p.setCacheEnabled(false);
  if (network) await p.emulateNetworkConditions(network);
  await p.goto(server.url);
  await p.waitForFunction(() => window.jubPage.firstPictureAt !== null, { polling: 50, timeout: 120000 });
  // The page's own files as they came over the line (headers included) before the first
  // picture: what the browser fetched after it (the service worker's copy) does not count.
  const { ms, issueBytes, pageBytes } = await p.evaluate(() => {
    const at = window.jubPage.firstPictureAt;
    const own = [...performance.getEntriesByType('navigation'), ...performance.getEntriesByType('resource')]
      .filter((e) => e.responseEnd <= at && !new URL(e.name).pathname.endsWith('/JUB.EXE'));
    return { ms: at, issueBytes: window.jubPage.issueBytesAtFirstPicture, pageBytes: own.reduce((n, e) => n + e.transferSize, 0) };
  });
  await context.close();
  return { pageBytes, issueBytes, ms };
}
const networks = [
  ['loopback', null],
  ['a fast line (20 Mbit/s, 20 ms)', { download: 20e6 / 8, upload: 5e6 / 8, latency: 20 }],
  ['a slow phone connection (1.6 Mbit/s, 150 ms)', { download: 1.6e6 / 8, upload: 0.75e6 / 8, latency: 150 }],
];
// The page's own files as they are, and as a host that compresses them sends them.
const compressing = await serve(web, { compress: true });
const firsts = [];
for (const [name, network] of networks) firsts.push([name, await firstPicture(network, server), await firstPicture(network, compressing)]);
await compressing.close();

const page = await browser.newPage();
await page.goto(server.url);
await page.waitForFunction(() => window.jubPage.presents > 0, { polling: 'raf' });
await settle(page);
for (const key of [' ', ' ', 'Escape']) {
  await page.keyboard.press(key);
  await settle(page);
}
const menuShare = await cpuShare(pid, kSeconds);

// StrategiesMenu, GuideAMenu, its first part: 157 lines.
for (const key of ['ArrowDown', 'ArrowDown', 'ArrowDown', 'Enter', 'ArrowDown', 'ArrowDown', 'Enter', 'Enter']) {
  await page.keyboard.press(key);
  await settle(page, key === 'Enter' ? 1100 : 300);
}
await page.keyboard.down('ArrowDown');
const scrollPresents = await page.evaluate(() => window.jubPage.presents);
const scrollShare = await cpuShare(pid, kSeconds);
const presented = (await page.evaluate(() => window.jubPage.presents)) - scrollPresents;
await page.keyboard.up('ArrowDown');
// The same scroll again from the top, profiled.
await page.keyboard.press('Escape');
await settle(page);
await page.keyboard.press('Enter');
await settle(page);
await page.keyboard.down('ArrowDown');
const split = await profileSplit(page, kSeconds);
await page.keyboard.up('ArrowDown');

// A finger on the same document, moving slowly up for the whole 10 s, as a reader's thumb does.
const touch = await browser.newPage();
await touch.setViewport({ width: 1200, height: 900, hasTouch: true });
await touch.goto(server.url + '#04-strategies/03-guide-a/01-the-keys');
await touch.waitForFunction(() => window.jubPage.text && window.jubPage.text.kind === 'document', { timeout: 20000 });
await settle(touch);
const box = await touch.$eval('#screen', (e) => { const r = e.getBoundingClientRect(); return { x: r.x + r.width / 2, top: r.top, bottom: r.bottom }; });
await touch.touchscreen.touchStart(box.x, box.bottom - 5);
let dragging = true;
const finger = (async () => {
  for (let y = box.bottom - 5; dragging; y = Math.max(box.top + 5, y - 1)) {
    await touch.touchscreen.touchMove(box.x, y);
    await sleep(16);
  }
})();
const dragPresents = await touch.evaluate(() => window.jubPage.presents);
const dragShare = await cpuShare(pid, kSeconds);
const dragged = (await touch.evaluate(() => window.jubPage.presents)) - dragPresents;
dragging = false;
await finger;
await touch.touchscreen.touchEnd();

const [, loopback, loopbackGzip] = firsts[0];
console.log(`download before the title picture: ${loopback.pageBytes + loopback.issueBytes} bytes (the page's own ${loopback.pageBytes}, the issue's ${loopback.issueBytes}); ` +
  `${loopbackGzip.pageBytes + loopbackGzip.issueBytes} bytes from a host that compresses the page (gzip: its own ${loopbackGzip.pageBytes})`);
for (const [name, f, g] of firsts) console.log(`navigation to the title picture, ${name}: ${f.ms.toFixed(0)} ms (a host that compresses the page: ${g.ms.toFixed(0)} ms)`);
console.log(`Chromium, empty page: ${blankShare.toFixed(2)} % of one core over ${kSeconds} s`);
console.log(`Chromium, waiting on the main menu: ${menuShare.toFixed(2)} % of one core over ${kSeconds} s`);
console.log(`Chromium, the floor (an opaque canvas of the same box redrawn at every refresh): ${floorShare.toFixed(2)} % of one core over ${kSeconds} s`);
console.log(`Chromium, holding Down in a 157-line document: ${scrollShare.toFixed(2)} % of one core over ${kSeconds} s (${presented} frames drawn)`);
const f = (x) => x.toFixed(1) + ' %';
console.log(`the page's main thread while Down is held (% of the wall time): the program and its renderer (WebAssembly) ${f(split.wasm)}, ` +
  `the module's JavaScript ${f(split.glue)}, its sleep and resume ${f(split.sleepResume)}, drawing ${f(split.drawing)}, ` +
  `the page's other modules ${f(split.pageOther)}, the browser's own work ${f(split.browser)}, idle ${f(split.idle)}`);
// The program's own work per retrace (70.09 a second) against the same work natively, run back
// to back and paced at real time as the page runs it.
const pageUs = split.wasm / 100 * 1e6 / 70.09;
try {
  const lines = execFileSync(path.resolve(import.meta.dirname, '../build/release/bench/scroll_cost'),
    [path.resolve(import.meta.dirname, '../build/release/demo')], { encoding: 'utf8' });
  const native = (how) => Number(new RegExp(`${how}: ([\\d.]+) us of CPU a retrace`).exec(lines)[1]);
  const [backToBack, paced] = [native('back to back'), native('paced at real time')];
  console.log(`the program's own work holding Down: ${pageUs.toFixed(0)} us a retrace in the page; natively ` +
    `${paced.toFixed(0)} us paced at real time as the page runs it (${(pageUs / paced).toFixed(1)} times), ` +
    `${backToBack.toFixed(0)} us back to back (${(pageUs / backToBack).toFixed(1)} times) (bench/scroll_cost)`);
} catch (err) {
  console.log(`the program's own work holding Down: ${pageUs.toFixed(0)} us a retrace in the page; natively not measured (${err.message.split('\n')[0]})`);
}
console.log(`Chromium, a finger dragging the same document up: ${dragShare.toFixed(2)} % of one core over ${kSeconds} s (${dragged} frames drawn)`);
await browser.close();
await server.close();

// The same scroll in the native window.
const release = path.resolve(import.meta.dirname, '../build/release');
const env = process.env;
const x = (...args) => execFileSync('xdotool', args, { env, encoding: 'utf8' }).trim();
try {
  if (!env.DISPLAY) throw new Error('no display: run it as scripts/with-xvfb node bench/web_cpu.mjs');
  const jub = spawn(path.join(release, 'src/jub'), [], { cwd: path.join(release, 'demo'), env, stdio: 'ignore' });
  const window = execFileSync('timeout', ['10', 'xdotool', 'search', '--sync', '--name', 'JUB$'], { env, encoding: 'utf8' }).split('\n')[0];
  x('windowsize', window, '1150', '862');
  const steps = [['space', 2500], ['space', 2500], ['Escape', 2500], ['Down', 300], ['Down', 300], ['Down', 300], ['Return', 1500],
    ['Down', 300], ['Down', 300], ['Return', 1500], ['Return', 2500]];
  await sleep(2000);
  for (const [key, ms] of steps) {
    x('key', '--window', window, key);
    await sleep(ms);
  }
  x('keydown', '--window', window, 'Down');
  const nativeShare = await cpuShare(jub.pid, kSeconds);
  x('keyup', '--window', window, 'Down');
  console.log(`jub's window (SDL, 1150 x 862), holding Down in the same document: ${nativeShare.toFixed(2)} % of one core over ${kSeconds} s`);
  jub.kill();
} catch (err) {
  console.log(`jub's window: not measured (${err.message.split('\n')[0]})`);
}
