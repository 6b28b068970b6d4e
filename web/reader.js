// The reader compiled to WebAssembly (jub.js and jub.wasm, loaded before the page's modules):
// the one module of the page that calls the module's exports (src/host/web/exports.cpp), each
// with its results as JavaScript values, and what the page must know of it, all from the module
// itself: its key table, where it finds the issue file and how much of one it reads, the parts
// it reads first (by name), and the sizes of its screens. The module's imports are answered by
// the object loadReader is given (page_imports.js).
export const reader = {
  loaded: false,
  keyIndex: new Map(),   // KeyboardEvent.code to the module's key table
  issueBytes: 0,         // how much of an issue file the program reads
  issuePath: '',         // where the module finds it (its sentences name the file so)
  // The parts of the issue the program reads first, each [offset, length]: the header, the
  // first screen (the title picture's pixels and palette), the issue picture's, the
  // introduction, the main menu's screen; and all of them in the program's order.
  fetchPlan: { header: null, firstScreen: [], issuePicture: [], introduction: null, mainMenu: null, inOrder: [] },
  version: '',           // "jub 0.3.0 (commit …)"
  // Text cells (columns and rows of cells of cellWidth x cellHeight dots) and the picture's frame.
  sizes: { columns: 0, rows: 0, cellWidth: 0, cellHeight: 0, pictureWidth: 0, pictureHeight: 0 },
};

let jub = null;

// count 32-bit words at the module's pointer at, signed or not.
const words = (at, count) => jub.HEAP32.subarray(at >> 2, (at >> 2) + count);
const unsignedWords = (at, count) => jub.HEAPU32.subarray(at >> 2, (at >> 2) + count);

export async function loadReader(imports) {
  jub = await createJub({ jubPage: imports });
  for (let i = 0; i < jub._jub_key_count(); i++) reader.keyIndex.set(jub.UTF8ToString(jub._jub_key_name(i)), i);
  reader.issueBytes = jub._jub_issue_bytes();
  const folder = jub.UTF8ToString(jub._jub_issue_folder());
  reader.issuePath = folder + '/' + jub.UTF8ToString(jub._jub_issue_name());
  // The plan's struct (FirstReads): seven [offset, length] pairs in this order.
  const plan = unsignedWords(jub._jub_fetch_plan(), 14);
  const span = (i) => [plan[2 * i], plan[2 * i + 1]];
  const [header, titlePixels, titlePalette, issuePixels, issuePalette, introduction, mainMenu] = [0, 1, 2, 3, 4, 5, 6].map(span);
  reader.fetchPlan = {
    header, firstScreen: [titlePixels, titlePalette], issuePicture: [issuePixels, issuePalette], introduction, mainMenu,
    inOrder: [header, titlePixels, titlePalette, issuePixels, issuePalette, introduction, mainMenu],
  };
  const [columns, rows, cellWidth, cellHeight, pictureWidth, pictureHeight] = words(jub._jub_sizes(), 6);
  reader.sizes = { columns, rows, cellWidth, cellHeight, pictureWidth, pictureHeight };
  reader.version = jub.UTF8ToString(jub._jub_version());
  jub.FS.mkdir(folder);
  reader.loaded = true;
  return reader;
}

// Wakes the reader from a sleep between retraces (a key, a change of visibility).
export function wake() {
  if (jub && jub.jubWake) jub.jubWake();
}

// The issue the next reading reads: bytes, the page's own copy, which the module's file
// system holds as it is (not a copy of it), so that bytes arriving later are read where they
// land; none: no issue (the reading says so).
export function putIssue(bytes) {
  const FS = jub.FS;
  const folder = reader.issuePath.slice(0, reader.issuePath.lastIndexOf('/'));
  for (const name of FS.readdir(folder)) {
    if (name !== '.' && name !== '..') FS.unlink(folder + '/' + name);
  }
  if (!bytes) return;
  FS.writeFile(reader.issuePath, new Uint8Array(0));
  const node = FS.lookupPath(reader.issuePath).node;
  node.contents = bytes;
  node.usedBytes = bytes.length;
}

// The issue the module holds now, or null.
export function heldIssue() {
  if (!jub || !jub.FS.analyzePath(reader.issuePath).exists) return null;
  return jub.FS.lookupPath(reader.issuePath).node.contents;
}

// Plays the issue from place (none: its start); the program's exit code, 1 when the issue
// cannot be read (the module has said why), -1 when stopped.
export function run(place) {
  return Promise.resolve(jub.ccall('jub_run', 'number', ['string'], [place || ''], { async: true }));
}
// Ends the reading in progress at its next retrace.
export function stop() {
  if (jub) jub._jub_stop();
  wake();
}
export function setHidden(hidden) {
  if (jub) jub._jub_set_hidden(hidden ? 1 : 0);
  wake();
}
// A key of the module's table down or up at the page's clock's atMs; false when no reading takes it.
export function key(index, down, atMs) {
  return jub !== null && jub._jub_key(index, down ? 1 : 0, atMs) === 1;
}
// What key index does for the page itself (alt: with Alt): 0 nothing, 1 fullscreen, 2 exact pixels.
export function hostAction(index, alt) {
  return jub ? jub._jub_host_action(index, alt ? 1 : 0) : 0;
}
// The screen in words as it stands now (the reader's words, as Module.jubPage.screen hands
// them), or null while none is known: what is in view this moment, ahead of the words told
// once the view stands.
export function screenNow() {
  if (!jub) return null;
  const json = jub.UTF8ToString(jub._jub_screen_now());
  return json === '' ? null : JSON.parse(json);
}
// A tap on entry k (from 1) of menu (its stem, as the screen text named it): the reading opens
// it at its own pace, if that menu is still on screen.
export function choose(menu, k) {
  if (!jub) return;
  jub.ccall('jub_choose', null, ['string', 'number'], [menu, k]);
  wake();
}
// The frame's box in an output of outWidth x outHeight: { x, y, width, height, preScaleX, preScaleY }.
export function layout(outWidth, outHeight, frameWidth, frameHeight, exact) {
  const [x, y, width, height, preScaleX, preScaleY] = words(jub._jub_layout(outWidth, outHeight, frameWidth, frameHeight, exact ? 1 : 0), 6);
  return { x, y, width, height, preScaleX, preScaleY };
}
// The ranges [offset, length] the table of places still reads and the page does not hold;
// none once the table is made.
export function placesNeed() {
  const at = jub._jub_places_need();
  const count = unsignedWords(at, 1)[0];
  const pairs = unsignedWords(at + 4, 2 * count);
  return Array.from({ length: count }, (_, i) => [pairs[2 * i], pairs[2 * i + 1]]);
}
// The rows from to to of a frame of width pixels that the module handed over at at (RGBA bytes).
export function frameRows(at, width, from, to) {
  return new Uint8ClampedArray(jub.HEAPU8.buffer, at + from * width * 4, (to - from) * width * 4);
}
// The pixels of such a frame as RGBA words.
export function framePixels(at, pixels) {
  return new Uint32Array(jub.HEAPU8.buffer, at, pixels);
}
