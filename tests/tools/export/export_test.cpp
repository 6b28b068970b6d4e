/*
 * Checks the exporters by reading their output back: text, ANSI, XBin, PNG, prose, HTML reading
 * view and the list of items. Most expectations are worked out here from the cells themselves,
 * with small decoders and row builders written for the purpose, and are then compared with what
 * the exporter wrote. Two fixtures feed the tests, the demo issue and a block holding every code
 * under every attribute, while short hand-made rows pin the rules for prose. The menu and document
 * images are also compared with frames shot from the program running on the emulated PC.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <set>

#include "container/catalogue.h"
#include "container/catalogue_blocks.h"
#include "formats/cells.h"
#include "formats/png.h"
#include "program/screens/document_viewer.h"
#include "program/screens/menu_screen.h"
#include "support/pc_helpers.h"
#include "support/screen_run.h"
#include "formats/cp437.h"
#include "platform/font8x16.h"
#include "tools/export/export_items.h"
#include "tools/export/block_files.h"
#include "tools/export/html_edition.h"
#include "tools/export/reading_view.h"
#include "formats/prose_format.h"

namespace jub {
namespace {

using namespace exporter;

const std::vector<std::uint8_t>& demo() { return testing::demoIssue(); }

// The fixture the formats are read back from: 820 rows whose cells hold every code 00h-FFh
// under every attribute (cell n: code n mod 256, attribute n / 256), then blanks.
const std::vector<std::uint8_t>& everyCodeUnderEveryAttribute() {
  // Built once and shared by the tests that use it. 820 rows are 65600 cells, 64 more than the
  // 65536 pairs of code and attribute, so the last row holds 16 pairs and then 64 blanks in 07h.
  // Cell 300, for example, has code 2Ch under attribute 01h. Those 64 blanks on black are what
  // lets a test see how the end of a row is trimmed.
  static const std::vector<std::uint8_t> cells = [] {
    std::vector<std::uint8_t> c(820 * kRowBytes, 0);
    for (std::size_t i = 0; i < c.size() / 2; ++i) {
      c[i * 2] = static_cast<std::uint8_t>(i < 65536 ? i & 0xFF : 0x20);
      c[i * 2 + 1] = static_cast<std::uint8_t>(i < 65536 ? (i >> 8) & 0xFF : 0x07);
    }
    return c;
  }();
  return cells;
}

std::string utf8(char32_t c) {
  std::string s;
  appendUtf8(s, c);
  return s;
}

TEST(Cp437Test, GlyphsAsUnicode) {
  struct Case {
    std::uint8_t byte;
    const char* utf8;
  };
  // Codes below 20h and 7Fh are expected as the glyphs the screen draws, not as control
  // characters: 0Ah is a drawn sign here, not a line feed. FFh becomes a no-break space, which
  // differs from the plain blank of 20h and so is not trimmed at a row's end.
  for (Case c : {Case{0x41, "A"}, Case{0x20, " "}, Case{0x01, "☺"}, Case{0x02, "☻"}, Case{0x03, "♥"}, Case{0x0A, "◙"},
                 Case{0x1F, "▼"}, Case{0x7F, "⌂"}, Case{0x80, "Ç"}, Case{0xB3, "│"}, Case{0xC9, "╔"}, Case{0xCD, "═"},
                 Case{0xDB, "█"}, Case{0xE1, "ß"}, Case{0xFA, "·"}, Case{0xFE, "■"}, Case{0xFF, "\u00A0"}}) {
    EXPECT_EQ(utf8(unicodeForCp437(c.byte)), c.utf8) << std::hex << int{c.byte};
  }
}

TEST(ExportTextTest, ADocumentsTextIsItsCellsDecodedRowByRow) {
  const auto& issue = demo();
  const auto block = std::span(issue).subspan(kIntroductionDocument.documentOffset, kIntroductionDocument.documentLength);
  const std::string text = textOf(block);
  std::string expected;
  // Works the text out a second time, row by row. A row of blanks still gives its line feed, so
  // line n of the text stays row n of the document.
  for (std::size_t r = 0; r < block.size() / 160; ++r) {
    std::string line;
    for (std::size_t c = 0; c < 80; ++c) line += utf8(unicodeForCp437(block[r * 160 + c * 2]));
    while (!line.empty() && line.back() == ' ') line.pop_back();
    expected += line + "\n";
  }
  EXPECT_EQ(text, expected);
  // Expected and actual text share unicodeForCp437, so a fault there would cancel out above; this
  // known phrase has to be found whatever both sides do.
  EXPECT_NE(text.find("How to read this issue"), std::string::npos);
  EXPECT_EQ(text.find("\r"), std::string::npos);
}

TEST(ExportAnsiTest, SauceReadsBackAsWrittenAndColoursChangeOnlyWithTheAttribute) {
  // Two rows: "AB" in 1Fh then "C" in 1Fh and "D" in 8Eh (blinking yellow on black), rest blank.
  std::vector<std::uint8_t> cells(2 * 160, 0);
  // Sets the codes alone and leaves the attributes at 0, so the rest of both rows is blank on
  // black, which the exporter may leave out at a row's end.
  for (std::size_t i = 0; i < cells.size(); i += 2) cells[i] = 0x20;
  const auto set = [&](int row, int col, char ch, std::uint8_t attr) {
    cells[static_cast<std::size_t>(row * 160 + col * 2)] = static_cast<std::uint8_t>(ch);
    cells[static_cast<std::size_t>(row * 160 + col * 2 + 1)] = attr;
  };
  set(0, 0, 'A', 0x1F);
  set(0, 1, 'B', 0x1F);
  set(1, 0, 'C', 0x1F);
  set(1, 1, 'D', 0x8E);
  const std::string ansi = ansiOf(cells, "A title").bytes;
  // 1Fh is bright white on blue: bold with 37, and 44, since ANSI counts blue as 4. C needs no new
  // sequence because the colours carry over the line end. 8Eh sets blink (5), bold with 33 for
  // yellow, and 40 for black; its leading 0 clears what 1Fh had set.
  EXPECT_EQ(ansi.substr(0, ansi.find('\x1A')), "\x1b[0;1;37;44mAB\r\nC\x1b[0;1;5;33;40mD\r\n\x1b[0m");
  const auto sauce = readSauce(std::span(reinterpret_cast<const std::uint8_t*>(ansi.data()), ansi.size()));
  ASSERT_TRUE(sauce);
  EXPECT_EQ(sauce->title, "A title");
  EXPECT_EQ(sauce->author, "");
  EXPECT_EQ(sauce->group, "");
  EXPECT_EQ(sauce->dataType, 1);
  EXPECT_EQ(sauce->fileType, 1);
  EXPECT_EQ(sauce->width, 80);
  EXPECT_EQ(sauce->lines, 2);
  EXPECT_EQ(sauce->flags, 0x0C) << "9-pixel letter spacing, the aspect stretched as the 4:3 display shows the cells, iCE colours off";
  EXPECT_EQ(sauce->font, "IBM VGA");
  // The record's file size counts the bytes before the EOF mark, so neither the mark nor the
  // record itself is in it.
  EXPECT_EQ(sauce->fileSize, ansi.find('\x1A'));
}

// Codes a viewer would act on (tab, line feed, carriage return, EOF, escape) stand in the file
// as blanks in their cells' colours, and are listed; every other code, 00h-1Fh included, is
// written as it is (00h as the blank it shows).
TEST(ExportAnsiTest, CodesAViewerWouldActOnAreWrittenAsBlanksAndListed) {
  std::vector<std::uint8_t> cells(160, 0);
  // The first 32 cells hold their own column number as code, which puts each control code in a
  // known column; x fills the rest. With one attribute throughout, a single colour sequence is
  // enough.
  for (int c = 0; c < 80; ++c) {
    cells[static_cast<std::size_t>(c * 2)] = static_cast<std::uint8_t>(c < 32 ? c : 'x');
    cells[static_cast<std::size_t>(c * 2 + 1)] = 0x1E;
  }
  const AnsiFile ansi = ansiOf(cells, "t");
  // Cuts at the last EOF mark, not the first, so that one written by mistake for the cell with
  // code 1Ah stays in the body, where the next check finds it.
  const std::string body = ansi.bytes.substr(0, ansi.bytes.rfind('\x1A'));
  EXPECT_EQ(body.find('\x1A'), std::string::npos) << "no EOF before the SAUCE record's";
  const std::string expectedRow = [] {
    std::string row;
    for (int c = 0; c < 80; ++c) {
      const bool blank = c == 0 || c == 0x09 || c == 0x0A || c == 0x0D || c == 0x1A || c == 0x1B;
      row += blank ? ' ' : static_cast<char>(c < 32 ? c : 'x');
    }
    return row;
  }();
  // 1Eh is yellow on blue, hence 1;33;44. The 80th cell already moves a viewer to the next row, so
  // a CR and LF here would leave an empty row behind.
  EXPECT_EQ(body, "\x1b[0;1;33;44m" + expectedRow + "\x1b[0m") << "80 cells, one attribute, no line end after a full row";
  std::vector<int> listed;
  for (const auto& b : ansi.blanked) {
    EXPECT_EQ(b.row, 0);
    // Holds because of how the row was filled: column 9 has code 09h, column 26 has 1Ah.
    EXPECT_EQ(b.column, b.code);
    listed.push_back(b.code);
  }
  // Code 00h is written as a blank too but is missing from this list, since a blank is what it
  // shows anyway and nothing is lost.
  EXPECT_EQ(listed, (std::vector<int>{0x09, 0x0A, 0x0D, 0x1A, 0x1B}));
}

TEST(ExportAnsiTest, SauceTitlesAreCutAtAWordAndCreditsFillTheirFields) {
  struct Case {
    const char* title;
    const char* stored;
  };
  // The title field holds 35 bytes. The first title has 37, and byte 35 falls inside its last
  // word, so the cut goes back to the blank before it and leaves 26. The third has a blank right
  // after byte 35, so all 35 stay. The fourth has no blank to go back to and is cut hard at 35.
  const Case cases[] = {
      {"Cover Story I: A Clock for Everything", "Cover Story I: A Clock for"},
      {"Exactly thirty-five characters long", "Exactly thirty-five characters long"},
      {"Thirty-five characters then a space and more", "Thirty-five characters then a space"},
      {"Averyveryveryveryveryveryverylongwordindeed", "Averyveryveryveryveryveryverylongwo"},
      {"Short", "Short"},
  };
  // Fills codes and attributes alike with 20h, giving one blank row; the cells do not matter here,
  // just the record behind them.
  const std::vector<std::uint8_t> cells(160, 0x20);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    const std::string file = ansiOf(cells, c.title).bytes;
    const auto sauce = readSauce(std::span(reinterpret_cast<const std::uint8_t*>(file.data()), file.size()));
    ASSERT_TRUE(sauce);
    EXPECT_EQ(sauce->title, c.stored);
    EXPECT_LE(sauce->title.size(), 35u);
  }
  const std::string file = ansiOf(cells, "t", {.author = "A. Writer", .group = "The Group", .date = "19961231"}).bytes;
  const auto sauce = readSauce(std::span(reinterpret_cast<const std::uint8_t*>(file.data()), file.size()));
  ASSERT_TRUE(sauce);
  EXPECT_EQ(sauce->author, "A. Writer");
  EXPECT_EQ(sauce->group, "The Group");
  EXPECT_EQ(sauce->date, "19961231");
}

// A frame of few colours is written indexed at the smallest depth libpng offers for them, and
// reads back to the same pixels; one of more than 256 colours stays RGB.
TEST(PalettedPngTest, FewColoursAreIndexedAtTheSmallestDepthAndReadBackTheSame) {
  struct Case {
    int colours;
    int colourType;  // IHDR: 3 indexed, 2 RGB
    int bitDepth;
  };
  // The pairs sit on both sides of a limit: 16 colours still fit in 4 bits and 17 need 8, 256
  // still fit a palette and 257 do not.
  const Case cases[] = {{2, 3, 1}, {4, 3, 2}, {16, 3, 4}, {17, 3, 8}, {256, 3, 8}, {257, 2, 8}};
  testing::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colours);
    Frame frame{40, 20, {}};
    for (int i = 0; i < 40 * 20; ++i) {
      // 7 shares no factor with any of the colour counts and the frame has 800 pixels, so each of
      // the k values turns up, and the frame really has as many colours as the case says.
      const auto k = static_cast<std::uint32_t>((i * 7) % c.colours);
      // The factor is odd, so different k give different values in 24 bits and no two colours fall
      // together. The top byte is kept at FFh in each pixel, which the comparison of whole frames
      // below relies on.
      frame.pixels.push_back(0xFF000000u | (k * 0x010305u & 0xFFFFFFu));
    }
    const auto path = dir.path() / "f.png";
    writePalettedPng(frame, path);
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 26u);
    // A PNG starts with an 8-byte signature, then IHDR's length and type (8 bytes), width and
    // height (8 bytes). That puts the bit depth at byte 24 and the colour type at byte 25; the
    // size check above keeps both reads inside the file.
    EXPECT_EQ(bytes[25], c.colourType);
    EXPECT_EQ(bytes[24], c.bitDepth);
    EXPECT_TRUE(readPng(path) == frame);
  }
}

TEST(HtmlEditionTest, OnlyAWebAddressWithoutAFragmentStandsAsTheReaders) {
  const std::pair<const char*, bool> cases[] = {
      {"https://example.org/jub/", true}, {"http://127.0.0.1:8000/", true}, {"javascript:alert(1)", false},
      {"file:///tmp/jub/", false},        {"https://a.b/#x", false},        {"https://a.b/ c", false},
      {"https://a.b/\x7F", false},        {"", false},
  };
  // Among these cases http and https pass, a numeric host with a port included. Other schemes, an
  // address with a fragment, one holding a blank or the control code 7Fh, and the empty string are
  // refused.
  for (const auto& [address, ok] : cases) EXPECT_EQ(isReaderAddress(address), ok) << address;
}

// An XBin file read back with the format's own layout: its header, the reader's colours and
// font, every cell of every code under every attribute exactly as it was, and the SAUCE record
// after them with the title and credits in code page 437.
TEST(ExportXbinTest, EveryCellReadsBackExactlyWithTheReadersFontAndColours) {
  const std::vector<std::uint8_t>& cells = everyCodeUnderEveryAttribute();
  const std::string file = xbinOf(cells, "Grüße aus Köln", {"Jürgen", "Crew", "19961231"});
  // Reads through at(), so a file that is too short throws and fails the test, and as an unsigned
  // byte, so that values from 80h up do not turn negative when they are shifted and joined.
  const auto byte = [&](std::size_t at) { return static_cast<std::uint8_t>(file.at(at)); };
  ASSERT_EQ(file.substr(0, 5), "XBIN\x1A");
  EXPECT_EQ(byte(5) | byte(6) << 8, 80);
  // Sizes are stored low byte first: 820 is 0334h, so byte 7 is 34h and byte 8 is 03h.
  EXPECT_EQ(byte(7) | byte(8) << 8, 820);
  EXPECT_EQ(byte(9), 16) << "font height";
  EXPECT_EQ(byte(10), 0x03) << "a palette and a font, not compressed, blink on";
  // The parts follow each other without gaps: an 11-byte header, 16 colours of 3 bytes (48), then
  // 256 glyphs of 16 bytes (4096). The cells therefore start at byte 4155, and with their 131200
  // bytes, the EOF mark and the record the file has 135484.
  const std::size_t palette = 11, font = palette + 48, data = font + 4096;
  ASSERT_EQ(file.size(), data + cells.size() + 1 + 128) << "the cells, EOF and SAUCE";
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(file.data()), file.size());
  const auto sauce = readSauce(bytes);
  ASSERT_TRUE(sauce);
  EXPECT_EQ(byte(data + cells.size()), 0x1A);
  // The literal is split after E1h because the e that follows is itself a hex digit and would be
  // read as part of the escape.
  EXPECT_EQ(sauce->title, "Gr\x81\xE1" "e aus K\x94" "ln") << "code page 437: ü 81h, ß E1h, ö 94h";
  EXPECT_EQ(sauce->author, "J\x81rgen");
  EXPECT_EQ(sauce->group, "Crew");
  EXPECT_EQ(sauce->date, "19961231");
  EXPECT_EQ(sauce->dataType, 6) << "XBin";
  EXPECT_EQ(sauce->fileType, 0);
  EXPECT_EQ(sauce->width, 80);
  EXPECT_EQ(sauce->lines, 820);
  EXPECT_EQ(sauce->fileSize, data + cells.size());
  for (int c = 0; c < 16; ++c) {
    const std::uint32_t rgb = textColour(c);
    for (int k = 0; k < 3; ++k) {
      const int eight = (rgb >> (16 - 8 * k)) & 0xFF;
      // The palette holds six-bit values and textColour gives eight bits a channel. The sum scales
      // 0-63 to 0-255 with rounding: a stored 42 gives (42 * 255 + 31) / 63 = 170, and 63 gives
      // 255.
      EXPECT_EQ((byte(palette + static_cast<std::size_t>(c * 3 + k)) * 255 + 31) / 63, eight) << "colour " << c;
    }
  }
  // Bytes of the file are plain char, which may be signed; without the cast a font byte such as
  // FFh would be compared with -1 and differ.
  EXPECT_TRUE(std::equal(kFont8x16.begin(), kFont8x16.end(), file.begin() + static_cast<std::ptrdiff_t>(font),
                         [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); }));
  EXPECT_TRUE(std::equal(cells.begin(), cells.end(), file.begin() + static_cast<std::ptrdiff_t>(data),
                         [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); }));
}

// The text file read back as UTF-8: each row's codes as code page 437 says, blanks at its end
// left out, one LF a row.
TEST(ExportTextTest, EveryCodeReadsBackAsItsUnicodeCharacter) {
  const std::vector<std::uint8_t>& cells = everyCodeUnderEveryAttribute();
  const std::string text = textOf(cells);
  std::size_t at = 0;
  for (std::size_t r = 0; r < cells.size() / kRowBytes; ++r) {
    // A line feed can be taken for a row's end because the cells cannot produce one: code 0Ah
    // decodes to its glyph.
    const std::size_t end = text.find('\n', at);
    ASSERT_NE(end, std::string::npos) << "row " << r;
    std::string expected;
    for (std::size_t c = 0; c < 80; ++c) expected += utf8(unicodeForCp437(cells[r * kRowBytes + c * 2]));
    while (!expected.empty() && expected.back() == ' ') expected.pop_back();
    ASSERT_EQ(text.substr(at, end - at), expected) << "row " << r;
    at = end + 1;
  }
  // The last row's line feed must be the last byte, so no extra line follows the 820 rows.
  EXPECT_EQ(at, text.size());
}

// The cells an ANSI file draws, as a viewer reads it: SGR colours (0 reset, 1 bold, 5 blink,
// 30-37 and 40-47 in ANSI's order of colours), CR and LF, a row wrapping after column 80, up to
// the EOF before the SAUCE record. A cell the file leaves out reads as {-1, -1}.
std::vector<std::array<int, 2>> cellsOfAnsi(const std::string& file, std::size_t rows) {
  // ANSI and the VGA number the colours with red and blue swapped: ANSI 1 is red, VGA 4, and ANSI
  // 4 is blue, VGA 1. The same swap turns yellow 3 into 6 and cyan 6 into 3, while 0, 2, 5 and 7
  // stay.
  constexpr int kVgaOfAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  std::vector<std::array<int, 2>> cells(rows * 80, {-1, -1});
  int fg = 7, bg = 0, bold = 0, blink = 0;
  std::size_t row = 0, col = 0;
  for (std::size_t i = 0; i < file.size() && file[i] != '\x1A'; ++i) {
    const auto b = static_cast<std::uint8_t>(file[i]);
    if (b == 0x1B) {
      if (file.at(i + 1) != '[') ADD_FAILURE() << "an escape that is no CSI at " << i;
      const std::size_t m = file.find('m', i);
      const std::string params = file.substr(i + 2, m - i - 2);
      if (params.find_first_not_of("0123456789;") != std::string::npos) ADD_FAILURE() << "not SGR: " << params;
      // Runs while p is at most the length, so that the last parameter, which has no semicolon
      // behind it, is taken too. For 0;1;33;40 p goes 0, 2, 4, 7 and then 10, which ends the loop.
      // An empty parameter makes stoi throw, which fails the test.
      for (std::size_t p = 0; p <= params.size();) {
        const std::size_t semi = std::min(params.find(';', p), params.size());
        const int v = std::stoi(params.substr(p, semi - p));
        // Nothing else in this reader turns bold or blink off, so a change from a bright or
        // blinking cell to a plain one has to begin with 0.
        if (v == 0) fg = 7, bg = 0, bold = 0, blink = 0;
        else if (v == 1) bold = 1;
        else if (v == 5) blink = 1;
        else if (v >= 30 && v <= 37) fg = kVgaOfAnsi[v - 30];
        else if (v >= 40 && v <= 47) bg = kVgaOfAnsi[v - 40];
        else ADD_FAILURE() << "SGR " << v;
        p = semi + 1;
      }
      // Leaves i on the closing m; the loop's own step then goes to the first byte after the
      // sequence.
      i = m;
    } else if (b == '\r') {
      col = 0;
    } else if (b == '\n') {
      ++row;
    } else {
      if (row >= rows) {
        ADD_FAILURE() << "a cell below the last row";
        break;
      }
      // Puts the attribute together again from the colour state. For 8Eh that is blink 80h,
      // background 0, bold 08h and foreground 6, so it can be compared with the cell's attribute
      // byte directly.
      cells[row * 80 + col] = {b, blink << 7 | bg << 4 | bold << 3 | fg};
      // Wraps as soon as column 80 is filled. A line end written after a full row would thus move
      // down twice, and the rows after it would be read one too low.
      if (++col == 80) col = 0, ++row;
    }
  }
  return cells;
}

// Every cell of every code under every attribute, drawn by the ANSI file as it was: its code
// (a code a viewer acts on as a listed blank; 00h as the blank it is) in its colours; only the
// blanks on black that end a row are left out.
TEST(ExportAnsiTest, EveryCellReadsBackFromItsColoursAndCodes) {
  const std::vector<std::uint8_t>& cells = everyCodeUnderEveryAttribute();
  const std::size_t rows = cells.size() / kRowBytes;
  const AnsiFile ansi = ansiOf(cells, "every cell");
  const auto read = cellsOfAnsi(ansi.bytes, rows);
  std::set<std::pair<int, int>> listed;
  for (const auto& b : ansi.blanked) listed.insert({b.row, b.column});
  int wrong = 0;
  for (std::size_t r = 0; r < rows; ++r) {
    // The columns are walked from right to left, so this flag stays true just as long as the cells
    // seen so far could have been left out, and it cannot become true again once a visible cell is
    // met.
    bool rest = true;  // from here to the row's end only blanks on black
    for (int c = 79; c >= 0; --c) {
      const std::uint8_t code = cells[r * kRowBytes + static_cast<std::size_t>(c) * 2];
      const std::uint8_t attr = cells[r * kRowBytes + static_cast<std::size_t>(c) * 2 + 1];
      // The high four bits must be zero: a coloured background is visible even behind a blank, and
      // the blink bit is held to the same rule. The foreground may be anything, since a blank
      // shows none of it.
      const bool blankOnBlack = (code == 0x20 || code == 0) && (attr & 0xF0) == 0;
      rest = rest && blankOnBlack;
      const auto got = read[r * 80 + static_cast<std::size_t>(c)];
      const bool actedOn = !ansiCarries(code);
      // Checks the list in both directions: a code the file cannot carry must be in it, and a code
      // it can carry must not.
      EXPECT_EQ(listed.count({static_cast<int>(r), c}), actedOn ? 1u : 0u) << r << "," << c;
      // Column 0 is not excused, so a row cannot be missing as a whole. A cell left out anywhere
      // else fails the comparison below, because its -1 matches no code.
      if (got[0] == -1 && rest && c > 0) continue;  // left out
      const int shown = code == 0 || actedOn ? 0x20 : code;
      if (got[0] != shown || got[1] != attr) {
        // Mismatches are all counted but just the first five are described, so that one broken
        // rule does not print thousands of lines; the count is checked at the end.
        if (++wrong <= 5) ADD_FAILURE() << "row " << r << " column " << c << ": code " << got[0] << " attribute " << got[1]
                                        << ", written from " << int{code} << " " << int{attr};
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

// The PNG of a block read back: each cell's 9 x 16 dots are its glyph, with the ninth column
// repeating the eighth for the line-drawing codes C0h-DFh, in its foreground on its background
// in the colours a text screen shows after its fade-in (blinking cells as they first show).
TEST(ExportPngTest, EveryCellReadsBackAsItsGlyphInItsColours) {
  const std::vector<std::uint8_t>& cells = everyCodeUnderEveryAttribute();
  testing::TempDir dir;
  const auto path = dir.path() / "every.png";
  writePalettedPng(imageOf(cells), path);
  const Frame png = readPng(path);
  const std::size_t rows = cells.size() / kRowBytes;
  ASSERT_EQ(png.width, 720);
  ASSERT_EQ(png.height, static_cast<int>(rows * 16));
  int wrong = 0;
  for (std::size_t n = 0; n < rows * 80; ++n) {
    const std::uint8_t code = cells[n * 2], attr = cells[n * 2 + 1];
    // Three bits make the background, as bit 7 means blink and not a brighter colour. Attribute
    // 8Eh is drawn as yellow on black, with the glyph visible.
    const std::uint32_t fg = textColour(attr & 0x0F), bg = textColour((attr >> 4) & 0x07);
    for (int y = 0; y < 16; ++y) {
      // The font has 16 bytes a glyph, one for each scan line from the top, with bit 7 as the
      // leftmost dot.
      const unsigned bits = kFont8x16[code * 16u + static_cast<unsigned>(y)];
      for (int x = 0; x < 9; ++x) {
        // Dots 0-7 come from the font byte. Dot 8 repeats bit 0 for codes C0h-DFh, so that
        // horizontal lines meet the next cell without a gap; for other codes it is background.
        const bool on = x < 8 ? (bits >> (7 - x)) & 1 : code >= 0xC0 && code <= 0xDF && (bits & 1);
        // Finds the dot in the image: 16 lines of 720 dots for each row of cells above, then 9
        // dots for each cell to the left. The top left dot of cell 81, row 1 and column 1, is 16 *
        // 720 + 9 = 11529.
        const std::size_t at = (n / 80 * 16 + static_cast<std::size_t>(y)) * 720 + n % 80 * 9 + static_cast<std::size_t>(x);
        // The top byte is masked off on both sides, so the comparison is of colours alone. The
        // count goes up for a mismatch and not otherwise, because it stands behind the &&.
        if ((png.pixels[at] & 0xFFFFFF) != ((on ? fg : bg) & 0xFFFFFF) && ++wrong <= 5) {
          ADD_FAILURE() << "cell " << n << " (code " << int{code} << ", attribute " << int{attr} << ") dot " << x << "," << y;
        }
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

// A picture's PNG read back: each pixel the colour of its index in the palette, six-bit values
// scaled as the monitor shows them, by the rule asked for.
TEST(ExportPngTest, APictureReadsBackAsItsIndexesInItsPalettesColours) {
  Palette stored{};
  // Keeps the values in 0-63, the range of a DAC component, and makes neighbours differ, so that
  // components taken in the wrong order or from the next entry would show.
  for (std::size_t i = 0; i < stored.size(); ++i) stored[i] = static_cast<std::uint8_t>((i * 37 + 11) % 64);
  std::vector<std::uint8_t> pixels(64 * 40);
  // 151 is odd, so any 256 pixels in a row use each index once; the 2560 pixels go through the
  // whole palette ten times.
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>((i * 151) % 256);
  testing::TempDir dir;
  for (const PaletteRule rule : {PaletteRule::Shown, PaletteRule::Stored}) {
    const auto colours = pictureColours(stored, rule);
    const auto path = dir.path() / "picture.png";
    writeIndexedPng(pixels, 64, 40, colours, path);
    const Frame png = readPng(path);
    ASSERT_EQ(png.width * png.height, static_cast<int>(pixels.size()));
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      // A palette entry is three bytes, red, green and blue, so index 5 starts at byte 15.
      const std::size_t e = pixels[i] * 3u;
      // Shown: each stored value at the last fade-in level, 63 of 64, as a picture ends its fade.
      const auto level = [&](std::size_t k) {
        // The whole-number division takes one off each value from 1 to 63 and leaves 0 alone: 63
        // becomes 62 and 10 becomes 9. The two rules therefore give different colours, and a rule
        // that was ignored would fail.
        return static_cast<std::uint8_t>(rule == PaletteRule::Shown ? stored[e + k] * 63 / 64 : stored[e + k]);
      };
      ASSERT_EQ(png.pixels[i] & 0xFFFFFF, rgbFromDac(level(0), level(1), level(2)) & 0xFFFFFF) << "pixel " << i;
    }
  }
}

// Rows of text as cells (code page 437 bytes, one attribute), 80 columns each.
std::vector<std::uint8_t> cellsOf(const std::vector<std::string>& rows) {
  std::vector<std::uint8_t> cells(rows.size() * 160, 0);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    // Fills all 80 columns: a shorter row is padded with blanks and bytes past column 79 are
    // dropped. One byte is one cell, so signs outside ASCII have to be given in code page 437, not
    // in UTF-8.
    for (std::size_t c = 0; c < 80; ++c) {
      cells[r * 160 + c * 2] = c < rows[r].size() ? static_cast<std::uint8_t>(rows[r][c]) : 0x20;
      cells[r * 160 + c * 2 + 1] = 0x07;
    }
  }
  return cells;
}

// A framed row: ║ at columns 0 and 79, the text from column 4.
std::string framed(const std::string& text) {
  std::string row = "\xBA   " + text;
  // Pads or cuts to 79 bytes before the right bar is added, which makes 80. Text longer than 75
  // characters loses its end here without notice, so rows written for a test must stay within
  // that.
  row.resize(79, ' ');
  return row + "\xBA";
}

TEST(ExportProseTest, WrappedLinesJoinFramesGoHeadingsAndBlankLinesStay) {
  const std::string top = "\xC9" + std::string(78, '\xCD') + "\xBB";
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    std::string prose;
  };
  // Rows are given in code page 437 and the prose is expected in UTF-8, so 84h in a row comes out
  // as the two bytes C3h A4h. Some literals are split after an escape because the next letter,
  // such as b, would be read as a further hex digit. The cases depend on the length of their rows:
  // a row is joined to the next when that row's first word would not have fitted, so shortening a
  // sample text can change its result.
  const Case cases[] = {
      {"a paragraph wrapped over rows, inside a frame",
       {top, framed("The limits are the point. With no pixels to hide behind, every choice"),
        framed("is visible, and the pieces that last accept the grid.")},
       "The limits are the point. With no pixels to hide behind, every choice is visible, and the pieces that last accept the grid.\n"},
      {"a heading, its underline and a blank line stay",
       {framed("                         Review: Sixteen Inks"), framed("                         \xC4\xC4\xC4\xC4\xC4\xC4"),
        framed(""), framed("Text-mode art is drawing with a typewriter that has sixteen inks and"),
        framed("256 keys.")},
       "Review: Sixteen Inks\n\nText-mode art is drawing with a typewriter that has sixteen inks and 256 keys.\n"},
      {"a short line ends its paragraph: the next word would have fitted",
       {framed("A line that ends early."), framed("Another paragraph that is long enough to set the width of the text here.")},
       "A line that ends early.\nAnother paragraph that is long enough to set the width of the text here.\n"},
      {"a list item, indented, is a paragraph of its own",
       {framed("Keys that the reader knows and what each of them does, one at a time:"), framed("  Esc leaves")},
       "Keys that the reader knows and what each of them does, one at a time:\nEsc leaves\n"},
      {"a row wider than the frame keeps all its text",
       {"Text past the frame, from the first column to the last one of the row: all here", framed("inside")},
       "Text past the frame, from the first column to the last one of the row: all here\ninside\n"},
      {"a document without a frame; several blank lines count as one",
       {"First paragraph of a document with no frame at all, long enough to wrap", "here.", "", "", "Second."},
       "First paragraph of a document with no frame at all, long enough to wrap here.\n\nSecond.\n"},
      {"list items keep their bullets, and the lines under their words go on with them",
       {framed("Before the list, a line of text that is long enough to set the width here."),
        framed(" \xFE  Erstens: eine Diskette mit der Ausgabe, nicht \x84lter als zwei Jahre, und"),
        framed("    nicht schreibgesch\x81tzt."), framed(" \xFE  Zweitens: Geduld."), framed(" -  a dash, and"),
        framed(" * a star")},
       "Before the list, a line of text that is long enough to set the width here.\n"
       "\xE2\x96\xA0  Erstens: eine Diskette mit der Ausgabe, nicht \xC3\xA4lter als zwei Jahre, und nicht schreibgesch\xC3\xBCtzt.\n"
       "\xE2\x96\xA0  Zweitens: Geduld.\n-  a dash, and\n* a star\n"},
      {"a word broken at a row's end is one word again; a joining hyphen stays, with no blank",
       {framed("Niemand wei\xE1, warum in der Redaktion die Daten\x81" "bertragungsgeschwin-"),
        framed("digkeit so hei\xE1t, und warum die Karte im Rechner mit der Bauart VGA-"), framed("Karte zu tun hat.")},
       "Niemand wei\xC3\x9F, warum in der Redaktion die Daten\xC3\xBC" "bertragungsgeschwindigkeit so hei\xC3\x9Ft, und warum die "
       "Karte im Rechner mit der Bauart VGA-Karte zu tun hat.\n"},
      {"a square that ends a row of signs or words stays; a run of them is decoration",
       {framed("Signs: \xF0 \xF1 \xFD \xFE"), framed(""), framed("A word and its mark\xFE"), framed(""), framed("Shaded \xFE\xFE\xFE")},
       "Signs: \xE2\x89\xA1 \xC2\xB1 \xC2\xB2 \xE2\x96\xA0\n\nA word and its mark\xE2\x96\xA0\n\nShaded\n"},
      {"code keeps its rows and their indents, less the indent they share",
       {framed("Some words before the code, long enough to set the width of the text here."), framed(""),
        framed("    /* count */"), framed("    for (i = 0; i < 8; i++) {"), framed("        n++;"), framed("    }"), framed(""), framed("After.")},
       "Some words before the code, long enough to set the width of the text here.\n\n/* count */\nfor (i = 0; i < 8; i++) {\n    n++;\n}\n\nAfter.\n"},
      {"a box drawn with double lines keeps its box, and so does one with single lines; the document's own frame is none",
       {"\xC9" + std::string(78, '\xCD') + "\xBB", framed("Some words before the box, long enough to set the width of the text here."), framed(""),
        framed("      \xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB"), framed("      \xBA Hello \xBA"), framed("      \xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC"), framed(""),
        framed("  \xDA\xC4\xC4\xC4\xBF"), framed("  \xB3 Hi \xB3"), framed("  \xC0\xC4\xC4\xC4\xD9"), framed(""), framed("After.")},
       "Some words before the box, long enough to set the width of the text here.\n\n"
       "\u2554\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2557\n\u2551 Hello \u2551\n\u255A\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u255D\n\n"
       "\u250C\u2500\u2500\u2500\u2510\n\u2502 Hi \u2502\n\u2514\u2500\u2500\u2500\u2518\n\nAfter.\n"},
      {"rows indented unlike each other with no mark of code are no code",
       {framed("Some words before the rows, long enough to set the width of the text here."), framed(""),
        framed("    A first line set in; the next"), framed("one is not.")},
       "Some words before the rows, long enough to set the width of the text here.\n\nA first line set in; the next\none is not.\n"},
      {"a banner's shading goes, its words stay",
       {"\xB0\xB0\xB0 J U B \xB0\xB0\xB0", framed(""), framed("\x82t\x82")}, "J U B\n\n\xC3\xA9t\xC3\xA9\n"},
      {"a box diagram, its edges and the arrow under it, is kept as it stands, less its shared indent",
       {framed("  \xDA\xC4\xC4\xC4\xBF   \xDA\xC4\xC4\xC4\xBF"), framed("  \xB3 A \xC3\xC4>\xC4\xB4 B \xB3"),
        framed("  \xC0\xC4\xC4\xC4\xD9   \xC0\xC4\xC2\xC4\xD9"), framed("          v")},
       "\u250C\u2500\u2500\u2500\u2510   \u250C\u2500\u2500\u2500\u2510\n\u2502 A \u251C\u2500>\u2500\u2524 B \u2502\n"
       "\u2514\u2500\u2500\u2500\u2518   \u2514\u2500\u252C\u2500\u2518\n        v\n"},
      {"a table's rows keep their columns, and the text after them flows again",
       {framed("Name        Year     Size"), framed("Zenith      1985     1 MB"), framed(""), framed("After the table.")},
       "Name        Year     Size\nZenith      1985     1 MB\n\nAfter the table.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Takes the whole way from cells to paragraphs to text, so a failure can lie in either step;
    // the trace above names the case.
    EXPECT_EQ(proseText(proseOf(cellsOf(c.rows))), c.prose);
  }
}

// Every document of both issues the build makes: each part of each paragraph holds the words
// of the screen line it says it came from, and no line with words is left out.
TEST(ExportProseTest, EveryLineOfEveryDocumentIsInItsProseWhereItsLineNumberSays) {
  // A row's words in code page 437, split at blanks, frame at its ends left out, as prose reads it.
  const auto wordsOfRow = [](const CellRows& cells, int row) {
    std::vector<std::string> words;
    std::string word;
    // Goes one column past the row and treats it as a blank, so that a word reaching into the last
    // column is closed and kept.
    for (int c = 0; c <= kColumns; ++c) {
      const std::uint8_t code = c < kColumns ? cells.at(row, c).code : 0x20;
      if (!isBlank(code)) {
        appendUtf8(word, unicodeForCp437(code));
      } else if (!word.empty()) {
        words.push_back(word);
        word.clear();
      }
    }
    // True when all of a word's signs are frame marks. The word was built as UTF-8, so it is
    // turned back into code page 437, where isFrame can judge it byte by byte.
    const auto frameOnly = [](const std::string& w) {
      const auto cp = cp437OfUtf8(w);
      return cp && std::all_of(cp->begin(), cp->end(), [](char c) { return isFrame(static_cast<std::uint8_t>(c)); });
    };
    // A square after a word that does not end in a frame's mark is the row's last sign.
    const auto endsInFrame = [](const std::string& w) {
      const auto cp = cp437OfUtf8(w);
      return !cp || cp->empty() || isFrame(static_cast<std::uint8_t>(cp->back()));
    };
    if (!words.empty() && (words.back() == "\u2551" || words.back() == "\u2502")) words.pop_back();  // the frame's bar
    // Decided after the frame's bar is gone, so that the row's own last word is looked at. A lone
    // square behind an ordinary word is text and stops the trimming; a run such as three squares
    // is one word, does not match, and is trimmed as decoration.
    const bool squareEnds = words.size() > 1 && words.back() == "\u25A0" && !endsInFrame(words[words.size() - 2]);
    while (!squareEnds && !words.empty() && frameOnly(words.back())) words.pop_back();
    // Skips the words at the row's start that are frame marks alone. A row made of nothing else
    // ends with from at the size, and the result is empty.
    std::size_t from = static_cast<std::size_t>(std::find_if_not(words.begin(), words.end(), frameOnly) - words.begin());
    // For a row with bar, square, One, item, the skip stops at 2 and this step goes back to 1, so
    // the square is returned with the words.
    if (from > 0 && from < words.size() && words[from - 1] == "\u25A0") --from;  // a list item's bullet stays
    return std::vector<std::string>(words.begin() + static_cast<std::ptrdiff_t>(std::min(from, words.size())), words.end());
  };
  const auto split = [](const std::string& text) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while ((at = text.find_first_not_of(' ', at)) != std::string::npos) {
      const std::size_t end = std::min(text.find(' ', at), text.size());
      words.push_back(text.substr(at, end - at));
      at = end;
    }
    return words;
  };
  for (const testing::TestIssue& issue : testing::testIssues()) {
    const auto& bytes = issue.bytes();
    for (const NamedBlock& b : catalogueBlocks()) {
      if (b.kind != NamedBlock::Kind::Document) continue;
      SCOPED_TRACE(std::string(issue.name) + " " + b.name);
      const auto cells = std::span(bytes).subspan(b.offset, b.length);
      const CellRows rows(cells);
      // The line numbers, counted from 1, that some paragraph claims to hold; the loop at the end
      // compares them with the rows that have words.
      std::set<int> said;
      for (const ProseParagraph& p : proseOf(cells)) {
        if (p.kept) {  // a row kept as it stands: every word inside its frame, box drawing too
          const int line = p.lines.front().second;
          std::vector<std::string> all;
          for (const std::string& w : split(rowText(rows, line - 1))) all.push_back(w);
          const auto bar = [](const std::string& w) { return w == "\u2551" || w == "\u2502"; };
          // Takes the bars off just when both ends have one, as the document's frame does; a
          // single bar at one end belongs to a drawing and must be in the prose.
          if (all.size() >= 2 && bar(all.front()) && bar(all.back())) all = std::vector<std::string>(all.begin() + 1, all.end() - 1);
          EXPECT_EQ(split(p.text), all) << "kept line " << line;
          said.insert(line);
          continue;
        }
        for (std::size_t i = 0; i < p.lines.size(); ++i) {
          // An entry pairs the position in the paragraph's text where a part begins with the
          // screen line it came from. The part runs up to the next entry's position, or to the end
          // of the text for the last one, so a wrong position shows as words on the wrong line.
          const auto [offset, line] = p.lines[i];
          const std::size_t end = i + 1 < p.lines.size() ? p.lines[i + 1].first : p.text.size();
          std::vector<std::string> row = wordsOfRow(rows, line - 1);
          const std::vector<std::string> part = split(p.text.substr(offset, end - offset));
          // A word broken at the row's end lost its hyphen; a joining one took the next line's word.
          if (!row.empty() && !part.empty() && row.back().back() == '-' && part.back().back() != '-') row.back().pop_back();
          if (!row.empty() && !part.empty() && row.back().back() == '-' && part.back() != row.back()) {
            // A search from the end limited to position 0 is a test for a prefix: the part's last
            // word must begin with the row's last word. The words before it still have to match
            // one for one.
            EXPECT_EQ(part.back().rfind(row.back(), 0), 0u) << "line " << line;
            row.pop_back();
            std::vector<std::string> rest(part.begin(), part.end() - 1);
            EXPECT_EQ(rest, row) << "line " << line;
          } else {
            EXPECT_EQ(part, row) << "line " << line;
          }
          said.insert(line);
        }
      }
      // The loop above shows that what is in the prose is right; this one shows that nothing is
      // missing. Rows count from 0 and lines from 1, hence r + 1.
      for (int r = 0; r < rows.rows(); ++r) {
        if (!wordsOfRow(rows, r).empty()) {
          EXPECT_TRUE(said.contains(r + 1)) << "line " << r + 1 << " is not in the prose";
        }
      }
    }
  }
}

TEST(ExportProseTest, EachParagraphKnowsTheLineEachOfItsPartsCameFrom) {
  const auto paragraphs = proseOf(cellsOf({framed("Heading"), framed(""),
                                           framed("One two three four five six seven eight nine ten eleven twelve"),
                                           framed("thirteen fourteen.")}));
  // The blank row between heading and text is a paragraph of its own with empty text, which makes
  // three and not two.
  ASSERT_EQ(paragraphs.size(), 3u);
  EXPECT_EQ(paragraphs[0].lines, (std::vector<std::pair<std::size_t, int>>{{0, 1}}));
  EXPECT_TRUE(paragraphs[1].text.empty());
  const std::size_t second = paragraphs[2].text.find("thirteen");
  // The position is searched for in the joined text instead of being counted by hand. It points at
  // the first letter of the word, past the blank that joins the two rows.
  EXPECT_EQ(paragraphs[2].lines, (std::vector<std::pair<std::size_t, int>>{{0, 3}, {second, 4}}));
}

// A menu's image is the reader's frame of it once the bar has come up on its first entry.
TEST(ExportPngTest, AMenuImageIsWhatTheReaderShowsOnceItsBarIsUp) {
  for (MenuId id : {MenuId::MainMenu, MenuId::ReviewsMenu, MenuId::ScreenshotsMenu}) {
    SCOPED_TRACE(menu(id).name);
    // Three seconds let the menu fade in and the bar come up before the shot. Esc then makes the
    // menu return; without it runMenu would go on waiting for a key.
    testing::ScreenRun run("wait 3\nshot open\nwait 0.3\ntap Esc\n");
    // The menu takes its input from the data area, so layout and selection have to be set before
    // the call.
    run.data->menuLayout = menu(id).layout;
    run.data->menuSelection = 1;
    runMenu(run.pc, *run.data);
    // The shot is taken while runMenu runs, so it can be fetched only afterwards; at() throws if
    // none was made.
    const Frame& screen = run.host.shots().at(0).frame;
    const auto& issue = demo();
    const Frame image = menuImageOf(std::span(issue).subspan(menu(id).layout.screenOffset, kScreenBytes), menu(id).layout);
    ASSERT_EQ(image.width, screen.width);
    ASSERT_EQ(image.height, screen.height);
    EXPECT_TRUE(image == screen);
  }
}

// The opening view shows document row 0 from its third scan line: frame line y is the
// document image's line y + 2, down to the status bar at the bottom.
TEST(ExportPngTest, ADocumentImageIsWhatTheReaderShowsAtItsOpeningView) {
  testing::ScreenRun run("wait 2\nshot open\nwait 0.3\ntap Esc\n");
  run.data->documentRef = kIntroductionDocument;
  viewDocument(run.pc, *run.data);
  const Frame& screen = run.host.shots().at(0).frame;
  const auto& issue = demo();
  const Frame image = imageOf(std::span(issue).subspan(kIntroductionDocument.documentOffset, kIntroductionDocument.documentLength));
  ASSERT_EQ(image.width, 720);
  ASSERT_EQ(image.height, 65 * 16);
  for (int y = 0; y < 384; ++y) {
    for (int x = 0; x < 720; ++x) ASSERT_EQ(image.at(x, y + 2), screen.at(x, y)) << "(" << x << ", " << y << ")";
  }
}

TEST(ExportItemsTest, EveryBlockOnceWithItsOwnStem) {
  const auto items = exportItems(demo());
  std::set<std::string> stems;
  std::set<std::uint32_t> offsets;
  int documents = 0, screens = 0, pictures = 0;
  for (const ExportItem& i : items) {
    // insert reports false for a value already in the set, so a stem or offset used twice fails
    // and the message names it. Two equal stems would have two blocks written under one name.
    EXPECT_TRUE(stems.insert(i.stem).second) << i.stem;
    EXPECT_TRUE(offsets.insert(i.offset).second) << i.stem;
    documents += i.kind == ExportItem::Kind::Document;
    screens += i.kind == ExportItem::Kind::MenuScreen;
    pictures += i.kind == ExportItem::Kind::Picture;
  }
  EXPECT_EQ(documents, 53);
  EXPECT_EQ(screens, 12);
  EXPECT_EQ(pictures, 9);
  EXPECT_EQ(items.front().stem, "picture-title");
  EXPECT_EQ(items.back().stem, "99-closing");
  const auto find = [&](const std::string& role) {
    for (const ExportItem& i : items) {
      if (i.role == role) return i;
    }
    // A role that is not in the list gives an empty item, whose empty stem or label then fails the
    // comparison that asked for it.
    return ExportItem{};
  };
  EXPECT_EQ(find("IntroductionDocument").stem, "00-introduction");
  EXPECT_EQ(find("IntroductionDocument").title, "How to read this issue");
  // The number in the role and the one on the bar are not the same: entry 6 reads 7. on the
  // screen.
  EXPECT_EQ(find("ReviewsMenu entry 6").label.substr(0, 2), "7.") << "the label as its bar shows it";
  const std::string guideB = find("GuideBMenu screen").stem;
  // The entry lies in the folder of its menu's screen, so the expected stem is built from that
  // stem up to its last slash. Without a label the name falls back to the entry's number.
  EXPECT_EQ(find("GuideBMenu entry 6").stem, guideB.substr(0, guideB.rfind('/')) + "/06-entry-06") << "no label on its bar";
  EXPECT_EQ(guideB.substr(0, 17), "04-strategies/04-");
  EXPECT_EQ(find("ScreenshotsMenu entry 3").stem.substr(0, 26), "05-screenshots/picture-03-");
}

}  // namespace
}  // namespace jub

namespace jub::exporter {
namespace {

// The reading view's blocks of a framed document: a heading standing alone, a paragraph
// wrapped over rows, list items, a box diagram with its edges and a table kept row for row
// (their common indent taken off), short lines next to each other not taken for headings.
TEST(ExportReadingViewTest, HeadingsParagraphsItemsAndKeptColumns) {
  const std::string top = "\xC9" + std::string(78, '\xCD') + "\xBB";
  const auto cells = cellsOf({top, framed("A Heading Alone"), framed(""),
                              framed("The limits are the point. With no pixels to hide behind, every choice"),
                              framed("is visible, and the pieces that last accept the grid."), framed(""),
                              framed("\xFE One item"), framed("\xFE Another item"), framed(""),
                              framed("  \xDA\xC4\xC4\xC4\xBF"), framed("  \xB3 A \xB3   \xB3 B \xB3"), framed("  \xC0\xC4\xC4\xC4\xD9"), framed(""),
                              framed("Name     Year     Size"), framed("Zenith   1985     1 MB"), framed(""),
                              framed("Row one"), framed("Row two"), framed("")});
  const auto blocks = readingBlocksOf(cells);
  using Kind = ReadingBlock::Kind;
  // Kind, text and first screen line of each block. The two short rows at the end sit next to each
  // other without a blank between them, so they are paragraphs, while the first short line stands
  // alone and is a heading. Blank rows give no block.
  const std::vector<std::tuple<Kind, std::string, int>> expected = {
      {Kind::Heading, "A Heading Alone", 2},
      {Kind::Paragraph, "The limits are the point. With no pixels to hide behind, every choice is visible, and the pieces that last accept the grid.", 4},
      {Kind::Item, "\u25A0 One item", 7},
      {Kind::Item, "\u25A0 Another item", 8},
      {Kind::Preformatted, "\u250C\u2500\u2500\u2500\u2510\n\u2502 A \u2502   \u2502 B \u2502\n\u2514\u2500\u2500\u2500\u2518\n", 10},
      {Kind::Preformatted, "Name     Year     Size\nZenith   1985     1 MB\n", 14},
      {Kind::Paragraph, "Row one", 17},
      {Kind::Paragraph, "Row two", 18},
  };
  // Stops the test when the counts differ, since the loop below uses one index for both lists.
  ASSERT_EQ(blocks.size(), expected.size());
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(blocks[i].kind, std::get<0>(expected[i]));
    EXPECT_EQ(blocks[i].text, std::get<1>(expected[i]));
    EXPECT_EQ(blocks[i].line, std::get<2>(expected[i]));
  }
  const std::string html = readingViewHtml(blocks);
  // A block's id is R and its screen line, and its link leads to L and the same line, so the
  // reading view and the view of the screen rows can be matched by line number.
  EXPECT_NE(html.find("<h2 id=\"R2\">A Heading Alone <a class=\"line\" href=\"#L2\""), std::string::npos) << html;
  EXPECT_NE(html.find("<ul>\n<li id=\"R7\">One item"), std::string::npos) << "the bullet left to the list";
  EXPECT_NE(html.find("<pre>\u250C\u2500\u2500\u2500\u2510\n\u2502 A \u2502   \u2502 B \u2502\n"), std::string::npos) << "the diagram as it stands";
}

// The page's title (its h1) is not said again as a heading, and the screen's header row above
// it is no heading; a title the document does not hold changes nothing.
TEST(ExportReadingViewTest, TheTitleIsThePagesAndTheHeaderRowsAreNoHeadings) {
  // The title row has two blanks after the colon and the title given below has one, so the match
  // must not depend on the number of blanks.
  const auto cells = cellsOf({framed("J U B  \xFA  the demo issue"), framed(""), framed("Review:  Sixteen Inks"), framed(""),
                              framed("Text-mode art is drawing with a typewriter that has sixteen inks."), framed(""), framed("Later On"), framed("")});
  using Kind = ReadingBlock::Kind;
  const auto kinds = [](const std::vector<ReadingBlock>& blocks) {
    std::vector<std::pair<Kind, int>> out;
    for (const ReadingBlock& b : blocks) out.emplace_back(b.kind, b.line);
    return out;
  };
  const std::vector<std::pair<Kind, int>> titled = {{Kind::Paragraph, 1}, {Kind::Paragraph, 5}, {Kind::Heading, 7}};
  EXPECT_EQ(kinds(readingBlocksOf(cells, "Review: Sixteen Inks")), titled);
  const std::vector<std::pair<Kind, int>> untitled = {{Kind::Heading, 1}, {Kind::Heading, 3}, {Kind::Paragraph, 5}, {Kind::Heading, 7}};
  EXPECT_EQ(kinds(readingBlocksOf(cells, "Another Title")), untitled);
  EXPECT_EQ(kinds(readingBlocksOf(cells)), untitled);
}

}  // namespace
}  // namespace jub::exporter
