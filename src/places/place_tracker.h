// What is on screen, named as a place, as a host sees it from outside the program: the block
// the program last read from the issue file (HostView::lastBlockRead; a picture's pixels or palette)
// and, in a document, the line at the top of the view from the CRTC start address latched for
// the frame (the viewer keeps its status bar in text row 0 and the document from row 1, so a
// start address of 80 x N cells puts document line N at the top). It never looks into the
// program's data area.
#pragma once

#include <optional>
#include <span>

#include "places/places.h"

namespace jub {

class HostView;

class PlaceTracker {
 public:
  explicit PlaceTracker(std::span<const Place> places) : places_(places) {}
  std::span<const Place> places() const { return places_; }

  // The block on screen, or null before the first block was read or for an offset that is no
  // place's. Valid inside Host::atRetrace.
  const Place* block(const HostView& view);
  // The place on screen, with the line when a document is scrolled from its top.
  std::optional<PlaceName> at(const HostView& view);
  // A document's line at the top of the view (1 at its top), from the latched start address.
  static int topLine(const HostView& view);

 private:
  std::span<const Place> places_;
  std::uint64_t readCount_ = 0;  // HostView::lastBlockRead().count that block_ belongs to
  const Place* block_ = nullptr;
};

}  // namespace jub
