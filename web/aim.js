// What a point on the picture aims at: the text cell under it, the menu bar that holds the
// cell, how far a drag moves the highlight. Pure: sizes come from the module (reader.sizes).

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

// How far a finger moves on a menu for the highlight to move one entry, in client pixels.
export function entrySpacingPx(bars, boxHeight, frameHeight, cellHeight) {
  return bars.length > 1 ? (bars[1][0] - bars[0][0]) * cellHeight * boxHeight / frameHeight : 0;
}
