/*
 * Runs whole readings of the demo issue, from opening a file to the end of the program, with a
 * scripted host in place of a window. A Reading reports a file it refuses through problem(), so
 * the tests check that before they call run(). After that, run() returns an exit code or lets an
 * exception through, and the tests look at what the host saw: its shots, or the call that tells it
 * the program ended.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "host/reading.h"
#include "host/script/script.h"
#include "host/script/script_host.h"
#include "platform/errors.h"
#include "platform/host_view.h"
#include "support/pc_helpers.h"

namespace jub {
namespace {

using testing::TempDir;

std::string demoBytes() {
  const auto& issue = testing::demoIssue();
  return std::string(issue.begin(), issue.end());
}

// The main menu's frame, 12 s into a reading that leaves the two pictures and the introduction.
constexpr char kToTheMainMenu[] = "wait 3\ntap Enter\nwait 3\ntap Enter\nwait 3\ntap Esc\nwait 3\nshot menu\n";

// The script never ends the program and the host allows no time beyond it, so ScriptStuck is the
// expected end here. With no folder given the shot stays in memory. If there is none, an empty
// frame is returned so that the caller does not index an empty list.
Frame mainMenuOf(const Reading& reading) {
  ScriptHost host(parseScript(kToTheMainMenu), {}, 0);
  EXPECT_THROW(reading.run(host), ScriptStuck) << "the reading runs on past the script";
  EXPECT_EQ(host.shots().size(), 1u);
  return host.shots().empty() ? Frame{} : host.shots()[0].frame;
}

TEST(ReadingTest, ReadsTheFileItOpenedWhateverItsNameNamesLater) {
  TempDir dir;
  dir.write("iss.exe", demoBytes());
  Reading untouched(dir.path() / "iss.exe");
  ASSERT_FALSE(untouched.problem()) << *untouched.problem();
  const Frame expected = mainMenuOf(untouched);

  Reading reading(dir.path() / "iss.exe");
  ASSERT_FALSE(reading.problem());
  // Another file of an issue's size takes the name: the reading still reads the one it opened.
  std::string other = demoBytes();
  std::fill(other.begin() + 0x4000, other.end(), '\x55');
  dir.write("other", other);
  // The rename gives the name to another file, while the one already open lives on without a name.
  // A reading that opened by name again would meet the 0x55 filler.
  std::filesystem::rename(dir.path() / "other", dir.path() / "iss.exe");
  EXPECT_TRUE(mainMenuOf(reading).pixels == expected.pixels);
  ASSERT_FALSE(reading.readPlaces());
  EXPECT_FALSE(reading.places().empty()) << "the table comes from the same opening";
}

TEST(ReadingTest, AFileCutShortWhileReadIsNamedAsGiven) {
  TempDir dir;
  dir.write("iss.exe", demoBytes());
  const auto file = dir.path() / "iss.exe";
  Reading reading(file);
  ASSERT_FALSE(reading.problem());
  // Unlike a rename, truncate changes the very file that is open. It comes after the problem()
  // check, so the opening succeeds and the failure arises during the reading.
  ASSERT_EQ(::truncate(file.c_str(), 100'000), 0);
  ScriptHost host(parseScript(kToTheMainMenu), {}, 0);
  try {
    reading.run(host);
    FAIL() << "the reading went on with a file cut short";
  } catch (const ReadingFailed& e) {
    const std::string sentence = e.what();
    EXPECT_NE(sentence.find("the issue file " + file.string() + " ended or failed at byte"), std::string::npos) << sentence;
    EXPECT_EQ(sentence.find("JUB.EXE"), std::string::npos) << sentence;
  }
}

// A host that draws from the PC's own frame is told when the program has ended, with the PC
// (and its frame) still there: once, however the reading ended.
class EndWatch : public ScriptHost {
 public:
  using ScriptHost::ScriptHost;
  void atRetrace(HostView& view) override {
    // The count is raised before the comparison and so starts at 1; a stopAt_ of 0 therefore lets
    // the reading run until something else ends it.
    if (++retraces_ == stopAt_) throw ProgramExit{-1};
    ScriptHost::atRetrace(view);
  }
  void detach(HostView& view) override {
    ++detached;
    // Asking the view for the time needs a PC that still exists, so a call made too late would not
    // go unnoticed in the test's result.
    endedAtNs = view.now();
  }
  int stopAt_ = 0;
  int detached = 0;
  std::uint64_t endedAtNs = 0;

 private:
  int retraces_ = 0;
};

TEST(ReadingTest, TheHostIsToldOnceThatTheProgramEnded) {
  TempDir dir;
  dir.write("iss.exe", demoBytes());
  Reading reading(dir.path() / "iss.exe");
  ASSERT_FALSE(reading.problem());
  EndWatch stopped(parseScript("wait 5\n"), {}, 0);
  stopped.stopAt_ = 100;
  // The exit thrown at retrace 100 comes well within the script's 5 seconds, and its code is what
  // run() returns.
  EXPECT_EQ(reading.run(stopped).exitCode, -1);
  EXPECT_EQ(stopped.detached, 1);
  EXPECT_GT(stopped.endedAtNs, 0u);
  EndWatch stuck(parseScript(kToTheMainMenu), {}, 0);
  EXPECT_THROW(reading.run(stuck), ScriptStuck);
  EXPECT_EQ(stuck.detached, 1) << "told as the failure passes through";
}

TEST(ReadingTest, RefusesWhatIsNoIssueInOneSentence) {
  TempDir dir;
  // The MZ signature is there, so it is the length that gets this file refused.
  dir.write("short.exe", "MZ");
  std::filesystem::create_directory(dir.path() / "folder");
  struct Case {
    const char* name;
    const char* says;
  };
  for (const Case& c : {Case{"missing.exe", "there is no file"}, Case{"short.exe", "too short to be an issue"},
                        Case{"folder", "is a folder, not an issue file"}}) {
    Reading reading(dir.path() / c.name);
    ASSERT_TRUE(reading.problem()) << c.name;
    EXPECT_NE(reading.problem()->find(c.says), std::string::npos) << *reading.problem();
  }
}

}  // namespace
}  // namespace jub
