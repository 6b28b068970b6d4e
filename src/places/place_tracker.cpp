#include "places/place_tracker.h"

#include "platform/pc.h"

namespace jub {

const Place* PlaceTracker::block(const Pc& pc) {
  const Pc::BlockRead& read = pc.lastBlockRead();
  if (read.count != readCount_) {
    readCount_ = read.count;
    block_ = placeAtOffset(places_, read.offset);
  }
  return block_;
}

int PlaceTracker::topLine(const Pc& pc) {
  const int line = pc.latchedStartAddress() / 80;
  return line > 1 ? line : 1;
}

std::optional<PlaceName> PlaceTracker::at(const Pc& pc) {
  const Place* p = block(pc);
  if (p == nullptr) return std::nullopt;
  PlaceName name{p->stem, 0};
  if (p->kind == Place::Kind::Document && pc.mode() == VideoMode::Text3) {
    const int line = topLine(pc);
    if (line > 1) name.line = line;
  }
  return name;
}

}  // namespace jub
