/*
 * Runs the palette fades on an emulated PC and judges them by the port accesses they make. A test
 * sets the fade state in a shared data area, turns port tracing on, runs the steps, then splits
 * the trace into palette writes or counts its status polls. Tracing starts after any preparatory
 * accesses, so these stay out of the counts.
 */
#include <gtest/gtest.h>

#include "program/display/fader.h"
#include "program/display/timing.h"
#include "host/script/script_host.h"
#include "platform/pc.h"
#include "platform/ports.h"
#include "support/probe_host.h"

namespace jub {
namespace {

class FaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc.setVideoMode(3);
    // The ramp repeats 0 to 63, within a DAC component's 6 bits, so component 63 holds 63 and
    // component 31 holds 31.
    for (std::size_t i = 0; i < data.targetPalette.size(); ++i) data.targetPalette[i] = static_cast<std::uint8_t>(i % 64);
    data.pacingCount = 1400;
  }
  // Declared before pc, which is built with a reference to it.
  ScriptHost host;
  Pc pc{{}, host};
  DataArea data;
};

TEST_F(FaderTest, FadeInWritesEveryLevelScaledAndEndsAt64) {
  pc.tracePorts(true);
  data.fadeLevel = 0;
  const std::uint64_t from = pc.now();
  while (data.fadeLevel != 64) fadeInStep(pc, data);
  const auto written = testing::dacSequences(pc.portTrace());
  ASSERT_EQ(written.size(), 64u);
  for (int level = 0; level < 64; ++level) {
    ASSERT_EQ(written[level].size(), 768u);
    for (int i = 0; i < 768; ++i) {
      ASSERT_EQ(written[level][i], (data.targetPalette[i] * level) >> 6) << "level " << level << " component " << i;
    }
  }
  EXPECT_EQ(testing::countPolls(pc.portTrace(), from, pc.now()), 64 * 1400);
  // The last step writes level 63, not 64: 63 * 63 >> 6 is 62, and 1 * 63 >> 6 is 0.
  for (int i = 0; i < 768; ++i) {
    const int v = data.targetPalette[i];
    ASSERT_EQ(pc.dac().entries()[i], v == 0 ? 0 : v - 1) << "a full fade-in shows every colour one step darker";
  }
  EXPECT_EQ(pc.in(kDacWriteIndex), 0);
}

TEST_F(FaderTest, FirstTwoLevelsAreBlackAndLevel32Halves) {
  pc.tracePorts(true);
  data.fadeLevel = 0;
  for (int i = 0; i < 3; ++i) fadeInStep(pc, data);
  // Skips ahead, so the fourth sequence, written[3], is level 32: 63 * 32 >> 6 is 31.
  data.fadeLevel = 32;
  fadeInStep(pc, data);
  const auto written = testing::dacSequences(pc.portTrace());
  for (std::uint8_t v : written[0]) ASSERT_EQ(v, 0);
  for (std::uint8_t v : written[1]) ASSERT_EQ(v, 0);
  EXPECT_EQ(written[2][63], 1) << "level 2: 63 shows as 1";
  EXPECT_EQ(written[2][31], 0) << "level 2: 31 still black";
  EXPECT_EQ(written[3][63], 31) << "level 32: 63 shows as 31";
}

TEST_F(FaderTest, FadeOutStartsAt63WhateverTheFadeInReached) {
  data.fadeLevel = 0;
  for (int i = 0; i < 10; ++i) fadeInStep(pc, data);
  pc.tracePorts(true);
  const std::uint64_t from = pc.now();
  fadeOut(pc, data);
  const auto written = testing::dacSequences(pc.portTrace());
  ASSERT_EQ(written.size(), 64u);
  for (int step = 0; step < 64; ++step) {
    const int level = 63 - step;
    for (int i = 0; i < 768; ++i) ASSERT_EQ(written[step][i], (data.targetPalette[i] * level) >> 6);
  }
  EXPECT_EQ(data.fadeLevel, -1);
  EXPECT_EQ(testing::countPolls(pc.portTrace(), from, pc.now()), 64 * 1400);
  // The last step wrote level 0, so every component ends at zero.
  for (std::uint8_t v : pc.dac().entries()) ASSERT_EQ(v, 0);
}

TEST_F(FaderTest, CaptureSavedPaletteChangesNothingOnScreen) {
  const auto before = pc.dac().entries();
  // Puts the DAC in write mode first, so the 3 read at the end must come from the capture.
  pc.out(kDacWriteIndex, 9);
  pc.tracePorts(true);
  captureSavedPalette(pc, data);
  EXPECT_EQ(data.savedPalette, before);
  EXPECT_EQ(pc.dac().entries(), before);
  for (const PortAccess& a : pc.portTrace()) {
    if (a.write) {
      EXPECT_EQ(a.port, 0x3C7) << "only the read index is written";
    }
  }
  EXPECT_EQ(pc.portTrace().size(), 770u);
  EXPECT_EQ(pc.in(0x3C7), 3) << "the DAC is left in read mode at index 0";
}

}  // namespace
}  // namespace jub
