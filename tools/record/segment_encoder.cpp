/*
 * Codes one segment's frames into units, holding each frame back until the next call tells when it
 * ends. add() and repeat() first send the held frame with its duration, then hold the new one;
 * finish() sends the last and drains the encoder. Durations wait in a map keyed by pts, since
 * packets come out later than their frames and perhaps in another order.
 */
#include "tools/record/segment_encoder.h"

extern "C" {
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

#include "tools/record/presenter.h"
#include "tools/record/timeline.h"

namespace jub::record {

class SegmentEncoder::Impl {
 public:
  Impl(Encoder encoder, int width, int height, Chroma chroma)
      : encoder_(std::move(encoder)), presenter_(width, height), width_(width), height_(height),
        toYuv_(toYuvFor(width, height, chroma)), picture_(newPicture(yuvFormat(chroma), width, height)), packet_(av_packet_alloc()) {
    if (!packet_) throw VideoError("out of memory");
  }
  ~Impl() { sws_freeContext(toYuv_); }
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  void add(const Frame& frame, std::uint64_t atNs) {
    // Must come before the conversion below, which overwrites the picture still being held.
    sendPending(microseconds(atNs));
    const auto image = presenter_.present(frame);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(image.data());
    const int pitch = width_ * 4;
    // The encoder may still refer to the pixels sent before; this gives picture_ a buffer of its
    // own if they are shared.
    if (av_frame_make_writable(picture_.get()) < 0) throw VideoError("out of memory for a frame");
    sws_scale(toYuv_, &bytes, &pitch, 0, height_, picture_->data, picture_->linesize);
    pendingUs_ = microseconds(atNs);
  }

  // Sends the same picture again under a new start time, without presenting or converting it anew.
  void repeat(std::uint64_t atNs) {
    if (!pendingUs_) throw VideoError("a repeat before a segment's first frame");
    sendPending(microseconds(atNs));
    pendingUs_ = microseconds(atNs);
  }

  // Leaves an empty segment behind. Frames the encoder is still holding turn up in a later take()
  // or in finish().
  CodedSegment take() { return std::exchange(segment_, {}); }

  CodedSegment finish(std::uint64_t endNs) {
    sendPending(microseconds(endNs));
    send(nullptr);
    return take();
  }

 private:
  // The frame held until its end was known goes to the encoder, with its duration.
  void sendPending(std::int64_t endUs) {
    if (!pendingUs_) return;
    // The clone shares the pixels but has its own pts, so picture_ can serve for a repeat.
    Picture picture(av_frame_clone(picture_.get()));
    if (!picture) throw VideoError("out of memory");
    picture->pts = *pendingUs_;
    // Frames at 0 and 16,683 µs give the first a duration of 16,683; the floor of 1 keeps a frame
    // from lasting no time.
    durations_[*pendingUs_] = std::max<std::int64_t>(1, endUs - *pendingUs_);
    pendingUs_.reset();
    send(picture.get());
  }

  void send(AVFrame* frame) {
    code(encoder_.get(), frame, packet_.get(), "h264", [&](AVPacket* packet) {
      CodedSegment::Unit unit;
      unit.data.assign(packet->data, packet->data + packet->size);
      unit.pts = packet->pts, unit.dts = packet->dts, unit.key = (packet->flags & AV_PKT_FLAG_KEY) != 0;
      // A packet whose pts matches no entry keeps a duration of 0.
      if (const auto d = durations_.find(unit.pts); d != durations_.end()) {
        unit.duration = d->second;
        durations_.erase(d);
      }
      segment_.units.push_back(std::move(unit));
      // The bytes were copied into the unit, so the packet's own buffer can go.
      av_packet_unref(packet);
    });
  }

  Encoder encoder_;
  Presenter presenter_;
  int width_, height_;
  SwsContext* toYuv_;
  Picture picture_;  // the frame presented last, in the encoder's pixels
  Packet packet_;
  std::optional<std::int64_t> pendingUs_;  // the start of the frame not yet sent
  std::map<std::int64_t, std::int64_t> durations_;  // pts to duration, until its packet
  CodedSegment segment_;
};

SegmentEncoder::SegmentEncoder(Encoder encoder, int width, int height, Chroma chroma)
    : impl_(std::make_unique<Impl>(std::move(encoder), width, height, chroma)) {}
SegmentEncoder::~SegmentEncoder() = default;
void SegmentEncoder::add(const Frame& frame, std::uint64_t atNs) { impl_->add(frame, atNs); }
void SegmentEncoder::repeat(std::uint64_t atNs) { impl_->repeat(atNs); }
CodedSegment SegmentEncoder::take() { return impl_->take(); }
CodedSegment SegmentEncoder::finish(std::uint64_t endNs) { return impl_->finish(endNs); }

}  // namespace jub::record
