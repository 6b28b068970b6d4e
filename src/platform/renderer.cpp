#include "platform/renderer.h"

#include <array>

#include "platform/font8x16.h"
#include "platform/vga_attribute.h"

namespace jub {

namespace {

// The DAC as the beam meets it: the frame's starting colours, with each logged change applied
// from the line after the one during which it was made.
class LinePalette {
 public:
  explicit LinePalette(const VgaDac& dac) : changes_(dac.changesThisFrame()) {
    const auto& e = dac.frameStartEntries();
    for (int i = 0; i < 256; ++i) colours_[i] = rgbFromDac(e[i * 3], e[i * 3 + 1], e[i * 3 + 2]);
  }
  void advanceToLine(int line) {
    while (next_ < changes_.size() && changes_[next_].line < line) {
      const VgaDac::Change& c = changes_[next_++];
      colours_[c.index] = rgbFromDac(c.red, c.green, c.blue);
    }
  }
  std::uint32_t operator[](std::uint8_t index) const { return colours_[index]; }

 private:
  const std::vector<VgaDac::Change>& changes_;
  std::size_t next_ = 0;
  std::array<std::uint32_t, 256> colours_{};
};

void ensureSize(Frame& out, int width, int height) {
  out.width = width;
  out.height = height;
  out.pixels.resize(static_cast<std::size_t>(width) * height);
}

}  // namespace

RenderDependencies renderText(const TextScanout& s, const VgaDac& dac, Frame& out) {
  constexpr int kCellsPerRow = 80;
  constexpr int kAddressMask = 0x3FFF;  // 16 K cells in 32 KB
  ensureSize(out, 720, 400);
  LinePalette palette(dac);
  RenderDependencies used;
  std::uint32_t* px = out.pixels.data();
  for (int line = 0; line < 400; ++line) {
    palette.advanceToLine(line);
    int rowAddress;
    int scan;
    if (line > s.lineCompare) {
      rowAddress = (line - s.lineCompare - 1) / 16 * kCellsPerRow;
      scan = (line - s.lineCompare - 1) % 16;
    } else {
      const int v = line + s.presetRowScan;
      rowAddress = s.startAddress + v / 16 * kCellsPerRow;
      scan = v % 16;
    }
    const bool cursorScan = s.cursorEnabled && scan >= s.cursorStart && scan <= s.cursorEnd;
    for (int col = 0; col < kCellsPerRow; ++col) {
      const int address = (rowAddress + col) & kAddressMask;
      const std::uint8_t ch = s.memory[address * 2];
      const std::uint8_t attr = s.memory[address * 2 + 1];
      const std::uint32_t bg = palette[kMode3AttributePalette[(attr >> 4) & 0x07]];
      std::uint32_t fg = palette[kMode3AttributePalette[attr & 0x0F]];
      if (attr & 0x80) {
        used.blinkingCell = true;
        if (!s.blinkPhaseOn) fg = bg;
      }
      unsigned bits = kFont8x16[ch * 16 + scan];
      bits = bits << 1 | ((ch & 0xE0) == 0xC0 ? (bits & 1) : 0);  // nine dots
      if (cursorScan && address == (s.cursorLocation & kAddressMask)) {
        used.cursor = true;
        if (s.cursorPhaseOn) bits = 0x1FF;
      }
      for (int dot = 8; dot >= 0; --dot) *px++ = (bits >> dot & 1) ? fg : bg;
    }
  }
  return used;
}

void renderGraphics(std::span<const std::uint8_t> displayMemory, const VgaDac& dac, Frame& out) {
  ensureSize(out, 640, 480);
  LinePalette palette(dac);
  const std::uint8_t* src = displayMemory.data();
  std::uint32_t* px = out.pixels.data();
  for (int line = 0; line < 480; ++line) {
    palette.advanceToLine(line);
    for (int x = 0; x < 640; ++x) *px++ = palette[*src++];
  }
}

}  // namespace jub
