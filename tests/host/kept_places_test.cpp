/*
 * Checks that the place a reader left is kept per issue, in a file found through the environment,
 * and that a window being closed can name that place. An issue is known by a key made from its
 * header and size; keepPlace and keptPlace write and read the place under that key. Trouble is
 * reported through a string the caller passes in, and a missing file is no trouble.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/reading.h"
#include "host/sdl/kept_places.h"
#include "host/sdl/sdl_host.h"
#include "support/pc_helpers.h"

namespace jub {
namespace {

using testing::TempDir;

TEST(KeptPlacesTest, EachIssueKeepsItsOwnPlaceAndADamagedFileIsSaidAndReplaced) {
  TempDir dir;
  // The two folders above the file are not made here, so the first keepPlace has to create them.
  const auto file = dir.path() / "state" / "jub" / "places";
  const std::vector<std::uint8_t> one(512, 1), other(512, 2);
  const std::string a = issueKey(one, 3'652'985), b = issueKey(other, 3'652'985);
  EXPECT_NE(a, b) << "another header is another issue";
  EXPECT_NE(a, issueKey(one, 3'652'986)) << "another size too";
  std::string problem;
  EXPECT_FALSE(keptPlace(file, a, problem)) << "nothing kept yet";
  EXPECT_EQ(problem, "");
  ASSERT_TRUE(keepPlace(file, a, "02-reviews/03-sixteen-inks@40", problem)) << problem;
  ASSERT_TRUE(keepPlace(file, b, "menu-main", problem)) << problem;
  // A second place for the same issue replaces its first and must leave the other issue's entry as
  // it was.
  ASSERT_TRUE(keepPlace(file, a, "99-closing", problem)) << problem;
  EXPECT_EQ(keptPlace(file, a, problem), "99-closing");
  EXPECT_EQ(keptPlace(file, b, problem), "menu-main");
  EXPECT_EQ(problem, "");
  // No partial left beside it.
  std::size_t entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(file.parent_path())) entries += e.path() != file;
  EXPECT_EQ(entries, 0u);

  // In turn: no tab, an empty key, a second tab, and a control character in the place.
  for (const std::string& damage : {std::string("no tab here\n"), std::string("\tmenu-main\n"), std::string("k\tp\tq\n"),
                                   std::string("k\tp\x01\n")}) {
    // The temporary stream closes at the end of this statement, so the damage is on disk before
    // keptPlace reads it.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << damage;
    std::string said;
    EXPECT_FALSE(keptPlace(file, a, said)) << damage;
    EXPECT_EQ(said, "the places kept in " + file.string() + " are damaged; starting at the beginning") << damage;
    ASSERT_TRUE(keepPlace(file, a, "menu-main", said)) << said;
    // Emptied so that the last check shows the good read itself reported nothing, not a sentence
    // left from the damaged one.
    said.clear();
    EXPECT_EQ(keptPlace(file, a, said), "menu-main") << "the damaged file set aside";
    EXPECT_EQ(said, "");
  }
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
  // Set before any SdlHost is made, so that SDL opens no real display.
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
}

}  // namespace
}  // namespace jub
