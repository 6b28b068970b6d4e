// One segment of an h264 video coded on its own: its frames presented and coded on the
// caller's thread by an encoder of its own (with threads of its own), the first a frame that
// depends on none before it, so that segments coded side by side make the video that
// VideoFile::appendSegment writes in order.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "tools/record/encoding.h"
#include "tools/record/frame_sink.h"

namespace jub::record {

// A segment's packets in decoding order, times in microseconds.
struct CodedSegment {
  struct Unit {
    std::vector<std::uint8_t> data;
    std::int64_t pts = 0, dts = 0, duration = 0;
    bool key = false;
  };
  std::vector<Unit> units;
};

class SegmentEncoder : public FrameSink {
 public:
  // encoder: opened for width x height in chroma (VideoFile::segmentEncoder).
  SegmentEncoder(Encoder encoder, int width, int height, Chroma chroma);
  ~SegmentEncoder() override;
  SegmentEncoder(const SegmentEncoder&) = delete;
  SegmentEncoder& operator=(const SegmentEncoder&) = delete;

  void add(const Frame& frame, std::uint64_t atNs) override;
  void repeat(std::uint64_t atNs) override;
  // The packets coded so far and not yet taken.
  CodedSegment take();
  // The last frame lasts until endNs; the segment's packets not yet taken.
  CodedSegment finish(std::uint64_t endNs);

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace jub::record
