#include <gtest/gtest.h>

#include <set>
#include <string>

#include "host/host_keys.h"
#include "host/presentation.h"
#include "host/script_host.h"
#include "platform/pc.h"
#include "platform/ports.h"
#include "support/pc_helpers.h"

namespace jub {
namespace {

TEST(HostKeysTest, BrowserCodesAndUsbUsagesGiveTheSameSetOneKeys) {
  struct Case {
    const char* domCode;
    int usbUsage;
    KeyCode key;
  };
  for (Case c : {Case{"Escape", 0x29, {0x01}}, Case{"Enter", 0x28, {0x1C}}, Case{"ArrowUp", 0x52, {0x48}},
                 Case{"ArrowDown", 0x51, {0x50}}, Case{"ArrowLeft", 0x50, {0x4B}}, Case{"ArrowRight", 0x4F, {0x4D}},
                 Case{"Numpad8", 0x60, {0x48}}, Case{"NumpadEnter", 0x58, {0x1C, true}}, Case{"KeyA", 0x04, {0x1E}},
                 Case{"KeyQ", 0x14, {0x10}}, Case{"KeyZ", 0x1D, {0x2C}}, Case{"Digit1", 0x1E, {0x02}},
                 Case{"Digit0", 0x27, {0x0B}}, Case{"Space", 0x2C, {0x39}}, Case{"F10", 0x43, {0x44}},
                 Case{"AltRight", 0xE6, {0x38, true}}}) {
    EXPECT_EQ(keyForDomCode(c.domCode), c.key) << c.domCode;
    EXPECT_EQ(keyForUsbUsage(c.usbUsage), c.key) << c.domCode;
  }
  EXPECT_FALSE(keyForDomCode("MediaPlayPause"));
  EXPECT_FALSE(keyForDomCode("keya")) << "browser codes are matched exactly";
  EXPECT_FALSE(keyForUsbUsage(0xE8));
}

TEST(HostKeysTest, EveryEntryIsNamedOnceEachWay) {
  std::set<std::string> codes;
  std::set<int> usages;
  for (const HostKey& k : hostKeyTable()) {
    EXPECT_TRUE(codes.insert(std::string(k.domCode)).second) << k.domCode;
    EXPECT_TRUE(usages.insert(k.usbUsage).second) << k.domCode;
  }
}

TEST(HeldKeysTest, APressLastsAtLeast40MsAndOnlyPressedKeysComeUp) {
  HeldKeys held;
  const KeyCode down{0x50};
  EXPECT_FALSE(held.release(down, 1'000)) << "never pressed: its press went to the host";
  held.press(down, 1'000'000);
  EXPECT_TRUE(held.isDown(down));
  EXPECT_EQ(held.release(down, 2'000'000), 41'000'000u) << "a quick tap is held 40 ms";
  EXPECT_FALSE(held.isDown(down));
  EXPECT_FALSE(held.release(down, 50'000'000)) << "one release a press";
  held.press(down, 100'000'000);
  EXPECT_EQ(held.release(down, 300'000'000), 300'000'000u);
  held.press(KeyCode{0x1C, true}, 0);
  EXPECT_FALSE(held.isDown(KeyCode{0x1C})) << "the keypad's Enter is another key";
}

TEST(HeldKeysTest, DeliveredKeysReachThePcOnceAPressAndAlwaysComeUp) {
  ScriptHost host;
  Pc pc({}, host);
  HeldKeys held;
  const KeyCode down{0x50};
  held.deliver(pc, down, true, 1'000'000);
  held.deliver(pc, down, true, 30'000'000);  // the host's own repeat: not a new press
  held.deliver(pc, down, false, 31'000'000);
  held.deliver(pc, KeyCode{0x48}, false, 31'000'000);  // never pressed here: nothing
  testing::spin(pc, 50'000'000);
  EXPECT_EQ(pc.in(kKeyboardData), 0xD0) << "Down came up 40 ms after its first press";
  testing::spin(pc, 100'000'000);
  EXPECT_EQ(pc.keyboard().bufferedKeys(), 1);
  EXPECT_EQ(pc.in(kKeyboardData), 0xD0) << "no Up release without its press";
}

TEST(PresentationTest, TheBoxIs4By3AndThePreScaleTheLargestWholeFactorWithinIt) {
  struct Case {
    int outW, outH, frameW, frameH;
    bool whole;
    Presentation expected;
  };
  for (Case c : {Case{960, 720, 720, 400, false, {0, 0, 960, 720, 1, 1}},
                 Case{1440, 1080, 720, 400, false, {0, 0, 1440, 1080, 2, 2}},   // 2 x 2.7: twice across, smooth up
                 Case{1440, 1080, 640, 480, false, {0, 0, 1440, 1080, 2, 2}},
                 Case{1920, 1080, 720, 400, false, {240, 0, 1440, 1080, 2, 2}},  // bars left and right
                 Case{1280, 1024, 640, 480, false, {0, 32, 1280, 960, 2, 2}},    // bars above and below
                 Case{2880, 2160, 640, 480, false, {0, 0, 2880, 2160, 4, 4}},
                 Case{320, 240, 720, 400, false, {0, 0, 320, 240, 1, 1}},
                 Case{100000, 75000, 720, 400, false, {0, 0, 100000, 75000, 8, 8}},
                 Case{0, 720, 720, 400, false, {0, 0, 0, 0, 1, 1}},
                 Case{1920, 1080, 720, 400, true, {240, 140, 1440, 800, 2, 2}},  // exact pixels, bars all round
                 Case{1920, 1080, 640, 480, true, {320, 60, 1280, 960, 2, 2}},
                 Case{600, 300, 720, 400, true, {-60, -50, 720, 400, 1, 1}}}) {
    const Presentation p = presentationFor(c.outW, c.outH, c.frameW, c.frameH, c.whole);
    const auto tuple = [](const Presentation& q) { return std::tuple(q.x, q.y, q.width, q.height, q.preScaleX, q.preScaleY); };
    EXPECT_EQ(tuple(p), tuple(c.expected)) << c.outW << " x " << c.outH << " for " << c.frameW << " x " << c.frameH
                                           << (c.whole ? ", whole numbers" : "");
  }
}

TEST(PresentationTest, TheFirstWindowIsAWholeMultipleOfTheTextWidthThatFitsTheDesktop) {
  struct Case {
    int desktopW, desktopH, width, height;
  };
  // Usable areas: a 1920 x 1200 desktop with a panel, a 1920 x 1080 one with a panel.
  for (Case c : {Case{1920, 1200, 1440, 1080}, Case{1920, 1170, 1440, 1080}, Case{1920, 1050, 720, 540},
                 Case{1280, 1024, 720, 540}, Case{3840, 2160, 2160, 1620}, Case{3840, 2130, 2160, 1620},
                 Case{800, 600, 720, 540}, Case{640, 480, 720, 540}}) {
    int w = 0, h = 0;
    firstWindowSize(c.desktopW, c.desktopH, w, h);
    EXPECT_EQ(std::pair(w, h), std::pair(c.width, c.height)) << c.desktopW << " x " << c.desktopH;
  }
}

}  // namespace
}  // namespace jub
