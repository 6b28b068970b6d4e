#include "host/nearest_scale.h"

#include <gtest/gtest.h>

#include <vector>

namespace jub {
namespace {

// Every pixel of the frame different: its number.
Frame numbered(int width, int height) {
  Frame f{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
  for (std::size_t i = 0; i < f.pixels.size(); ++i) f.pixels[i] = static_cast<std::uint32_t>(i);
  return f;
}

// Each of `sources` shown in order, as evenly as `shown` places allow: when enlarging, every
// one floor or ceiling of the ratio times; when shrinking, none twice.
bool evenlyShown(const std::vector<int>& shownSource, int sources) {
  std::vector<int> times(static_cast<std::size_t>(sources));
  for (std::size_t i = 0; i < shownSource.size(); ++i) {
    if (i > 0 && shownSource[i] < shownSource[i - 1]) return false;
    ++times[static_cast<std::size_t>(shownSource[i])];
  }
  const int n = static_cast<int>(shownSource.size());
  for (int t : times) {
    if (n >= sources ? (t != n / sources && t != (n + sources - 1) / sources) : t > 1) return false;
  }
  return true;
}

TEST(NearestScaleTest, EverySourcePixelShowsAsEvenlyAsTheBoxAllows) {
  const struct {
    int frameW, frameH, boxW, boxH;
  } cases[] = {
      {640, 480, 1280, 960},  // whole factor 2: 2 x 2 blocks
      {720, 400, 1066, 800},  // 1.48 across, 2 down
      {720, 400, 1280, 960},  // 1.78 across, 2.4 down
      {720, 400, 360, 200},   // shrunk by half
      {3, 2, 7, 5},
  };
  for (const auto& c : cases) {
    const Frame frame = numbered(c.frameW, c.frameH);
    const std::size_t pitch = static_cast<std::size_t>(c.boxW) + 5;  // the box inside a wider surface
    std::vector<std::uint32_t> surface(pitch * c.boxH, 0xDEADBEEF);
    scaleNearest(frame, surface.data(), pitch, c.boxW, c.boxH);

    std::vector<int> column(c.boxW), row(c.boxH);
    for (int x = 0; x < c.boxW; ++x) column[x] = static_cast<int>(surface[x] % c.frameW);
    for (int y = 0; y < c.boxH; ++y) row[y] = static_cast<int>(surface[y * pitch] / c.frameW);
    EXPECT_TRUE(evenlyShown(column, c.frameW)) << c.frameW << " to " << c.boxW << " across";
    EXPECT_TRUE(evenlyShown(row, c.frameH)) << c.frameH << " to " << c.boxH << " down";
    EXPECT_EQ(column.front(), 0);
    EXPECT_EQ(row.front(), 0);
    if (c.boxW >= c.frameW) {
      EXPECT_EQ(column.back(), c.frameW - 1);
    }
    if (c.boxH >= c.frameH) {
      EXPECT_EQ(row.back(), c.frameH - 1);
    }
    for (int y = 0; y < c.boxH; ++y) {
      for (int x = 0; x < c.boxW; ++x) {
        ASSERT_EQ(surface[y * pitch + x], frame.at(column[x], row[y])) << "(" << x << ", " << y << ")";
      }
      for (std::size_t x = c.boxW; x < pitch; ++x) ASSERT_EQ(surface[y * pitch + x], 0xDEADBEEF) << "beyond the box";
    }
  }
}

}  // namespace
}  // namespace jub
