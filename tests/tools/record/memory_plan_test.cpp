/*
 * Exercises the planning of a recording's memory: planMemory turns a codec, a frame size, a byte
 * budget and a core count into a plan, or into nothing when the video does not fit, and doesNotFit
 * words the refusal. One test sweeps a table of cases over several core counts, then pins the
 * shape of chosen plans. The other reads the size out of the refusal's sentence and hands it back
 * to planMemory, so the two must agree.
 */
#include <gtest/gtest.h>

#include <string>

#include "tools/record/memory_plan.h"

namespace jub::record {
namespace {

constexpr std::uint64_t kMiB = 1ull << 20;

TEST(MemoryPlanTest, EveryCodecFitsItsBudgetAtTheDefaultSizeAndABiggerOneIsRefused) {
  struct Case {
    Codec codec;
    int width, height;
    std::uint64_t budget;
    bool fits;
  };
  const Case cases[] = {
      {Codec::Lossless, 1440, 1080, kDefaultMemoryBytes, true}, {Codec::H264, 1440, 1080, kDefaultMemoryBytes, true},
      {Codec::Av1, 1440, 1080, kDefaultMemoryBytes, true},      {Codec::Lossless, 2880, 2160, kDefaultMemoryBytes, false},
      {Codec::Lossless, 2880, 2160, 2048 * kMiB, true},         {Codec::H264, 3840, 2160, kDefaultMemoryBytes, true},
      {Codec::Lossless, 7680, 4320, 2048 * kMiB, false},        {Codec::Lossless, 64, 48, 128 * kMiB, true},
      {Codec::H264, 5760, 4320, kDefaultMemoryBytes, false},     {Codec::H264, 2880, 2160, kDefaultMemoryBytes, true},
  };
  for (int cores : {1, 2, 15, 64}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + ", " + std::to_string(cores) + " cores");
      const auto plan = planMemory(c.codec, c.width, c.height, c.budget, cores);
      ASSERT_EQ(plan.has_value(), c.fits);
      if (!plan) continue;
      EXPECT_LE(plan->bytes, c.budget);
      EXPECT_GE(plan->encoderThreads, 1);
      if (plan->lanes > 0) {  // h264 in segments: lanes of their own, no presenting workers beside them
        EXPECT_EQ(c.codec, Codec::H264);
        EXPECT_GE(plan->lanes, 2);
        EXPECT_EQ(plan->workers, 0);
        EXPECT_GT(plan->codedBytes, 0u);
        continue;
      }
      EXPECT_GE(plan->workers, 1);
      // With 15 cores that is up to 14 workers for lossless and 18 otherwise; with 1 core, 1 and
      // 5.
      EXPECT_LE(plan->workers, std::max(1, cores - 1) + (c.codec == Codec::Lossless ? 0 : 4));
      EXPECT_GE(plan->framesInFlight, 2);
      EXPECT_LE(plan->framesInFlight, 8 * plan->workers);
    }
  }
  // At the default size, FFV1 still codes frames side by side on a machine with cores to spare,
  // and x264 segments in four lanes (one B-frame in a row each, so that four fit); at 2880x2160
  // x264's threads code slices of one frame, so that it fits.
  const auto lossless = planMemory(Codec::Lossless, 1440, 1080, kDefaultMemoryBytes, 15);
  // The loop has asserted a plan for this case and the next two at 15 cores, so they are
  // dereferenced unchecked.
  EXPECT_GE(lossless->encoders, 3);
  EXPECT_GT(lossless->workers, lossless->encoders) << "presenting beside the encoders they share";
  const auto segments = planMemory(Codec::H264, 1440, 1080, kDefaultMemoryBytes, 15);
  EXPECT_GE(segments->lanes, 4);
  EXPECT_EQ(segments->bFrames, 1);
  const auto big = planMemory(Codec::H264, 2880, 2160, kDefaultMemoryBytes, 15);
  EXPECT_TRUE(big->slicedThreads && big->lanes == 0);
  // Only the rate differs from the segments plan above, so it alone takes the lanes from four or
  // more to none.
  VideoOptions constantRate;
  constantRate.cfrRate = 60;
  EXPECT_EQ(planMemory(Codec::H264, 1440, 1080, kDefaultMemoryBytes, 15, constantRate)->lanes, 0) << "one encoder for ticks";
}

TEST(MemoryPlanTest, ARefusalNamesWhatItNeedsAndTheLargestSizeThatFits) {
  const std::string sentence = doesNotFit(Codec::Lossless, 2880, 2160, kDefaultMemoryBytes, 15);
  EXPECT_EQ(sentence.rfind("2880x2160 lossless video needs about ", 0), 0u) << sentence;
  EXPECT_NE(sentence.find("more than the 1024 MiB allowed (--memory MIB raises it)"), std::string::npos) << sentence;
  // The sentence opens with the refused size, so the search for 'x' must start here or it would
  // find that one.
  const auto at = sentence.find("; ") + 2;
  const int w = std::stoi(sentence.substr(at)), h = std::stoi(sentence.substr(sentence.find('x', at) + 1));
  EXPECT_EQ(w * 3, h * 4) << sentence;
  EXPECT_TRUE(planMemory(Codec::Lossless, w, h, kDefaultMemoryBytes, 15)) << "the size named fits";
  // As w is a multiple of 4, w + 8 still gives a whole 4:3 height, 6 rows more.
  EXPECT_FALSE(planMemory(Codec::Lossless, w + 8, (w + 8) * 3 / 4, kDefaultMemoryBytes, 15)) << "and is the largest";
}

}  // namespace
}  // namespace jub::record
