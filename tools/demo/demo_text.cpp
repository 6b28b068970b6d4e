/*
 * Holds the words of the demo issue as constant tables and hands them out as views. A document's
 * entry ties a block to a heading and a topic; framedDocument in demo_issue.cpp sets the
 * paragraphs of that topic and then, while there is room, those of the other topics under their
 * topicTitle. Documents with one topic thus share a pool and differ in their heading and in the
 * paragraph they start from. Menu words come from menuTexts and the closing page from creditLines.
 * The views point into static tables, so callers need not copy them to keep them.
 */
#include "tools/demo/demo_text.h"

#include <array>

namespace jub::demo {

namespace {

// Neighbouring literals join into one paragraph, and a comma ends it. A comma lost between two
// paragraphs still compiles, because the array takes its size from the list, and merges the two; a
// blank lost at the end of a literal joins two words. The breaks between literals do not show on
// the page, where the text is wrapped anew at a width of 70. The page takes code page 437 bytes,
// so a UTF-8 character of several bytes would not come out as one character.
constexpr std::string_view kIntroduction[] = {
    "Welcome to this issue. Everything you are about to read lives in one file, JUB.EXE, and "
    "every page of it is a ready-made screen of coloured text, exactly as it was laid out for "
    "an 80-column display.",
    "Moving around is done with a handful of keys. In a document, hold Down or Right to scroll "
    "towards the end and Up or Left to scroll back. The text moves one scan line at a time, so "
    "a short tap nudges it and a long press glides through the page.",
    "The bar at the bottom of the screen stays where it is while the text moves. The small "
    "marker between its brackets shows how far down the document you are: at the left edge "
    "you are at the top, at the right edge you have reached the end.",
    "Press Esc to leave a document. The screen fades to black and the menu you came from "
    "returns, with the entry you chose still highlighted, so you can go on to the next one "
    "with a single key.",
    "On a menu, Up and Down move the highlight bar, Enter opens the entry under it and Esc "
    "takes you one menu back. Pictures fill the whole screen; any key closes them again.",
    "When you leave the main menu the closing page rolls past by itself and the program ends. "
    "Take your time before that: every article is here for as long as you care to read.",
};

// Fourteen entries of kDocuments draw on this pool. Their headings do not choose the paragraph: a
// page starts at its document number modulo the size of the pool, so one headed Scan Codes may
// open with another subject. Adding a paragraph therefore moves the openings of these pages:
// document 25 starts at index 5 of ten, but at index 3 of eleven. The figures in the prose hang
// together: 449 lines of 900 dots at 28.322 MHz take about 14.27 ms, hence seventy frames a
// second, and 307,200 bytes need five windows of 65,536.
constexpr std::string_view kMachine[] = {
    "A reader for an old issue has to answer one question first: on what machine does it run? "
    "An issue's program expects a PC with a VGA card, a VESA BIOS and a keyboard controller. This "
    "reader brings that PC along, emulated in a few thousand lines of its own code.",
    "The heart of the emulated PC is its clock. Every port access costs a microsecond, as it "
    "did on the ISA bus, and every BIOS or DOS call costs a fixed amount more. The position of "
    "the electron beam, the retrace bits and the timer ticks all follow from that clock.",
    "Mode 3 draws 449 lines of 900 dots at 28.322 MHz, seventy frames a second. Of those lines "
    "400 are visible; on lines 412 and 413 the beam flies back to the top, and the input "
    "status register at port 3DAh says so in its bit 3.",
    "The DAC holds 256 colours of three six-bit components. It is not tied to the frame: a "
    "colour changed while the beam is halfway down the screen shows from the next scan line "
    "on. The emulation keeps a log of such changes and draws each line with the colours the "
    "beam met there.",
    "Text mode is a grid of 80 by 25 cells, each a character and an attribute. The character "
    "generator draws each cell nine dots wide; the line-drawing characters from C0h to DFh "
    "stretch into the ninth column, so frames join up without gaps.",
    "The CRT controller decides which part of text memory appears. Its start address picks the "
    "first cell, its preset row scan hides the top scan lines of the first row, and its line "
    "compare register splits the screen: below that line the display starts again from the "
    "first cell of memory.",
    "The keyboard sends scan codes, one byte for a press and the same plus 80h for a release. "
    "The controller holds each byte until the BIOS takes it, a few microseconds later, and "
    "port 60h goes on returning the last byte long after that.",
    "The BIOS keeps up to fifteen keystrokes in its buffer. A key held down repeats after half "
    "a second, about thirty times a second, and a keystroke that finds the buffer full is lost, "
    "just as it was on the real machine.",
    "Pictures use VESA mode 101h: 640 by 480 pixels, one byte each, seen through a window of "
    "64 kilobytes at segment A000h. Five positions of that window cover the whole picture, "
    "and the window's granularity decides how the positions are counted.",
    "DOS is the simplest part. The reader opens its own file by name, sets the position, reads "
    "up to 65,535 bytes at a time straight into text memory or the graphics window, and closes "
    "the file again after every block.",
};

// The block codes named here are ones the issue itself is drawn with: menuScreen builds its
// pillars from B0h to B2h and DBh, and banner uses B0h for its bands. Eleven documents share these
// six paragraphs, so two of them whose numbers differ by six open alike: numbers 20 and 26 both
// give index 2.
constexpr std::string_view kTextArt[] = {
    "Text-mode art is drawing with a typewriter that has sixteen inks and 256 keys. The artists "
    "of the era worked with the shaded blocks B0h to B2h, the solid block DBh and the half "
    "blocks, and coaxed shading and curves out of a grid of cells.",
    "Colour is where the craft shows. Each cell has a foreground from sixteen colours and a "
    "background from eight, and the best pieces use the background as a second brush, laying "
    "bands of colour behind the characters instead of drawing with them alone.",
    "Frames are the signature of a magazine page. Double lines for the outer border, single "
    "lines for the boxes inside, and corners that meet cleanly because the ninth dot of every "
    "line character repeats its eighth.",
    "A good banner is readable from across the room. Large letters built from blocks, a bright "
    "colour on a dark band, and a little space around it: the same rules as a printed masthead, "
    "worked out one cell at a time.",
    "The limits are the point. With no pixels to hide behind, every choice is visible, and the "
    "pieces that last are those that accept the grid rather than fight it.",
    "Scrolling changes how art is read. A tall piece seen through a smooth scroll unrolls like "
    "a banner being lowered, and artists soon learned to compose for that movement, placing "
    "surprises just below the edge of the screen.",
};

// The numbers in the prose follow from each other and have to be changed together. A line compare
// of 384 is 24 rows of 16 scan lines, which leaves the 25th row for the bar. In the fade, a
// component of 63 at level 63 gives 3969, and shifted right by six that is 62, one step darker; at
// level 1 it gives 63, which shifts to 0, so levels 0 and 1 are both black. Four full windows hold
// 262,144 bytes of a picture, and the fifth takes the remaining 45,056.
constexpr std::string_view kCraft[] = {
    "Smooth scrolling costs almost nothing. The document is copied into text memory once; after "
    "that only two registers move it. The preset row scan steps through the sixteen scan lines "
    "of a row, and at the seventeenth step the start address moves on by one row.",
    "The timing matters more than the arithmetic. A scan-line step waits only until the "
    "vertical retrace is over; a row step waits for a retrace and then for the first visible "
    "line after it, and then writes all three registers together, so the picture never tears.",
    "The status bar is a trick of the split screen. With the line compare set to 384 the last "
    "row of the screen always shows the first row of text memory, whatever the start address, "
    "so the bar stays put while the document slides above it.",
    "A fade is sixty-four rewrites of the palette. Each step scales every component by the "
    "level and shifts it right by six, so the brightest level shows every colour one step "
    "darker than its stored value, and the first two levels are entirely black.",
    "Pace is counted in polls of the status register, not in milliseconds. A poll waits until "
    "the beam is drawing a visible part of a line, so fourteen hundred polls take about the "
    "same time on every machine with the same bus, and the fades keep their rhythm.",
    "Bank switching is how a 64 KB window shows 300 KB of picture. The reader sets the window, "
    "reads 65,535 bytes into it, reads one more byte into its last cell, and moves the window "
    "on; five banks later the picture is complete.",
};

// The file size in the first paragraph is plain prose with no tie to kContainerSize, so a change
// of the layout has to be carried over by hand. As in the other pools, a page may start at any
// paragraph and wrap round, so each one has to make sense without the one before it; a phrase such
// as "as said above" would fail on the pages that open with it.
constexpr std::string_view kKeeping[] = {
    "Keeping an issue starts with keeping the file whole. An issue is one file of exactly "
    "3,652,985 bytes; a copy that is shorter has lost its last pages or its title picture, and "
    "the reader says so before it opens a window.",
    "Check a copy before you trust it. The companion tool reads the whole file against the "
    "layout of an issue, checks every document, every menu screen and every palette, and "
    "names each finding, so a damaged copy is found while a good one still exists.",
    "Store the file with its name. The reader looks for JUB.EXE in the folder it is started "
    "from, and it does not mind whether the name is written in capitals or not, just as DOS "
    "never did.",
    "Screenshots are part of keeping. The headless player runs the reader without a window, "
    "follows a short script of key presses and saves any screen as a PNG file, frame for frame "
    "as the VGA would have shown it.",
    "Reading is easier with a plan. Open the cover story first, work through its parts in "
    "order, and use the highlighted entry that every menu remembers to find your place again "
    "after each article.",
    "Long articles reward patience. Hold the key down and let the text glide; the marker in the "
    "status bar shows how much is left, and Up brings back any line you passed too quickly.",
    "A script can replay a whole visit: the same keys at the same moments give the same frames, "
    "because the emulated PC runs on virtual time and knows nothing of the clock on the wall.",
};

// The shortest pool, so a page of this topic turns soonest to the sections of other topics. The
// rotation holds here too: document 40 leaves a remainder of 1, begins with the second paragraph
// and sets the first one last.
constexpr std::string_view kFinalWords[] = {
    "That is the end of this issue. Thank you for reading it through to these last pages, and "
    "for keeping an old format alive on a new machine.",
    "Every screen you saw was built from the same few parts: a text page, a palette, a split "
    "screen and a handful of registers. It is remarkable how far they go.",
    "Leave the main menu with Esc when you are ready, and the credits will roll by themselves.",
};

// closingDocument puts entry i on row 38 + 2 * i, so the twenty entries end on row 76. There is no
// room for more: a twenty-first would land on row 78, where the lower rule is drawn afterwards and
// overwrites it. An empty entry only widens the gap: "Goodbye!" stands three entries after the
// thanks and so six rows below them. Rewording a short heading to twelve characters or more also
// takes its heading colour away.
constexpr std::string_view kCredits[] = {
    "J U B",
    "the demo issue",
    "",
    "Written and set in text mode",
    "by the reader's developers",
    "",
    "Pictures",
    "generated, pixel by pixel",
    "",
    "The emulated PC",
    "VGA, VESA window, BIOS, keyboard, timer, DOS",
    "",
    "Font",
    "the 8 x 16 console font of console-data",
    "",
    "",
    "Thank you for reading.",
    "",
    "",
    "Goodbye!",
};

// Found by block id, and the first match wins: the order is free, and a second entry for the same
// block would not be used. Each document block of the catalogue except the closing one needs an
// entry, or composing the issue throws. Pictures have none, and a number left out of a menu's run
// has no article here: in StrategiesMenu, 3 and 4 are labelled Guide A and Guide B. A heading is
// centred on one row and not wrapped, so it must fit the 78 columns inside the frame.
constexpr DocumentText kDocuments[] = {
    {BlockId::start(StartItem::IntroductionDocument), "How to read this issue", Topic::Introduction},
    {BlockId::entryOf(MenuId::CoverStoryMenu, 1), "The Machine Inside the Reader", Topic::Machine},
    {BlockId::entryOf(MenuId::CoverPart1Menu, 1), "Cover Story I: A Clock for Everything", Topic::Machine},
    {BlockId::entryOf(MenuId::CoverPart1Menu, 2), "Cover Story I: The Beam and Its Retrace", Topic::Machine},
    {BlockId::entryOf(MenuId::CoverPart1Menu, 3), "Cover Story I: Seventy Frames a Second", Topic::Machine},
    {BlockId::entryOf(MenuId::CoverPart1Menu, 4), "Cover Story I: A DAC Without a Latch", Topic::Machine},
    {BlockId::entryOf(MenuId::CoverPart1Menu, 5), "Cover Story I: Nine Dots Wide", Topic::Machine},
    {BlockId::entryOf(MenuId::CoverPart1Menu, 6), "Cover Story I: The CRT Controller", Topic::Machine},
    {BlockId::entryOf(MenuId::CoverPart1Menu, 7), "Cover Story I: Scan Codes", Topic::Machine},
    {BlockId::entryOf(MenuId::CoverPart1Menu, 8), "Cover Story I: Fifteen Keystrokes", Topic::Machine},
    {BlockId::entryOf(MenuId::CoverPart1Menu, 9), "Cover Story I: Through a Window", Topic::Machine},
    {BlockId::entryOf(MenuId::CoverPart1Menu, 10), "Cover Story I: DOS, Briefly", Topic::Machine},
    {BlockId::entryOf(MenuId::CoverPart2Menu, 1), "Cover Story II: Timing Is Everything", Topic::Craft},
    {BlockId::entryOf(MenuId::CoverPart2Menu, 2), "Cover Story II: Two Registers to Scroll", Topic::Craft},
    {BlockId::entryOf(MenuId::CoverPart2Menu, 3), "Cover Story II: Never Tear a Picture", Topic::Craft},
    {BlockId::entryOf(MenuId::CoverPart2Menu, 4), "Cover Story II: The Fixed Status Bar", Topic::Craft},
    {BlockId::entryOf(MenuId::CoverPart2Menu, 5), "Cover Story II: Sixty-Four Steps to Black", Topic::Craft},
    {BlockId::entryOf(MenuId::CoverPart2Menu, 6), "Cover Story II: Counting Polls", Topic::Craft},
    {BlockId::entryOf(MenuId::CoverPart2Menu, 7), "Cover Story II: Five Banks", Topic::Craft},
    {BlockId::entryOf(MenuId::CoverPart2Menu, 8), "Cover Story II: What the Beam Sees", Topic::Machine},
    {BlockId::entryOf(MenuId::CoverPart2Menu, 9), "Cover Story II: Putting It Together", Topic::Craft},
    {BlockId::entryOf(MenuId::SpecialCoverageMenu, 1), "Text-Mode Art: An Overview", Topic::TextArt},
    {BlockId::entryOf(MenuId::SpecialCoverageMenu, 2), "Text-Mode Art: Colour as a Brush", Topic::TextArt},
    {BlockId::entryOf(MenuId::SpecialCoverageMenu, 3), "Text-Mode Art: Frames and Banners", Topic::TextArt},
    {BlockId::entryOf(MenuId::SpecialCoverageMenu, 4), "Text-Mode Art: Composing for the Scroll", Topic::TextArt},
    {BlockId::entryOf(MenuId::ReviewsMenu, 1), "Review: The Shaded Blocks", Topic::TextArt},
    {BlockId::entryOf(MenuId::ReviewsMenu, 2), "Review: Double Lines, Single Lines", Topic::TextArt},
    {BlockId::entryOf(MenuId::ReviewsMenu, 3), "Review: Sixteen Inks", Topic::TextArt},
    {BlockId::entryOf(MenuId::ReviewsMenu, 4), "Review: The Banner", Topic::TextArt},
    {BlockId::entryOf(MenuId::ReviewsMenu, 5), "Review: The Long Scroll", Topic::TextArt},
    {BlockId::entryOf(MenuId::ReviewsMenu, 6), "Review: Working With the Grid", Topic::TextArt},
    {BlockId::entryOf(MenuId::TechnologyMenu, 1), "Technology: Smooth Scrolling", Topic::Craft},
    {BlockId::entryOf(MenuId::TechnologyMenu, 2), "Technology: Palette Fades", Topic::Craft},
    {BlockId::entryOf(MenuId::TechnologyMenu, 3), "Technology: Bank Switching", Topic::Craft},
    {BlockId::entryOf(MenuId::FinalWordsMenu, 1), "Final Words", Topic::FinalWords},
    {BlockId::entryOf(MenuId::FinalWordsMenu, 2), "About This Issue", Topic::Keeping},
    {BlockId::entryOf(MenuId::StrategiesMenu, 1), "Keeping an Issue Whole", Topic::Keeping},
    {BlockId::entryOf(MenuId::StrategiesMenu, 2), "Checking a Copy", Topic::Keeping},
    {BlockId::entryOf(MenuId::StrategiesMenu, 5), "Screenshots Without a Window", Topic::Keeping},
    {BlockId::entryOf(MenuId::StrategiesMenu, 6), "A Plan for Reading", Topic::Keeping},
    {BlockId::entryOf(MenuId::StrategiesMenu, 7), "Shortcuts and Tricks", Topic::Introduction},
    {BlockId::entryOf(MenuId::GuideAMenu, 1), "Guide A, Chapter 1: The Keys", Topic::Introduction},
    {BlockId::entryOf(MenuId::GuideAMenu, 2), "Guide A, Chapter 2: The Screens", Topic::Craft},
    {BlockId::entryOf(MenuId::GuideAMenu, 3), "Guide A, Chapter 3: The Menus", Topic::Introduction},
    {BlockId::entryOf(MenuId::GuideAMenu, 4), "Guide A, Chapter 4: The Pictures", Topic::Machine},
    {BlockId::entryOf(MenuId::GuideAMenu, 5), "Guide A, Chapter 5: The End", Topic::FinalWords},
    {BlockId::entryOf(MenuId::GuideBMenu, 1), "Guide B, Chapter 1: Keeping Files", Topic::Keeping},
    {BlockId::entryOf(MenuId::GuideBMenu, 2), "Guide B, Chapter 2: Checking Files", Topic::Keeping},
    {BlockId::entryOf(MenuId::GuideBMenu, 3), "Guide B, Chapter 3: Replaying a Visit", Topic::Keeping},
    {BlockId::entryOf(MenuId::GuideBMenu, 4), "Guide B, Chapter 4: Inside the PC", Topic::Machine},
    {BlockId::entryOf(MenuId::GuideBMenu, 5), "Guide B, Chapter 5: Inside the Screens", Topic::Craft},
    {BlockId::entryOf(MenuId::GuideBMenu, 6), "Guide B, Chapter 6: The Hidden Entry", Topic::TextArt},
};

// menuScreen checks these labels against the menu's layout and throws a logic_error if their
// number differs from the entry count or the widest one plus 4 exceeds the bar width. The longest
// labels of CoverPart1Menu have 21 characters, so its bars must be at least 25 wide. The empty
// sixth label of GuideBMenu keeps the count right for an entry that shows no words but has a
// document in kDocuments. Menus are found by id, so their order is free. The array size is written
// out: with a row too many it does not compile, with one too few the rest is silently left empty.
const std::array<MenuText, 12> kMenus = {{
    {MenuId::MainMenu, "MAIN MENU",
     {"1. Cover Story", "2. Reviews", "3. Technology", "4. Strategies", "5. Screenshots", "6. Final Words"}},
    {MenuId::CoverStoryMenu, "COVER STORY",
     {"1. The Machine Inside the Reader", "2. Articles I", "3. Articles II", "4. Special Coverage"}},
    {MenuId::CoverPart1Menu, "COVER STORY: ARTICLES I",
     {"1. A Clock for All", "2. Beam and Retrace", "3. Seventy Frames", "4. A DAC, No Latch",
      "5. Nine Dots Wide", "6. The CRT Controller", "7. Scan Codes", "8. Fifteen Keystrokes",
      "9. Through a Window", "10. DOS, Briefly"}},
    {MenuId::CoverPart2Menu, "COVER STORY: ARTICLES II",
     {"1. All in the Timing", "2. Two Registers", "3. Never Tear", "4. The Status Bar", "5. Steps to Black",
      "6. Counting Polls", "7. Five Banks", "8. What the Beam Sees", "9. Putting It Together"}},
    {MenuId::SpecialCoverageMenu, "SPECIAL COVERAGE: TEXT-MODE ART",
     {"1. An Overview", "2. Colour as a Brush", "3. Frames and Banners", "4. Composing for the Scroll"}},
    {MenuId::ReviewsMenu, "REVIEWS",
     {"1. The Shaded Blocks", "2. Double, Single", "3. Sixteen Inks", "4. The Banner", "5. The Long Scroll",
      "7. Working the Grid"}},
    {MenuId::TechnologyMenu, "TECHNOLOGY", {"1. Smooth Scrolling", "2. Palette Fades", "3. Bank Switching"}},
    {MenuId::StrategiesMenu, "STRATEGIES",
     {"1. Keeping Whole", "2. Checking a Copy", "3. Guide A", "4. Guide B", "5. Screenshots", "6. Reading Plan",
      "7. Shortcuts"}},
    {MenuId::GuideAMenu, "STRATEGY GUIDE A",
     {"1. The Keys", "2. The Screens", "3. The Menus", "4. The Pictures", "5. The End"}},
    {MenuId::GuideBMenu, "STRATEGY GUIDE B",
     {"1. Keeping Files", "2. Checking Files", "3. Replaying", "4. Inside the PC", "5. The Screens", ""}},
    {MenuId::ScreenshotsMenu, "SCREENSHOTS",
     {"1. Mandelbrot", "2. Sunset", "3. Rings", "4. Tunnel", "5. Nebula", "6. Checker Floor", "7. Plasma"}},
    {MenuId::FinalWordsMenu, "FINAL WORDS", {"1. Conclusion", "2. About", "3. Credits"}},
}};

}  // namespace

// The pools differ in length, and the span carries the size that framedDocument needs to pick its
// start and wrap round. It takes a remainder by that size, so a pool must hold at least one
// paragraph; an empty one would divide by zero.
std::span<const std::string_view> paragraphs(Topic topic) {
  // There is no default case, so a compiler that checks enum switches can point out a topic added
  // without a pool.
  switch (topic) {
    case Topic::Introduction: return kIntroduction;
    case Topic::Machine: return kMachine;
    case Topic::TextArt: return kTextArt;
    case Topic::Craft: return kCraft;
    case Topic::Keeping: return kKeeping;
    case Topic::FinalWords: return kFinalWords;
  }
  // Reached only with a value that has no case above. Falling back on a real pool keeps the result
  // from being empty.
  return kIntroduction;
}

// The heading above a topic's section on pages that belong to another topic; a document's own
// paragraphs stand under its own heading instead. It is set on one row without wrapping, from
// column 5, so it has to stay short.
std::string_view topicTitle(Topic topic) {
  switch (topic) {
    case Topic::Introduction: return "Reading this issue";
    case Topic::Machine: return "The machine inside the reader";
    case Topic::TextArt: return "Text-mode art";
    case Topic::Craft: return "The craft of the screens";
    case Topic::Keeping: return "Keeping issues";
    case Topic::FinalWords: return "Final words";
  }
  // A topic without a case gets a blank heading row rather than an error, while paragraphs still
  // supplies text below it.
  return "";
}

// Called again for each document composed, which costs little because the span is only a pointer
// and a size.
std::span<const DocumentText> documentTexts() { return kDocuments; }
// The array converts to a span without its fixed size, so callers do not depend on the number of
// menus.
std::span<const MenuText> menuTexts() { return kMenus; }
// The order is the order on the page, and the first line is coloured as the title, so a new line
// must not go before it.
std::span<const std::string_view> creditLines() { return kCredits; }

}  // namespace jub::demo
