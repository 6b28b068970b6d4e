// Where a frame goes in a window or a page: a 4:3 box, as large as the output allows,
// centred, black bars around it. The frame is first enlarged by the largest whole factors
// that fit the box with nearest pixels (the pre-scale), then smoothly to the box ("sharp
// bilinear"), so every dot of the emulated display shows at the same size to within one
// output pixel. Whole numbers only: the largest whole multiple of the frame that fits, the
// same on both axes, shown as it is (exact pixels, not 4:3 for text).
#pragma once

namespace jub {

struct Presentation {
  int x = 0, y = 0, width = 0, height = 0;  // the box, in output pixels
  int preScaleX = 1, preScaleY = 1;         // whole factors applied with nearest pixels
};

Presentation presentationFor(int outputWidth, int outputHeight, int frameWidth, int frameHeight,
                             bool wholeNumbersOnly = false);

// The first window: 4:3 at the largest whole multiple of 720 x 540 that fits the desktop's
// usable area with room for a window frame (so text is pre-scaled by a whole factor across),
// at least 720 x 540.
void firstWindowSize(int desktopWidth, int desktopHeight, int& width, int& height);

}  // namespace jub
