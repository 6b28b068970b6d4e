// Where a reading's frames go (a video file, or one lane of a video coded in segments), and
// what a recording's parts say of frames and sizes.
#pragma once

#include <cstdint>

#include "platform/frame.h"

namespace jub::record {

struct FrameSize {
  int width = 0, height = 0;
  bool operator==(const FrameSize&) const = default;
};

// Whether every pixel of frame is black (in either pixel order).
bool allBlack(const Frame& frame);

// For the progress line: the frames handed on and not yet written, the most there may be,
// and the share of the time since the last call that the caller spent waiting for the
// workers (presenting and coding) rather than running the reading and writing.
struct Pace {
  std::uint64_t inFlight = 0, most = 0;
  double waiting = 0;
};

class FrameSink {
 public:
  virtual ~FrameSink() = default;
  // The next frame, shown from atNs until the next one or the end.
  virtual void add(const Frame& frame, std::uint64_t atNs) = 0;
  // The frame added last once more, from atNs on (a still screen written again).
  virtual void repeat(std::uint64_t atNs) = 0;
  virtual Pace pace() { return {}; }
};

}  // namespace jub::record
