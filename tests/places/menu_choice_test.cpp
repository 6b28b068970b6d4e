// A tap on a menu's bar, as the page hands it over: the entry it names opens, however the bar
// stood and however often the choice changes while the bar moves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/reading.h"
#include "host/reading_host.h"
#include "places/menu_choice.h"
#include "places/place_tracker.h"
#include "platform/errors.h"
#include "platform/host_view.h"
#include "platform/scan_codes.h"
#include "program/screens/menu_screen.h"
#include "support/pc_helpers.h"

namespace jub {
namespace {

using testing::seconds;

// Walks to the main menu, then makes each choice at its moment (from the walk's arrival) and
// ends the run at the first block read after the last choice: the one the menu opened.
class TappingHost : public ReadingHost {
 public:
  struct Tap {
    std::uint64_t afterNs;
    int entry;
  };
  TappingHost(const std::vector<Place>& places, std::vector<Tap> taps) : tracker_(places), taps_(std::move(taps)) {}
  // In place of the taps' choice: Down entry - 1 times and Enter at the first tap's moment,
  // typed as fast as a keyboard sends them (a key down and up every 10 ms).
  bool typing = false;

  const Place* opened = nullptr;
  std::uint64_t openedAfterNs = 0;
  const Place* menu() const { return menu_; }

 private:
  void begin(HostView& view) override { arrivedNs_ = view.lastRetraceNs(); }
  void atRetrace(HostView& view) override {
    if (walking(view)) return;
    const Place* block = tracker_.block(view);
    const std::uint64_t since = view.lastRetraceNs() - arrivedNs_;
    while (next_ < taps_.size() && since >= taps_[next_].afterNs) {
      menu_ = block;
      const int entry = taps_[next_++].entry;
      if (!typing) {
        choice_.choose(*block, entry);
        continue;
      }
      const std::uint64_t now = view.lastRetraceNs();
      for (int k = 1; k <= entry; ++k) {
        const KeyCode key{k < entry ? kScanDown : kScanEnter};
        view.keyEvent(now + (k - 1) * 10'000'000, key, true);
        view.keyEvent(now + (k - 1) * 10'000'000 + 5'000'000, key, false);
      }
    }
    choice_.atRetrace(view, block);
    if (since > kGiveUpNs) throw ProgramExit{0};  // nothing opened: a bound on a hang
    if (next_ == taps_.size() && block != menu_ && menu_ != nullptr) {
      opened = block;
      openedAfterNs = since;
      throw ProgramExit{0};
    }
  }

  static constexpr std::uint64_t kGiveUpNs = 30'000'000'000;
  PlaceTracker tracker_;
  std::vector<Tap> taps_;
  std::size_t next_ = 0;
  std::uint64_t arrivedNs_ = 0;
  const Place* menu_ = nullptr;
  MenuChoice choice_;
};

TEST(MenuChoiceTest, ATapOpensTheEntryItNames) {
  Reading reading(std::filesystem::path(JUB_DEMO_DIR) / "JUB.EXE");
  ASSERT_FALSE(reading.problem());
  ASSERT_FALSE(reading.readPlaces());
  struct Case {
    std::vector<TappingHost::Tap> taps;
    const char* opens;
    double withinS;  // from the first tap: the fade-in, a key a tenth of a second, the read
  };
  const Case cases[] = {
      // At once, while the menu still fades in: the keys wait for it.
      {{{0, 1}}, "01-cover-story/menu-cover-story", 2.0},
      {{{seconds(2), 6}}, "06-final-words/menu-final-words", 1.0},
      // A second tap while the bar moves towards the first: the second one opens.
      {{{seconds(2), 4}, {seconds(2.05), 6}}, "06-final-words/menu-final-words", 1.0},
      {{{seconds(2), 6}, {seconds(2.05), 2}}, "02-reviews/menu-reviews", 1.0},
      {{{seconds(0.3), 6}, {seconds(0.35), 2}}, "02-reviews/menu-reviews", 2.0},
  };
  for (const Case& c : cases) {
    TappingHost host(reading.places(), c.taps);
    ASSERT_FALSE(reading.walkTo(host, "menu-main"));
    reading.run(host);
    ASSERT_NE(host.opened, nullptr);
    EXPECT_EQ(host.opened->stem, c.opens);
    EXPECT_LT(host.openedAfterNs - c.taps.front().afterNs, seconds(c.withinS)) << host.opened->stem;
  }
}

// A tap opens an entry as fast as the same keys typed do, to within 100 ms: the choice sends
// each key as soon as the bar has followed the one before.
TEST(MenuChoiceTest, ATapOpensAsFastAsTheKeysTyped) {
  Reading reading(std::filesystem::path(JUB_DEMO_DIR) / "JUB.EXE");
  ASSERT_FALSE(reading.readPlaces());
  const char* menu = "01-cover-story/02-articles-i/menu-articles-i";
  for (const int entry : {1, 6, 10}) {
    std::uint64_t took[2] = {};
    for (const bool typing : {false, true}) {
      TappingHost host(reading.places(), {{seconds(2), entry}});
      host.typing = typing;
      ASSERT_FALSE(reading.walkTo(host, menu));
      reading.run(host);
      ASSERT_NE(host.opened, nullptr);
      EXPECT_EQ(host.opened->entry, entry);
      took[typing ? 1 : 0] = host.openedAfterNs;
    }
    EXPECT_LE(took[0], took[1] + 100'000'000) << "entry " << entry << ": tapped " << took[0] << " ns, typed " << took[1] << " ns";
  }
}

// Taps at every stage of a menu's fade-in (it starts at the menu's read, when the walk
// arrives, and no key is looked at until it ends), and taps that follow one another while the
// keys of the one before are on their way: the last tap's entry opens. Keys sent ahead of the
// program would wait in the BIOS buffer and be judged by the controller's last byte when it
// takes them, a release by then; so each key goes once the bar shows the one before was taken.
TEST(MenuChoiceTest, TapsDuringTheFadeInOpenTheLastEntryTapped) {
  for (const char* dir : {JUB_DEMO_DIR, JUB_VARIED_DIR}) {
    Reading reading(std::filesystem::path(dir) / "JUB.EXE");
    ASSERT_FALSE(reading.readPlaces()) << dir;
    // The menu with the most entries.
    const Place* menu = nullptr;
    for (const Place& p : reading.places()) {
      if (p.kind == Place::Kind::MenuScreen && (menu == nullptr || p.bars.entryCount > menu->bars.entryCount)) menu = &p;
    }
    ASSERT_NE(menu, nullptr);
    const int last = menu->bars.entryCount;
    ASSERT_GE(last, 4) << dir;
    for (std::uint64_t ms = 0; ms <= 800; ms += 50) {
      const std::uint64_t at = ms * 1'000'000;
      struct Case {
        std::vector<TappingHost::Tap> taps;
        int opens;
      };
      std::vector<Case> cases = {
          {{{at, last}}, last},
          {{{at, last}, {at + 50'000'000, 2}}, 2},
      };
      // Both taps in the fade-in (it ends some 500 ms after the read): no key has gone yet.
      if (ms <= 400) cases.push_back({{{at, 4}, {at + 50'000'000, last}}, last});
      for (const Case& c : cases) {
        TappingHost host(reading.places(), c.taps);
        ASSERT_FALSE(reading.walkTo(host, menu->stem));
        reading.run(host);
        ASSERT_NE(host.opened, nullptr) << dir << " at " << ms << " ms";
        EXPECT_EQ(host.opened->parent, menu->stem) << dir << " at " << ms << " ms: " << host.opened->stem;
        EXPECT_EQ(host.opened->entry, c.opens) << dir << " at " << ms << " ms, " << c.taps.size() << " taps: " << host.opened->stem;
      }
    }
  }
}

// A menu whose screen block has a bar drawn lit already (its background that of the
// highlight): while it fades in, the bar the tap sees is not the program's, and the program
// reads no key. The keys wait for the fade-in to end, and the tap opens its entry as soon as
// on a menu without one.
TEST(MenuChoiceTest, ABarLitInTheScreenBlockSendsNoKeyBeforeTheFadeInEnds) {
  const std::vector<std::uint8_t>& demo = testing::demoIssue();
  Reading plain(std::filesystem::path(JUB_DEMO_DIR) / "JUB.EXE");
  ASSERT_FALSE(plain.readPlaces());
  const char* stem = "01-cover-story/02-articles-i/menu-articles-i";
  const Place* menu = nullptr;
  for (const Place& p : plain.places()) {
    if (p.stem == stem) menu = &p;
  }
  ASSERT_NE(menu, nullptr);
  std::string baked(demo.begin(), demo.end());
  const ScreenCell bar = barCell(menu->bars, 1);
  for (int c = 0; c < menu->bars.barWidth; ++c) {
    char& attribute = baked[menu->offset + bar.row * kRowBytes + (bar.column + c) * 2 + 1];
    attribute = static_cast<char>((attribute & 0x0F) | (kHighlightedBarBackground & 0xF0));
  }
  testing::TempDir dir;
  dir.write("JUB.EXE", baked);
  Reading reading(dir.path() / "JUB.EXE");
  ASSERT_FALSE(reading.readPlaces());
  std::uint64_t took[2] = {};
  for (Reading* r : {&plain, &reading}) {
    TappingHost host(r->places(), {{0, 10}});
    ASSERT_FALSE(r->walkTo(host, stem));
    r->run(host);
    ASSERT_NE(host.opened, nullptr) << (host.menu() ? host.menu()->stem : "no menu");
    EXPECT_EQ(host.opened->entry, 10);
    took[r == &reading] = host.openedAfterNs;
  }
  EXPECT_LE(took[1], took[0] + 50'000'000) << "lit in the block " << took[1] << " ns, plain " << took[0] << " ns";
}

}  // namespace
}  // namespace jub
