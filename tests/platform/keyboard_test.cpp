/*
 * Plays scripts of timed key events into the emulated PC and checks what a program sees of them. A
 * byte first shows at the controller's ports, and 5 us later the BIOS takes it and buffers a key
 * press for biosReadKey. Releases reach the ports but not the buffer. The tests advance emulated
 * time themselves, by spinning or polling a port, so results depend on the script's times and not
 * on the speed of the machine running them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/script/script_host.h"
#include "platform/pc.h"
#include "platform/ports.h"
#include "support/pc_helpers.h"

namespace jub {
namespace {

using testing::seconds;
using testing::spin;

Script keys(std::string_view text) { return parseScript(text); }

TEST(KeyboardTest, ControllerPortsAroundTheArrivalOfAByte) {
  ScriptHost host(keys("wait 0.1\npress Down\nwait 0.1\nrelease Down\n"));
  Pc pc({}, host);
  // Stops 10 us before the key is due, so that the checks see the controller still empty.
  spin(pc, seconds(0.1) - 10'000);
  EXPECT_EQ(pc.in(kKeyboardStatus) & 1, 0);
  EXPECT_FALSE(pc.biosKeyWaiting());
  // The byte arrives at 0.1 s; the BIOS takes it 5 us later.
  while (pc.now() < seconds(0.1)) pc.in(0x80);
  EXPECT_EQ(pc.in(kKeyboardStatus) & 1, 1);
  EXPECT_EQ(pc.in(kKeyboardData), 0x50);
  EXPECT_EQ(pc.keyboard().bufferedKeys(), 0) << "not yet taken by the BIOS";
  // 6 us is just over the BIOS's delay: the status bit drops once the byte is taken.
  spin(pc, 6'000);
  EXPECT_EQ(pc.in(kKeyboardStatus) & 1, 0);
  EXPECT_EQ(pc.in(kKeyboardData), 0x50) << "60h keeps the last byte";
  EXPECT_TRUE(pc.biosKeyWaiting());
  // The high byte is the scan code, 50h, and the low byte the character, which is 0 for an arrow
  // key.
  EXPECT_EQ(pc.biosReadKey(), 0x5000);
  spin(pc, seconds(0.1));
  EXPECT_EQ(pc.in(kKeyboardData), 0xD0) << "a release is the code plus 80h";
  EXPECT_FALSE(pc.biosKeyWaiting()) << "releases are not buffered";
}

// Eighteen keys are tapped and none is read meanwhile, so P, Q and R find the buffer full. The
// first key read is still A: a full buffer drops new keys, not old ones.
TEST(KeyboardTest, BufferHoldsFifteenKeysAndDropsTheRest) {
  std::string script;
  for (const char* k : {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R"}) {
    script += std::string("tap ") + k + "\n";
  }
  ScriptHost host(keys(script));
  Pc pc({}, host);
  spin(pc, seconds(2));
  EXPECT_EQ(pc.keyboard().bufferedKeys(), 15);
  EXPECT_EQ(pc.biosReadKey(), 0x1E61);  // 'a'
  for (int i = 1; i < 15; ++i) pc.biosReadKey();
  EXPECT_EQ(pc.keyboard().bufferedKeys(), 0);
  EXPECT_EQ(pc.in(kKeyboardData), 0x13 | 0x80) << "the controller saw every key, the last being R's release";
}

// The press gives one key, the first repeat comes at 0.5 s and others every 1/30 s after it. Held
// 0.69 s, the key repeats at 0.5, 0.533, 0.567, 0.6, 0.633 and 0.667 s: 7 keys in all. Two seconds
// would give far more, but the buffer stops at 15.
TEST(KeyboardTest, HeldKeyRepeatsAfterHalfASecondAtThirtyASecond) {
  struct Case { double hold; int keys; };
  for (Case c : {Case{0.3, 1}, Case{0.52, 2}, Case{0.69, 7}, Case{2.0, 15}}) {
    ScriptHost host(keys("hold Down " + std::to_string(c.hold) + "\n"));
    Pc pc({}, host);
    spin(pc, seconds(c.hold + 0.1));
    EXPECT_EQ(pc.keyboard().bufferedKeys(), c.keys) << "held " << c.hold << " s";
    EXPECT_EQ(pc.in(kKeyboardData), 0xD0);
  }
}

// Up takes over the repeat at 0.6 s and is released at 0.7 s, too soon to repeat itself. By then
// the buffer holds about six keys, well below 15, so an unchanged count means no repeats and not a
// full buffer.
TEST(KeyboardTest, RepeatStopsWhenTheRepeatingKeyIsReleased) {
  ScriptHost host(keys("press Down\nwait 0.6\npress Up\nwait 0.1\nrelease Up\nwait 1\nrelease Down\n"));
  Pc pc({}, host);
  spin(pc, seconds(1.0));
  const int atOneSecond = pc.keyboard().bufferedKeys();
  spin(pc, seconds(0.5));
  EXPECT_EQ(pc.keyboard().bufferedKeys(), atOneSecond) << "Down, still held, no longer repeats";
}

// The bytes the controller delivers: port 60h read while 64h bit 0 says a byte is there, each
// new value once (a prefix and its key's code follow each other at once).
std::vector<std::uint8_t> bytesDelivered(Pc& pc, double seconds) {
  std::vector<std::uint8_t> bytes;
  // The parameter hides the helper of the same name, hence the qualified call.
  const std::uint64_t until = pc.now() + testing::seconds(seconds);
  while (pc.now() < until) {
    if (!(pc.in(kKeyboardStatus) & 0x01)) continue;
    const std::uint8_t b = pc.in(kKeyboardData);
    // Polling reads a waiting byte several times, so equal neighbours are merged. Repeats of a
    // held key would merge too, which makes this unfit for counting them.
    if (bytes.empty() || bytes.back() != b) bytes.push_back(b);
  }
  return bytes;
}

// The keypad's Enter has the same code as the main one, 1Ch, and only the prefix E0h tells them
// apart; it comes before the release code as well.
TEST(KeyboardTest, ExtendedKeysSendAPrefixAndArrowsDoNot) {
  struct Case {
    const char* key;
    std::vector<std::uint8_t> bytes;
  };
  for (const Case& c : {Case{"KPEnter", {0xE0, 0x1C, 0xE0, 0x9C}}, Case{"Left", {0x4B, 0xCB}}, Case{"Right", {0x4D, 0xCD}},
                        Case{"Up", {0x48, 0xC8}}, Case{"Down", {0x50, 0xD0}}, Case{"Enter", {0x1C, 0x9C}}}) {
    ScriptHost host(keys(std::string("tap ") + c.key + "\n"));
    Pc pc({}, host);
    EXPECT_EQ(bytesDelivered(pc, 0.3), c.bytes) << c.key;
  }
}

// With the buffer empty the call itself lets emulated time pass until the key comes, and returns
// within a millisecond of it. 011Bh is scan code 1 with the Escape character.
TEST(KeyboardTest, ReadKeyWaitsForAKeyToCome) {
  ScriptHost host(keys("wait 3\ntap Esc\n"));
  Pc pc({}, host);
  EXPECT_EQ(pc.biosReadKey(), 0x011B);
  EXPECT_GE(pc.now(), seconds(3));
  EXPECT_LT(pc.now(), seconds(3.001));
}

}  // namespace
}  // namespace jub
