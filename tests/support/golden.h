// Golden frames: a frame is compared with tests/golden/NAME.png. With JUB_REBASELINE=1 in the
// environment the golden file is written instead. A mismatch writes NAME.actual.png and
// NAME.diff.png (differing pixels in red) into the build tree and names them in the failure.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/frame.h"

namespace jub::testing {

::testing::AssertionResult matchesGolden(const Frame& frame, const std::string& name);

}  // namespace jub::testing
