#include "platform/renderer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/font8x16.h"
#include "platform/text_mode.h"
#include "platform/vga_attribute.h"

namespace jub {

namespace {

// The DAC as the beam meets it: the frame's starting colours, with each logged change applied
// from the line after the one during which it was made.
class LinePalette {
 public:
  LinePalette(const VgaDac& dac, PixelOrder order) : changes_(dac.changesThisFrame()), order_(order) {
    const auto& e = dac.frameStartEntries();
    for (int i = 0; i < 256; ++i) colours_[i] = rgbFromDac(e[i * 3], e[i * 3 + 1], e[i * 3 + 2], order_);
  }
  void advanceToLine(int line) {
    while (next_ < changes_.size() && changes_[next_].line < line) {
      const VgaDac::Change& c = changes_[next_++];
      colours_[c.index] = rgbFromDac(c.red, c.green, c.blue, order_);
      ++version_;
    }
  }
  // Changes whenever a colour does.
  std::size_t version() const { return version_; }
  // The line during which the next change not yet applied was made, or none.
  int pendingLine(int none) const { return next_ < changes_.size() ? changes_[next_].line : none; }
  std::uint32_t operator[](std::uint8_t index) const { return colours_[index]; }
  const std::uint32_t* data() const { return colours_.data(); }

 private:
  const std::vector<VgaDac::Change>& changes_;
  PixelOrder order_;
  std::size_t next_ = 0;
  std::size_t version_ = 0;
  std::array<std::uint32_t, 256> colours_{};
};

// Nine dots of one cell: bit 8 of bits is the leftmost dot; a lit dot takes fg, others bg.
inline void putNineDots(std::uint32_t* __restrict px, unsigned bits, std::uint32_t fg, std::uint32_t bg) {
#if defined(__SSE2__)
  const __m128i bgv = _mm_set1_epi32(static_cast<int>(bg));
  const __m128i diff = _mm_set1_epi32(static_cast<int>(fg ^ bg));
  const __m128i b = _mm_set1_epi32(static_cast<int>(bits));
  const __m128i left = _mm_set_epi32(1 << 5, 1 << 6, 1 << 7, 1 << 8);
  const __m128i right = _mm_set_epi32(1 << 1, 1 << 2, 1 << 3, 1 << 4);
  const __m128i litLeft = _mm_cmpeq_epi32(_mm_and_si128(b, left), left);
  const __m128i litRight = _mm_cmpeq_epi32(_mm_and_si128(b, right), right);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(px), _mm_xor_si128(bgv, _mm_and_si128(diff, litLeft)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(px + 4), _mm_xor_si128(bgv, _mm_and_si128(diff, litRight)));
  px[8] = (bits & 1) ? fg : bg;
#else
  for (int dot = 0; dot < 9; ++dot) px[dot] = (bits >> (8 - dot) & 1) ? fg : bg;
#endif
}

// Every glyph row as nine dots (nineDotRow), looked up once.
struct NineDots {
  NineDots() {
    for (int ch = 0; ch < 256; ++ch) {
      for (int scan = 0; scan < 16; ++scan) rows[ch][scan] = nineDotRow(static_cast<std::uint8_t>(ch), scan);
    }
  }
  std::uint16_t rows[256][16];
};
const NineDots kNineDots;

constexpr int kCellsPerRow = 80;
constexpr int kAddressMask = 0x3FFF;  // 16 K cells in 32 KB
constexpr std::int16_t kDraw = -1;

bool anyMarked(std::span<const std::uint64_t> marks, int firstCell, int count) {
  for (int i = 0; i < count; ++i) {
    const int cell = (firstCell + i) & kAddressMask;
    if (marks[static_cast<std::size_t>(cell) / 64] >> (cell % 64) & 1) return true;
  }
  return false;
}

void ensureSize(Frame& out, int width, int height) {
  out.width = width;
  out.height = height;
  out.pixels.resize(static_cast<std::size_t>(width) * height);
}

// Whether two scan lines of a text frame are the same, word by word (WebAssembly's memcmp goes
// byte by byte).
bool sameLine(const std::uint32_t* a, const std::uint32_t* b) {
  std::uint32_t differ = 0;
  for (int x = 0; x < kTextFrameWidth; ++x) differ |= a[x] ^ b[x];
  return differ == 0;
}

// What a scan line of the screen shows: a row of text memory (the address of its first cell,
// not yet wrapped at 16 K cells) and one of its scan lines.
struct Shown {
  int row;
  int scan;
};

Shown shownAt(const TextLayout& l, int line) {
  if (line > l.lineCompare) return {(line - l.lineCompare - 1) / 16 * kCellsPerRow, (line - l.lineCompare - 1) % 16};
  const int v = line + l.presetRowScan;
  return {l.startAddress + v / 16 * kCellsPerRow, v % 16};
}

bool sameText(Shown a, Shown b) { return ((a.row - b.row) & kAddressMask) == 0 && a.scan == b.scan; }

// The line of a frame laid out as l that showed what `wanted` is, or kDraw: above the split
// or below it.
std::int16_t lineShowing(const TextLayout& l, Shown wanted) {
  const int fromStart = (wanted.row - l.startAddress) & kAddressMask;
  const int fromZero = wanted.row & kAddressMask;
  const int candidates[] = {
      fromStart % kCellsPerRow == 0 ? fromStart / kCellsPerRow * 16 + wanted.scan - l.presetRowScan : -1,
      fromZero % kCellsPerRow == 0 ? l.lineCompare + 1 + fromZero / kCellsPerRow * 16 + wanted.scan : -1,
  };
  for (const int line : candidates) {
    if (line >= 0 && line < kTextFrameHeight && sameText(shownAt(l, line), wanted)) return static_cast<std::int16_t>(line);
  }
  return kDraw;
}

using LineSources = std::array<std::int16_t, kTextFrameHeight>;

// Where each line of a frame drawn again comes from: the line of the frame before that showed
// the same text, or kDraw (its row was written, or the frame before did not show it). Lines
// move one way only, as a scroll moves them: any that would move the other way are drawn.
LineSources sourcesOf(const TextScanout& s) {
  LineSources from;
  int up = 0, down = 0;
  int markedRow = -1;
  bool marked = false;
  for (int line = 0; line < kTextFrameHeight; ++line) {
    const Shown now = shownAt(s.layout, line);
    if (now.row != markedRow) {
      markedRow = now.row;
      marked = anyMarked(s.redrawCells, now.row, kCellsPerRow);
    }
    if (marked) {
      from[line] = kDraw;
    } else if (sameText(shownAt(s.drawnWith, line), now)) {
      from[line] = static_cast<std::int16_t>(line);
    } else {
      from[line] = lineShowing(s.drawnWith, now);
      if (from[line] > line) ++up;
      if (from[line] != kDraw && from[line] < line) ++down;
    }
  }
  if (up > 0 && down > 0) {
    for (int line = 0; line < kTextFrameHeight; ++line) {
      if (from[line] != kDraw && (up >= down ? from[line] < line : from[line] > line)) from[line] = kDraw;
    }
  }
  return from;
}

// The shift (from[line] - line) that most of the lines taken from the frame before share,
// when they outnumber those kept where they were; 0 otherwise. A scroll under a status bar
// shifts all but the bar's lines alike.
int commonShift(const LineSources& from) {
  std::array<std::int16_t, 2 * kTextFrameHeight> count{};
  int kept = 0;
  for (int line = 0; line < kTextFrameHeight; ++line) {
    if (from[line] == kDraw) continue;
    if (from[line] == line) ++kept;
    else ++count[static_cast<std::size_t>(from[line] - line + kTextFrameHeight)];
  }
  const auto most = std::max_element(count.begin(), count.end());
  return *most > kept ? static_cast<int>(most - count.begin()) - kTextFrameHeight : 0;
}

// Lines taken from the frame before are moved into place. When most of them shift alike, the
// picture slides by that shift in its buffer instead (PixelStore::slide), and only the others
// move: a scroll moves a status bar, not the screen. Lines moving the other way from the rest
// are drawn instead (marked kDraw in from). Moves run in the order that reads each line
// before it is written over. Returns the shift slid and the lines that now hold another row's
// pixels, [first, end).
struct Moved {
  int shift = 0;
  int first = kTextFrameHeight, end = 0;
};

Moved moveLines(LineSources& from, Frame& out) {
  Moved moved;
  for (int line = 0; line < kTextFrameHeight; ++line) {
    if (from[line] == kDraw || from[line] == line) continue;
    moved.first = std::min(moved.first, line);
    moved.end = line + 1;
  }
  const int shift = commonShift(from);
  if (shift != 0) {
    const std::ptrdiff_t by = static_cast<std::ptrdiff_t>(shift) * kTextFrameWidth;
    if (!out.pixels.hasRoomFor(by)) out.pixels.makeRoom(static_cast<std::size_t>(kTextFrameHeight) * kTextFrameWidth);  // once in a frame's height of scroll
    out.pixels.slide(by);
    moved.shift = shift;
  }
  // Where line's pixels now lie, as a line of the slid picture (it may be outside it).
  auto at = [&](int line) { return from[line] - shift; };
  int up = 0, down = 0;
  for (int line = 0; line < kTextFrameHeight; ++line) {
    if (from[line] == kDraw) continue;
    up += at(line) > line;
    down += at(line) < line;
  }
  if (up > 0 && down > 0) {
    for (int line = 0; line < kTextFrameHeight; ++line) {
      if (from[line] != kDraw && (up >= down ? at(line) < line : at(line) > line)) from[line] = kDraw;
    }
  }
  std::uint32_t* const pixels = out.pixels.data();
  auto move = [&](int to, int source, int count) {
    std::memmove(pixels + static_cast<std::ptrdiff_t>(to) * kTextFrameWidth, pixels + static_cast<std::ptrdiff_t>(source) * kTextFrameWidth,
                 static_cast<std::size_t>(count) * kTextFrameWidth * sizeof(std::uint32_t));
  };
  if (up > 0 && up >= down) {  // towards the top: from below
    for (int line = 0; line < kTextFrameHeight;) {
      if (from[line] == kDraw || at(line) <= line) { ++line; continue; }
      int n = 1;
      while (line + n < kTextFrameHeight && from[line + n] != kDraw && at(line + n) == at(line) + n) ++n;
      move(line, at(line), n);
      line += n;
    }
  } else if (down > 0) {
    for (int line = kTextFrameHeight - 1; line >= 0;) {
      if (from[line] == kDraw || at(line) >= line) { --line; continue; }
      int n = 1;
      while (line - n >= 0 && from[line - n] != kDraw && at(line - n) == at(line) - n) ++n;
      move(line - n + 1, at(line) - n + 1, n);
      line -= n;
    }
  }
  return moved;
}

}  // namespace

RenderDependencies renderText(const TextScanout& s, const VgaDac& dac, Frame& out) {
  constexpr int kNever = 1 << 30;
  ensureSize(out, kTextFrameWidth, kTextFrameHeight);
  LinePalette palette(dac, out.order);
  RenderDependencies used;
  const bool reuse = !s.redrawCells.empty();
  int changedFirst = kTextFrameHeight, changedEnd = 0;
  LineSources from;
  bool slid = false;  // the lines drawn replace another row's pixels
  if (reuse) {
    from = sourcesOf(s);
    const Moved moved = moveLines(from, out);
    slid = moved.shift != 0;
    changedFirst = moved.first;
    changedEnd = moved.end;
  } else {
    from.fill(kDraw);
    changedFirst = 0;
    changedEnd = kTextFrameHeight;
  }
  std::array<std::uint32_t, 16 * kTextFrameWidth> redrawn;  // the lines of one run, to be compared

  // Text memory as the beam meets it: the frame's starting contents with each write applied
  // from the line after the one during which it was made.
  std::array<std::uint8_t, kTextMemoryBytes> written;
  std::span<const std::uint8_t> memory = s.memory;
  if (!s.writes.empty()) {
    std::copy(s.memory.begin(), s.memory.end(), written.begin());
    memory = written;
  }
  std::size_t nextWrite = 0;

  // The cells of the row being drawn, looked up once for its scan lines (again when a colour
  // or a cell changes): the glyph's nine-dot rows and the two colours.
  struct Cell {
    const std::uint16_t* dots;
    std::uint32_t fg;
    std::uint32_t bg;
  };
  std::array<Cell, kCellsPerRow> cells{};
  int cellsRow = -1;
  std::size_t cellsVersion = 0;
  const int cursorAt = s.cursorLocation & kAddressMask;

  for (int line = 0; line < kTextFrameHeight;) {
    palette.advanceToLine(line);
    bool cellsChanged = false;
    for (; nextWrite < s.writes.size() && s.writes[nextWrite].line < line; ++nextWrite) {
      written[s.writes[nextWrite].offset] = s.writes[nextWrite].value;
      cellsChanged = true;
    }
    const Shown shown = shownAt(s.layout, line);
    const int rowAddress = shown.row;
    const int scan = shown.scan;
    // The lines that follow on in the same row, up to the next change of a colour or a cell,
    // are drawn together, cell by cell (or taken from the frame before together).
    const int nextPaletteLine = palette.pendingLine(kNever);
    const int nextWriteLine = nextWrite < s.writes.size() ? s.writes[nextWrite].line : kNever;
    const int limit = std::min({kTextFrameHeight, nextPaletteLine + 1, nextWriteLine + 1});
    const bool taken = from[line] != kDraw;
    int run = 1;
    for (; line + run < limit && run < 16; ++run) {
      const Shown next = shownAt(s.layout, line + run);
      if (next.row != rowAddress || next.scan != scan + run || (from[line + run] != kDraw) != taken) break;
    }
    if (taken) {
      if (cellsChanged) cellsRow = -1;  // the cells looked up no longer hold
      line += run;
      continue;
    }

    if (cellsChanged || rowAddress != cellsRow || palette.version() != cellsVersion) {
      cellsRow = rowAddress;
      cellsVersion = palette.version();
      for (int col = 0; col < kCellsPerRow; ++col) {
        const int address = (rowAddress + col) & kAddressMask;
        const std::uint8_t ch = memory[address * 2];
        const std::uint8_t attr = memory[address * 2 + 1];
        Cell& c = cells[col];
        c.dots = kNineDots.rows[ch];
        c.bg = palette[kMode3AttributePalette[(attr >> 4) & 0x07]];
        c.fg = palette[kMode3AttributePalette[attr & 0x0F]];
        if (attr & 0x80) {
          used.blinkingCell = true;
          if (!s.blinkPhaseOn) c.fg = c.bg;
        }
      }
    }

    const int cursorCol = s.cursorEnabled ? ((cursorAt - rowAddress) & kAddressMask) : kNever;
    std::uint32_t* const framePixels = out.pixels.data() + static_cast<std::size_t>(line) * kTextFrameWidth;
    std::uint32_t* const rowPixels = reuse ? redrawn.data() : framePixels;
    for (int col = 0; col < kCellsPerRow; ++col) {
      const Cell& c = cells[col];
      std::uint32_t* px = rowPixels + col * 9;
      for (int k = 0; k < run; ++k, px += kTextFrameWidth) {
        unsigned bits = c.dots[scan + k];
        if (col == cursorCol && scan + k >= s.cursorStart && scan + k <= s.cursorEnd) {
          used.cursor = true;
          if (s.cursorPhaseOn) bits = 0x1FF;
        }
        putNineDots(px, bits, c.fg, c.bg);
      }
    }
    if (reuse) {  // only the lines that came out different count as changed
      for (int k = 0; k < run; ++k) {
        const std::uint32_t* drawn = redrawn.data() + static_cast<std::size_t>(k) * kTextFrameWidth;
        std::uint32_t* const target = framePixels + static_cast<std::size_t>(k) * kTextFrameWidth;
        if (!slid && sameLine(drawn, target)) continue;
        std::copy_n(drawn, kTextFrameWidth, target);
        changedFirst = std::min(changedFirst, line + k);
        changedEnd = std::max(changedEnd, line + k + 1);
      }
    }
    line += run;
  }
  if (changedEnd > changedFirst) {
    used.changedFirst = changedFirst;
    used.changedEnd = changedEnd;
  }
  return used;
}

void renderGraphics(std::span<const std::uint8_t> displayMemory, const VgaDac& dac, Frame& out) {
  ensureSize(out, kPictureFrameWidth, kPictureFrameHeight);
  LinePalette palette(dac, out.order);
  const std::uint8_t* __restrict src = displayMemory.data();
  std::uint32_t* __restrict px = out.pixels.data();
  for (int line = 0; line < kPictureFrameHeight; ++line) {
    palette.advanceToLine(line);
    const std::uint32_t* __restrict lut = palette.data();
    for (int x = 0; x < kPictureFrameWidth; ++x) px[x] = lut[src[x]];
    px += kPictureFrameWidth;
    src += kPictureFrameWidth;
  }
}

}  // namespace jub
