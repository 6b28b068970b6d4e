#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "host/reading.h"
#include "host/sdl/kept_places.h"
#include "host/sdl/sdl_host.h"
#include "support/pc_helpers.h"

namespace jub {
namespace {

using testing::TempDir;

TEST(KeptPlacesTest, EachIssueKeepsItsOwnPlace) {
  TempDir dir;
  const auto file = dir.path() / "state" / "jub" / "places";
  const std::string a = issueKey(0x1111, 3'652'985), b = issueKey(0x2222, 3'652'985);
  EXPECT_NE(a, b) << "another content is another issue";
  EXPECT_NE(a, issueKey(0x1111, 3'652'986)) << "another size too";
  std::string problem;
  EXPECT_FALSE(keptPlace(file, a, problem)) << "nothing kept yet";
  EXPECT_EQ(problem, "");
  ASSERT_TRUE(keepPlace(file, a, "02-reviews/03-sixteen-inks@40", problem)) << problem;
  ASSERT_TRUE(keepPlace(file, b, "menu-main", problem)) << problem;
  ASSERT_TRUE(keepPlace(file, a, "99-closing", problem)) << problem;
  EXPECT_EQ(keptPlace(file, a, problem), "99-closing");
  EXPECT_EQ(keptPlace(file, b, problem), "menu-main");
  EXPECT_EQ(problem, "");
  // No partial left beside it: the lock alone.
  std::vector<std::string> beside;
  for (const auto& e : std::filesystem::directory_iterator(file.parent_path())) beside.push_back(e.path().filename().string());
  std::sort(beside.begin(), beside.end());
  EXPECT_EQ(beside, (std::vector<std::string>{"places", "places.lock"}));
}

// The demo and the varied issue have the same size and the same header: two issues all the same.
TEST(KeptPlacesTest, TwoIssuesAlikeInSizeAndHeaderHaveTwoKeys) {
  Reading demo(std::filesystem::path(JUB_DEMO_DIR) / "JUB.EXE"), varied(std::filesystem::path(JUB_VARIED_DIR) / "JUB.EXE");
  ASSERT_EQ(demo.size(), varied.size());
  ASSERT_EQ(demo.header(), varied.header());
  EXPECT_NE(issueKey(demo.contentHash(), demo.size()), issueKey(varied.contentHash(), varied.size()));
  Reading again(std::filesystem::path(JUB_DEMO_DIR) / "JUB.EXE");
  EXPECT_EQ(issueKey(demo.contentHash(), demo.size()), issueKey(again.contentHash(), again.size())) << "the same issue, the same key";
}

// One bad line (cut short, a control character, no tab) is passed over and said; every good
// line is kept, and the next place kept keeps them all. CR LF and blank lines are good.
TEST(KeptPlacesTest, ABadLineIsPassedOverAndEveryGoodLineKept) {
  TempDir dir;
  const auto file = dir.path() / "places";
  struct Case {
    const char* what;
    std::string text;
    int passedOver;
  };
  const Case cases[] = {
      {"a blank line at the end", "1:a\tmenu-main\n2:b\t99-closing\n\n", 0},
      {"CR LF line ends", "1:a\tmenu-main\r\n2:b\t99-closing\r\n", 0},
      {"a line cut short", "1:a\tmenu-main\n2:b\t99-closing\n3:c", 1},
      {"no tab", "1:a\tmenu-main\nno tab here\n2:b\t99-closing\n", 1},
      {"no key", "\tmenu-main\n1:a\tmenu-main\n2:b\t99-closing\n", 1},
      {"two tabs and a control character", "k\tp\tq\n1:a\tmenu-main\nk\tp\x01\n2:b\t99-closing\n", 2},
  };
  for (const Case& c : cases) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.text;
    std::string said;
    EXPECT_EQ(keptPlace(file, "1:a", said), "menu-main") << c.what;
    EXPECT_EQ(keptPlace(file, "2:b", said), "99-closing") << c.what;
    if (c.passedOver == 0) {
      EXPECT_EQ(said, "") << c.what;
    } else {
      EXPECT_EQ(said, std::to_string(c.passedOver) + (c.passedOver == 1 ? " line" : " lines") + " of the places kept in " +
                          file.string() + (c.passedOver == 1 ? " is" : " are") + " damaged and passed over; the others are kept")
          << c.what;
    }
    ASSERT_TRUE(keepPlace(file, "4:d", "00-introduction", said)) << said;
    said.clear();
    EXPECT_EQ(keptPlace(file, "1:a", said), "menu-main") << c.what << ": kept through the next keep";
    EXPECT_EQ(keptPlace(file, "2:b", said), "99-closing") << c.what;
    EXPECT_EQ(keptPlace(file, "4:d", said), "00-introduction") << c.what;
    EXPECT_EQ(said, "") << c.what << ": the bad lines are gone";
  }
  // No file of places at all: said, and set aside by the next place kept.
  std::filesystem::remove(file);
  std::filesystem::create_directory(file);
  std::string said;
  EXPECT_FALSE(keptPlace(file, "1:a", said));
  EXPECT_EQ(said, "the places kept in " + file.string() + " are damaged; starting at the beginning");
}

// Windows closed at once, each keeping its own issue's place: none is lost.
TEST(KeptPlacesTest, PlacesKeptAtOnceAreAllKept) {
  TempDir dir;
  const auto file = dir.path() / "places";
  constexpr int kWindows = 16, kTimes = 10;
  std::vector<std::thread> windows;
  for (int w = 0; w < kWindows; ++w) {
    windows.emplace_back([&, w] {
      for (int t = 0; t < kTimes; ++t) {
        std::string problem;
        EXPECT_TRUE(keepPlace(file, "issue-" + std::to_string(w), "menu-main@" + std::to_string(t + 1), problem)) << problem;
      }
    });
  }
  for (std::thread& t : windows) t.join();
  for (int w = 0; w < kWindows; ++w) {
    std::string said;
    EXPECT_EQ(keptPlace(file, "issue-" + std::to_string(w), said), "menu-main@" + std::to_string(kTimes)) << "window " << w;
  }
}

// A partial left by a keep that was killed goes at the next keep: its process is gone, or the
// live process of that PID (this one, as in a container where every run is PID 1) started
// after the partial was last written. One this process is writing stays.
TEST(KeptPlacesTest, APartialOfAKilledKeepGoesAtTheNextKeep) {
  TempDir dir;
  const auto file = dir.path() / "places";
  const auto gone = dir.path() / ".places.partial-999999999-AAAAAA";
  const auto reused = dir.path() / (".places.partial-" + std::to_string(::getpid()) + "-BBBBBB");
  const auto live = dir.path() / (".places.partial-" + std::to_string(::getpid()) + "-CCCCCC");
  for (const auto& p : {gone, reused, live}) std::ofstream(p) << "1:a\tmenu-main\n";
  const auto before = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 365 * 20);
  std::filesystem::last_write_time(reused, before);  // written before this process started
  std::string problem;
  ASSERT_TRUE(keepPlace(file, "2:b", "99-closing", problem)) << problem;
  EXPECT_FALSE(std::filesystem::exists(gone));
  EXPECT_FALSE(std::filesystem::exists(reused));
  EXPECT_TRUE(std::filesystem::exists(live)) << "written by this process since it started";
}

TEST(KeptPlacesTest, TheFileIsWhereXdgStateHomeSaysOrUnderHome) {
  const char* state = std::getenv("XDG_STATE_HOME");
  const char* home = std::getenv("HOME");
  // Copied before any setenv, which may invalidate what getenv returned. Afterwards the two
  // pointers serve just to tell whether a variable was set, so that an unset one is unset again
  // and not left empty.
  const std::string savedState = state ? state : "", savedHome = home ? home : "";
  setenv("XDG_STATE_HOME", "/s", 1);
  EXPECT_EQ(keptPlacesFile(), std::filesystem::path("/s/jub/places"));
  setenv("XDG_STATE_HOME", "relative", 1);  // not an absolute path: ignored, as the XDG rules say
  setenv("HOME", "/h", 1);
  EXPECT_EQ(keptPlacesFile(), std::filesystem::path("/h/.local/state/jub/places"));
  state ? setenv("XDG_STATE_HOME", savedState.c_str(), 1) : unsetenv("XDG_STATE_HOME");
  home ? setenv("HOME", savedHome.c_str(), 1) : unsetenv("HOME");
}

// Closing the window keeps the place on screen: here, where a walk arrived.
TEST(KeptPlacesTest, LeavingTheWindowNamesThePlaceOnScreen) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  Reading reading(std::filesystem::path(JUB_DEMO_DIR) / "JUB.EXE");
  ASSERT_FALSE(reading.readPlaces());
  for (const char* place : {"02-reviews/menu-reviews", "02-reviews/03-sixteen-inks@40"}) {
    SdlHost host;
    host.usePlaces(reading.places());
    ASSERT_FALSE(reading.walkTo(host, place));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);  // taken at the first retrace after the walk
    EXPECT_EQ(reading.run(host).exitCode, 0);
    ASSERT_TRUE(host.leftAt());
    EXPECT_EQ(host.leftAt()->text(), place);
  }
  // Dropping an issue on the window leaves the place on screen as closing does, to be kept.
  SdlHost host;
  host.usePlaces(reading.places());
  host.onDrop([](const std::string&) { return std::optional<std::string>(); });
  ASSERT_FALSE(reading.walkTo(host, "02-reviews/03-sixteen-inks@40"));
  SDL_Event drop{};
  drop.type = SDL_DROPFILE;
  drop.drop.file = SDL_strdup("other.exe");
  SDL_PushEvent(&drop);
  EXPECT_THROW(reading.run(host), DroppedIssue);
  ASSERT_TRUE(host.leftAt());
  EXPECT_EQ(host.leftAt()->text(), "02-reviews/03-sixteen-inks@40");
}

}  // namespace
}  // namespace jub
