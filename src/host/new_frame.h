// The one rule every host with a screen uses to know that it has something new to show.
#pragma once

namespace jub {

class HostView;
struct Frame;

// At a retrace: when the frame just drawn differs from shown, copies it there and says so.
// Frames equal to the one on screen are neither uploaded nor presented again.
bool takeNewFrame(HostView& view, Frame& shown);

}  // namespace jub
