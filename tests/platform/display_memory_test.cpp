// The display memory the emulated PC maps: the VESA window over the 256-colour frame buffer,
// and text memory, each only in its own mode.
#include <gtest/gtest.h>

#include "host/script/script_host.h"
#include "platform/errors.h"
#include "platform/pc.h"

namespace jub {
namespace {

class WindowMappingTest : public ::testing::TestWithParam<unsigned> {};

// Window position p shows display memory from p x granularity on, for every granularity.
TEST_P(WindowMappingTest, WindowShowsDisplayMemoryFromPositionTimesGranularity) {
  const unsigned kb = GetParam();
  ScriptHost host;
  Pc pc({.windowGranularityKb = kb}, host);
  std::array<std::uint8_t, 256> info{};
  EXPECT_EQ(pc.vesaModeInfo(0x0101, info), 0x004F);
  EXPECT_EQ(info[4] | info[5] << 8, kb);
  EXPECT_EQ(info[8] | info[9] << 8, 0xA000);
  EXPECT_EQ(info[16] | info[17] << 8, 640);
  EXPECT_EQ(pc.vesaSetMode(0x0101), 0x004F);
  const unsigned q = 64 / kb;
  for (unsigned bank = 0; bank < 5; ++bank) {
    ASSERT_EQ(pc.vesaWindow(0, 0, static_cast<std::uint16_t>(bank * q)), 0x004F);
    pc.poke(0xA000, 0x0000, static_cast<std::uint8_t>(bank + 1));
    pc.poke(0xA000, 0xFFFF, static_cast<std::uint8_t>(bank + 101));
  }
  for (unsigned bank = 0; bank < 5; ++bank) {
    EXPECT_EQ(pc.displayMemory()[bank * 65536], bank + 1);
    EXPECT_EQ(pc.displayMemory()[bank * 65536 + 65535], bank + 101);
  }
  // A position that is not a whole bank: one unit in.
  pc.vesaWindow(0, 0, 1);
  pc.poke(0xA000, 0x0010, 0xEE);
  EXPECT_EQ(pc.displayMemory()[kb * 1024 + 0x10], 0xEE);
  EXPECT_EQ(pc.vesaWindow(1, 0, 0), 1);
  EXPECT_EQ(pc.vesaWindow(0, 0, static_cast<std::uint16_t>(512 / kb)), 0x014F) << "past display memory";
}

INSTANTIATE_TEST_SUITE_P(Granularities, WindowMappingTest, ::testing::Values(64u, 16u, 4u, 1u));

TEST(WindowMappingTest, ModeSetClearsDisplayMemoryUnlessBit15) {
  ScriptHost host;
  Pc pc({}, host);
  pc.vesaSetMode(0x0101);
  pc.poke(0xA000, 5, 9);
  pc.vesaSetMode(0x8101);
  EXPECT_EQ(pc.displayMemory()[5], 9);
  pc.vesaSetMode(0x0101);
  EXPECT_EQ(pc.displayMemory()[5], 0);
}

TEST(MemoryMapTest, OnlyTheCurrentModesMemoryIsMapped) {
  ScriptHost host;
  Pc pc({}, host);
  EXPECT_THROW(pc.poke(0xA000, 0, 1), ProgrammingError);
  EXPECT_THROW(pc.writeMemory(0xB800, 0x7FFF, std::vector<std::uint8_t>{1, 2}), ProgrammingError);
  pc.vesaSetMode(0x0101);
  EXPECT_THROW(pc.poke(0xB800, 0, 1), ProgrammingError);
}

}  // namespace
}  // namespace jub
