// What the browser tests share: a static file server on 127.0.0.1 (any free port) and
// Debian's Chromium, headless, driven through puppeteer-core.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';

const kTypes = {
  '.html': 'text/html; charset=utf-8', '.css': 'text/css', '.js': 'text/javascript',
  '.wasm': 'application/wasm', '.png': 'image/png', '.json': 'application/json', '.txt': 'text/plain; charset=utf-8',
};

// Serves folder; resolves to { url, close, requests, served } where requests lists the paths
// asked for and served the bytes sent for each path (and for 'PATH compressed', those sent
// compressed). extra: more files by path ({ '/a/b':
// Buffer }); omit: paths answered 404; a path under a folder that does not exist (/empty/)
// serves the folder's own files, as a copy of the site. A request with a Range of one span
// gets it (206), unless ranges is false; failAfter ({ path: bytes }) ends every response for
// that path once so many of its bytes have been sent in all; /elsewhere/PATH is redirected to
// PATH at another origin (localhost, no CORS headers); /round/PATH to itself (a loop); latencyMs holds back every
// answer of a file that long, as a distant server would. compress: the page's own files (HTML,
// CSS, JavaScript, WebAssembly) are sent gzip-compressed to a browser that accepts it, as
// common static hosts send them. compressIssue: the issue too, when it is asked for whole (a
// range is sent as it stands). validators: every file with its ETag and Last-Modified, as
// static hosts send them (a browser then keeps what it fetched in its HTTP cache).
export function serve(folder, { extra = {}, omit = [], ranges = true, failAfter = {}, latencyMs = 0, compress = false, compressIssue = false, validators = false } = {}) {
  const root = path.resolve(folder);
  const requests = [];
  const served = {};
  const compressed = new Map();
  // Sends the bytes start..end of file, counting them, and breaks the connection past failAfter.
  const send = (wanted, file, start, end, res) => {
    if (latencyMs > 0) {
      setTimeout(() => sendNow(wanted, file, start, end, res), latencyMs);
      return;
    }
    sendNow(wanted, file, start, end, res);
  };
  const sendNow = (wanted, file, start, end, res) => {
    const stream = fs.createReadStream(file, { start, end });
    stream.on('data', (chunk) => {
      if (res.destroyed) {  // the browser let go of the answer: nothing more goes out
        stream.destroy();
        return;
      }
      served[wanted] = (served[wanted] || 0) + chunk.length;
      if (failAfter[wanted] !== undefined && served[wanted] > failAfter[wanted]) {
        stream.destroy();
        res.destroy();
        return;
      }
      res.write(chunk);
    });
    stream.on('end', () => res.end());
  };
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    const wanted = decodeURIComponent(url.pathname) + (url.pathname.endsWith('/') ? 'index.html' : '');
    const file = path.resolve(root, '.' + wanted);
    requests.push(url.pathname);
    if (wanted.startsWith('/elsewhere/')) {  // sent on to the same file at another origin
      res.writeHead(302, { Location: `http://localhost:${server.address().port}/${wanted.slice('/elsewhere/'.length)}` }).end();
      return;
    }
    if (wanted.startsWith('/round/')) {  // sent on to itself, for ever
      res.writeHead(301, { Location: req.url }).end();
      return;
    }
    if (extra[wanted]) {
      res.writeHead(200, { 'Content-Type': 'application/octet-stream', 'Content-Length': extra[wanted].length }).end(extra[wanted]);
      return;
    }
    if (omit.includes(wanted)) {
      res.writeHead(404).end('not found');
      return;
    }
    if (!file.startsWith(root + path.sep) && file !== root) {
      res.writeHead(403).end();
      return;
    }
    const fallback = path.join(root, path.basename(file));
    fs.stat(file, (err, st) => {
      if ((err || !st.isFile()) && fallback !== file && fs.existsSync(fallback) && !omit.includes(wanted)) {
        res.writeHead(200, { 'Content-Type': kTypes[path.extname(file).toLowerCase()] || 'application/octet-stream' });
        fs.createReadStream(fallback).pipe(res);
        return;
      }
      if (err || !st.isFile()) {
        res.writeHead(404).end('not found');
        return;
      }
      const type = kTypes[path.extname(file).toLowerCase()] || 'application/octet-stream';
      const stamp = validators ? { ETag: `"${st.size.toString(16)}-${Math.floor(st.mtimeMs).toString(16)}"`, 'Last-Modified': st.mtime.toUTCString() } : {};
      const range = ranges && /^bytes=(\d+)-(\d+)$/.exec(req.headers.range || '');
      if (range && Number(range[1]) <= Number(range[2]) && Number(range[1]) < st.size) {
        const start = Number(range[1]);
        const end = Math.min(Number(range[2]), st.size - 1);
        res.writeHead(206, { ...stamp, 'Content-Type': type, 'Content-Length': end - start + 1, 'Content-Range': `bytes ${start}-${end}/${st.size}` });
        send(wanted, file, start, end, res);
        return;
      }
      const compressing = (compress && /\.(html|css|js|wasm)$/.test(file)) || (compressIssue && /\.exe$/i.test(file));
      if (compressing && /\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
        if (!compressed.has(file)) compressed.set(file, zlib.gzipSync(fs.readFileSync(file), { level: 9 }));
        const body = compressed.get(file);
        res.writeHead(200, { ...stamp, 'Content-Type': type, 'Content-Encoding': 'gzip', 'Content-Length': body.length });
        if (req.method === 'HEAD') {
          res.end();
          return;
        }
        served[wanted] = (served[wanted] || 0) + body.length;
        served[wanted + ' compressed'] = (served[wanted + ' compressed'] || 0) + body.length;
        res.end(body);
        return;
      }
      res.writeHead(200, { ...stamp, 'Content-Type': type, 'Content-Length': st.size });
      if (req.method === 'HEAD') {
        res.end();
        return;
      }
      send(wanted, file, 0, undefined, res);
    });
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      resolve({ url: `http://127.0.0.1:${server.address().port}/`, requests, served, close: () => new Promise((r) => { server.closeAllConnections(); server.close(r); }) });
    });
  });
}

// Serves the page's own files from folder and hands every GET of /JUB.EXE to issue(req,
// res), for a test that plays a server of its own making (stalls, lies, changes). Resolves to
// { url, close }; close ends the answers still open.
export function serveIssueBy(folder, issue) {
  const open = new Set();
  const server = http.createServer((req, res) => {
    open.add(res);
    res.on('close', () => open.delete(res));
    const file = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    // A HEAD (the page asks whether the issue comes compressed) is a plain server's answer:
    // the test's server sees the issue's GETs alone.
    if (file === '/JUB.EXE' && req.method === 'HEAD') return res.writeHead(200, { 'Content-Type': 'application/octet-stream' }).end();
    if (file === '/JUB.EXE') return issue(req, res);
    const local = path.join(folder, file === '/' ? 'index.html' : file);
    if (!fs.existsSync(local)) return res.writeHead(404).end();
    res.writeHead(200, { 'Content-Type': kTypes[path.extname(local)] || 'application/octet-stream' });
    return fs.createReadStream(local).pipe(res);
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => resolve({
      url: `http://127.0.0.1:${server.address().port}/`,
      close: () => new Promise((r) => { for (const res of open) res.destroy(); server.close(r); }),
    }));
  });
}

export function launch() {
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--window-size=1200,900', '--no-first-run', '--disable-background-networking'],
    defaultViewport: { width: 1200, height: 900 },
  });
}

// How long a test waits on the wall clock for what comes from outside the reader's own time (a
// download, a file chooser, the page's answer to a key or a tap) before it calls it a hang. It is
// a bound on a hang, far above the work on a busy two-core machine, never a measure of speed:
// what must come within some time is measured in virtual time (page_support.mjs) or in bench/.
export const kHangMs = 60000;

// Waits until predicate(...args) holds in the page; past kHangMs, fails naming what.
export async function waitFor(page, predicate, what, ...args) {
  try {
    await page.waitForFunction(predicate, { timeout: kHangMs, polling: 50 }, ...args);
  } catch (err) {
    throw new Error(`${what} did not come within ${kHangMs / 1000} s of the wall clock`);
  }
}
