/*
 * Runs showPicture on an emulated PC under short key scripts, then checks display memory, window
 * position, mode, handles, buffered keys and the traced palette writes. The picture is chosen by
 * setting pictureRef in the data area before the call. Expected pixels and colours are read from
 * the demo issue's bytes at the offsets in that reference. The last test shows no picture and
 * checks the constructor of Pc alone.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "program/display/registers.h"
#include "container/catalogue.h"
#include "platform/errors.h"
#include "platform/ports.h"
#include "program/screens/picture_viewer.h"
#include "support/golden.h"
#include "support/pc_helpers.h"
#include "support/screen_run.h"

namespace jub {
namespace {

using testing::ScreenRun;
using testing::seconds;

const std::vector<std::uint8_t>& demoFile() { return testing::demoIssue(); }

class PictureGranularityTest : public ::testing::TestWithParam<unsigned> {};

// Five banks at positions b x 64 / granularity fill display memory with the pixel block and,
// below the visible lines, the 20,480 bytes that follow it in the file.
TEST_P(PictureGranularityTest, BanksLandWhereTheyBelong) {
  const PictureRef picture = menu(MenuId::ScreenshotsMenu).entries[0].picture;
  ScreenRun run("wait 2\ntap Esc\n", GetParam());
  run.data->pictureRef = picture;
  showPicture(run.pc, *run.data);
  const auto& file = demoFile();
  const auto memory = run.pc.displayMemory();
  EXPECT_TRUE(std::equal(file.begin() + picture.pixelOffset, file.begin() + picture.pixelOffset + 5 * 65536, memory.begin()));
  // The window is left at the fifth bank, b = 4: position 4 at a granularity of 64 KB, 16 at 16,
  // 64 at 4 and 256 at 1.
  EXPECT_EQ(run.pc.windowPosition(), 4 * 64 / GetParam());
  EXPECT_EQ(run.pc.mode(), VideoMode::Text3);
  EXPECT_EQ(run.pc.openHandles(), 0);
  EXPECT_EQ(run.pc.keyboard().bufferedKeys(), 0) << "the key that ended the view was consumed";
}

INSTANTIATE_TEST_SUITE_P(Granularities, PictureGranularityTest, ::testing::Values(64u, 16u, 4u, 1u));

TEST(PictureViewerTest, TitlePictureIsCompleteThoughItsReadsStopAtTheEndOfTheFile) {
  ScreenRun run("wait 2\nshot title\ntap Enter\n");
  run.data->pictureRef = kTitlePicture;
  showPicture(run.pc, *run.data);
  const auto& file = demoFile();
  // The comparison runs to file.end(), not over five full banks, because the file ends sooner and
  // a fixed length would read past the vector.
  EXPECT_TRUE(std::equal(file.begin() + kTitlePicture.pixelOffset, file.end(), run.pc.displayMemory().begin()));
  EXPECT_TRUE(testing::matchesGolden(run.host.shots().at(0).frame, "title_picture"));
}

TEST(PictureViewerTest, PaletteStaysBlackUntilTheThirdFadeStep) {
  ScreenRun run("wait 2\ntap Esc\n");
  run.host.traceBetween(0, seconds(10), {kDacWriteIndex, kDacData});
  run.data->pictureRef = kIssuePicture;
  showPicture(run.pc, *run.data);
  const auto seqs = testing::dacSequences(run.pc.portTrace());
  ASSERT_EQ(seqs.size(), 1 + 64 + 64u) << "blankPalette, 64 steps in, 64 out";
  // Sequence s is fade level s - 1. A component is at most 63, so level 1 still gives 63 * 1 >> 6
  // = 0, while level 2 gives 126 >> 6 = 1.
  for (int s = 0; s < 3; ++s) {
    for (std::uint8_t v : seqs[s]) ASSERT_EQ(v, 0) << "sequence " << s;
  }
  EXPECT_TRUE(std::any_of(seqs[3].begin(), seqs[3].end(), [](std::uint8_t v) { return v != 0; }))
      << "the third fade step (level 2) shows the first colours";
  const auto& file = demoFile();
  for (int i = 0; i < 768; ++i) {
    const int v = file[kIssuePicture.paletteOffset + i];
    // Level 63 falls just short of the stored colour: 63 becomes 3969 >> 6 = 62.
    ASSERT_EQ(seqs[64][i], (v * 63) >> 6) << "the last step in is level 63";
    ASSERT_EQ(seqs[65][i], (v * 63) >> 6) << "the first step out repeats it";
  }
  for (std::uint8_t v : seqs.back()) ASSERT_EQ(v, 0);
}

TEST(PictureViewerTest, KeyDuringTheBlackPauseEndsTheViewOnceFadedIn) {
  ScreenRun run("wait 0.3\ntap Enter\n");
  run.host.traceBetween(0, seconds(10), {kDacWriteIndex, kDacData});
  run.data->pictureRef = kIssuePicture;
  showPicture(run.pc, *run.data);
  EXPECT_EQ(testing::dacSequences(run.pc.portTrace()).size(), 1 + 64 + 64u) << "a full fade in, then a full fade out";
  EXPECT_EQ(run.pc.keyboard().bufferedKeys(), 0);
  EXPECT_LT(run.pc.now(), seconds(2)) << "no further key was needed";
}

TEST(PictureViewerTest, AdapterWithoutAUsableGranularityIsRefused) {
  ScriptHost host;
  // A 64 KB bank must start on a whole window position: 0 cannot divide, 64 / 3 leaves a
  // remainder, and 128 would put bank 1 at half a step.
  for (unsigned kb : {0u, 3u, 128u}) {
    EXPECT_THROW(Pc({.windowGranularityKb = kb}, host), ProgrammingError) << kb;
  }
}

}  // namespace
}  // namespace jub
