/*
 * Checks that script text becomes timed key events and shots, and that a host playing such a
 * script captures the right frames. The parser tests read the timeline directly: waits, taps and
 * holds move a running time on, and later steps are stamped with it in nanoseconds. The host tests
 * hand a ScriptHost to a Pc and then spin, so virtual time, not the wall clock, decides when shots
 * fall due. Errors raised by the host surface from the call that was advancing the run.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "formats/png.h"
#include "host/script/script.h"
#include "host/script/script_host.h"
#include "platform/pc.h"
#include "platform/ports.h"
#include "support/pc_helpers.h"
#include "support/probe_host.h"

namespace jub {
namespace {

using testing::seconds;

TEST(ScriptTest, StepsBecomeATimeline) {
  // With T for the tap's length, Enter goes down at 1.5 s and up at 1.5 s + T. Down is held from
  // there to 3.5 s + T. Pressing A and taking the shot use no time, so both fall at 3.5 s + T, and
  // the last wait puts the end at 3.75 s + T.
  const Script s = parseScript(
      "# a comment\n"
      "\n"
      "wait 1.5\n"
      "tap Enter\n"
      "hold down 2\n"
      "press A\n"
      "shot one.png\n"
      "wait 0.25\n"
      "release a\n");
  ASSERT_EQ(s.keys.size(), 6u);
  const std::uint64_t t0 = seconds(1.5);
  EXPECT_EQ(s.keys[0].atNs, t0);
  EXPECT_TRUE(s.keys[0].pressed);
  EXPECT_EQ(s.keys[0].key, (KeyCode{0x1C}));
  EXPECT_EQ(s.keys[1].atNs, t0 + kTapKeyDownNs);
  EXPECT_FALSE(s.keys[1].pressed);
  EXPECT_EQ(s.keys[2].key, (KeyCode{0x50})) << "names are matched without regard to case";
  EXPECT_EQ(s.keys[3].atNs, t0 + kTapKeyDownNs + seconds(2));
  EXPECT_EQ(s.keys[4].key, (KeyCode{0x1E}));
  ASSERT_EQ(s.shots.size(), 1u);
  EXPECT_EQ(s.shots[0].atNs, t0 + kTapKeyDownNs + seconds(2));
  EXPECT_EQ(s.shots[0].file, "one.png");
  EXPECT_EQ(s.endNs, t0 + kTapKeyDownNs + seconds(2.25));
}

TEST(ScriptTest, AByteOrderMarkAndCommentsAfterStepsAreSkipped) {
  // The mark's three bytes touch the first word, so unless they are dropped "wait" would not be
  // recognised.
  const Script s = parseScript("\xEF\xBB\xBFwait 1 # the title\ntap Enter #then on\nshot a#b.png\n");
  ASSERT_EQ(s.keys.size(), 2u);
  EXPECT_EQ(s.keys[0].atNs, seconds(1));
  ASSERT_EQ(s.shots.size(), 1u);
  EXPECT_EQ(s.shots[0].file, "a#b.png") << "a # inside a word is part of it";
}

TEST(ScriptTest, FaultsNameTheirLine) {
  struct Case { const char* text; const char* message; };
  for (Case c : {Case{"wait 1\nwait soon\n", "line 2: 'soon' is not a number of seconds"},
                 Case{"tap Banana\n", "line 1: unknown key 'Banana'"},
                 Case{"wait -1\n", "line 1: '-1' is not a number of seconds"},
                 Case{"wait 99999999\n", "line 1: 99999999 seconds is more than the 7 days a script may last"},
                 Case{"hold Down 1e7\n", "line 1: 1e7 seconds is more than the 7 days a script may last"},
                 Case{"jump 3\n", "line 1: unknown step 'jump'"},
                 Case{"hold Down\n", "line 1: usage: hold KEY SECONDS"},
                 Case{"\n\nshot\n", "line 3: usage: shot FILE.png"},
                 Case{"wait 600000\nwait 4799\nwait 2\n", "line 3: the script's steps add up to more than 7 days"},
                 Case{"wait 604800\nhold Down 1\n", "line 2: the script's steps add up to more than 7 days"}}) {
    try {
      parseScript(c.text);
      // Not fatal, so the remaining cases still run.
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const ScriptError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

// A shot at time t is the frame on screen at t: the last one finished before it.
TEST(ScriptHostTest, ShotIsTheFrameOnScreenAtItsTime) {
  ScriptHost host(parseScript("wait 0.5\nshot a\nwait 0.5\nshot b\n"));
  Pc pc({}, host);
  pc.setVideoMode(3);
  // Stops between the shots at 0.5 s and 1 s, so the cell written next can show in the second
  // alone.
  testing::spin(pc, seconds(0.75));
  pc.poke(0xB800, 0, 'X');
  // The attribute's high nibble, 4, is the red background and the low one, F, the white letter.
  pc.poke(0xB800, 1, 0x4F);
  testing::spin(pc, seconds(0.5));
  ASSERT_EQ(host.shots().size(), 2u);
  EXPECT_LE(host.shots()[0].atNs, seconds(0.5));
  EXPECT_EQ(host.shots()[0].frame.at(1, 1), rgbFromDac(0, 0, 0));
  EXPECT_EQ(host.shots()[1].frame.at(1, 1), rgbFromDac(0x2A, 0, 0)) << "red background of the changed cell";
}

// Shots between two retraces: each is the frame that the last retrace before it finished, not
// the next one. The background turns red from line 200 of one frame.
TEST(ScriptHostTest, AShotBetweenRetracesIsTheFrameFinishedLast) {
  testing::ProbeHost times;
  Pc probe({}, times);
  times.watch(probe);
  probe.setVideoMode(3);
  // This first run just records when retraces happen. The second sets the same mode from the same
  // start, so its retraces are expected at the same times.
  testing::spin(probe, seconds(0.2));
  // Frame k ends at retrace k; a shot 2 ms after the retrace that ends the frame of the change.
  const std::uint64_t shotAt = times.retraces().back().atNs + 2'000'000;
  // Printing seconds with six decimals rounds to a microsecond, far less than the 2 ms margin.
  ScriptHost host(parseScript("wait " + std::to_string(static_cast<double>(shotAt) / 1e9) + "\nshot a\n"));
  Pc pc({}, host);
  pc.setVideoMode(3);
  while (pc.retraceCount() < times.retraces().size() - 1) pc.in(kInputStatus);
  while (pc.rasterLine() != 200) pc.in(kInputStatus);
  // Entry 0 is the background's colour. The three data writes that follow are its red, green and
  // blue, each from 0 to 63.
  pc.out(kDacWriteIndex, 0);
  pc.out(kDacData, 63);
  pc.out(kDacData, 0);
  pc.out(kDacData, 0);
  testing::spin(pc, seconds(0.1));
  ASSERT_EQ(host.shots().size(), 1u);
  const Frame& f = host.shots()[0].frame;
  EXPECT_EQ(f.at(700, 10), rgbFromDac(0, 0, 0)) << "above line 200, the frame of the change is still black";
  EXPECT_EQ(f.at(700, 300), rgbFromDac(63, 0, 0)) << "and red below it: not the frame before";
}

TEST(ScriptHostTest, AShotWrittenToAFileIsNotKeptAndAFailedWriteIsAnError) {
  testing::TempDir dir;
  ScriptHost host(parseScript("wait 0.1\nshot a.png\n"), dir.path());
  Pc pc({}, host);
  testing::spin(pc, seconds(0.2));
  // The shot's entry stays in the list even though its pixels are let go once written.
  ASSERT_EQ(host.shots().size(), 1u);
  EXPECT_TRUE(host.shots()[0].frame.pixels.empty());
  EXPECT_GT(std::filesystem::file_size(dir.path() / "a.png"), 100u);
  // A folder that can hold no new file (it went away): an error, and nothing at the shot's name.
  ScriptHost gone(parseScript("wait 0.1\nshot b.png\n"), dir.path() / "gone");
  Pc pc2({}, gone);
  EXPECT_THROW(testing::spin(pc2, seconds(0.2)), PngError);
  // Counting entries also shows that the failed write did not create the folder "gone".
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "only a.png";
}

TEST(ScriptHostTest, AProgramThatOutlivesItsScriptIsStopped) {
  // The script ends at 1 s and the host allows 2 s more. No key is ever sent, so the wait for one
  // lasts until the host throws, at 3 s or later.
  ScriptHost host(parseScript("wait 1\n"), {}, seconds(2));
  Pc pc({}, host);
  EXPECT_THROW(pc.biosReadKey(), ScriptStuck);
  EXPECT_GE(pc.now(), seconds(3));
}

}  // namespace
}  // namespace jub
