// Drawing: frames are drawn at the display's refresh, the newest one each time, into the
// canvas on screen at the frame's own size (one pixel a dot, opaque); the browser enlarges it
// into the 4:3 box with nearest pixels (image-rendering: pixelated), so every pixel on screen
// is a dot's colour and the compositor has no smoothing to do at every frame.
import { reader, layout, frameRows, framePixels } from './reader.js';
import { clock } from './clock.js';

const stage = document.getElementById('stage');
const screen = document.getElementById('screen');
const context = screen.getContext('2d', { alpha: false });

export const drawing = {
  native: screen,    // the frame at its own size
  draws: 0,          // frames drawn on screen (at most one a display refresh)
  lastPresentAt: 0,  // when the reader last handed over a frame
  exactPixels: false,  // F12: whole-number scaling only
  pending: null,     // the newest frame not yet drawn: where it lies in the module's memory,
                     // and the rows of it that changed since the last drawing
  rowsDrawn: 0,      // rows drawn in all (a frame that changed in one row draws one)

  // A frame from the reader, changed in rows firstRow to firstRow + rows: drawn at the next
  // display refresh, with the rows of any frame before it not yet drawn.
  present(at, width, height, firstRow = 0, rows = height) {
    drawing.lastPresentAt = clock.now();
    const before = drawing.pending;
    if (!before) requestAnimationFrame(draw);
    const same = before && before.width === width && before.height === height;
    const from = same ? Math.min(before.from, firstRow) : firstRow;
    const to = same ? Math.max(before.to, firstRow + rows) : firstRow + rows;
    drawing.pending = { at, width, height, from, to };
  },
  // Draws the frame waiting now (no display refresh comes while the tab is hidden).
  flush() {
    if (drawing.pending) draw();
  },
  toggleExactPixels() {
    drawing.exactPixels = !drawing.exactPixels;
    layOut();
  },
};

export function layOut() {
  if (!reader.loaded || screen.width === 0) return;
  const ratio = window.devicePixelRatio || 1;
  const outWidth = Math.round(stage.clientWidth * ratio);
  const outHeight = Math.round(stage.clientHeight * ratio);
  const { x, y, width, height } = layout(outWidth, outHeight, screen.width, screen.height, drawing.exactPixels);
  screen.style.left = x / ratio + 'px';
  screen.style.top = y / ratio + 'px';
  screen.style.width = width / ratio + 'px';
  screen.style.height = height / ratio + 'px';
}

function draw() {
  if (!drawing.pending) return;
  const { at, width, height } = drawing.pending;
  let { from, to } = drawing.pending;
  drawing.pending = null;
  if (screen.width !== width || screen.height !== height) {
    screen.width = width;
    screen.height = height;
    layOut();
    from = 0;  // a canvas of a new size holds nothing yet
    to = height;
  }
  // The changed rows only: the rest of the canvas already holds them.
  context.putImageData(new ImageData(frameRows(at, width, from, to), width, to - from), 0, from);
  drawing.draws++;
  drawing.rowsDrawn += to - from;
}

// Whether the frame at at (pixels RGBA words) is all black.
export function allBlack(at, pixels) {
  const rgba = framePixels(at, pixels);
  for (let i = 0; i < pixels; i++) if ((rgba[i] & 0xFFFFFF) !== 0) return false;
  return true;
}

new ResizeObserver(() => layOut()).observe(stage);
