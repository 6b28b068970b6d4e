// The video's presenting: the box and its bars as the window has them, whole-factor nearest
// pixels where the pre-scale fills an axis, and a mix of two neighbours only where the box
// lies between them.
#include <gtest/gtest.h>

#include <set>

#include "host/presentation.h"
#include "tools/record/presenter.h"

namespace jub {
namespace {

using Tap = record::Presenter::Tap;

TEST(PresenterTest, TapsLookUpWholeFactorsAndMixOnlyBetweenPixels) {
  struct Case {
    int box, frame, preScale;
    std::vector<Tap> expected;  // the first taps
  };
  const Case cases[] = {
      // 2 x 2 pre-scale filling the axis: each frame pixel twice, nothing mixed.
      {8, 4, 2, {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 0, 0}, {3, 0, 0}, {3, 0, 0}}},
      // 2 pixels to 3: the middle one halfway between them, the edges clamped.
      {3, 2, 1, {{0, 0, 0}, {0, 1, 128}, {1, 0, 0}}},
      // 2 pixels pre-scaled to 4, then to 6: a mix only where the pre-scaled pixels change.
      {6, 2, 2, {{0, 0, 0}, {0, 0, 0}, {0, 1, 42}, {0, 1, 213}, {1, 0, 0}, {1, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.frame << " x" << c.preScale << " to " << c.box);
    const auto taps = record::Presenter::tapsFor(c.box, c.frame, c.preScale);
    ASSERT_EQ(taps.size(), static_cast<std::size_t>(c.box));
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_EQ(taps[i].from, c.expected[i].from) << i;
      EXPECT_EQ(taps[i].step, c.expected[i].step) << i;
      EXPECT_EQ(taps[i].weight, c.expected[i].weight) << i;
    }
  }
}

// Text in a 1920 x 1080 video: a 1440 x 1080 box with bars beside it, 2 x 2 across (exact
// columns) and between rows downwards: nothing but the frame's colours and mixes of them.
TEST(PresenterTest, ATextFrameFillsItsBoxWithItsOwnColoursAndMixesOnlyAcrossRowEdges) {
  Frame frame{720, 400, std::vector<std::uint32_t>(720 * 400, 0xFF0000AAu)};
  for (int x = 0; x < 720; ++x) frame.pixels[200 * 720 + x] = 0xFFFFFF55u;  // one bright row
  record::Presenter presenter(1920, 1080);
  const auto out = presenter.present(frame);
  const Presentation p = presentationFor(1920, 1080, 720, 400);
  ASSERT_GT(p.x, 0);
  std::set<std::uint32_t> colours(out.begin(), out.end());
  EXPECT_TRUE(colours.count(0xFF0000AAu) && colours.count(0xFFFFFF55u));
  for (std::uint32_t c : colours) {
    const auto channel = [&](int shift) { return (c >> shift) & 0xFF; };
    if (c == 0xFF000000u) continue;  // the bars
    EXPECT_TRUE(channel(16) == channel(8)) << std::hex << c << ": a mix of the two colours only";
  }
  for (int y = 0; y < 1080; y += 7) EXPECT_EQ(out[static_cast<std::size_t>(y) * 1920 + p.x - 1], 0xFF000000u) << "the bar beside";
  // Presented again, the same: the bars stay black, nothing of the frame before is left.
  Frame other{720, 400, std::vector<std::uint32_t>(720 * 400, 0xFF00AA00u)};
  const auto again = presenter.present(other);
  std::set<std::uint32_t> left(again.begin(), again.end());
  EXPECT_EQ(left, (std::set<std::uint32_t>{0xFF000000u, 0xFF00AA00u}));
}

}  // namespace
}  // namespace jub
