#include "host/new_frame.h"

#include "platform/pc.h"

namespace jub {

bool takeNewFrame(Pc& pc, Frame& shown) {
  if (!pc.frameChanged()) return false;
  const Frame& frame = pc.frame();
  if (frame.serial == shown.serial) return false;  // drawn again, to the same pixels
  if (frame == shown) {
    shown.serial = frame.serial;
    return false;
  }
  shown = frame;
  return true;
}

}  // namespace jub
