/*
 * Answers three questions about the way through an issue: which keys lead to a place, which
 * screens stand above it, and which byte ranges come first. The start items sit in one constant
 * table that the key route and the first reads share. Keys are worked out from the place's stage
 * and entry numbers against the program's menu catalogue, while the trail climbs the parent stems
 * of the place table.
 */
#include "places/route.h"

#include <algorithm>
#include <array>

namespace jub {

namespace {
constexpr KeyCode kEsc{kScanEsc};
constexpr KeyCode kEnter{kScanEnter};
constexpr KeyCode kDown{kScanDown};

constexpr std::array<RouteItem, 3> kStartItems{{
    {"picture-title", kTitlePicture.pixelOffset, kPixelBytes, kTitlePicture.paletteOffset, kAnyKey},
    {"picture-issue", kIssuePicture.pixelOffset, kPixelBytes, kIssuePicture.paletteOffset, kAnyKey},
    {"00-introduction", kIntroductionDocument.documentOffset, kIntroductionDocument.documentLength, 0, kEsc},
}};

// Counts on the bar standing at entry 1: entry 3 gives Down, Down, Enter, and entry 1 just Enter.
std::vector<KeyCode> choose(int entry) {
  std::vector<KeyCode> keys(static_cast<std::size_t>(std::max(0, entry - 1)), kDown);
  keys.push_back(kEnter);
  return keys;
}
}  // namespace

std::span<const RouteItem> startItems() { return kStartItems; }

std::vector<RouteStep> routeTo(const Place& target) {
  using Stage = Place::Stage;
  std::vector<RouteStep> steps;
  const Stage stages[] = {Stage::TitlePicture, Stage::IssuePicture, Stage::Introduction};
  for (std::size_t i = 0; i < kStartItems.size(); ++i) {
    // Stages are compared by their order of declaration, which must therefore stay the program's
    // own: an Introduction target passes both pictures, a Menus target all three items.
    if (target.stage > stages[i]) steps.push_back({kStartItems[i].offset, {kStartItems[i].leave}});
  }
  if (target.stage == Stage::Menus || target.stage == Stage::LeavingMenus) {
    MenuId id = MenuId::MainMenu;
    for (int entry : target.entries) {
      const Menu& m = menu(id);
      steps.push_back({m.layout.screenOffset, choose(entry)});
      const MenuEntry& e = m.entries[static_cast<std::size_t>(entry - 1)];
      // Only a sub-menu has another screen to choose on, so a document or picture ends the walk.
      if (e.kind != MenuEntry::Kind::SubMenu) break;
      id = e.subMenu;
    }
  }
  if (target.stage == Stage::LeavingMenus) steps.push_back({menu(MenuId::MainMenu).layout.screenOffset, {kEsc}});
  return steps;
}

// Ancestors are put in front one by one, so the top screen comes first; a parent the table lacks
// ends the climb.
std::vector<std::string> trailTo(std::span<const Place> places, const Place& place) {
  if (place.stage < Place::Stage::Menus) return {"menu-main", place.stem};
  std::vector<std::string> trail{place.stem};
  for (const Place* p = &place; !p->parent.empty();) {
    p = findPlace(places, p->parent);
    if (p == nullptr) break;
    trail.insert(trail.begin(), p->stem);
  }
  return trail;
}

FirstReads firstReads() {
  const RouteItem& title = kStartItems[0];
  const RouteItem& issue = kStartItems[1];
  const RouteItem& introduction = kStartItems[2];
  return {{0, kHeaderBytes},
          {title.offset, title.length},
          {title.paletteOffset, kPaletteBytes},
          {issue.offset, issue.length},
          {issue.paletteOffset, kPaletteBytes},
          {introduction.offset, introduction.length},
          {menu(MenuId::MainMenu).layout.screenOffset, kScreenBytes}};
}

}  // namespace jub
