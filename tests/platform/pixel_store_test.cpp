// A frame's pixels that lie part way into a larger buffer behave as a vector of them: a copy,
// a comparison, a resize or an append sees the pixels alone, never the room around them.
#include <gtest/gtest.h>

#include <numeric>
#include <stdexcept>
#include <vector>

#include "platform/frame.h"

namespace jub {
namespace {

// Pixels 1 to 6, moved to the middle of a buffer with room for 4 each side, then slid by 2:
// they are now the last two of the first six and four of the room, which were zero.
PixelStore slidStore() {
  std::vector<std::uint32_t> v(6);
  std::iota(v.begin(), v.end(), 1u);
  PixelStore store(v);
  store.makeRoom(4);
  store.slide(2);
  return store;
}

TEST(PixelStoreTest, SlidPixelsAreTheBufferFromTheirNewStart) {
  PixelStore store = slidStore();
  EXPECT_EQ(std::vector<std::uint32_t>(store.begin(), store.end()), (std::vector<std::uint32_t>{3, 4, 5, 6, 0, 0}));
  EXPECT_EQ(store.roomBefore(), 6u);
  EXPECT_EQ(store.roomAfter(), 2u);
  EXPECT_THROW(store.slide(3), std::logic_error);
  store.slide(-6);
  EXPECT_EQ(store[0], 0u);
  EXPECT_EQ(store[4], 1u);
}

TEST(PixelStoreTest, ACopyAComparisonAResizeAndAnAppendSeeThePixelsAlone) {
  const PixelStore slid = slidStore();
  const PixelStore copy = slid;
  EXPECT_EQ(copy.roomBefore() + copy.roomAfter(), 0u);
  EXPECT_TRUE(copy == slid);
  EXPECT_FALSE(PixelStore(std::vector<std::uint32_t>{3, 4, 5, 6, 0, 7}) == slid);

  PixelStore grown = slidStore();
  grown.resize(8);  // new pixels are zero, as a vector's, not what lay in the room
  grown[4] = 9;
  EXPECT_EQ(std::vector<std::uint32_t>(grown.begin(), grown.end()), (std::vector<std::uint32_t>{3, 4, 5, 6, 9, 0, 0, 0}));

  PixelStore appended = slidStore();
  appended.slide(-2);
  appended.push_back(7);
  EXPECT_EQ(std::vector<std::uint32_t>(appended.begin(), appended.end()), (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6, 7}));
}

}  // namespace
}  // namespace jub
