/*
 * Checks how a host's key events become the PC's set 1 scan codes, and which keys the host keeps
 * for itself. The same physical key is looked up by browser code and by USB usage, and both must
 * agree. HeldKeys sits between those lookups and the PC: it remembers which presses were passed on
 * and decides when each release may arrive. It is tested first alone, with times in nanoseconds
 * given by hand, then through a HostView on a running Pc.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "host/host_keys.h"
#include "host/script/script_host.h"
#include "platform/host_view.h"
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
  // Two host keys may share one code: Numpad8 gives 0x48 just as ArrowUp does. NumpadEnter and
  // AltRight carry the second field, which keeps them apart from the main Enter and the left Alt.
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
  // insert() reports false in its second field for a value already there, so a repeated name or
  // usage fails at the entry that repeats it. Key codes are not checked, since several entries may
  // share one.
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
  // The release is due at the later of the time asked and the press plus 40 ms: 1,000,000 +
  // 40,000,000 = 41,000,000 ns, past the 2,000,000 asked. The second press below was held 200 ms,
  // so its release keeps its own time.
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
  HostView view(pc);
  HeldKeys held;
  const KeyCode down{0x50};
  held.deliver(view, down, true, 1'000'000);
  held.deliver(view, down, true, 30'000'000);  // the host's own repeat: not a new press
  held.deliver(view, down, false, 31'000'000);
  held.deliver(view, KeyCode{0x48}, false, 31'000'000);  // never pressed here: nothing
  // Had the repeat at 30 ms counted as a press, the release would wait until 70 ms and the port
  // would still hold 0x50 here. A release is the press code with bit 7 set: 0x50 becomes 0xD0, and
  // a stray Up would show as 0xC8.
  testing::spin(pc, 50'000'000);
  EXPECT_EQ(pc.in(kKeyboardData), 0xD0) << "Down came up 40 ms after its first press";
  testing::spin(pc, 100'000'000);
  EXPECT_EQ(pc.keyboard().bufferedKeys(), 1);
  EXPECT_EQ(pc.in(kKeyboardData), 0xD0) << "no Up release without its press";
}

// The keys a host keeps for itself are the same whether the browser or SDL names them.
TEST(HostKeysTest, FullscreenAndExactPixelsAreTheSameKeysInTheWindowAndThePage) {
  struct Case {
    const char* domCode;
    int usbUsage;
    bool alt;
    HostAction action;
  };
  const Case cases[] = {
      {"F11", 0x44, false, HostAction::Fullscreen},   {"F11", 0x44, true, HostAction::Fullscreen},
      {"Enter", 0x28, true, HostAction::Fullscreen},  {"NumpadEnter", 0x58, true, HostAction::Fullscreen},
      {"Enter", 0x28, false, HostAction::None},       {"F12", 0x45, false, HostAction::ExactPixels},
      {"F10", 0x43, false, HostAction::None},         {"KeyA", 0x04, true, HostAction::None},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hostActionForDomCode(c.domCode, c.alt), c.action) << c.domCode << (c.alt ? " with Alt" : "");
    EXPECT_EQ(hostActionForUsbUsage(c.usbUsage, c.alt), c.action) << c.domCode << (c.alt ? " with Alt" : "");
  }
}

}  // namespace
}  // namespace jub
