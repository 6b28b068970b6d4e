#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "host/sdl/notice.h"
#include "host/sdl/sdl_host.h"
#include "platform/font8x16.h"
#include "platform/errors.h"
#include "platform/pc.h"
#include "platform/ports.h"
#include "support/pc_helpers.h"

namespace jub {
namespace {

TEST(SdlKeysTest, HostKeysBecomeSetOneCodes) {
  struct Case {
    SDL_Scancode scancode;
    KeyCode key;
  };
  for (Case c : {Case{SDL_SCANCODE_ESCAPE, {0x01}}, Case{SDL_SCANCODE_RETURN, {0x1C}}, Case{SDL_SCANCODE_UP, {0x48}},
                 Case{SDL_SCANCODE_DOWN, {0x50}}, Case{SDL_SCANCODE_LEFT, {0x4B}}, Case{SDL_SCANCODE_RIGHT, {0x4D}},
                 Case{SDL_SCANCODE_KP_8, {0x48}}, Case{SDL_SCANCODE_KP_2, {0x50}}, Case{SDL_SCANCODE_KP_ENTER, {0x1C, true}},
                 Case{SDL_SCANCODE_A, {0x1E}}, Case{SDL_SCANCODE_Z, {0x2C}}, Case{SDL_SCANCODE_1, {0x02}},
                 Case{SDL_SCANCODE_0, {0x0B}}, Case{SDL_SCANCODE_F1, {0x3B}}, Case{SDL_SCANCODE_F10, {0x44}},
                 Case{SDL_SCANCODE_SPACE, {0x39}}, Case{SDL_SCANCODE_LSHIFT, {0x2A}}, Case{SDL_SCANCODE_RSHIFT, {0x36}}}) {
    const auto key = keyForScancode(c.scancode);
    ASSERT_TRUE(key) << SDL_GetScancodeName(c.scancode);
    EXPECT_EQ(*key, c.key) << SDL_GetScancodeName(c.scancode);
  }
  EXPECT_FALSE(keyForScancode(SDL_SCANCODE_AUDIOPLAY));
}

// The window host on SDL's dummy video driver: no display is needed.
class SdlHostTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "dummy", 1); }
  static void push(Uint32 type, SDL_Scancode scancode, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = scancode;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
  }
};

TEST_F(SdlHostTest, QuickTapStillMeetsTheProgramAsAPress) {
  SdlHost host;
  Pc pc({}, host);
  testing::spin(pc, 20'000'000);
  push(SDL_KEYDOWN, SDL_SCANCODE_DOWN);
  push(SDL_KEYUP, SDL_SCANCODE_DOWN);  // in the same frame
  testing::spin(pc, 20'000'000);
  EXPECT_EQ(pc.in(kKeyboardData), 0x50) << "the release comes 40 ms after the press";
  EXPECT_EQ(pc.keyboard().bufferedKeys(), 1);
  testing::spin(pc, 40'000'000);
  EXPECT_EQ(pc.in(kKeyboardData), 0xD0);
}

TEST_F(SdlHostTest, HostKeysAndRepeatsNeverReachThePc) {
  SdlHost host;
  Pc pc({}, host);
  push(SDL_KEYDOWN, SDL_SCANCODE_F11);
  push(SDL_KEYUP, SDL_SCANCODE_F11);
  push(SDL_KEYDOWN, SDL_SCANCODE_F11);  // back from fullscreen
  push(SDL_KEYUP, SDL_SCANCODE_F11);
  SDL_Event repeat{};
  repeat.type = SDL_KEYDOWN;
  repeat.key.keysym.scancode = SDL_SCANCODE_A;
  repeat.key.repeat = 1;
  SDL_PushEvent(&repeat);
  testing::spin(pc, 100'000'000);
  EXPECT_EQ(pc.keyboard().bufferedKeys(), 0);
  EXPECT_EQ(pc.in(kKeyboardData), 0x00) << "no byte ever arrived";
}

TEST_F(SdlHostTest, AKeyReleasedWhileAltIsHeldStillComesUp) {
  // Enter down, Alt down, Enter up: the release must reach the PC though Alt+Enter is a host
  // key, and the next Enter must count.
  SdlHost host;
  Pc pc({}, host);
  testing::spin(pc, 20'000'000);
  push(SDL_KEYDOWN, SDL_SCANCODE_RETURN);
  testing::spin(pc, 60'000'000);
  push(SDL_KEYDOWN, SDL_SCANCODE_LALT, KMOD_LALT);
  testing::spin(pc, 60'000'000);
  push(SDL_KEYUP, SDL_SCANCODE_RETURN, KMOD_LALT);
  testing::spin(pc, 60'000'000);
  EXPECT_EQ(pc.in(kKeyboardData), 0x9C) << "Enter's release is the last byte";
  push(SDL_KEYUP, SDL_SCANCODE_LALT);
  testing::spin(pc, 60'000'000);
  push(SDL_KEYDOWN, SDL_SCANCODE_RETURN);
  push(SDL_KEYUP, SDL_SCANCODE_RETURN);
  testing::spin(pc, 100'000'000);
  EXPECT_EQ(pc.keyboard().bufferedKeys(), 2) << "both Enters are in the BIOS buffer";
}

// Writes that change nothing on screen (the same cell written again and again, as a held key
// at a document's end does to the status bar) are not drawn again; a real change is, once.
TEST_F(SdlHostTest, AFrameEqualToTheOneOnScreenIsNotPresentedAgain) {
  SdlHost host;
  Pc pc({}, host);
  pc.setVideoMode(3);
  pc.setCursorShape(0x20, 0);
  testing::spin(pc, 100'000'000);
  // Written after the retrace began, a cell shows whole in the next frame (no torn frame).
  const auto pokeAfterRetrace = [&](std::uint8_t ch) {
    while (pc.rasterLine() < 420) pc.in(kInputStatus);
    pc.poke(0xB800, 0, ch);
    testing::spin(pc, 15'000'000);
  };
  const std::uint64_t settled = host.presents();
  for (int i = 0; i < 30; ++i) pokeAfterRetrace('X');
  EXPECT_EQ(host.presents(), settled + 1) << "X appeared once; writing it again changed nothing";
  pokeAfterRetrace('Y');
  EXPECT_EQ(host.presents(), settled + 2);
}

TEST_F(SdlHostTest, ClosingTheWindowEndsTheProgramWithExitCode0) {
  SdlHost host;
  Pc pc({}, host);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  try {
    testing::spin(pc, 100'000'000);
    FAIL() << "the program went on";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, 0);
  }
}

// A file dropped on the window: an issue ends this reading for a reading of it; anything else
// is said over the picture while the reading goes on.
TEST_F(SdlHostTest, ADroppedIssueIsReadAndAnythingElseIsSaidOverThePicture) {
  const auto drop = [](const std::string& path) {
    SDL_Event e{};
    e.type = SDL_DROPFILE;
    e.drop.file = SDL_strdup(path.c_str());
    SDL_PushEvent(&e);
  };
  SdlHost host;
  host.onDrop([](const std::string& path) -> std::optional<std::string> {
    if (path == "good.exe") return std::nullopt;
    return "the issue file " + path + " is 3 bytes long, too short to be an issue";
  });
  Pc pc({}, host);
  pc.setVideoMode(3);
  testing::spin(pc, 50'000'000);
  drop("short.exe");
  testing::spin(pc, 50'000'000);
  EXPECT_EQ(host.notice(), "The issue file short.exe is 3 bytes long, too short to be an issue.");
  drop("good.exe");
  try {
    testing::spin(pc, 50'000'000);
    FAIL() << "the reading went on";
  } catch (const DroppedIssue& dropped) {
    EXPECT_EQ(dropped.path, "good.exe");
  }
}

TEST(NoticeTest, TheSentenceStandsInTheAdaptersGlyphsOnABandAtTheFoot) {
  Frame frame{720, 400, std::vector<std::uint32_t>(720 * 400, 0xFF0000AA)};
  const Frame shown = withNotice(frame, std::string(100, 'W') + " and more words to wrap");
  // Two lines (88 characters fit in 720 dots with the margins), the band above them.
  EXPECT_EQ(shown.at(0, 400 - 2 * 16 - 16 - 1), 0xFF0000AAu) << "the picture above the band";
  EXPECT_EQ(shown.at(0, 400 - 2 * 16 - 16), kNoticePaper) << "the band of two lines";
  // The first glyph, W, dot for dot as the font draws it.
  for (int scan = 0; scan < 16; ++scan) {
    for (int dot = 0; dot < 8; ++dot) {
      const bool ink = (kFont8x16['W' * 16 + scan] >> (7 - dot)) & 1;
      EXPECT_EQ(shown.at(8 + dot, 400 - 2 * 16 - 8 + scan), ink ? kNoticeInk : kNoticePaper) << scan << "," << dot;
    }
  }
  EXPECT_EQ(frame.at(8, 399), 0xFF0000AAu) << "the emulated display's frame is left as it was";
}

}  // namespace
}  // namespace jub
