/*
 * Tests the demo issue and the checker that reads it. demo() builds one issue that the tests share
 * unchanged; a test that needs other bytes copies it, alters the copy and hands it to verifyIssue,
 * then looks at the report's findings. Damage must bring a finding with the expected words, while
 * changes an issue may hold must bring none. The last test skips verifyIssue and calls the checks
 * for a document, a menu screen and a palette directly on slices of the issue.
 */
#include <gtest/gtest.h>

#include <functional>
#include <span>

#include "container/catalogue_blocks.h"
#include "tools/demo/demo_issue.h"
#include "tools/verify/verify_issue.h"
#include "support/pc_helpers.h"

namespace jub {
namespace {

// The generator's issue, made in memory (the build's copy comes from the same generator).
const std::vector<std::uint8_t>& demo() {
  // Built on the first call and kept until the program ends, so the tests pay for it once. It is
  // const because a change would leak into the tests that run later.
  static const std::vector<std::uint8_t> issue = demo::makeDemoIssue();
  return issue;
}

TEST(DemoIssueTest, HasTheLayoutOfAnIssueAndVerifiesClean) {
  const auto& file = demo();
  ASSERT_EQ(file.size(), kContainerSize);
  EXPECT_EQ(file[0], 'M');
  EXPECT_EQ(file[1], 'Z');
  // An MZ header counts 512-byte pages in bytes 4 and 5 and the bytes used in the last page in
  // bytes 2 and 3, low byte first. The full size is therefore all pages but the last, plus those
  // bytes, and must end where the content starts.
  EXPECT_EQ((file[4] | file[5] << 8) * 512 - 512 + (file[2] | file[3] << 8), static_cast<int>(kContentStart));
  const VerifyReport report = verifyIssue(file);
  EXPECT_TRUE(report.ok()) << (report.findings.empty() ? "" : report.findings.front());
}

TEST(DemoIssueTest, MenuLabelsAsTheIssueHasThem) {
  const auto& file = demo();
  auto rowText = [&](MenuId id, int row) {
    // Rows count from 1 and take 160 bytes, 80 cells of a character and its attribute: row 16
    // starts 15 * 160 = 2400 bytes into the screen.
    const std::uint32_t at = menu(id).layout.screenOffset + static_cast<std::uint32_t>(row - 1) * 160;
    std::string s;
    // Stepping by two picks the character bytes and leaves out the attributes.
    for (int col = 0; col < 80; ++col) s += static_cast<char>(file[at + col * 2]);
    return s;
  };
  EXPECT_NE(rowText(MenuId::ReviewsMenu, 16).find("7."), std::string::npos) << "the sixth label is numbered 7";
  EXPECT_NE(rowText(MenuId::GuideBMenu, 15).find("5."), std::string::npos);
  const MenuLayout guideB = menu(MenuId::GuideBMenu).layout;
  // barColumn counts from 1 and substr from 0, hence the 1 taken off. The layout has a bar on this
  // row, though its text is blank.
  EXPECT_EQ(rowText(MenuId::GuideBMenu, 17).substr(guideB.barColumn - 1, guideB.barWidth), std::string(guideB.barWidth, ' '))
      << "the sixth bar's row holds no label";
}

TEST(DemoIssueTest, PicturesAreDistinct) {
  const auto& file = demo();
  std::vector<std::vector<std::uint8_t>> palettes;
  for (const NamedBlock& b : catalogueBlocks()) {
    if (b.kind == NamedBlock::Kind::PaletteBlock) palettes.emplace_back(file.begin() + b.offset, file.begin() + b.offset + b.length);
  }
  // Asserts the count first, since with too few palettes the comparison below would pass without
  // comparing much.
  ASSERT_EQ(palettes.size(), 9u);
  for (std::size_t i = 0; i < palettes.size(); ++i) {
    // Starting j after i compares each pair once, 36 pairs for nine palettes, and never a palette
    // with itself.
    for (std::size_t j = i + 1; j < palettes.size(); ++j) EXPECT_NE(palettes[i], palettes[j]) << i << " and " << j;
  }
}

// What the frame rule fixes is which rows are the edges and their attribute: any character.
TEST(VerifyTest, AFrameEdgeMayHoldAnyCharacterInItsAttribute) {
  std::vector<std::uint8_t> copy = demo();
  // Both offsets are even, so they hit character bytes: cell 40 of row 2 and cell 10 of row 64,
  // the frame's two edge rows. The attributes in the odd bytes, which the rule does fix, stay as
  // they were.
  copy[kIntroductionDocument.documentOffset + 2 * 160 + 40 * 2] = '*';
  copy[kIntroductionDocument.documentOffset + 64 * 160 + 10 * 2] = 0xCD;
  const VerifyReport report = verifyIssue(copy);
  // The streamed text is evaluated only when the expectation fails, so front() is not called for a
  // report without findings that passes.
  EXPECT_TRUE(report.ok()) << report.findings.front();
}

TEST(VerifyTest, DamagedCopiesAreReported) {
  const NamedBlock* firstPalette = nullptr;
  // firstPalette points at an element reached through blocks, and the damage functions use it
  // later, so blocks has to stay in scope until the cases have run.
  const auto blocks = catalogueBlocks();
  for (const NamedBlock& b : blocks) {
    if (b.kind == NamedBlock::Kind::PaletteBlock && !firstPalette) firstPalette = &b;
  }
  const MenuLayout main = menu(MenuId::MainMenu).layout;
  struct Case {
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> damage;
    // Part of the finding's text. It is a std::string and not a plain pointer because one case
    // builds its text from the menu's number of entries.
    std::string finding;
  };
  // In a cell the even byte is the character and the odd one the attribute: bits 4 to 6 are the
  // background, bit 7 blinks. So 0x4F in a bar reports background 4, 0x17 background 1, and 0x87
  // blinking. The MZ cases follow the size formula: 98 pages with 0x19A bytes in the last give 97
  // * 512 + 410 = 50074, and a last-page field of 0 means a full page, 98 * 512 = 50176. Rows 79
  // and 106 try both ends of the closing document's blank range.
  const Case cases[] = {
      {"cut short", [](auto& f) { f.resize(3'000'000); }, "is 3000000 bytes long"},
      {"palette component above 63", [&](auto& f) { f[firstPalette->offset + 100] = 64; }, "component 64, above 63"},
      {"bar cell with a background",
       [&](auto& f) { f[main.screenOffset + barCellOffset(main, 3) + 6 * 2 + 1] = 0x4F; },
       "MainMenu screen: bar 3 covers a cell with background 4"},
      {"header size fields", [](auto& f) { f[4] = 99; }, "size fields count"},
      {"document row 0", [](auto& f) { f[kIntroductionDocument.documentOffset + 1] = 0x07; }, "IntroductionDocument: row 0"},
      {"control character",
       [](auto& f) { f[kIntroductionDocument.documentOffset + 10 * 160 + 20] = 0x0A; }, "control character 0Ah"},
      {"control character 1Fh, the last below a space",
       [](auto& f) { f[kIntroductionDocument.documentOffset + 10 * 160 + 20] = 0x1F; }, "control character 1Fh"},
      {"closing document's blank rows 79 to 106",
       [](auto& f) { f[kClosingDocument.documentOffset + 106 * 160 + 40] = 'x'; }, "ClosingDocument: row 106 should be blank"},
      {"closing document's first blank row after its text",
       [](auto& f) { f[kClosingDocument.documentOffset + 79 * 160] = 'x'; }, "ClosingDocument: row 79 should be blank"},
      {"a frame's bottom edge",
       [](auto& f) { f[kIntroductionDocument.documentOffset + 64 * 160 + 2 * 30 + 1] = 0x07; },
       "IntroductionDocument: row 64 is a frame edge"},
      {"a frame's top edge", [](auto& f) { f[kIntroductionDocument.documentOffset + 2 * 160 + 1] = 0x0D; }, "row 2 is a frame edge"},
      {"MZ last-page field", [](auto& f) { f[2] = 0x9A; }, "size fields count 50074 bytes"},
      {"MZ last page counted full when 0", [](auto& f) { f[2] = 0; f[3] = 0; }, "size fields count 50176 bytes"},
      {"MZ page count 0", [](auto& f) { f[4] = 0; f[5] = 0; }, "size fields count 0 bytes"},
      {"header paragraphs", [](auto& f) { f[8] = 0x10; }, "header of 16 paragraphs"},
      {"no MZ signature", [](auto& f) { f[1] = 'X'; }, "header: no MZ signature"},
      {"the first cell of a bar", [&](auto& f) { f[main.screenOffset + barCellOffset(main, 1) + 1] = 0x17; },
       "MainMenu screen: bar 1 covers a cell with background 1"},
      {"the last cell of the last bar",
       [&](auto& f) { f[main.screenOffset + barCellOffset(main, main.entryCount) + (main.barWidth - 1) * 2 + 1] = 0x20; },
       "bar " + std::to_string(main.entryCount) + " covers a cell with background 2"},
      {"a menu's control character", [&](auto& f) { f[main.screenOffset + 5 * 160 + 2] = 0x07; }, "MainMenu screen: control character 07h"},
      {"a menu's blinking attribute", [&](auto& f) { f[main.screenOffset + 5 * 160 + 3] = 0x87; }, "MainMenu screen: blinking attribute 87h"},
      {"a document's blinking attribute", [](auto& f) { f[kIntroductionDocument.documentOffset + 10 * 160 + 21] = 0x8E; },
       "IntroductionDocument: blinking attribute 8Eh"},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case, so that one case's damage cannot cause the finding another
    // expects.
    std::vector<std::uint8_t> copy = demo();
    c.damage(copy);
    const VerifyReport report = verifyIssue(copy);
    // ASSERT leaves the whole test here, so the cases after an unreported one are not run.
    ASSERT_FALSE(report.ok()) << c.name;
    bool found = false;
    // The expected words may stand in any of the findings, since one changed byte may break more
    // than one rule.
    for (const std::string& f : report.findings) found = found || f.find(c.finding) != std::string::npos;
    EXPECT_TRUE(found) << c.name << ": first finding is " << report.findings.front();
  }
}

// What an issue may hold: cells beside a bar with a background, any byte of the load image,
// either issue the build makes.
TEST(VerifyTest, WhatAnIssueMayHoldIsNoFinding) {
  const MenuLayout main = menu(MenuId::MainMenu).layout;
  // The two cells lie directly outside the bars: one byte before the first bar is the attribute of
  // the cell to its left, and barWidth * 2 + 1 past the last bar's start is the attribute of the
  // cell to its right. The 0x4F they get is a finding inside a bar. XOR with 0xFF changes the load
  // image's byte whatever it held.
  const std::pair<const char*, std::function<void(std::vector<std::uint8_t>&)>> cases[] = {
      {"the cell before the first bar", [&](auto& f) { f[main.screenOffset + barCellOffset(main, 1) - 1] = 0x4F; }},
      {"the cell after the last bar's end",
       [&](auto& f) { f[main.screenOffset + barCellOffset(main, main.entryCount) + main.barWidth * 2 + 1] = 0x4F; }},
      {"a byte of the load image", [](auto& f) { f[kHeaderBytes + 100] ^= 0xFF; }},
      {"the header's checksum field", [](auto& f) { f[18] = 0x5A; }},
  };
  for (const auto& [name, change] : cases) {
    std::vector<std::uint8_t> copy = demo();
    change(copy);
    const VerifyReport report = verifyIssue(copy);
    EXPECT_TRUE(report.ok()) << name << ": " << (report.findings.empty() ? "" : report.findings.front());
  }
  EXPECT_TRUE(verifyIssue(testing::variedIssue()).ok()) << "the varied issue";
}

// One block checked by itself, as the fuzz targets check what enters: a run of cells too short
// for the block's format is a finding, never a read past its end.
TEST(VerifyTest, ABlockTooShortForItsFormatIsAFinding) {
  const std::vector<std::uint8_t>& issue = demo();
  // These spans view the shared issue without copying. first(n) in the cases shortens only the
  // view, so the check learns of the cut from the span's size alone.
  const auto introduction = std::span(issue).subspan(kIntroductionDocument.documentOffset, kIntroductionDocument.documentLength);
  const auto closing = std::span(issue).subspan(kClosingDocument.documentOffset, kClosingDocument.documentLength);
  const auto screen = std::span(issue).subspan(menu(MenuId::MainMenu).layout.screenOffset, kScreenBytes);
  struct Case {
    const char* name;
    std::function<void(VerifyReport&)> check;
    const char* finding;  // nullptr: none
  };
  // A row is 160 bytes, so 480 bytes are three rows and 320 are two. In the three-row document row
  // 2 is the frame's first row and also the last row, and has to pass as both. The cut screen is a
  // single byte short of 4000, 80 by 25 cells of two bytes; the palette is 256 colours of three
  // components.
  const Case cases[] = {
      {"a whole document", [&](auto& r) { checkDocument("d", false, introduction, r); }, nullptr},
      {"three rows: row 0, and row 2 both edges of the frame", [&](auto& r) { checkDocument("d", false, introduction.first(480), r); },
       nullptr},
      {"two rows", [&](auto& r) { checkDocument("d", false, introduction.first(320), r); }, "d: holds 2 rows, fewer than 3"},
      {"the closing document", [&](auto& r) { checkDocument("c", true, closing, r); }, nullptr},
      {"the closing document without its blank rows", [&](auto& r) { checkDocument("c", true, closing.first(36 * 160), r); },
       "c: holds 36 rows, fewer than 37"},
      {"a whole screen", [&](auto& r) { checkMenuScreen(MenuId::MainMenu, screen, r); }, nullptr},
      {"part of a screen", [&](auto& r) { checkMenuScreen(MenuId::MainMenu, screen.first(3999), r); },
       "MainMenu screen: holds 3999 bytes, a screen 4000"},
      {"a palette", [&](auto& r) { checkPalette("p", std::span(issue).subspan(kTitlePicture.paletteOffset, 768), r); }, nullptr},
  };
  for (const Case& c : cases) {
    VerifyReport report;
    c.check(report);
    if (c.finding == nullptr) {
      EXPECT_TRUE(report.ok()) << c.name << ": " << report.findings.front();
    } else {
      // Exactly one finding: a block that is too short is reported for that and its cells add
      // nothing more.
      ASSERT_EQ(report.findings.size(), 1u) << c.name;
      EXPECT_NE(report.findings.front().find(c.finding), std::string::npos) << c.name << ": " << report.findings.front();
    }
  }
}

}  // namespace
}  // namespace jub
