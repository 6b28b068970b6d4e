// Where a frame goes in a window or a page, and the first window's size.
#include <gtest/gtest.h>

#include <tuple>
#include <utility>

#include "host/presentation.h"

namespace jub {
namespace {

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
