/*
 * Both functions ask the view for a change and then compare serials, so what the caller remembers
 * decides what is new. One finds the changed rows by comparing pixels with the caller's copy; the
 * other relies on the rows the frame itself reports.
 */
#include "host/new_frame.h"

#include <algorithm>

#include "platform/host_view.h"

namespace jub {

bool takeNewFrame(HostView& view, Frame& shown, ChangedRows* rows) {
  if (!view.frameChanged()) return false;
  const Frame& frame = view.frame();
  if (frame.serial == shown.serial) return false;  // drawn again, to the same pixels
  // Starts empty, so the result is false when no row differs. If rows 3 and 7 differ it ends as
  // [3, 8), the equal rows between them included.
  ChangedRows changed{frame.height, 0};
  if (frame.width != shown.width || frame.height != shown.height || frame.pixels.size() != shown.pixels.size()) {
    shown = frame;
    changed = {0, frame.height};
  } else {
    const auto w = static_cast<std::size_t>(frame.width);
    for (int y = 0; y < frame.height; ++y) {
      const auto from = frame.pixels.begin() + static_cast<std::ptrdiff_t>(y * w);
      const auto to = shown.pixels.begin() + static_cast<std::ptrdiff_t>(y * w);
      if (std::equal(from, from + static_cast<std::ptrdiff_t>(w), to)) continue;
      std::copy(from, from + static_cast<std::ptrdiff_t>(w), to);
      changed.first = std::min(changed.first, y);
      changed.end = y + 1;
    }
    // Taken over even when no pixel differed, so this drawing is not compared again.
    shown.serial = frame.serial;
    shown.order = frame.order;
  }
  if (rows != nullptr) *rows = changed;
  return changed.end > changed.first;
}

bool takeFrameInPlace(HostView& view, std::uint64_t& taken, ChangedRows& rows) {
  if (!view.frameChanged()) return false;
  const Frame& frame = view.frame();
  if (frame.serial == taken) return false;
  // The reported rows are relative to the drawing in drawnOver: with 5 taken and a frame drawn
  // over 6, they would leave out earlier changes.
  const bool followsOn = taken != 0 && frame.drawnOver == taken;
  rows = followsOn ? ChangedRows{frame.changedFirst, frame.changedEnd} : ChangedRows{0, frame.height};
  taken = frame.serial;
  return rows.end > rows.first;
}

}  // namespace jub
