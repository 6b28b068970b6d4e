#include "platform/renderer.h"

#include <algorithm>
#include <array>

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

bool anyMarked(std::span<const std::uint64_t> marks, int firstCell, int count, int cellMask) {
  for (int i = 0; i < count; ++i) {
    const int cell = (firstCell + i) & cellMask;
    if (marks[static_cast<std::size_t>(cell) / 64] >> (cell % 64) & 1) return true;
  }
  return false;
}

void ensureSize(Frame& out, int width, int height) {
  out.width = width;
  out.height = height;
  out.pixels.resize(static_cast<std::size_t>(width) * height);
}

}  // namespace

RenderDependencies renderText(const TextScanout& s, const VgaDac& dac, Frame& out) {
  constexpr int kCellsPerRow = 80;
  constexpr int kAddressMask = 0x3FFF;  // 16 K cells in 32 KB
  constexpr int kNever = 1 << 30;
  ensureSize(out, kTextFrameWidth, kTextFrameHeight);
  LinePalette palette(dac, out.order);
  RenderDependencies used;
  const bool redrawOnly = !s.redrawCells.empty();
  if (redrawOnly) used.pixelsChanged = false;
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

  // Which row of text memory, and which of its scan lines, a scan line of the screen shows.
  auto position = [&](int line, int& rowAddress, int& scan) {
    if (line > s.lineCompare) {
      rowAddress = (line - s.lineCompare - 1) / 16 * kCellsPerRow;
      scan = (line - s.lineCompare - 1) % 16;
    } else {
      const int v = line + s.presetRowScan;
      rowAddress = s.startAddress + v / 16 * kCellsPerRow;
      scan = v % 16;
    }
  };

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
    int rowAddress;
    int scan;
    position(line, rowAddress, scan);
    // The lines that follow on in the same row, up to the next change of a colour or a cell,
    // are drawn together, cell by cell.
    const int nextPaletteLine = palette.pendingLine(kNever);
    const int nextWriteLine = nextWrite < s.writes.size() ? s.writes[nextWrite].line : kNever;
    const int limit = std::min({kTextFrameHeight, nextPaletteLine + 1, nextWriteLine + 1});
    int run = 1;
    for (int r, sc; line + run < limit && run < 16; ++run) {
      position(line + run, r, sc);
      if (r != rowAddress || sc != scan + run) break;
    }
    if (redrawOnly && !anyMarked(s.redrawCells, rowAddress, kCellsPerRow, kAddressMask)) {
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
    std::uint32_t* const rowPixels = redrawOnly ? redrawn.data() : framePixels;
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
    if (redrawOnly) {
      const std::size_t count = static_cast<std::size_t>(run) * kTextFrameWidth;
      if (!std::equal(redrawn.begin(), redrawn.begin() + count, framePixels)) {
        std::copy_n(redrawn.begin(), count, framePixels);
        used.pixelsChanged = true;
      }
    }
    line += run;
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
