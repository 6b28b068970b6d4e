// What a point on the picture aims at: the text cell under it, the menu bar that holds the
// cell or, where a bar's row is smaller than a finger's target, the bar it lands near; how far
// a drag moves the highlight. Pure: sizes come from the module (reader.sizes).

// The text cell under a point, or null off the picture. box: the picture's client rectangle;
// frame: its width and height in dots; sizes: the module's.
export function cellAt(box, frame, sizes, clientX, clientY) {
  if (box.width === 0 || frame.width === 0) return null;
  const x = (clientX - box.left) / box.width * frame.width;
  const y = (clientY - box.top) / box.height * frame.height;
  if (x < 0 || y < 0 || x >= frame.width || y >= frame.height) return null;
  return { row: Math.floor(y / (frame.height / sizes.rows)), column: Math.floor(x / (frame.width / sizes.columns)) };
}

// The menu entry whose bar holds cell (bars: [row, column, width] from 0), from 1; 0 for none.
export function barAt(bars, cell) {
  if (!cell || !bars) return 0;
  return bars.findIndex(([row, column, width]) => cell.row === row && cell.column >= column && cell.column < column + width) + 1;
}

// A tap's target is at least this large either way (WCAG 2.2 target size), in CSS pixels.
export const kTargetPx = 24;

// The menu entry a point aims at, from 1; 0 for none: the bar under it, else the bar whose
// target holds it, its row grown about its middle to kTargetPx each way where it is smaller
// (the picture stays as it is), the nearest one where two targets meet.
export function barAimedAt(bars, box, frame, sizes, clientX, clientY) {
  const under = barAt(bars, cellAt(box, frame, sizes, clientX, clientY));
  if (under || !bars || box.width === 0) return under;
  const cellWidth = box.width / sizes.columns;
  const cellHeight = box.height / sizes.rows;
  let best = 0;
  let nearest = Infinity;
  bars.forEach(([row, column, width], i) => {
    const dx = Math.abs(clientX - (box.left + (column + width / 2) * cellWidth));
    const dy = Math.abs(clientY - (box.top + (row + 0.5) * cellHeight));
    if (dx > Math.max(width * cellWidth, kTargetPx) / 2 || dy > Math.max(cellHeight, kTargetPx) / 2 || dy >= nearest) return;
    best = i + 1;
    nearest = dy;
  });
  return best;
}

// How far a finger moves on a menu for the highlight to move one entry, in client pixels.
export function entrySpacingPx(bars, boxHeight, frameHeight, cellHeight) {
  return bars.length > 1 ? (bars[1][0] - bars[0][0]) * cellHeight * boxHeight / frameHeight : 0;
}
