#include "host/new_frame.h"

#include "platform/host_view.h"

namespace jub {

bool takeNewFrame(HostView& view, Frame& shown) {
  if (!view.frameChanged()) return false;
  const Frame& frame = view.frame();
  if (frame.serial == shown.serial) return false;  // drawn again, to the same pixels
  if (frame == shown) {
    shown.serial = frame.serial;
    return false;
  }
  shown = frame;
  return true;
}

}  // namespace jub
