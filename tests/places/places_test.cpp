// The table of places, the names people write, and the walk to a place, on the demo issue
// and (where nothing depends on its words) on the varied one too.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <limits>
#include <optional>
#include <set>

#include "container/catalogue_blocks.h"
#include "host/script/script_host.h"
#include "program/program.h"
#include "places/places.h"
#include "places/route.h"
#include "platform/errors.h"
#include "platform/pc.h"
#include "support/pc_helpers.h"
#include "support/tour.h"

namespace jub {
namespace {

const std::vector<Place>& demoPlaces() {
  static const std::vector<Place> places = placesOf(testing::demoIssue());
  return places;
}

const std::vector<Place>& placesOfIssue(const testing::TestIssue& issue) {
  static std::map<std::string, std::vector<Place>> tables;
  auto [at, added] = tables.try_emplace(issue.name);
  if (added) at->second = placesOf(issue.bytes());
  return at->second;
}

// A test on each issue the build makes.
class OnEachIssue : public ::testing::TestWithParam<testing::TestIssue> {
 protected:
  const std::vector<Place>& places() const { return placesOfIssue(GetParam()); }
};
INSTANTIATE_TEST_SUITE_P(Issues, OnEachIssue, ::testing::ValuesIn(testing::testIssues()),
                         [](const ::testing::TestParamInfo<testing::TestIssue>& test) { return std::string(test.param.name); });

TEST(PlaceNameTest, SplitsAStemAndALineCountedFromOne) {
  struct Case {
    const char* text;
    std::optional<PlaceName> name;
  };
  const Case cases[] = {
      {"02-reviews/03-sixteen-inks", PlaceName{"02-reviews/03-sixteen-inks", 0}},
      {"02-reviews/03-sixteen-inks@120", PlaceName{"02-reviews/03-sixteen-inks", 120}},
      {"menu-main@1", PlaceName{"menu-main", 1}},
      {"menu-main@0", std::nullopt},
      {"menu-main@", std::nullopt},
      {"menu-main@-3", std::nullopt},
      {"menu-main@+3", std::nullopt},
      {"menu-main@3x", std::nullopt},
      {"menu-main@3@4", std::nullopt},
      // Any number of digits is a line, however far past the end.
      {"menu-main@99999999999999999999", PlaceName{"menu-main", std::numeric_limits<int>::max()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parsePlaceName(c.text), c.name);
    if (c.name && c.name->line != std::numeric_limits<int>::max()) {
      EXPECT_EQ(c.name->text(), c.name->line == 0 ? c.name->stem : std::string(c.text));
    }
  }
}

TEST(PlaceNameTest, CheckSaysInOneSentenceWhatIsNoPlace) {
  struct Case {
    const char* text;
    const char* sentence;  // null: a place of the issue
  };
  // 02-reviews/03-sixteen-inks has 97 lines; the view's top reaches line 75 at most.
  const Case cases[] = {
      {"02-reviews/03-sixteen-inks", nullptr},
      {"02-reviews/03-sixteen-inks@97", nullptr},
      {"02-reviews/03-sixteen-inks@98", "02-reviews/03-sixteen-inks has 97 lines: there is no line 98 in it."},
      {"02-reviews/03-sixteen-inks@99999999999999999999",
       "02-reviews/03-sixteen-inks has 97 lines: there is no line 99999999999999999999 in it."},
      {"menu-main@2", "menu-main is no document: it has no lines."},
      {"picture-title", nullptr},
      {"02-reviews", "No place named 02-reviews in this issue."},
      {"", "No place named  in this issue."},
      {"a\x1b[2Jb", "No place named a?[2Jb in this issue."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto sentence = checkPlace(demoPlaces(), c.text);
    if (c.sentence == nullptr) {
      EXPECT_FALSE(sentence) << *sentence;
    } else {
      EXPECT_EQ(sentence.value_or("(none)"), c.sentence);
    }
  }
  EXPECT_EQ(unknownPlaceSentence("x"), "No place named x in this issue; starting at the beginning.");
}

// Every block of the catalogue has one place, found again by its offset, and each menu route
// leads through the catalogue to that very block.
TEST_P(OnEachIssue, ThePlaceTableNamesEveryBlockOnceAndItsRouteLeadsThere) {
  const auto& places = this->places();
  std::set<std::string> stems;
  for (const Place& p : places) EXPECT_TRUE(stems.insert(p.stem).second) << "twice: " << p.stem;
  for (const NamedBlock& b : catalogueBlocks()) {
    if (b.kind == NamedBlock::Kind::PaletteBlock) continue;
    const Place* p = placeAtOffset(places, b.offset);
    ASSERT_NE(p, nullptr) << b.name;
    EXPECT_EQ(p->offset, b.offset);
    EXPECT_EQ(p->length, b.length) << b.name;
  }
  for (const Place& p : places) {
    SCOPED_TRACE(p.stem);
    EXPECT_EQ(placeAtOffset(places, p.offset), &p);
    if (p.kind == Place::Kind::Picture) {
      EXPECT_EQ(placeAtOffset(places, p.paletteOffset), &p);
    }
    if (p.stage != Place::Stage::Menus) continue;
    MenuId id = MenuId::MainMenu;
    std::uint32_t reached = menu(id).layout.screenOffset;
    for (int entry : p.entries) {
      ASSERT_GE(entry, 1);
      ASSERT_LE(entry, menu(id).layout.entryCount);
      const MenuEntry& e = menu(id).entries[static_cast<std::size_t>(entry - 1)];
      if (e.kind == MenuEntry::Kind::SubMenu) id = e.subMenu;
      reached = e.kind == MenuEntry::Kind::Document  ? e.document.documentOffset
                : e.kind == MenuEntry::Kind::Picture ? e.picture.pixelOffset
                                                     : menu(id).layout.screenOffset;
    }
    EXPECT_EQ(reached, p.offset);
  }
  const Place* closing = findPlace(places, "99-closing");
  ASSERT_NE(closing, nullptr);
  EXPECT_EQ(closing->entries, (std::vector<int>{6, 3})) << "read from Final Words, where Esc goes back";
  for (const Place& p : places) {
    EXPECT_TRUE(std::all_of(p.stem.begin(), p.stem.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '/' || c == '@'; }))
        << "a name of plain letters: " << p.stem;
  }
}

// The trail of screens a reader opened down to a place, from the places' parents: the page's
// history keeps one entry each.
TEST(RouteTest, TheTrailRunsFromTheMainMenuDownToAPlace) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"menu-main", {"menu-main"}},
      {"99-closing", {"99-closing"}},
      {"picture-title", {"menu-main", "picture-title"}},
      {"00-introduction", {"menu-main", "00-introduction"}},
      {"06-final-words/01-conclusion", {"menu-main", "06-final-words/menu-final-words", "06-final-words/01-conclusion"}},
      {"02-reviews/menu-reviews", {"menu-main", "02-reviews/menu-reviews"}},
      {"05-screenshots/picture-02-sunset", {"menu-main", "05-screenshots/menu-screenshots", "05-screenshots/picture-02-sunset"}},
      {"01-cover-story/02-articles-i/01-a-clock-for-all",
       {"menu-main", "01-cover-story/menu-cover-story", "01-cover-story/02-articles-i/menu-articles-i",
        "01-cover-story/02-articles-i/01-a-clock-for-all"}},
  };
  for (const auto& [stem, trail] : cases) {
    const Place* p = findPlace(demoPlaces(), stem);
    ASSERT_NE(p, nullptr) << stem;
    EXPECT_EQ(trailTo(demoPlaces(), *p), trail) << stem;
  }
}

TEST(PlaceTableTest, NamesAndTitlesComeFromTheHeadingsAndLabels) {
  EXPECT_EQ(findPlace(demoPlaces(), "02-reviews/03-sixteen-inks")->displayName(), "Review: Sixteen Inks");
  EXPECT_EQ(findPlace(demoPlaces(), "02-reviews/menu-reviews")->displayName(), "2. Reviews");
  // Accented headings and labels keep every letter in the title; the name drops the accents.
  const auto& varied = placesOfIssue(testing::testIssues()[1]);
  EXPECT_EQ(findPlace(varied, "00-introduction")->displayName(), "Grüße aus Köln: Café Ärger");
  const Place* first = findPlace(varied, "01-uber-ofen-apfel-turen-grosses/menu-uber-ofen-apfel-turen-grosses");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->displayName(), "1. Über Öfen, Äpfel & Türen: großes");
}

TEST(PlaceTableTest, ANameDropsAccentsAndKeepsTheLettersUnderThem) {
  const std::pair<const char*, const char*> cases[] = {
      {"3. Grüße aus Köln", "grusse-aus-koln"}, {"Ça va? Déjà vu", "ca-va-deja-vu"},
      {"Æsir & Ñandú", "aesir-nandu"},           {"α, ß und π", "ss-und"},
      {"10. The CRT Controller", "the-crt-controller"}, {"½ ¼ ■", ""},
  };
  for (const auto& [label, slug] : cases) EXPECT_EQ(slugOf(label), slug) << label;
}

TEST(PlaceTableTest, ABlockPastTheEndOfAShortFileReadsAsBlank) {
  const auto& issue = testing::demoIssue();
  // Ends inside the introduction's last row: every menu screen and the rest lie past the cut.
  const std::vector<std::uint8_t> cut(issue.begin(), issue.begin() + kIntroductionDocument.documentOffset +
                                                         kIntroductionDocument.documentLength - 100);
  const std::vector<Place> places = placesOf(cut);
  ASSERT_EQ(places.size(), demoPlaces().size());
  EXPECT_EQ(findPlace(places, "00-introduction")->title, findPlace(demoPlaces(), "00-introduction")->title);
  EXPECT_NE(findPlace(places, "02-entry-02/menu-entry-02"), nullptr) << "the labels lie past the cut";
  EXPECT_EQ(findPlace(places, "menu-main")->title, "");
  EXPECT_EQ(findPlace(places, "99-closing")->title, "");
}

// The web edition makes the table while the issue arrives: it fetches what the table says is
// missing, round after round, as a page would. The table it ends with is the whole issue's,
// from a small part of the file, in a few rounds.
TEST_P(OnEachIssue, ATableMadeAsTheIssueArrivesIsTheWholeIssuesFromAFewOfItsBytes) {
  const std::vector<std::uint8_t>& issue = GetParam().bytes();
  std::vector<std::uint8_t> arrived(issue.size(), 0);
  std::vector<bool> here(issue.size(), false);
  const BytesHere isHere = [&](std::uint32_t offset, std::uint32_t length) {
    return std::all_of(here.begin() + offset, here.begin() + offset + length, [](bool b) { return b; });
  };
  const auto summary = [](const std::vector<Place>& places) {
    std::string out;
    for (const Place& p : places) {
      out += p.stem + "|" + p.title + "|" + p.label + "|";
      for (const Place::Link& l : p.links) out += l.label + ">" + l.target + ",";
      out += "\n";
    }
    return out;
  };
  std::size_t fetched = 0;
  int rounds = 0;
  PlacesSoFar table = placesOf(arrived, isHere);
  ASSERT_FALSE(table.missing.empty());
  for (; !table.missing.empty(); table = placesOf(arrived, isHere)) {
    ASSERT_LT(++rounds, 8) << "rounds of asking";
    for (const ByteRange& r : table.missing) {
      ASSERT_LE(std::size_t{r.offset} + r.length, issue.size());
      ASSERT_FALSE(isHere(r.offset, r.length)) << "asks only for what is missing";
      std::copy_n(issue.begin() + r.offset, r.length, arrived.begin() + r.offset);
      std::fill_n(here.begin() + r.offset, r.length, true);
      fetched += r.length;
    }
  }
  EXPECT_EQ(summary(table.places), summary(places()));
  EXPECT_LT(fetched, issue.size() / 20) << "bytes fetched for the table";
  // Every byte here: nothing is missing, and the table is the same as without the question.
  EXPECT_TRUE(placesOf(issue, [](std::uint32_t, std::uint32_t) { return true; }).missing.empty());
}

// A reading of the demo issue on the script host, stopped once its script is over.
struct Reading {
  std::vector<std::optional<PlaceName>> wheres;
  std::vector<Frame> shots;
  std::vector<PlaceWalk::Key> walkKeys;
  std::uint64_t arrivedNs = 0;
};

Reading read(Script script, const testing::TestIssue& issue = testing::testIssues()[0]) {
  Reading r;
  ScriptHost host(std::move(script), {}, 0, placesOfIssue(issue));
  host.onWhere([&](std::uint64_t, const std::optional<PlaceName>& p) { r.wheres.push_back(p); });
  Pc pc({.currentDirectory = issue.dir}, host);
  auto data = std::make_unique<DataArea>();
  try {
    runProgram(pc, *data);
  } catch (const ScriptStuck&) {  // the script is over
  } catch (const ProgramExit&) {
  }
  for (const auto& s : host.shots()) r.shots.push_back(s.frame);
  if (host.walk() != nullptr) r.walkKeys = host.walk()->keys();
  r.arrivedNs = host.scriptStartNs();
  return r;
}

Reading read(const std::string& text, const testing::TestIssue& issue = testing::testIssues()[0]) {
  return read(parseScript(text), issue);
}

TEST_P(OnEachIssue, EveryPlaceOpensWhereItIsNamed) {
  for (const Place& p : places()) {
    SCOPED_TRACE(p.stem);
    const Reading r = read("open " + p.stem + "\nwhere\nwait 1.5\nwhere\n", GetParam());
    ASSERT_EQ(r.wheres.size(), 2u);
    EXPECT_EQ(r.wheres[0], (PlaceName{p.stem, 0})) << "as the place's block is read";
    EXPECT_EQ(r.wheres[1], (PlaceName{p.stem, 0})) << "once it is up";
    EXPECT_LT(r.arrivedNs, testing::seconds(20)) << "the walk takes a reader's time, not a tour's";
  }
}

TEST(PlaceWalkTest, ALineIsReachedByHoldingDownAndPastTheLastTopLineGivesTheLastView) {
  const std::string doc = "02-reviews/03-sixteen-inks";  // 97 lines: the last view has line 75 at the top
  struct Case {
    int line;
    int top;  // the line where shows (0: the top, no line)
  };
  const Case cases[] = {{1, 0}, {2, 2}, {40, 40}, {75, 75}, {76, 75}, {97, 75}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const Reading r = read("open " + doc + "@" + std::to_string(c.line) + "\nwhere\nwait 2\nwhere\n");
    ASSERT_EQ(r.wheres.size(), 2u);
    EXPECT_EQ(r.wheres[0], (PlaceName{doc, c.top}));
    EXPECT_EQ(r.wheres[1], (PlaceName{doc, c.top})) << "the view stays where the walk left it";
  }
  EXPECT_EQ(lastTopLine(97), 75);
}

// The frames after the walk are those of a reading that pressed the same keys at the same
// times with no walk at all: arriving changes nothing the program sees.
TEST(PlaceWalkTest, AReadingThatPressesTheWalksKeysShowsTheSameFrames) {
  const char* places[] = {"00-introduction", "02-reviews/03-sixteen-inks", "02-reviews/03-sixteen-inks@40",
                          "04-strategies/03-guide-a/menu-guide-a", "05-screenshots/picture-03-rings", "99-closing",
                          "menu-main"};
  const double at[] = {0.05, 0.3, 1.5, 3};
  for (const char* place : places) {
    SCOPED_TRACE(place);
    std::string text = std::string("open ") + place + "\n";
    double last = 0;
    for (double s : at) {
      text += "wait " + std::to_string(s - last) + "\nshot a.png\n";
      last = s;
    }
    const Reading walked = read(text);
    Script keys;
    for (const PlaceWalk::Key& k : walked.walkKeys) keys.keys.push_back({k.atNs, k.key, k.pressed});
    for (double s : at) keys.shots.push_back({walked.arrivedNs + testing::seconds(s), ""});
    keys.endNs = keys.shots.back().atNs;
    const Reading pressed = read(keys);
    ASSERT_EQ(walked.shots.size(), std::size(at));
    ASSERT_EQ(pressed.shots.size(), std::size(at));
    for (std::size_t i = 0; i < std::size(at); ++i) EXPECT_TRUE(walked.shots[i] == pressed.shots[i]) << "shot " << i;
  }
}

// A place opened by name looks as it does after walking there by hand with the tour's pauses,
// and the menus on its route come back with the entry it used highlighted.
TEST(PlaceWalkTest, OpeningAPlaceShowsWhatWalkingThereByHandShows) {
  struct Case {
    const char* place;
    std::vector<std::pair<int, const char*>> route;  // Down presses, then Enter, on each menu
    bool picture;
  };
  const Case cases[] = {
      {"menu-main", {}, false},
      {"02-reviews/menu-reviews", {{1, "Enter"}}, false},
      {"02-reviews/03-sixteen-inks", {{1, "Enter"}, {2, "Enter"}}, false},
      {"05-screenshots/picture-03-rings", {{4, "Enter"}, {2, "Enter"}}, true},
      {"04-strategies/04-guide-b/menu-guide-b", {{3, "Enter"}, {3, "Enter"}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.place);
    testing::ScriptBuilder hand;
    hand.wait(testing::kPictureUp);
    hand.tap("Space");
    hand.wait(0.4 + testing::kPictureUp);
    hand.tap("Space");
    hand.wait(0.4 + testing::kDocumentUp);
    hand.tap("Esc");
    for (const auto& [downs, key] : c.route) {
      hand.wait(testing::kMenuUp);
      for (int i = 0; i < downs; ++i) {
        hand.tap("Down");
        hand.wait(0.1);
      }
      hand.tap(key);
    }
    const double up = c.picture ? testing::kPictureUp + 0.4 : testing::kDocumentUp;
    hand.wait(up);
    hand.shot("a.png");
    hand.tap(c.picture ? "Space" : "Esc");
    hand.wait(testing::kMenuUp + 0.4);
    hand.shot("a.png");
    const Reading byHand = read(hand.text());
    const Reading opened = read(std::string("open ") + c.place + "\nwait " + std::to_string(up) +
                                "\nshot a.png\ntap " + (c.picture ? "Space" : "Esc") + "\nwait " +
                                std::to_string(testing::kMenuUp + 0.4) + "\nshot b.png\n");
    ASSERT_EQ(byHand.shots.size(), 2u);
    ASSERT_EQ(opened.shots.size(), 2u);
    EXPECT_TRUE(byHand.shots[0] == opened.shots[0]) << "the place itself";
    EXPECT_TRUE(byHand.shots[1] == opened.shots[1]) << "the screen Esc or a key goes back to";
  }
}

}  // namespace
}  // namespace jub
