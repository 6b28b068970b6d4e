/*
 * Turns the display's retraces into timed video frames. Each retrace runs the script first, then
 * writes the repeats that have fallen due, then hands on a changed frame and tells the outline of
 * it. Counting and outlining go on without a sink, so a run without a video gives the same figures
 * as one with it.
 */
#include "tools/record/record_host.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "host/new_frame.h"
#include "platform/host_view.h"
#include "tools/interrupts.h"

namespace jub::record {

// places has been moved into the base class by the time the members are built, so the tracker is
// given this->places().
RecordHost::RecordHost(Script script, std::vector<Place> places, FrameSink* video, bool progress, std::uint64_t expectedNs,
                       std::optional<bool> shots)
    : ScriptHost(script, shots.value_or(video != nullptr) ? "." : "", kAfterScriptNs, std::move(places)),
      video_(video),
      scriptNs_(script.endNs),
      progress_(progress),
      expectedNs_(expectedNs),
      tracker_(this->places()) {}

void RecordHost::atRetrace(HostView& view) {
  throwIfInterrupted();
  ScriptHost::atRetrace(view);
  if (walk() != nullptr && !walk()->arrived()) return;
  const std::uint64_t t = view.lastRetraceNs();
  const bool changed = takeNewFrame(view, shown_);
  // A screen still since a second after the script ends the video where that second ended:
  // the repeats due before then are written, none at or past it.
  if (!changed && !black_ && t >= videoStartNs() + scriptNs_ && t >= lastChangeNs_ + kStillNs) throw StillAfterScript{};
  // Repeats come before the new frame, so times reach the sink in rising order and the old picture
  // fills the gap.
  repeatUntil(t - videoStartNs());
  // Told before the frame, so a chapter can begin at the very frame that first shows its block.
  outline_.atBlock(tracker_.block(view));
  if (changed) {
    const std::uint64_t at = t - videoStartNs();
    if (!started_ && at > 0) {  // black from the start until the first frame
      Frame black{shown_.width, shown_.height, std::vector<std::uint32_t>(shown_.pixels.size(), 0xFF000000u)};
      if (video_ != nullptr) video_->add(black, 0);
      ++frames_;
    }
    if (video_ != nullptr) video_->add(shown_, at);
    ++frames_;
    black_ = allBlack(shown_);
    // started_ and lastWrittenNs_ still describe the frame before this one; updating them earlier
    // would hide the pause that makes a cut.
    outline_.atFrame(shown_, at, black_, started_ ? &lastWrittenNs_ : nullptr);
    started_ = true;
    lastWrittenNs_ = at;
    lastChangeNs_ = t;
  }
  if (progress_) showProgress(view);
}

void RecordHost::repeatUntil(std::uint64_t endNs) {
  if (!started_) return;
  // The comparison is strict, so nothing is written at endNs itself: from 2.3 s up to 4.3 s only a
  // repeat at 3.3 s is added.
  while (lastWrittenNs_ + kRepeatNs < endNs) {
    lastWrittenNs_ += kRepeatNs;
    if (video_ != nullptr) video_->repeat(lastWrittenNs_);
    ++frames_;
  }
}

// A virtual time, not an offset into the video. With the start at 0 and a 10 s script, a last
// change at 9.2 s gives 10.2 s, and one at 4 s gives 10 s.
std::uint64_t RecordHost::endNs() const {
  return std::max(videoStartNs() + scriptNs_, std::min(lastChangeNs_ + kStillNs, videoStartNs() + scriptNs_ + kAfterScriptNs));
}

void RecordHost::showProgress(const HostView& view) {
  const auto now = std::chrono::steady_clock::now();
  if (now < nextProgress_) return;
  nextProgress_ = now + std::chrono::milliseconds(250);
  const double recorded = static_cast<double>(view.lastRetraceNs() - videoStartNs()) / 1e9;
  const double wall = std::chrono::duration<double>(now - wallStart_).count();
  // What bounds the speed: the workers (presenting and coding) when the reading waits for them
  // most of the time, else the reading and the writing.
  std::string pace;
  if (video_ != nullptr) {
    const Pace p = video_->pace();
    pace = ", " + std::to_string(p.inFlight) + " of " + std::to_string(p.most) + " frames in flight, bound by " +
           (p.waiting > 0.5 ? "presenting and coding" : "the reading and writing");
  }
  // 30 s recorded in 10 s of wall time shows as 3.0.
  const double speed = wall > 0 ? recorded / wall : 0.0;
  if (expectedNs_ > 0) {
    std::fprintf(stderr, "\rrecord: %.1f of %.1f s, %llu frames, %.1f times real time%s ", recorded, static_cast<double>(expectedNs_) / 1e9,
                 static_cast<unsigned long long>(frames_), speed, pace.c_str());
  } else {
    std::fprintf(stderr, "\rrecord: %.1f s (the script %.1f s, then to the issue's end), %llu frames, %.1f times real time%s ",
                 recorded, static_cast<double>(scriptNs_) / 1e9, static_cast<unsigned long long>(frames_), speed, pace.c_str());
  }
}

}  // namespace jub::record
