// The issue's content map, fixed in the program: twelve menus with their layouts and entries,
// and the four start items. Every block the program reads is named here by its absolute
// offset in the issue file; the file holds no index of its own.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "container/blocks.h"

namespace jub {

enum class MenuId {
  MainMenu,
  CoverStoryMenu,
  CoverPart1Menu,
  CoverPart2Menu,
  SpecialCoverageMenu,
  ReviewsMenu,
  TechnologyMenu,
  StrategiesMenu,
  GuideAMenu,
  GuideBMenu,
  ScreenshotsMenu,
  FinalWordsMenu,
};
inline constexpr int kMenuCount = 12;

struct MenuEntry {
  enum class Kind { Document, Picture, SubMenu };
  Kind kind;
  DocumentRef document{};
  PictureRef picture{};
  MenuId subMenu{};
};

struct Menu {
  std::string_view name;
  MenuLayout layout;
  std::span<const MenuEntry> entries;  // entry k at index k - 1
};

const Menu& menu(MenuId id);
std::span<const MenuId, kMenuCount> allMenus();

// The four items the program sequence shows before and after the menus.
enum class StartItem { TitlePicture, IssuePicture, IntroductionDocument, ClosingDocument };

inline constexpr PictureRef kTitlePicture{3'345'017, 3'652'217};
inline constexpr PictureRef kIssuePicture{50'073, 357'273};
inline constexpr DocumentRef kIntroductionDocument{10'400, 358'041};
inline constexpr DocumentRef kClosingDocument{17'120, 849'561};

}  // namespace jub

