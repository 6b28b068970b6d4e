// Drawing again only the scan lines that show written cells, or that scrolled into view, must
// give the frame a full drawing gives, whatever the layout: a split showing row 0 a second
// time, a start address that wraps at 16 K cells, writes made while the beam was drawing, the
// cursor and blinking cells; and every line that differs must lie among those it reports.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/renderer.h"
#include "platform/vga_dac.h"

namespace jub {
namespace {

struct Screen {
  std::vector<std::uint8_t> memory = std::vector<std::uint8_t>(32 * 1024);
  std::vector<TextWrite> writes;
  TextScanout scanout() const {
    TextScanout s;
    s.memory = memory;
    s.writes = writes;
    return s;
  }
};

Screen patterned() {
  Screen screen;
  for (std::size_t cell = 0; cell < screen.memory.size() / 2; ++cell) {
    screen.memory[cell * 2] = static_cast<std::uint8_t>('A' + cell % 26);
    screen.memory[cell * 2 + 1] = static_cast<std::uint8_t>(cell / 80 % 7 + 1 + (cell / 80 % 5) * 16);
  }
  return screen;
}

struct Layout {
  std::uint16_t startAddress = 0;
  std::uint8_t presetRowScan = 0;
  std::uint16_t lineCompare = 0x3FF;
  bool cursor = false;
  std::uint16_t cursorLocation = 0;
};

TextScanout laidOut(const Screen& screen, const Layout& l) {
  TextScanout s = screen.scanout();
  s.layout = {l.startAddress, l.presetRowScan, l.lineCompare};
  s.cursorEnabled = l.cursor;
  s.cursorLocation = l.cursorLocation;
  s.cursorStart = 13;
  s.cursorEnd = 14;
  return s;
}

TEST(RendererTest, DrawingOnlyWrittenCellsAgainGivesTheFullFrame) {
  VgaDac dac;
  dac.loadTextColours(0, true);
  dac.beginFrame();
  const Layout plain{.startAddress = 80};
  const Layout split{.startAddress = 80, .presetRowScan = 5, .lineCompare = 383};  // row 0 below line 383
  const Layout top{.lineCompare = 383};  // row 0 at the top and again below line 383
  const Layout wrapping{.startAddress = 0x3FF0, .presetRowScan = 9};
  const Layout cursor{.startAddress = 80, .cursor = true, .cursorLocation = 80 + 3 * 80 + 7};
  const struct {
    const char* what;
    Layout layout;
    std::function<void(Screen&)> change;  // what is written between the two frames
    std::vector<int> cellsMarked;
    bool pixelsChange;
  } cases[] = {
      {"a status bar cell under the split", split, [](Screen& s) { s.memory[2 * 10] = '7'; }, {10}, true},
      {"a cell shown above and below the split", split,
       [](Screen& s) { s.memory[2 * 90 + 1] = 0x4E; }, {90}, true},
      {"the last cell of a row", plain, [](Screen& s) { s.memory[2 * 159] = 'z'; }, {159}, true},
      {"a cell across the 16 K wrap", wrapping, [](Screen& s) { s.memory[2 * 5] = '#'; }, {5}, true},
      {"a cell at the end of memory", wrapping, [](Screen& s) { s.memory[2 * 0x3FFF] = '#'; }, {0x3FFF}, true},
      {"writes while the beam drew", plain,
       [](Screen& s) {
         // Cell 400 is drawn on lines 64 to 79; cell 1200 is not on screen by line 399.
         s.writes = {{70, 2 * 400, 'x'}, {70, 2 * 400 + 1, 0x1F}, {74, 2 * 400, 'y'}, {399, 2 * 1200, '!'}};
       },
       {400, 1200}, true},
      {"a write while the beam drew to a row shown again below the split", top,
       [](Screen& s) { s.writes = {{200, 2 * 5, '#'}}; }, {5}, true},
      {"the cell under the cursor", cursor, [](Screen& s) { s.memory[2 * (80 + 3 * 80 + 7)] = '_'; },
       {80 + 3 * 80 + 7}, true},
      {"a blinking cell written", plain, [](Screen& s) { s.memory[2 * 170 + 1] = 0x9C; }, {170}, true},
      {"a cell written as it stood", plain, [](Screen&) {}, {170}, false},
      {"a cell that is not on screen", plain, [](Screen& s) { s.memory[2 * 9000] = '?'; }, {9000}, false},
  };
  for (const auto& c : cases) {
    Screen before = patterned();
    Frame frame;
    renderText(laidOut(before, c.layout), dac, frame);
    Screen after = before;
    c.change(after);
    Frame full;
    renderText(laidOut(after, c.layout), dac, full);

    std::array<std::uint64_t, 256> marks{};
    for (int cell : c.cellsMarked) marks[static_cast<std::size_t>(cell) / 64] |= 1ull << (cell % 64);
    TextScanout again = laidOut(after, c.layout);
    again.redrawCells = marks;
    again.drawnWith = again.layout;
    const RenderDependencies used = renderText(again, dac, frame);
    EXPECT_TRUE(frame == full) << c.what;
    EXPECT_EQ(used.pixelsChanged(), c.pixelsChange) << c.what;
  }
}

// The lines where two frames differ lie within [first, end).
void expectChangesWithin(const Frame& before, const Frame& after, const RenderDependencies& used, const std::string& what) {
  for (int y = 0; y < after.height; ++y) {
    const bool differs = !std::equal(before.pixels.begin() + y * after.width, before.pixels.begin() + (y + 1) * after.width,
                                     after.pixels.begin() + y * after.width);
    if (differs) {
      EXPECT_TRUE(y >= used.changedFirst && y < used.changedEnd) << what << ": line " << y << " changed unreported";
    }
  }
}

TEST(RendererTest, AScrolledFrameDrawnAgainFromTheOneBeforeIsTheFullFrame) {
  VgaDac dac;
  dac.loadTextColours(0, true);
  dac.beginFrame();
  const Layout under{.startAddress = 80, .presetRowScan = 2, .lineCompare = 383};
  const struct {
    const char* what;
    Layout from, to;
    std::vector<int> cellsWritten;  // written between the two frames (and marked)
  } cases[] = {
      {"down a scan line under the split", under, {.startAddress = 80, .presetRowScan = 3, .lineCompare = 383}, {5}},
      {"down into the next row", {.startAddress = 80, .presetRowScan = 15, .lineCompare = 383},
       {.startAddress = 160, .lineCompare = 383}, {}},
      {"up a scan line", under, {.startAddress = 80, .presetRowScan = 1, .lineCompare = 383}, {}},
      {"up into the row before", {.startAddress = 160, .lineCompare = 383},
       {.startAddress = 80, .presetRowScan = 15, .lineCompare = 383}, {}},
      {"a jump of ten rows", under, {.startAddress = 880, .presetRowScan = 2, .lineCompare = 383}, {}},
      {"a jump past the whole screen", under, {.startAddress = 4000, .presetRowScan = 7, .lineCompare = 383}, {}},
      {"the split moving up as the text scrolls", under, {.startAddress = 80, .presetRowScan = 4, .lineCompare = 300}, {}},
      {"the split moving down", {.startAddress = 80, .lineCompare = 300}, {.startAddress = 80, .presetRowScan = 1, .lineCompare = 383}, {}},
      {"no split", {.startAddress = 80}, {.startAddress = 80, .presetRowScan = 9}, {}},
      {"across the 16 K wrap", {.startAddress = 0x3F70, .presetRowScan = 14}, {.startAddress = 0x3FC0, .presetRowScan = 1}, {}},
      {"a start address between rows", {.startAddress = 85, .presetRowScan = 15}, {.startAddress = 165}, {}},
      {"a cell written in a row that moves", under, {.startAddress = 80, .presetRowScan = 3, .lineCompare = 383}, {80 + 5 * 80 + 3}},
      {"a cell written in the row coming into view", {.startAddress = 80, .presetRowScan = 15, .lineCompare = 383},
       {.startAddress = 160, .lineCompare = 383}, {160 + 23 * 80}},
      {"the cursor in a row that moves", {.startAddress = 80, .presetRowScan = 2, .cursor = true, .cursorLocation = 80 + 6 * 80 + 9},
       {.startAddress = 80, .presetRowScan = 3, .cursor = true, .cursorLocation = 80 + 6 * 80 + 9}, {}},
      {"nothing moved or written", under, under, {}},
  };
  for (const auto& c : cases) {
    Screen screen = patterned();
    Frame frame;
    renderText(laidOut(screen, c.from), dac, frame);
    const Frame before = frame;
    std::array<std::uint64_t, 256> marks{};
    marks[0] = 1;  // a mark somewhere keeps the frame's lines for those not marked
    for (int cell : c.cellsWritten) {
      screen.memory[2 * cell] = '#';
      marks[static_cast<std::size_t>(cell) / 64] |= 1ull << (cell % 64);
    }
    Frame full;
    renderText(laidOut(screen, c.to), dac, full);
    TextScanout again = laidOut(screen, c.to);
    again.redrawCells = marks;
    again.drawnWith = {c.from.startAddress, c.from.presetRowScan, c.from.lineCompare};
    const RenderDependencies used = renderText(again, dac, frame);
    EXPECT_TRUE(frame == full) << c.what;
    expectChangesWithin(before, frame, used, c.what);
  }
}

// A reading's scroll, frame after frame, each drawn over the one before: down through rows a
// scan line at a time, a jump, back up, then a long way down and a long way up (further than a
// screen's height each way, as the picture slides in its buffer), with the status bar under
// the split written at every frame and now and then a cell of the text.
TEST(RendererTest, FramesDrawnEachOverTheOneBeforeStayTheFullFrames) {
  VgaDac dac;
  dac.loadTextColours(0, true);
  dac.beginFrame();
  Screen screen = patterned();
  Layout layout{.startAddress = 80, .lineCompare = 383};
  Frame frame;
  renderText(laidOut(screen, layout), dac, frame);
  int scroll = 0;  // in scan lines from row 1
  for (int step = 0; step < 900; ++step) {
    const Layout was = layout;
    scroll += step < 50 ? 1 : step == 50 ? 37 : step < 90 ? -1 : step < 120 ? 3 : step < 720 ? 1 : -3;
    layout.startAddress = static_cast<std::uint16_t>(80 + scroll / 16 * 80);
    layout.presetRowScan = static_cast<std::uint8_t>(scroll % 16);
    std::array<std::uint64_t, 256> marks{};
    const int statusCell = step % 80;
    screen.memory[2 * statusCell] = static_cast<std::uint8_t>('0' + step % 10);
    marks[0] |= statusCell < 64 ? 1ull << statusCell : 0;
    marks[1] |= statusCell >= 64 ? 1ull << (statusCell - 64) : 0;
    if (step % 7 == 0) {
      const int cell = layout.startAddress + 80 * (step % 24) + step % 80;
      screen.memory[2 * cell + 1] = static_cast<std::uint8_t>(step);
      marks[static_cast<std::size_t>(cell) / 64] |= 1ull << (cell % 64);
    }
    const Frame before = frame;
    TextScanout again = laidOut(screen, layout);
    again.redrawCells = marks;
    again.drawnWith = {was.startAddress, was.presetRowScan, was.lineCompare};
    const RenderDependencies used = renderText(again, dac, frame);
    Frame full;
    renderText(laidOut(screen, layout), dac, full);
    ASSERT_TRUE(frame == full) << "step " << step;
    expectChangesWithin(before, frame, used, "step " + std::to_string(step));
  }
}

}  // namespace
}  // namespace jub

namespace jub {
namespace {

// Each pixel in the bytes a web canvas takes is the same colour as in the window's 0xFFRRGGBB,
// red and blue in each other's place, in text and in graphics, with a colour changed mid-frame.
TEST(RendererTest, PixelsInCanvasOrderAreTheSameColoursRedAndBlueSwapped) {
  VgaDac dac;
  dac.loadTextColours(0, true);
  dac.beginFrame();
  dac.writeWriteIndex(4);  // from line 200 on, index 4 is another colour
  for (const std::uint8_t component : std::array<std::uint8_t, 3>{63, 20, 2}) dac.writeData(component, 200, false);
  const Screen screen = patterned();
  std::vector<std::uint8_t> pixels(640 * 480);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 7 / 640 % 256);
  const std::function<void(Frame&)> renders[] = {
      [&](Frame& f) { renderText(laidOut(screen, {.startAddress = 80}), dac, f); },
      [&](Frame& f) { renderGraphics(pixels, dac, f); },
  };
  for (const auto& render : renders) {
    Frame argb, rgba;
    rgba.order = PixelOrder::RgbaBytes;
    render(argb);
    render(rgba);
    ASSERT_EQ(argb.pixels.size(), rgba.pixels.size());
    std::size_t differ = 0;
    for (std::size_t i = 0; i < argb.pixels.size(); ++i) {
      const std::uint32_t p = argb.pixels[i];
      const std::uint32_t swapped = (p & 0xFF00FF00u) | (p & 0xFFu) << 16 | (p >> 16 & 0xFFu);
      differ += rgba.pixels[i] != swapped;
    }
    EXPECT_EQ(differ, 0u);
    std::uint8_t bytes[4];
    std::memcpy(bytes, &rgba.pixels[0], 4);
    EXPECT_EQ(bytes[3], 0xFF) << "alpha last, in memory";
  }
}

}  // namespace
}  // namespace jub
