/*
 * Tests the demo issue's layout, menu labels and palettes, and that damage to it is reported. The
 * tests read one issue built in memory by demo(); the damage test gives every case its own copy,
 * changes it, runs verifyIssue and searches the findings for the expected words. Offsets come from
 * the catalogue and the menu layouts, so the cases follow a block that moves.
 */
#include <gtest/gtest.h>

#include <functional>

#include "container/catalogue.h"
#include "tools/demo/demo_issue.h"
#include "tools/verify/verify_issue.h"

namespace jub {
namespace {

const std::vector<std::uint8_t>& demo() {
  // Made on first use and then shared, so tests must copy it before changing a byte.
  static const std::vector<std::uint8_t> issue = demo::makeDemoIssue();
  return issue;
}

TEST(DemoIssueTest, HasTheLayoutOfAnIssueAndVerifiesClean) {
  const auto& file = demo();
  ASSERT_EQ(file.size(), kContainerSize);
  EXPECT_EQ(file[0], 'M');
  EXPECT_EQ(file[1], 'Z');
  // The MZ size: whole 512-byte pages except the last, plus the bytes used in that last page, both
  // fields low byte first.
  EXPECT_EQ((file[4] | file[5] << 8) * 512 - 512 + (file[2] | file[3] << 8), static_cast<int>(kContentStart));
  const VerifyReport report = verifyIssue(file);
  EXPECT_TRUE(report.ok()) << (report.findings.empty() ? "" : report.findings.front());
}

TEST(DemoIssueTest, MenuLabelsAsTheIssueHasThem) {
  const auto& file = demo();
  auto rowText = [&](MenuId id, int row) {
    // row counts from 1, and each row is 80 cells of two bytes, the character first.
    const std::uint32_t at = menu(id).layout.screenOffset + static_cast<std::uint32_t>(row - 1) * 160;
    std::string s;
    for (int col = 0; col < 80; ++col) s += static_cast<char>(file[at + col * 2]);
    return s;
  };
  EXPECT_NE(rowText(MenuId::ReviewsMenu, 16).find("7."), std::string::npos) << "the sixth label is numbered 7";
  EXPECT_NE(rowText(MenuId::GuideBMenu, 15).find("5."), std::string::npos);
  const MenuLayout guideB = menu(MenuId::GuideBMenu).layout;
  // Takes the bar's own columns out of the row, turning the 1-based barColumn into a string index.
  EXPECT_EQ(rowText(MenuId::GuideBMenu, 17).substr(guideB.barColumn - 1, guideB.barWidth), std::string(guideB.barWidth, ' '))
      << "the sixth bar's row holds no label";
}

TEST(DemoIssueTest, PicturesAreDistinct) {
  const auto& file = demo();
  std::vector<std::vector<std::uint8_t>> palettes;
  for (const NamedBlock& b : catalogueBlocks()) {
    if (b.kind == NamedBlock::Kind::PaletteBlock) palettes.emplace_back(file.begin() + b.offset, file.begin() + b.offset + b.length);
  }
  ASSERT_EQ(palettes.size(), 9u);
  for (std::size_t i = 0; i < palettes.size(); ++i) {
    for (std::size_t j = i + 1; j < palettes.size(); ++j) EXPECT_NE(palettes[i], palettes[j]) << i << " and " << j;
  }
}

TEST(VerifyTest, DamagedCopiesAreReported) {
  const NamedBlock* firstPalette = nullptr;
  // Stays in scope for the whole test because firstPalette, found through it, is used by a damage
  // function later.
  const auto blocks = catalogueBlocks();
  for (const NamedBlock& b : blocks) {
    if (b.kind == NamedBlock::Kind::PaletteBlock && !firstPalette) firstPalette = &b;
  }
  const MenuLayout main = menu(MenuId::MainMenu).layout;
  struct Case {
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> damage;
    const char* finding;
  };
  // The bar case finds bar 3 two row spacings below the first. barColumn + 5 is its seventh cell,
  // as columns count from 1, and the final + 1 selects the attribute, where 0x4F means background
  // 4.
  const Case cases[] = {
      {"cut short", [](auto& f) { f.resize(3'000'000); }, "is 3000000 bytes long"},
      {"palette component above 63", [&](auto& f) { f[firstPalette->offset + 100] = 64; }, "component 64, above 63"},
      {"bar cell with a background",
       [&](auto& f) { f[main.screenOffset + (main.firstRow - 1 + 2 * main.rowSpacing) * 160 + (main.barColumn + 5) * 2 + 1] = 0x4F; },
       "MainMenu screen: bar 3 covers a cell with background 4"},
      {"header size fields", [](auto& f) { f[4] = 99; }, "size fields count"},
      {"document row 0", [](auto& f) { f[kIntroductionDocument.documentOffset + 1] = 0x07; }, "IntroductionDocument: row 0"},
      {"control character",
       [](auto& f) { f[kIntroductionDocument.documentOffset + 10 * 160 + 20] = 0x0A; }, "control character 0Ah"},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> copy = demo();
    c.damage(copy);
    const VerifyReport report = verifyIssue(copy);
    ASSERT_FALSE(report.ok()) << c.name;
    bool found = false;
    // A match in any finding counts, as one change can bring several.
    for (const std::string& f : report.findings) found = found || f.find(c.finding) != std::string::npos;
    EXPECT_TRUE(found) << c.name << ": first finding is " << report.findings.front();
  }
}

}  // namespace
}  // namespace jub
