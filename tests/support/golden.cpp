/*
 * Compares a frame with its stored PNG, or overwrites the PNG and reports success when
 * rebaselining, so such a run checks nothing.
 */
#include "support/golden.h"

#include <cstdlib>
#include <filesystem>

#include "formats/png.h"

namespace jub::testing {

::testing::AssertionResult matchesGolden(const Frame& frame, const std::string& name) {
  const std::filesystem::path golden = std::filesystem::path(JUB_GOLDEN_DIR) / (name + ".png");
  const char* rebaseline = std::getenv("JUB_REBASELINE");
  if (rebaseline != nullptr && std::string(rebaseline) == "1") {
    writePng(frame, golden);
    return ::testing::AssertionSuccess() << "rebaselined " << golden;
  }
  if (!std::filesystem::exists(golden)) {
    return ::testing::AssertionFailure() << "no golden frame " << golden << " (run with JUB_REBASELINE=1)";
  }
  const Frame expected = readPng(golden);
  // Equality ends the check here, so the files below are written for a mismatch only.
  if (expected == frame) return ::testing::AssertionSuccess();

  const std::filesystem::path dir(JUB_ACTUAL_DIR);
  std::filesystem::create_directories(dir);
  writePng(frame, dir / (name + ".actual.png"));
  int differing = 0;
  // Pixels pair up by index only when both sizes agree. Otherwise no diff image is written and the
  // count stays 0, so the sizes in the message show the mismatch.
  if (expected.width == frame.width && expected.height == frame.height) {
    Frame diff = frame;
    for (std::size_t i = 0; i < diff.pixels.size(); ++i) {
      const bool same = diff.pixels[i] == expected.pixels[i];
      differing += same ? 0 : 1;
      // Equal pixels are dimmed to a quarter so that red stands out: 0xFFFFFF becomes 0x3F3F3F.
      // The mask drops the bits shifted in from the neighbouring channel.
      diff.pixels[i] = same ? (0xFF000000u | ((diff.pixels[i] >> 2) & 0x3F3F3F)) : 0xFFFF0000u;
    }
    writePng(diff, dir / (name + ".diff.png"));
  }
  return ::testing::AssertionFailure() << "frame differs from " << golden << " in " << differing
                                       << " pixels (" << frame.width << "x" << frame.height << " against "
                                       << expected.width << "x" << expected.height << "); see " << dir;
}

}  // namespace jub::testing
