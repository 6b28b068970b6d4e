// The catalogue pinned entry by entry: every menu's layout and entries, in order, and the
// start items, as the issue's content map gives them. Written out here by hand from that map,
// not from the program's tables, so a swapped or mistyped entry fails.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "container/catalogue.h"

namespace jub {
namespace {

// One menu a line: name, screen offset, entry count, first row, bar column, bar width, row
// spacing, then the entries: "d OFFSET LENGTH", "p PIXELS PALETTE" or "m MENU".
constexpr const char* kMenus[] = {
    "MainMenu 368441 6 9 20 40 2 | m CoverStoryMenu | m ReviewsMenu | m TechnologyMenu | m StrategiesMenu | "
    "m ScreenshotsMenu | m FinalWordsMenu",
    "CoverStoryMenu 372441 4 8 19 42 2 | d 408441 10560 | m CoverPart1Menu | m CoverPart2Menu | m SpecialCoverageMenu",
    "CoverPart1Menu 396441 10 6 27 26 1 | d 419001 17440 | d 436441 10880 | d 447321 9920 | d 457241 12800 | "
    "d 470041 18880 | d 488921 11520 | d 500441 11520 | d 511961 13600 | d 525561 14400 | d 539961 9440",
    "CoverPart2Menu 400441 9 7 27 26 1 | d 549401 15040 | d 564441 11680 | d 576121 10240 | d 586361 15040 | "
    "d 601401 12960 | d 614361 14400 | d 628761 10720 | d 639481 10400 | d 649881 9280",
    "SpecialCoverageMenu 404441 4 8 17 46 2 | d 659161 9920 | d 669081 13280 | d 682361 12640 | d 695001 12320",
    "ReviewsMenu 376441 6 6 25 30 2 | d 707321 7360 | d 714681 14400 | d 729081 15520 | d 744601 9920 | "
    "d 754521 22240 | d 776761 10080",
    "TechnologyMenu 380441 3 9 27 28 2 | d 786841 13440 | d 800281 15520 | d 815801 17280",
    "StrategiesMenu 384441 7 5 36 25 2 | d 866681 14720 | d 881401 12320 | m GuideAMenu | m GuideBMenu | "
    "d 893721 11840 | d 905561 22400 | d 927961 9120",
    "GuideAMenu 1181241 5 7 25 29 2 | d 937081 25120 | d 962201 22240 | d 984441 21600 | d 1006041 21440 | "
    "d 1027481 23040",
    "GuideBMenu 1185241 6 7 25 29 2 | d 1050521 25120 | d 1075641 22080 | d 1097721 22080 | d 1119801 22240 | "
    "d 1142041 21920 | d 1163961 17280",
    "ScreenshotsMenu 388441 7 5 26 26 2 | p 1189241 1496441 | p 1497209 1804409 | p 1805177 2112377 | "
    "p 2113145 2420345 | p 2421113 2728313 | p 2729081 3036281 | p 3037049 3344249",
    "FinalWordsMenu 392441 3 9 30 18 2 | d 833081 9920 | d 843001 6560 | d 849561 17120",
};

// The program's entry, written in the table's words.
std::string describe(const MenuEntry& e) {
  switch (e.kind) {
    case MenuEntry::Kind::Document:
      return "d " + std::to_string(e.document.documentOffset) + " " + std::to_string(e.document.documentLength);
    case MenuEntry::Kind::Picture:
      return "p " + std::to_string(e.picture.pixelOffset) + " " + std::to_string(e.picture.paletteOffset);
    case MenuEntry::Kind::SubMenu: return "m " + std::string(menu(e.subMenu).name);
  }
  return "?";
}

std::string describe(const Menu& m) {
  const MenuLayout& l = m.layout;
  std::string out = std::string(m.name) + " " + std::to_string(l.screenOffset) + " " + std::to_string(l.entryCount) + " " +
                    std::to_string(l.firstRow) + " " + std::to_string(l.barColumn) + " " + std::to_string(l.barWidth) + " " +
                    std::to_string(l.rowSpacing);
  for (const MenuEntry& e : m.entries) out += " | " + describe(e);
  return out;
}

TEST(CatalogueTableTest, EveryMenuItsLayoutAndItsEntriesInOrder) {
  ASSERT_EQ(allMenus().size(), std::size(kMenus));
  for (std::size_t i = 0; i < std::size(kMenus); ++i) {
    EXPECT_EQ(describe(menu(allMenus()[i])), kMenus[i]);
  }
}

TEST(CatalogueTableTest, StartItems) {
  EXPECT_EQ(kTitlePicture.pixelOffset, 3'345'017u);
  EXPECT_EQ(kTitlePicture.paletteOffset, 3'652'217u);
  EXPECT_EQ(kIssuePicture.pixelOffset, 50'073u);
  EXPECT_EQ(kIssuePicture.paletteOffset, 357'273u);
  EXPECT_EQ(kIntroductionDocument.documentOffset, 358'041u);
  EXPECT_EQ(kIntroductionDocument.documentLength, 10'400u);
  EXPECT_EQ(kClosingDocument.documentOffset, 849'561u);
  EXPECT_EQ(kClosingDocument.documentLength, 17'120u);
}

}  // namespace
}  // namespace jub
