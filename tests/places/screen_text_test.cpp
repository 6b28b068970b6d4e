// The screen in words, read from the emulated text memory and CRTC as the web page's text
// view and touch gestures use it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "places/screen_text.h"
#include "platform/host_view.h"
#include "platform/pc.h"
#include "platform/ports.h"
#include "program/screens/menu_screen.h"
#include "support/pc_helpers.h"

namespace jub {
namespace {

// Does nothing at a retrace, so the emulated screen holds just what a test has written to it.
struct QuietHost : Host {
  void atRetrace(HostView&) override {}
};

// A machine with no program running, for tests to paint by hand. The host must stay declared
// before the machine: members are built in order, and the machine is given a reference to the
// host.
struct Screen {
  QuietHost host;
  Pc pc{{}, host};

  // Row and column count from zero. A cell is two bytes, the character and then its attribute, so
  // column 10 starts 20 bytes into its row.
  void cell(int row, int column, std::uint8_t ch, std::uint8_t attribute) {
    const std::uint8_t bytes[] = {ch, attribute};
    pc.writeMemory(Pc::kTextSegment, static_cast<std::uint16_t>(row * kRowBytes + column * 2), bytes);
  }
  // One byte fills one cell, with no conversion, padding or clipping at the end of the row.
  void text(int row, const std::string& s, std::uint8_t attribute = 0x07) {
    for (std::size_t c = 0; c < s.size(); ++c) cell(row, static_cast<int>(c), static_cast<std::uint8_t>(s[c]), attribute);
  }
  // The index port selects the register that the data port then writes, so the order of the two
  // matters.
  void crtc(std::uint8_t reg, std::uint8_t value) {
    pc.out(kCrtcIndex, reg);
    pc.out(kCrtcData, value);
  }
  // The start address and preset row scan, latched at the next retrace.
  void scrollTo(int topLine, int rowScan) {
    crtc(kCrtcStartHigh, static_cast<std::uint8_t>((topLine * 80) >> 8));
    crtc(kCrtcStartLow, static_cast<std::uint8_t>(topLine * 80));
    crtc(kCrtcPresetRowScan, static_cast<std::uint8_t>(rowScan));
    // Without this wait the view would still show the old position; 0.03 s spans about two text
    // frames, so a retrace falls within it.
    testing::spin(pc, testing::seconds(0.03));
  }
};

// The bars' row and column count from one: row 5, column 11 is cell (4, 10) on the screen, and the
// bars stand on rows 4, 6 and 8. The third label is empty to exercise the sentence for an entry
// without one.
Place menuPlace() {
  Place p;
  p.kind = Place::Kind::MenuScreen;
  p.stem = "02-reviews/menu-reviews";
  p.title = "REVIEWS";
  p.links = {{"1. One", "a"}, {"2. Two", "b"}, {"", "c"}};
  p.bars = {.screenOffset = 0, .entryCount = 3, .firstRow = 5, .barColumn = 11, .barWidth = 4, .rowSpacing = 2};
  return p;
}

TEST(ScreenTextTest, TheHighlightedEntryIsTheBarWhoseEveryCellHasTheHighlightBackground) {
  // The background is the attribute's high four bits. Both attributes share the foreground 0x0E,
  // so the background alone tells them apart.
  const std::uint8_t lit = static_cast<std::uint8_t>((kHighlightedBarBackground & 0xF0) | 0x0E);
  const std::uint8_t plain = static_cast<std::uint8_t>((kPlainBarBackground & 0xF0) | 0x0E);
  struct Case {
    const char* what;
    int litEntry;       // the bar painted with the highlight (0: none)
    int unlitCell;      // a cell of that bar left plain (-1: none)
    int expected;
  };
  const Case cases[] = {
      {"no bar", 0, -1, 0},
      {"the first", 1, -1, 1},
      {"the last", 3, -1, 3},
      {"a bar with its last cell plain is not lit", 2, 3, 0},
      {"a bar with its first cell plain is not lit", 2, 0, 0},
  };
  const Place menu = menuPlace();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Screen s;
    for (int k = 1; k <= 3; ++k) {
      for (int col = 0; col < 4; ++col) {
        const bool on = k == c.litEntry && col != c.unlitCell;
        s.cell(4 + (k - 1) * 2, 10 + col, 'x', on ? lit : plain);
      }
    }
    // When bar 2's last cell is plain, this makes four lit cells on the row, so merely counting
    // them would wrongly find a lit bar.
    s.cell(4 + 1 * 2, 14, 'x', lit);  // the cell just right of bar 2 does not count
    EXPECT_EQ(highlightedEntry(menu, HostView(s.pc)), c.expected);
  }
}

TEST(ScreenTextTest, AMenuGivesItsTitleEntriesBarsAndTheHighlightSentence) {
  Screen s;
  const Place menu = menuPlace();
  for (int col = 10; col < 14; ++col) s.cell(6, col, 'x', 0x1E);  // entry 2
  const ScreenText t = screenTextOf(menu, HostView(s.pc));
  EXPECT_EQ(t.name, "Menu: REVIEWS");
  EXPECT_EQ(t.highlighted, 2);
  EXPECT_EQ(t.highlightSentence(), "2. Two, 2 of 3");
  EXPECT_EQ(t.json(),
            "{\"kind\":\"menu\",\"stem\":\"02-reviews/menu-reviews\",\"name\":\"Menu: REVIEWS\",\"heading\":\"REVIEWS\","
            "\"rows\":[\"1. One\",\"2. Two\",\"\"],\"firstLine\":0,\"lastLine\":0,\"lines\":0,\"highlighted\":2,"
            "\"highlight\":\"2. Two, 2 of 3\",\"bars\":[[4,10,4],[6,10,4],[8,10,4]]}");
  // The sentence is put together from the fields when asked for, so changing the number in a copy
  // is enough, with no repainting.
  ScreenText unlabelled = t;
  unlabelled.highlighted = 3;
  EXPECT_EQ(unlabelled.highlightSentence(), "Entry 3, 3 of 3");
}

TEST(ScreenTextTest, ADocumentGivesTheRowsInViewAsUnicode) {
  Place doc;
  doc.kind = Place::Kind::Document;
  doc.stem = "d";
  doc.title = "A \"quoted\" heading";
  doc.length = 40 * kRowBytes;  // 40 lines
  struct Case {
    int top, rowScan;
    int first, last;
  };
  // 24 rows stand above the status bar; part-way scrolled, the 25th shows its top; the view
  // ends with the document.
  const Case cases[] = {{1, 0, 1, 24}, {1, 2, 1, 25}, {10, 0, 10, 33}, {16, 5, 16, 40}, {0, 0, 1, 24}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.top);
    Screen s;
    // Line n stands on row n, leaving row 0 outside the document; the three blanks at the end are
    // there to be trimmed.
    for (int line = 1; line <= 40; ++line) s.text(line, "line " + std::to_string(line) + "   ");
    s.cell(c.first, 20, 0xBA, 0x07);  // ║
    s.cell(c.first, 21, 0x82, 0x07);  // é
    s.scrollTo(c.top, c.rowScan);
    const ScreenText t = screenTextOf(doc, HostView(s.pc));
    EXPECT_EQ(t.firstLine, c.first);
    EXPECT_EQ(t.lastLine, c.last);
    ASSERT_EQ(t.rows.size(), static_cast<std::size_t>(c.last - c.first + 1));
    EXPECT_EQ(t.rows.front(), "line " + std::to_string(c.first) + std::string(20 - 5 - std::to_string(c.first).size(), ' ') + "║é");
    EXPECT_EQ(t.rows.back(), "line " + std::to_string(c.last)) << "no trailing blanks";
    EXPECT_EQ(t.name, "Document: A \"quoted\" heading, lines " + std::to_string(c.first) + " to " + std::to_string(c.last) + " of 40");
  }
}

// The title is left unset, so the name can come from the label alone.
TEST(ScreenTextTest, APictureIsNamedByItsLabel) {
  Screen s;
  Place pic;
  pic.kind = Place::Kind::Picture;
  pic.stem = "05-screenshots/picture-01-mandelbrot";
  pic.label = "1. Mandelbrot";
  const ScreenText t = screenTextOf(pic, HostView(s.pc));
  EXPECT_EQ(t.name, "Picture: 1. Mandelbrot");
  EXPECT_TRUE(t.rows.empty());
  EXPECT_NE(t.json().find("\"name\":\"Picture: 1. Mandelbrot\""), std::string::npos);
}

}  // namespace
}  // namespace jub
