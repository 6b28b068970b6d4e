/*
 * Holds the issue's menu tree as constant tables: one entry array for each menu, then kMenus,
 * which joins each array to its name and screen layout. A caller gets a menu by id from menu() and
 * reads entry k at index k - 1; an entry of kind SubMenu holds the id to look up next, and the
 * other kinds hold absolute offsets in the issue file. All of it is constant data with static
 * storage, so the references and spans handed out stay valid for the whole run.
 */
#include "container/catalogue.h"

namespace jub {

namespace {

using Kind = MenuEntry::Kind;

// Takes the offset first, while DocumentRef stores the length first. The length must fit 16 bits
// and be whole rows: 10,560 bytes are 66 rows of 160.
constexpr MenuEntry doc(std::uint32_t offset, std::uint16_t length) { return {Kind::Document, {length, offset}, {}, {}}; }
// The palette follows its pixels directly, which checks a pair of numbers: 1,189,241 + 307,200 =
// 1,496,441.
constexpr MenuEntry pic(std::uint32_t pixels, std::uint32_t palette) { return {Kind::Picture, {}, {pixels, palette}, {}}; }
// The document and picture stay zero here, so a reader must look at kind before it uses an offset.
constexpr MenuEntry sub(MenuId id) { return {Kind::SubMenu, {}, {}, id}; }

constexpr MenuEntry kMain[] = {
    sub(MenuId::CoverStoryMenu), sub(MenuId::ReviewsMenu),     sub(MenuId::TechnologyMenu),
    sub(MenuId::StrategiesMenu), sub(MenuId::ScreenshotsMenu), sub(MenuId::FinalWordsMenu)};

constexpr MenuEntry kCoverStory[] = {
    doc(408'441, 10'560), sub(MenuId::CoverPart1Menu), sub(MenuId::CoverPart2Menu), sub(MenuId::SpecialCoverageMenu)};

constexpr MenuEntry kCoverPart1[] = {
    doc(419'001, 17'440), doc(436'441, 10'880), doc(447'321, 9'920),  doc(457'241, 12'800), doc(470'041, 18'880),
    doc(488'921, 11'520), doc(500'441, 11'520), doc(511'961, 13'600), doc(525'561, 14'400), doc(539'961, 9'440)};

constexpr MenuEntry kCoverPart2[] = {
    doc(549'401, 15'040), doc(564'441, 11'680), doc(576'121, 10'240), doc(586'361, 15'040), doc(601'401, 12'960),
    doc(614'361, 14'400), doc(628'761, 10'720), doc(639'481, 10'400), doc(649'881, 9'280)};

constexpr MenuEntry kSpecialCoverage[] = {
    doc(659'161, 9'920), doc(669'081, 13'280), doc(682'361, 12'640), doc(695'001, 12'320)};

constexpr MenuEntry kReviews[] = {
    doc(707'321, 7'360), doc(714'681, 14'400), doc(729'081, 15'520),
    doc(744'601, 9'920), doc(754'521, 22'240), doc(776'761, 10'080)};

constexpr MenuEntry kTechnology[] = {doc(786'841, 13'440), doc(800'281, 15'520), doc(815'801, 17'280)};

// Entries 3 and 4 open submenus and take no room among the documents: entry 2 ends at 881,401 +
// 12,320 = 893,721, where entry 5 starts.
constexpr MenuEntry kStrategies[] = {
    doc(866'681, 14'720), doc(881'401, 12'320), sub(MenuId::GuideAMenu), sub(MenuId::GuideBMenu),
    doc(893'721, 11'840), doc(905'561, 22'400), doc(927'961, 9'120)};

constexpr MenuEntry kGuideA[] = {
    doc(937'081, 25'120), doc(962'201, 22'240), doc(984'441, 21'600), doc(1'006'041, 21'440), doc(1'027'481, 23'040)};

constexpr MenuEntry kGuideB[] = {
    doc(1'050'521, 25'120), doc(1'075'641, 22'080), doc(1'097'721, 22'080),
    doc(1'119'801, 22'240), doc(1'142'041, 21'920), doc(1'163'961, 17'280)};

constexpr MenuEntry kScreenshots[] = {
    pic(1'189'241, 1'496'441), pic(1'497'209, 1'804'409), pic(1'805'177, 2'112'377), pic(2'113'145, 2'420'345),
    pic(2'421'113, 2'728'313), pic(2'729'081, 3'036'281), pic(3'037'049, 3'344'249)};

// The last entry names the same block as kClosingDocument, so a change to one must be made to
// both.
constexpr MenuEntry kFinalWords[] = {doc(833'081, 9'920), doc(843'001, 6'560), doc(849'561, 17'120)};

// Rows stand in the order of MenuId, because menu() uses the id's value as the index. The second
// layout number must equal the length of the entry array beside it. Entry k's bar is on row
// firstRow + (k - 1) * rowSpacing: for MainMenu, entry 3 is on row 9 + 2 * 2 = 13.
constexpr Menu kMenus[kMenuCount] = {
    {"MainMenu", {368'441, 6, 9, 20, 40, 2}, kMain},
    {"CoverStoryMenu", {372'441, 4, 8, 19, 42, 2}, kCoverStory},
    {"CoverPart1Menu", {396'441, 10, 6, 27, 26, 1}, kCoverPart1},
    {"CoverPart2Menu", {400'441, 9, 7, 27, 26, 1}, kCoverPart2},
    {"SpecialCoverageMenu", {404'441, 4, 8, 17, 46, 2}, kSpecialCoverage},
    {"ReviewsMenu", {376'441, 6, 6, 25, 30, 2}, kReviews},
    {"TechnologyMenu", {380'441, 3, 9, 27, 28, 2}, kTechnology},
    {"StrategiesMenu", {384'441, 7, 5, 36, 25, 2}, kStrategies},
    {"GuideAMenu", {1'181'241, 5, 7, 25, 29, 2}, kGuideA},
    {"GuideBMenu", {1'185'241, 6, 7, 25, 29, 2}, kGuideB},
    {"ScreenshotsMenu", {388'441, 7, 5, 26, 26, 2}, kScreenshots},
    {"FinalWordsMenu", {392'441, 3, 9, 30, 18, 2}, kFinalWords},
};

// A new id must be added here too: an element left out would be filled with value 0, which is
// MainMenu again.
constexpr std::array<MenuId, kMenuCount> kAllMenus = {
    MenuId::MainMenu,       MenuId::CoverStoryMenu, MenuId::CoverPart1Menu,  MenuId::CoverPart2Menu,
    MenuId::SpecialCoverageMenu, MenuId::ReviewsMenu, MenuId::TechnologyMenu, MenuId::StrategiesMenu,
    MenuId::GuideAMenu,     MenuId::GuideBMenu,     MenuId::ScreenshotsMenu, MenuId::FinalWordsMenu};

}  // namespace

// The id must be one of the enumerators, since its value is the index as it stands.
const Menu& menu(MenuId id) { return kMenus[static_cast<int>(id)]; }
std::span<const MenuId, kMenuCount> allMenus() { return kAllMenus; }

}  // namespace jub

