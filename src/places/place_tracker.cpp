/*
 * Turns the last block read into a place, searching the table again only when the read count has
 * changed, and takes the line from the latched start address.
 */
#include "places/place_tracker.h"

#include "formats/cells.h"
#include "platform/host_view.h"

namespace jub {

const Place* PlaceTracker::block(const HostView& view) {
  const HostView::BlockRead& read = view.lastBlockRead();
  if (read.count != readCount_) {
    readCount_ = read.count;
    block_ = placeAtOffset(places_, read.offset);
  }
  return block_;
}

int PlaceTracker::topLine(const HostView& view) {
  const int line = view.latchedStartAddress() / kColumns;
  // Start addresses 0 and 80 both mean the top: 0 / 80 is 0, raised to 1.
  return line > 1 ? line : 1;
}

std::optional<PlaceName> PlaceTracker::at(const HostView& view) {
  const Place* p = block(view);
  if (p == nullptr) return std::nullopt;
  PlaceName name{p->stem, 0};
  if (p->kind == Place::Kind::Document && view.mode() == VideoMode::Text3) {
    const int line = topLine(view);
    if (line > 1) name.line = line;
  }
  return name;
}

}  // namespace jub
