// Where a frame goes in a window or a page: a 4:3 box, as large as the output allows,
// centred, black bars around it. The frame is first enlarged by whole factors with nearest
// pixels (the pre-scale), then smoothly to the box ("sharp bilinear"), so every dot of the
// emulated display shows at the same size to within one output pixel.
#pragma once

namespace jub {

struct Presentation {
  int x = 0, y = 0, width = 0, height = 0;  // the box, in output pixels
  int preScaleX = 1, preScaleY = 1;         // whole factors applied with nearest pixels
};

Presentation presentationFor(int outputWidth, int outputHeight, int frameWidth, int frameHeight);

}  // namespace jub
