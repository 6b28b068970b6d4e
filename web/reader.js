// The reader compiled to WebAssembly (jub.js and jub.wasm, loaded before the page's modules):
// the module, and what the page must know of it, all from the module itself: its key table,
// where it finds the issue file and how much of one it reads, the parts it reads first, and
// the sizes of its screens.
export const reader = {
  jub: null,             // the module, once loaded
  keyIndex: new Map(),   // KeyboardEvent.code to the module's key table
  issueBytes: 0,
  issueFolder: '',
  issuePath: '',
  fetchPlan: [],         // [offset, length] of the parts the program reads first
  version: '',           // "jub 0.3.0 (commit …)"
  // Text cells (columns and rows of cells of cellWidth x cellHeight dots) and the picture's frame.
  sizes: { columns: 0, rows: 0, cellWidth: 0, cellHeight: 0, pictureWidth: 0, pictureHeight: 0 },
};

export async function loadReader(page) {
  const jub = await createJub({ jubPage: page });
  for (let i = 0; i < jub._jub_key_count(); i++) reader.keyIndex.set(jub.UTF8ToString(jub._jub_key_name(i)), i);
  reader.issueBytes = jub._jub_issue_bytes();
  reader.issueFolder = jub.UTF8ToString(jub._jub_issue_folder());
  reader.issuePath = reader.issueFolder + '/' + jub.UTF8ToString(jub._jub_issue_name());
  reader.fetchPlan = jub.UTF8ToString(jub._jub_fetch_plan()).trim().split('\n').map((line) => line.split(' ').map(Number));
  const at = jub._jub_sizes() >> 2;
  const [columns, rows, cellWidth, cellHeight, pictureWidth, pictureHeight] = jub.HEAP32.subarray(at, at + 6);
  reader.sizes = { columns, rows, cellWidth, cellHeight, pictureWidth, pictureHeight };
  reader.version = jub.UTF8ToString(jub._jub_version());
  jub.FS.mkdir(reader.issueFolder);
  reader.jub = jub;
  return reader;
}

// Wakes the reader from a sleep between retraces (a key, a change of visibility).
export function wake() {
  if (reader.jub && reader.jub.jubWake) reader.jub.jubWake();
}
