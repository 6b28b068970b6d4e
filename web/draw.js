// Drawing: frames are drawn at the display's refresh, the newest one each time, into the
// canvas on screen at the frame's own size (one pixel a dot, opaque); the browser enlarges it
// into the 4:3 box with nearest pixels (image-rendering: pixelated), so every pixel on screen
// is a dot's colour and the compositor has no smoothing to do at every frame.
import { reader } from './reader.js';
import { clock } from './clock.js';

const stage = document.getElementById('stage');
const screen = document.getElementById('screen');
const context = screen.getContext('2d', { alpha: false });

export const drawing = {
  native: screen,    // the frame at its own size
  draws: 0,          // frames drawn on screen (at most one a display refresh)
  lastPresentAt: 0,  // when the reader last handed over a frame
  exactPixels: false,  // F12: whole-number scaling only
  pending: null,     // the newest frame not yet drawn: where it lies in the module's memory

  // A frame from the reader: drawn at the next display refresh.
  present(at, width, height) {
    drawing.lastPresentAt = clock.now();
    if (!drawing.pending) requestAnimationFrame(draw);
    drawing.pending = { at, width, height };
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
  const jub = reader.jub;
  if (!jub || screen.width === 0) return;
  const ratio = window.devicePixelRatio || 1;
  const outWidth = Math.round(stage.clientWidth * ratio);
  const outHeight = Math.round(stage.clientHeight * ratio);
  const at = jub._jub_layout(outWidth, outHeight, screen.width, screen.height, drawing.exactPixels ? 1 : 0) >> 2;
  const [x, y, width, height] = jub.HEAP32.subarray(at, at + 4);
  screen.style.left = x / ratio + 'px';
  screen.style.top = y / ratio + 'px';
  screen.style.width = width / ratio + 'px';
  screen.style.height = height / ratio + 'px';
}

function draw() {
  if (!drawing.pending) return;
  const { at, width, height } = drawing.pending;
  drawing.pending = null;
  if (screen.width !== width || screen.height !== height) {
    screen.width = width;
    screen.height = height;
    layOut();
  }
  const rgba = new Uint8ClampedArray(reader.jub.HEAPU8.buffer, at, width * height * 4);
  context.putImageData(new ImageData(rgba, width, height), 0, 0);
  drawing.draws++;
}

// Whether the frame at at (pixels RGBA words) is all black.
export function allBlack(at, pixels) {
  const rgba = new Uint32Array(reader.jub.HEAPU8.buffer, at, pixels);
  for (let i = 0; i < pixels; i++) if ((rgba[i] & 0xFFFFFF) !== 0) return false;
  return true;
}

new ResizeObserver(() => layOut()).observe(stage);
