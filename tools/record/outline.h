// What a run of the reading says of the video it makes, observed frame by frame: a chapter for
// every place the reading enters, from the first frame that is not black once its block was
// read (where its fade-in begins; the first chapter from the video's start, 0); the display's
// sizes in the order they are first shown; and the cuts, where the video may be split into
// segments that encoders code side by side: at a change that follows a pause of kCutGapNs in
// the frames written, kMinSegmentNs after the last cut at the least.
#pragma once

#include <cstdint>
#include <vector>

#include "places/places.h"
#include "platform/frame.h"
#include "tools/record/frame_sink.h"
#include "tools/record/muxer.h"

namespace jub::record {

class OutlineObserver {
 public:
  static constexpr std::uint64_t kCutGapNs = 100'000'000;
  static constexpr std::uint64_t kMinSegmentNs = 5'000'000'000;

  // At every retrace: the block on screen (null before the first).
  void atBlock(const Place* block);
  // A changed frame, written at the video's time atNs; previousNs: the time of the frame
  // written before it (a repeat included), if any was.
  void atFrame(const Frame& frame, std::uint64_t atNs, bool black, const std::uint64_t* previousNs);

  const std::vector<Chapter>& chapters() const { return chapters_; }
  const std::vector<FrameSize>& sizes() const { return sizes_; }
  const std::vector<std::uint64_t>& cuts() const { return cuts_; }

 private:
  const Place* chapterPlace_ = nullptr;  // the block of the chapter last begun
  bool chapterDue_ = false;              // another block was read: its chapter begins at the next light
  std::vector<Chapter> chapters_;
  std::vector<FrameSize> sizes_;
  std::vector<std::uint64_t> cuts_;
};

}  // namespace jub::record
