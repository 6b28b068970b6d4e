/*
 * Checks the exporter that turns an issue's text-mode screens into Unicode text, ANSI, XBin, PNG
 * and prose, along with the list of items it exports and the test for a reader's web address.
 * Input is either the demo issue or cells built by hand, 80 to a row, each a character byte
 * followed by an attribute byte. Files are read back through a reader function or at fixed byte
 * offsets. Menu and document images are instead compared with frames shot from the reader's own
 * screens while a script plays. The item counts and stems describe the demo issue, so a change to
 * that issue can change them too.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

#include "container/catalogue.h"
#include "formats/png.h"
#include "screens/document_viewer.h"
#include "screens/menu_screen.h"
#include "support/pc_helpers.h"
#include "support/screen_run.h"
#include "platform/cp437.h"
#include "platform/font8x16.h"
#include "tools/export/export_items.h"
#include "tools/export/formats.h"
#include "tools/export/html_edition.h"
#include "tools/export/prose_format.h"

namespace jub {
namespace {

using namespace exporter;

// Hands back a reference, so the spans the tests take point into the one issue and no copy is
// made.
const std::vector<std::uint8_t>& demo() { return testing::demoIssue(); }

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
  // Codes below 20h are expected as the glyphs the screen draws, not as control characters: 0Ah is
  // ◙ here, not a line feed. FFh is a no-break space, which stays distinct from the plain blank at
  // 20h.
  for (Case c : {Case{0x41, "A"}, Case{0x20, " "}, Case{0x01, "☺"}, Case{0x02, "☻"}, Case{0x03, "♥"}, Case{0x0A, "◙"},
                 Case{0x1F, "▼"}, Case{0x7F, "⌂"}, Case{0x80, "Ç"}, Case{0xB3, "│"}, Case{0xC9, "╔"}, Case{0xCD, "═"},
                 Case{0xDB, "█"}, Case{0xE1, "ß"}, Case{0xFA, "·"}, Case{0xFE, "■"}, Case{0xFF, "\u00A0"}}) {
    // The left side is a std::string, so this compares text and not pointers. The braces widen the
    // byte to int, or the stream would print it as a character.
    EXPECT_EQ(utf8(unicodeForCp437(c.byte)), c.utf8) << std::hex << int{c.byte};
  }
}

// Rebuilds the expected text independently of textOf, from the raw bytes of the introduction, so
// the two can only agree if both walk the cells in the same way.
TEST(ExportTextTest, ADocumentsTextIsItsCellsDecodedRowByRow) {
  const auto& issue = demo();
  const auto block = std::span(issue).subspan(kIntroductionDocument.documentOffset, kIntroductionDocument.documentLength);
  const std::string text = textOf(block);
  std::string expected;
  for (std::size_t r = 0; r < block.size() / 160; ++r) {
    std::string line;
    // A row takes 160 bytes and the character sits at the even offset, so row 2, column 3 is byte
    // 326. The attribute at 327 is skipped.
    for (std::size_t c = 0; c < 80; ++c) line += utf8(unicodeForCp437(block[r * 160 + c * 2]));
    while (!line.empty() && line.back() == ' ') line.pop_back();
    // Only plain blanks at the end of the row have gone by now, so an empty row still gives a line
    // of its own and the row count is kept.
    expected += line + "\n";
  }
  EXPECT_EQ(text, expected);
  EXPECT_NE(text.find("How to read this issue"), std::string::npos);
  EXPECT_EQ(text.find("\r"), std::string::npos);
}

TEST(ExportAnsiTest, SauceReadsBackAsWrittenAndColoursChangeOnlyWithTheAttribute) {
  // Two rows: "AB" in 1Fh then "C" in 1Fh and "D" in 8Eh (blinking yellow on black), rest blank.
  std::vector<std::uint8_t> cells(2 * 160, 0);
  // Unset cells are blanks with attribute 0. They trail the letters in both rows, and the expected
  // bytes hold neither these blanks nor a colour change for them.
  for (std::size_t i = 0; i < cells.size(); i += 2) cells[i] = 0x20;
  const auto set = [&](int row, int col, char ch, std::uint8_t attr) {
    // The casts come after the arithmetic, which is done in int: row 1, column 1 puts its
    // character at 162 and its attribute at 163.
    cells[static_cast<std::size_t>(row * 160 + col * 2)] = static_cast<std::uint8_t>(ch);
    cells[static_cast<std::size_t>(row * 160 + col * 2 + 1)] = attr;
  };
  set(0, 0, 'A', 0x1F);
  set(0, 1, 'B', 0x1F);
  set(1, 0, 'C', 0x1F);
  set(1, 1, 'D', 0x8E);
  const std::string ansi = ansiOf(cells, "A title").bytes;
  // Attribute 1Fh splits into background 1 and foreground Fh, giving 44 for blue and 1;37 for
  // bright white, since ANSI numbers the colours in another order. C has the same attribute as B,
  // so no new sequence stands before it even across the line end. 8Eh adds 5 for blink, with 33
  // and 40. Each sequence starts with 0, which clears bold and blink left from the one before.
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
  EXPECT_EQ(sauce->flags, 0x04) << "9-pixel letter spacing, iCE colours off";
  EXPECT_EQ(sauce->font, "IBM VGA");
  // The recorded size covers the text alone: the position of the first 1Ah equals the number of
  // bytes before it.
  EXPECT_EQ(sauce->fileSize, ansi.find('\x1A'));
}

// Codes a viewer would act on (tab, line feed, carriage return, EOF, escape) stand in the file
// as blanks in their cells' colours, and are listed; every other code, 00h-1Fh included, is
// written as it is (00h as the blank it shows).
TEST(ExportAnsiTest, CodesAViewerWouldActOnAreWrittenAsBlanksAndListed) {
  std::vector<std::uint8_t> cells(160, 0);
  for (int c = 0; c < 80; ++c) {
    // The first 32 columns hold the code equal to their own column number, which is what lets the
    // check below compare a listed column with its code.
    cells[static_cast<std::size_t>(c * 2)] = static_cast<std::uint8_t>(c < 32 ? c : 'x');
    cells[static_cast<std::size_t>(c * 2 + 1)] = 0x1E;
  }
  const AnsiFile ansi = ansiOf(cells, "t");
  // Searches from the end, so a 1Ah wrongly left among the cells stays inside the body, where the
  // next check finds it. A search from the front would cut the body there and hide it.
  const std::string body = ansi.bytes.substr(0, ansi.bytes.rfind('\x1A'));
  EXPECT_EQ(body.find('\x1A'), std::string::npos) << "no EOF before the SAUCE record's";
  const std::string expectedRow = [] {
    std::string row;
    for (int c = 0; c < 80; ++c) {
      // Code 0 is written as a blank too but is missing from the list expected below, because
      // nothing visible was replaced.
      const bool blank = c == 0 || c == 0x09 || c == 0x0A || c == 0x0D || c == 0x1A || c == 0x1B;
      row += blank ? ' ' : static_cast<char>(c < 32 ? c : 'x');
    }
    return row;
  }();
  EXPECT_EQ(body, "\x1b[0;1;33;44m" + expectedRow + "\x1b[0m") << "80 cells, one attribute, no line end after a full row";
  std::vector<int> listed;
  for (const auto& b : ansi.blanked) {
    EXPECT_EQ(b.row, 0);
    EXPECT_EQ(b.column, b.code);
    listed.push_back(b.code);
  }
  EXPECT_EQ(listed, (std::vector<int>{0x09, 0x0A, 0x0D, 0x1A, 0x1B}));
}

TEST(ExportAnsiTest, SauceTitlesAreCutAtAWordAndCreditsFillTheirFields) {
  struct Case {
    const char* title;
    const char* stored;
  };
  // The title field holds 35 characters. "Cover Story I: A Clock for" is 26 long and the next word
  // would bring it to 37, so that word goes whole. In the third title the 36th character is a
  // space, so all 35 before it stay. The fourth has no space to cut at and is cut inside the word.
  const Case cases[] = {
      {"Cover Story I: A Clock for Everything", "Cover Story I: A Clock for"},
      {"Exactly thirty-five characters long", "Exactly thirty-five characters long"},
      {"Thirty-five characters then a space and more", "Thirty-five characters then a space"},
      {"Averyveryveryveryveryveryverylongwordindeed", "Averyveryveryveryveryveryverylongwo"},
      {"Short", "Short"},
  };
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
  // The counts sit on both sides of the limits: 16 colours still fit 4 bits while 17 need 8, and
  // 256 still fit a palette while 257 do not.
  const Case cases[] = {{2, 3, 1}, {4, 3, 2}, {16, 3, 4}, {17, 3, 8}, {256, 3, 8}, {257, 2, 8}};
  testing::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colours);
    Frame frame{40, 20, {}};
    for (int i = 0; i < 40 * 20; ++i) {
      // 7 shares no factor with any of the counts, so the first c.colours pixels take every value
      // of k once. The frame's 800 pixels are enough even for 257.
      const auto k = static_cast<std::uint32_t>((i * 7) % c.colours);
      // The multiplier is odd, so different values of k stay different after the mask to 24 bits.
      // Without that, two could fall together and the frame would have fewer colours than the case
      // says.
      frame.pixels.push_back(0xFF000000u | (k * 0x010305u & 0xFFFFFFu));
    }
    // Every case writes to the same path, so the writer must replace the file from the case
    // before.
    const auto path = dir.path() / "f.png";
    writePalettedPng(frame, path);
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 26u);
    // A PNG opens with an 8-byte signature, then the IHDR chunk's length, type, width and height
    // at 4 bytes each. That puts the bit depth at byte 24 and the colour type at 25.
    EXPECT_EQ(bytes[25], c.colourType);
    EXPECT_EQ(bytes[24], c.bitDepth);
    EXPECT_TRUE(readPng(path) == frame);
  }
}

TEST(HtmlEditionTest, OnlyAWebAddressWithoutAFragmentStandsAsTheReaders) {
  // Beyond the scheme, a '#', a space or a control code such as 7Fh anywhere in the address is
  // enough to refuse it, and so is an empty string.
  const std::pair<const char*, bool> cases[] = {
      {"https://example.org/jub/", true}, {"http://127.0.0.1:8000/", true}, {"javascript:alert(1)", false},
      {"file:///tmp/jub/", false},        {"https://a.b/#x", false},        {"https://a.b/ c", false},
      {"https://a.b/\x7F", false},        {"", false},
  };
  for (const auto& [address, ok] : cases) EXPECT_EQ(isReaderAddress(address), ok) << address;
}

// An XBin file read back with the format's own layout: its header, the reader's colours and
// font, and every cell of every code under every attribute exactly as it was.
TEST(ExportXbinTest, EveryCellReadsBackExactlyWithTheReadersFontAndColours) {
  // 256 codes under 256 attributes make 65,536 cells. 819 rows of 80 hold only 65,520, so 820 are
  // needed; the last 64 cells start again at attribute 0.
  std::vector<std::uint8_t> cells(820 * kRowBytes);  // every code under every attribute
  for (std::size_t i = 0; i < cells.size() / 2; ++i) {
    cells[i * 2] = static_cast<std::uint8_t>(i & 0xFF);
    cells[i * 2 + 1] = static_cast<std::uint8_t>((i >> 8) & 0xFF);
  }
  const std::string file = xbinOf(cells);
  // Plain char may be signed, so each byte is made unsigned before it is shifted or compared. An
  // offset past the end throws and does not read outside the file.
  const auto byte = [&](std::size_t at) { return static_cast<std::uint8_t>(file.at(at)); };
  ASSERT_EQ(file.substr(0, 5), "XBIN\x1A");
  // Both sizes are stored low byte first: 820 rows is 334h, so byte 7 is 34h and byte 8 is 03h.
  EXPECT_EQ(byte(5) | byte(6) << 8, 80);
  EXPECT_EQ(byte(7) | byte(8) << 8, 820);
  EXPECT_EQ(byte(9), 16) << "font height";
  EXPECT_EQ(byte(10), 0x03) << "a palette and a font, not compressed, blink on";
  // The parts follow one another without gaps: 11 header bytes, 16 colours of 3 bytes, 256 glyphs
  // of 16 bytes, then the cells. The size check comes before the reads below, which count on it.
  const std::size_t palette = 11, font = palette + 48, data = font + 4096;
  ASSERT_EQ(file.size(), data + cells.size());
  for (int c = 0; c < 16; ++c) {
    const std::uint32_t rgb = textColour(c);
    for (int k = 0; k < 3; ++k) {
      const int eight = (rgb >> (16 - 8 * k)) & 0xFF;
      // The palette holds levels from 0 to 63, scaled here to 0 to 255 and rounded to the nearest:
      // 42 gives 10741 / 63 = 170, and 21 gives 85.
      EXPECT_EQ((byte(palette + static_cast<std::size_t>(c * 3 + k)) * 255 + 31) / 63, eight) << "colour " << c;
    }
  }
  EXPECT_TRUE(std::equal(kFont8x16.begin(), kFont8x16.end(), file.begin() + static_cast<std::ptrdiff_t>(font),
                         [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); }));
  EXPECT_TRUE(std::equal(cells.begin(), cells.end(), file.begin() + static_cast<std::ptrdiff_t>(data),
                         [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); }));
}

// Rows of text as cells (code page 437 bytes, one attribute), 80 columns each.
std::vector<std::uint8_t> cellsOf(const std::vector<std::string>& rows) {
  std::vector<std::uint8_t> cells(rows.size() * 160, 0);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < 80; ++c) {
      // Short rows are filled with blanks up to column 79, and text beyond column 79 is dropped.
      cells[r * 160 + c * 2] = c < rows[r].size() ? static_cast<std::uint8_t>(rows[r][c]) : 0x20;
      cells[r * 160 + c * 2 + 1] = 0x07;
    }
  }
  return cells;
}

// A framed row: ║ at columns 0 and 79, the text from column 4.
std::string framed(const std::string& text) {
  std::string row = "\xBA   " + text;
  // Pads or cuts to 79 bytes so that the right edge lands on column 79. Text has columns 4 to 78,
  // so anything past 75 characters is lost.
  row.resize(79, ' ');
  return row + "\xBA";
}

// Each case names one rule for turning rows back into paragraphs and is run from cells to finished
// text.
TEST(ExportProseTest, WrappedLinesJoinFramesGoHeadingsAndBlankLinesStay) {
  const std::string top = "\xC9" + std::string(78, '\xCD') + "\xBB";
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    std::string prose;
  };
  // Whether two rows join depends on the room left in the first. "A line that ends early." is 23
  // characters and "Another" would bring it to 31, well inside the 72 of the longest row, so the
  // break was meant and stays. In the first case "is" no longer fits after the 69 characters of
  // the longest row, so the rows join with one space. The last case also checks decoding: 82h is
  // é, two bytes in UTF-8.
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
      {"a banner's shading goes, its words stay",
       {"\xB0\xB0\xB0 J U B \xB0\xB0\xB0", framed(""), framed("\x82t\x82")}, "J U B\n\n\xC3\xA9t\xC3\xA9\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(proseText(proseOf(cellsOf(c.rows))), c.prose);
  }
}

TEST(ExportProseTest, EachParagraphKnowsTheLineEachOfItsPartsCameFrom) {
  const auto paragraphs = proseOf(cellsOf({framed("Heading"), framed(""),
                                           framed("One two three four five six seven eight nine ten eleven twelve"),
                                           framed("thirteen fourteen.")}));
  ASSERT_EQ(paragraphs.size(), 3u);
  // Each pair holds an offset into the paragraph's text and the document row that begins there,
  // with rows counted from 1. The joined paragraph has two pairs: row 3 at offset 0 and row 4
  // where "thirteen" starts.
  EXPECT_EQ(paragraphs[0].lines, (std::vector<std::pair<std::size_t, int>>{{0, 1}}));
  // The blank row is a paragraph with empty text, which is why the count above is 3 and not 2.
  EXPECT_TRUE(paragraphs[1].text.empty());
  const std::size_t second = paragraphs[2].text.find("thirteen");
  EXPECT_EQ(paragraphs[2].lines, (std::vector<std::pair<std::size_t, int>>{{0, 3}, {second, 4}}));
}

// A menu's image is the reader's frame of it once the bar has come up on its first entry.
TEST(ExportPngTest, AMenuImageIsWhatTheReaderShowsOnceItsBarIsUp) {
  for (MenuId id : {MenuId::MainMenu, MenuId::ReviewsMenu, MenuId::ScreenshotsMenu}) {
    SCOPED_TRACE(menu(id).name);
    // The shot is taken only after a wait, once the bar is up, and the closing Esc lets runMenu
    // return.
    testing::ScreenRun run("wait 3\nshot open\nwait 0.3\ntap Esc\n");
    // Layout and selection must be in place before runMenu starts, since the screen is driven from
    // this shared data.
    run.data->menuLayout = menu(id).layout;
    run.data->menuSelection = 1;
    runMenu(run.pc, *run.data);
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
    // insert reports false for a value already in the set, so a repeated stem, or a repeated
    // offset below, fails and names the item.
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
  // Without a match this gives a default item, so a missing role shows up as a failed comparison.
  // The substr calls below start at 0, which is valid even on an empty string.
  const auto find = [&](const std::string& role) {
    for (const ExportItem& i : items) {
      if (i.role == role) return i;
    }
    return ExportItem{};
  };
  EXPECT_EQ(find("IntroductionDocument").stem, "00-introduction");
  EXPECT_EQ(find("IntroductionDocument").title, "How to read this issue");
  // Roles count entries from 0 while the bar's labels count from 1, so entry 6 carries the label
  // "7.".
  EXPECT_EQ(find("ReviewsMenu entry 6").label.substr(0, 2), "7.") << "the label as its bar shows it";
  const std::string guideB = find("GuideBMenu screen").stem;
  // An entry shares the folder of its menu's screen, so the expected stem is built from the
  // screen's stem up to its last slash. With no label to name it, the entry's own number is used
  // twice.
  EXPECT_EQ(find("GuideBMenu entry 6").stem, guideB.substr(0, guideB.rfind('/')) + "/06-entry-06") << "no label on its bar";
  EXPECT_EQ(guideB.substr(0, 17), "04-strategies/04-");
  EXPECT_EQ(find("ScreenshotsMenu entry 3").stem.substr(0, 26), "05-screenshots/picture-03-");
}

}  // namespace
}  // namespace jub
