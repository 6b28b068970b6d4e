/*
 * Checks that the catalogue agrees with itself and with the layout of the issue file. Some tests
 * walk the flat block list from catalogueBlocks for gaps, totals and sizes; the others go through
 * the menus for palette positions, bar layouts and the links between menus. The expected figures
 * are written out here, so a change to the content has to be made in both places.
 */
#include <gtest/gtest.h>

#include <map>

#include "container/catalogue_blocks.h"

namespace jub {
namespace {

TEST(CatalogueTest, BlocksTileTheContentExactly) {
  const auto blocks = catalogueBlocks();
  ASSERT_EQ(blocks.size(), 83u);
  // next carries the end of the block before, so the list must be in offset order. The main menu's
  // screen at 368,441 is 4,000 bytes long, and the next block must start at 372,441.
  std::uint32_t next = kContentStart;
  for (const NamedBlock& b : blocks) {
    EXPECT_EQ(b.offset, next) << b.name << ": a gap or an overlap before it";
    next = b.offset + b.length;
  }
  EXPECT_EQ(next, kContainerSize);
  int namedTwice = 0;
  for (const NamedBlock& b : blocks) {
    // A block named from two places appears once in the list with a count of 2; listed twice, it
    // would fail the offset check above. The closing document is both a start item and the last
    // entry of FinalWordsMenu.
    if (b.references > 1) {
      ++namedTwice;
      EXPECT_EQ(b.offset, kClosingDocument.documentOffset);
      EXPECT_EQ(b.references, 2);
    }
  }
  EXPECT_EQ(namedTwice, 1) << "only the closing document is named twice";
}

TEST(CatalogueTest, BlockCountsAndSizes) {
  std::map<NamedBlock::Kind, std::pair<int, std::uint32_t>> totals;
  for (const NamedBlock& b : catalogueBlocks()) {
    totals[b.kind].first += 1;
    totals[b.kind].second += b.length;
  }
  // The four counts add up to the 83 blocks of the tiling test. Each menu screen takes 48,000 / 12
  // = 4,000 bytes, each picture 2,764,800 / 9 = 307,200 and each palette 6,912 / 9 = 768.
  EXPECT_EQ(totals[NamedBlock::Kind::Document], std::make_pair(53, 783'200u));
  EXPECT_EQ(totals[NamedBlock::Kind::MenuScreen], std::make_pair(12, 48'000u));
  EXPECT_EQ(totals[NamedBlock::Kind::Pixels], std::make_pair(9, 2'764'800u));
  EXPECT_EQ(totals[NamedBlock::Kind::PaletteBlock], std::make_pair(9, 6'912u));
}

TEST(CatalogueTest, DocumentsAreWholeLinesFrom41To157) {
  // The starting values lie outside the expected range on either side, so the first document
  // replaces both.
  int smallest = 1000, largest = 0;
  for (const NamedBlock& b : catalogueBlocks()) {
    if (b.kind != NamedBlock::Kind::Document) continue;
    EXPECT_EQ(b.length % 160, 0u) << b.name;
    smallest = std::min(smallest, static_cast<int>(b.length / 160));
    largest = std::max(largest, static_cast<int>(b.length / 160));
  }
  // These are the documents of 6,560 and 25,120 bytes, both within the 25 to 203 lines the viewer
  // accepts.
  EXPECT_EQ(smallest, 41);
  EXPECT_EQ(largest, 157);
}

TEST(CatalogueTest, EveryPaletteFollowsItsPixels) {
  for (MenuId id : allMenus()) {
    for (const MenuEntry& e : menu(id).entries) {
      if (e.kind == MenuEntry::Kind::Picture) {
        // The first screenshot shows the sum: 1,189,241 + 307,200 = 1,496,441.
        EXPECT_EQ(e.picture.paletteOffset, e.picture.pixelOffset + kPixelBytes);
      }
    }
  }
  // The title and issue pictures are start items outside the menus, so the loop above does not
  // reach them.
  EXPECT_EQ(kTitlePicture.paletteOffset, kTitlePicture.pixelOffset + kPixelBytes);
  EXPECT_EQ(kIssuePicture.paletteOffset, kIssuePicture.pixelOffset + kPixelBytes);
}

TEST(CatalogueTest, LayoutsKeepEveryBarOnTheScreen) {
  // The layout values stand in the order screen offset, entry count, first row, bar column, bar
  // width, row spacing.
  struct Case { MenuId id; MenuLayout layout; };
  const Case cases[] = {
      {MenuId::MainMenu, {368'441, 6, 9, 20, 40, 2}},        {MenuId::CoverStoryMenu, {372'441, 4, 8, 19, 42, 2}},
      {MenuId::CoverPart1Menu, {396'441, 10, 6, 27, 26, 1}},  {MenuId::CoverPart2Menu, {400'441, 9, 7, 27, 26, 1}},
      {MenuId::SpecialCoverageMenu, {404'441, 4, 8, 17, 46, 2}}, {MenuId::ReviewsMenu, {376'441, 6, 6, 25, 30, 2}},
      {MenuId::TechnologyMenu, {380'441, 3, 9, 27, 28, 2}},   {MenuId::StrategiesMenu, {384'441, 7, 5, 36, 25, 2}},
      {MenuId::GuideAMenu, {1'181'241, 5, 7, 25, 29, 2}},     {MenuId::GuideBMenu, {1'185'241, 6, 7, 25, 29, 2}},
      {MenuId::ScreenshotsMenu, {388'441, 7, 5, 26, 26, 2}},  {MenuId::FinalWordsMenu, {392'441, 3, 9, 30, 18, 2}},
  };
  for (const Case& c : cases) {
    const Menu& m = menu(c.id);
    EXPECT_EQ(m.layout, c.layout) << m.name;
    // The layout's count limits how far the bar moves, so it has to match the number of entries
    // behind it.
    EXPECT_EQ(m.entries.size(), m.layout.entryCount) << m.name;
    EXPECT_LE(m.layout.firstRow + (m.layout.entryCount - 1) * m.layout.rowSpacing, 25) << m.name;
    EXPECT_LE(m.layout.barColumn + m.layout.barWidth - 1, 80) << m.name;
  }
}

TEST(CatalogueTest, TreeShape) {
  auto kinds = [](MenuId id) {
    std::string s;
    // The kind's number indexes the string, so the letters depend on the enumerators standing in
    // the order document, picture, submenu.
    for (const MenuEntry& e : menu(id).entries) s += "dps"[static_cast<int>(e.kind)];
    return s;
  };
  EXPECT_EQ(kinds(MenuId::MainMenu), "ssssss");
  EXPECT_EQ(kinds(MenuId::CoverStoryMenu), "dsss");
  EXPECT_EQ(kinds(MenuId::StrategiesMenu), "ddssddd");
  EXPECT_EQ(kinds(MenuId::ScreenshotsMenu), "ppppppp");
  // The kinds alone would not notice two submenus exchanged, so their targets are checked as well.
  EXPECT_EQ(menu(MenuId::StrategiesMenu).entries[2].subMenu, MenuId::GuideAMenu);
  EXPECT_EQ(menu(MenuId::StrategiesMenu).entries[3].subMenu, MenuId::GuideBMenu);
  EXPECT_EQ(menu(MenuId::FinalWordsMenu).entries[2].document, kClosingDocument);
  const MenuId mainSubs[] = {MenuId::CoverStoryMenu, MenuId::ReviewsMenu, MenuId::TechnologyMenu,
                             MenuId::StrategiesMenu, MenuId::ScreenshotsMenu, MenuId::FinalWordsMenu};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(menu(MenuId::MainMenu).entries[i].subMenu, mainSubs[i]);
}

}  // namespace
}  // namespace jub
