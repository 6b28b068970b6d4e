// The one rule every host with a screen uses to know that it has something new to show.
#pragma once

#include <cstdint>

namespace jub {

class HostView;
struct Frame;

// The rows [first, end) of a frame that differ from the one shown before it: every row when
// its size changed.
struct ChangedRows {
  int first = 0, end = 0;
};

// At a retrace: when the frame just drawn differs from shown, copies the rows that differ
// there and says so (and which rows, to a host that draws only those). Frames equal to the one
// on screen are neither uploaded nor presented again.
bool takeNewFrame(HostView& view, Frame& shown, ChangedRows* rows = nullptr);

// The same rule for a host that draws from the frame where it lies (it stays there until the
// next retrace), with no copy: taken is the serial of the drawing the host took last (0: none),
// and rows are those the drawing says it changed since, or every row when the host missed one.
bool takeFrameInPlace(HostView& view, std::uint64_t& taken, ChangedRows& rows);

}  // namespace jub
