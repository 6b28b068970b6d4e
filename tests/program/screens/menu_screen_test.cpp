/*
 * Runs runMenu on a simulated PC with scripted keys and checks the bar in text memory, the palette
 * and the selection left in the data area. The layout and the starting entry go in through the
 * data area, and the answer comes back in menuSelection: the entry chosen with Enter, or 0 after
 * Esc. Because runMenu changes the layout it is given, a run starts from a fresh copy. Key timing
 * matters: keys sent before the fade-in is over are judged differently from later ones.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "program/display/registers.h"
#include "container/catalogue.h"
#include "platform/errors.h"
#include "platform/ports.h"
#include "program/screens/menu_screen.h"
#include "support/golden.h"
#include "support/pc_helpers.h"
#include "support/screen_run.h"

namespace jub {
namespace {

using testing::ScreenRun;
using testing::ScriptBuilder;
using testing::seconds;

// A copy that stays as the catalogue has it; tests change their own copies, and highlighted needs
// this form rather than the one runMenu leaves behind.
const MenuLayout kMain = menu(MenuId::MainMenu).layout;

// The entries (from 1) whose bar cells show background 1 in the text memory given.
std::vector<int> highlighted(std::span<const std::uint8_t> text, const MenuLayout& l) {
  // Samples one cell for each entry, at its attribute byte (cell offset + 1). The high four bits
  // must be exactly 1, so 1Fh counts and 9Fh does not. Returning a list lets a test see no bar, or
  // two at once.
  std::vector<int> entries;
  for (int k = 0; k < l.entryCount; ++k) {
    const int at = barCellOffset(l, k + 1) + 1;
    if ((text[at] & 0xF0) == 0x10) entries.push_back(k + 1);
  }
  return entries;
}

std::uint8_t runMain(ScreenRun& run, std::uint8_t selection) {
  run.data->menuLayout = kMain;
  run.data->menuSelection = selection;
  runMenu(run.pc, *run.data);
  return run.data->menuSelection;
}

TEST(MenuScreenTest, SelectionIsHighlightedOnlyAfterTheFadeInOf129PacingWaits) {
  ScriptBuilder b;
  b.probe(0.3);  // fading in
  b.wait(1.5);
  b.probe();
  b.shot("menu");
  b.wait(0.5);
  const std::uint64_t enterAt = b.now();
  b.tap("Enter");
  ScreenRun run(b);
  run.host.traceBetween(0, enterAt, {kInputStatus, kDacWriteIndex, kKeyboardData});
  EXPECT_EQ(runMain(run, 3), 3);
  EXPECT_TRUE(highlighted(run.probe(0).textMemory, kMain).empty()) << "no bar while fading in";
  // Different palettes show that the first probe really fell within the fade, so the missing bar
  // there means something.
  EXPECT_NE(run.probe(0).dac, run.probe(1).dac);
  EXPECT_EQ(highlighted(run.probe(1).textMemory, kMain), std::vector<int>{3});
  EXPECT_TRUE(testing::matchesGolden(run.host.shots().at(0).frame, "menu_main_entry3"));
  // From the end of blankPalette (its second index write) to the first read of 60h.
  const auto& t = run.pc.portTrace();
  std::vector<std::uint64_t> indexWrites;
  const auto firstKeyRead = std::find_if(t.begin(), t.end(), [](const PortAccess& a) { return a.port == kKeyboardData; });
  ASSERT_NE(firstKeyRead, t.end());
  for (auto a = t.begin(); a != firstKeyRead; ++a) {
    if (a->write && a->port == kDacWriteIndex) indexWrites.push_back(a->atNs);
  }
  // Counting starts at the second index write, where blankPalette ends, and must come to 180,600
  // polls. A wait dropped or added anywhere in the fade-in changes the sum.
  EXPECT_EQ(testing::countPolls(t, indexWrites.at(1), firstKeyRead->atNs), 129 * 1400);
  EXPECT_EQ(indexWrites.size(), 2 + 2 * 64u) << "blankPalette, then 64 fade steps";
}

// The cursor blinks 8 frames on, 8 off where it is shown: two frames 8 apart see both phases.
TEST(MenuScreenTest, NoCursorShowsInEitherBlinkPhase) {
  // At about 70 frames a second, 8 frames last 8 / 70 = 0.114 s, so the second shot falls in the
  // opposite phase whichever one the first met.
  ScreenRun run("wait 1.5\nshot a\nwait 0.115\nshot b\nwait 0.3\ntap Enter\n");
  runMain(run, 1);
  const auto& shots = run.host.shots();
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(shots[0].frame, shots[1].frame) << "nothing on the menu blinks";
}

// One letter a key: D, U, R, L for the arrows, E for Enter, X for Esc. The start counts from 1,
// and a result of 0 means Esc.
struct KeysCase {
  const char* name;
  std::string keys;
  std::uint8_t start;
  std::uint8_t result;
};

class MenuKeysTest : public ::testing::TestWithParam<KeysCase> {};

TEST_P(MenuKeysTest, ArrowsMoveTheBarWithoutWrapping) {
  // The wait lets the fade-in finish first, and the 0.1 s after each key lets the menu take it
  // before the next arrives.
  std::string script = "wait 1.2\n";
  for (char k : GetParam().keys) {
    const char* name = k == 'D' ? "Down" : k == 'U' ? "Up" : k == 'R' ? "Right" : k == 'L' ? "Left" : k == 'E' ? "Enter" : "Esc";
    script += std::string("tap ") + name + "\nwait 0.1\n";
  }
  ScreenRun run(script);
  EXPECT_EQ(runMain(run, GetParam().start), GetParam().result);
}

// DDUE from 1 goes 2, 3, 2. Eight Downs from 1 stop at 6, the last entry. DDX moves the bar from 2
// to 4, yet the result is 0.
INSTANTIATE_TEST_SUITE_P(
    Keys, MenuKeysTest,
    ::testing::Values(KeysCase{"DownDownUpEnter", "DDUE", 1, 2}, KeysCase{"RightRightLeftEnter", "RRLE", 1, 2},
                      KeysCase{"UpAtTheFirst", "UUE", 1, 1}, KeysCase{"DownPastTheLast", "DDDDDDDDE", 1, 6},
                      KeysCase{"EnterAtOnce", "E", 3, 3}, KeysCase{"EscFromAnyEntry", "DDX", 2, 0},
                      KeysCase{"EscAtOnce", "X", 6, 0}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(MenuScreenTest, MenuOfOneEntryKeepsTheBarOnIt) {
  ScriptBuilder b;
  b.wait(1.2);
  b.tap("Down");
  b.wait(0.1);
  b.probeJustBefore();
  b.tap("Up");
  b.wait(0.1);
  b.tap("Enter");
  ScreenRun run(b);
  run.data->menuLayout = kMain;
  run.data->menuLayout.entryCount = 1;
  run.data->menuSelection = 1;
  runMenu(run.pc, *run.data);
  // With one entry the first is also the last: Down must not reach 2, nor Up reach 0, which would
  // read as Esc.
  EXPECT_EQ(run.data->menuSelection, 1);
  MenuLayout one = kMain;
  one.entryCount = 1;
  EXPECT_EQ(highlighted(run.probe(0).textMemory, one), std::vector<int>{1});
}

TEST(MenuScreenTest, LetterKeyLeavesNoBarHighlightedUntilAnArrow) {
  ScriptBuilder b;
  b.wait(1.2);
  b.tap("A");
  b.wait(0.3);
  b.probeJustBefore();
  b.tap("Down");
  b.wait(0.3);
  b.probeJustBefore();
  b.tap("Esc");
  ScreenRun run(b);
  EXPECT_EQ(runMain(run, 1), 0);
  EXPECT_TRUE(highlighted(run.probe(0).textMemory, kMain).empty());
  // The dark bar has not lost its place: Down moves on from entry 1 to entry 2.
  EXPECT_EQ(highlighted(run.probe(1).textMemory, kMain), std::vector<int>{2});
}

TEST(MenuScreenTest, KeysTypedDuringTheFadeInAreJudgedWhenTaken) {
  // Both Downs are released long before the fade-in ends: 60h holds their release codes.
  ScriptBuilder b;
  b.wait(0.2);
  b.tap("Down");
  b.wait(0.1);
  b.tap("Down");
  b.wait(1.2);
  b.probeJustBefore();  // faded in, both keys taken
  b.tap("Enter");
  ScreenRun run(b);
  // A release code has bit 7 set, so Down's 50h reads as D0h and moves nothing. Enter still
  // returns the starting entry although no bar is lit.
  EXPECT_EQ(runMain(run, 1), 1);
  EXPECT_TRUE(highlighted(run.probe(0).textMemory, kMain).empty()) << "judged as releases, the bar stays dark";
}

TEST(MenuScreenTest, HeldDownMovesOneEntryForEachRepeatAndStopsAtTheLast) {
  ScriptBuilder b;
  b.wait(1.2);
  // Both probes are timed from the moment the hold begins. From entry 1 the press gives 2 and the
  // first repeat 3; three more repeats reach 6, and the rest of the hold must leave it there.
  b.probe(0.52);  // the press and its first repeat
  b.probe(0.8);   // three repeats later
  b.hold("Down", 1.49);
  b.wait(0.2);
  b.probeJustBefore();
  b.tap("Enter");
  ScreenRun run(b);
  EXPECT_EQ(runMain(run, 1), 6);
  EXPECT_EQ(highlighted(run.probe(0).textMemory, kMain), std::vector<int>{3}) << "0.52 s: the press and its first repeat";
  for (int i : {1, 2}) EXPECT_EQ(highlighted(run.probe(i).textMemory, kMain), std::vector<int>{6}) << "probe " << i;
}

TEST(MenuScreenTest, LeavesWithNoBarHighlightedAndTheLayoutInItsWorkingForm) {
  for (const char* key : {"Enter", "Esc"}) {
    ScreenRun run(std::string("wait 1.2\ntap Down\nwait 0.1\ntap ") + key + "\n");
    runMain(run, 2);
    EXPECT_TRUE(highlighted(run.pc.textMemory(), kMain).empty()) << key;
    // Row and column stay one lower than they were passed in, so a second runMenu on the same
    // layout would draw its bars displaced; callers must load the layout again.
    EXPECT_EQ(run.data->menuLayout.firstRow, kMain.firstRow - 1);
    EXPECT_EQ(run.data->menuLayout.barColumn, kMain.barColumn - 1);
    EXPECT_EQ(run.data->fadeLevel, -1);
    for (std::uint8_t v : run.pc.dac().entries()) ASSERT_EQ(v, 0);
    EXPECT_EQ(run.pc.openHandles(), 0);
  }
}

TEST(MenuScreenTest, LayoutsOutsideTheLimitsAreRefused) {
  struct Case {
    const char* name;
    MenuLayout layout;
    std::uint8_t selection;
  };
  // Each bad layout differs from kMain in a single field, so the refusal can be put down to that
  // field. With a spacing of 4 the sixth bar lies 5 x 4 = 20 rows below the first.
  MenuLayout offBottom = kMain;
  offBottom.rowSpacing = 4;
  MenuLayout offRight = kMain;
  offRight.barWidth = 62;
  MenuLayout noWidth = kMain;
  noWidth.barWidth = 0;
  MenuLayout noSpacing = kMain;
  noSpacing.rowSpacing = 0;
  const Case cases[] = {{"selection 0", kMain, 0}, {"selection past the entries", kMain, 7},
                        {"bar below row 25", offBottom, 1}, {"bar past column 80", offRight, 1},
                        {"width 0", noWidth, 1}, {"spacing 0", noSpacing, 1}};
  for (const Case& c : cases) {
    ScreenRun run("");
    run.data->menuLayout = c.layout;
    run.data->menuSelection = c.selection;
    EXPECT_THROW(runMenu(run.pc, *run.data), ProgrammingError) << c.name;
  }
}

}  // namespace
}  // namespace jub
